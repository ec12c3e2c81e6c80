// The rules of the new-project wizard's first page: the proposed location, the buttons each page
// sets, and every check made when the page is left (with Next, and with Finish in copy mode).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "marivane/shell/NewProjectPage.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace marivane;
using testsupport::WriteFile;

// The project page shows Next, or Finish when its second argument is true. The coordinate and
// model pages set nothing, the two middle pages Back and Next, and the sound-velocity page Back
// and Finish.
TEST(NewProjectPage, ButtonsEachPageSets) {
    EXPECT_EQ(WizardButtonsOnActivate(WizardPage::Project, false), kWizardNext);
    EXPECT_EQ(WizardButtonsOnActivate(WizardPage::Project, true), kWizardFinish);
    EXPECT_EQ(WizardButtonsOnActivate(WizardPage::Coordinates, false), std::nullopt);
    EXPECT_EQ(WizardButtonsOnActivate(WizardPage::DeviceModel, false), std::nullopt);
    EXPECT_EQ(WizardButtonsOnActivate(WizardPage::DeviceLocation, false), kWizardBack | kWizardNext);
    EXPECT_EQ(WizardButtonsOnActivate(WizardPage::Alarm, false), kWizardBack | kWizardNext);
    EXPECT_EQ(WizardButtonsOnActivate(WizardPage::SoundVelocity, false), kWizardBack | kWizardFinish);
    EXPECT_EQ(WizardButtonsForCopyOption(true), kWizardFinish);
    EXPECT_EQ(WizardButtonsForCopyOption(false), kWizardNext);
}

TEST(NewProjectPage, ProposedLocation) {
    testsupport::TempFolder temp("newprojectpage");
    const fs::path program = temp.Path() / "program";
    const fs::path home = temp.Path() / "home";
    fs::create_directories(program);
    fs::create_directories(home);

    // The data folder is MarivaneData under an existing home; a null, empty or missing home gives
    // none.
    EXPECT_EQ(DefaultDataFolder(home.c_str()), home / "MarivaneData");
    EXPECT_EQ(DefaultDataFolder(nullptr), std::nullopt);
    EXPECT_EQ(DefaultDataFolder(""), std::nullopt);
    EXPECT_EQ(DefaultDataFolder((temp.Path() / "gone").c_str()), std::nullopt);

    // No Marivane.ini: the data folder, or the program folder without a home.
    EXPECT_EQ(ProposedProjectLocation(program, home / "MarivaneData"), home / "MarivaneData");
    EXPECT_EQ(ProposedProjectLocation(program, std::nullopt), program);
    // The last project's folder, with its trailing separator(s) removed first: the folder holding it.
    const fs::path projects = temp.Path() / "projects";
    fs::create_directories(projects / "Last");
    WriteFile(program / "Marivane.ini",
              "[PreProjectInfo]\nPathName=" + (projects / "Last").string() + "/\\\n");
    EXPECT_EQ(ProposedProjectLocation(program, home / "MarivaneData"), projects);
    // A last project whose holding folder is gone, or an empty key: back to the default.
    WriteFile(program / "Marivane.ini",
              "[PreProjectInfo]\nPathName=" + (temp.Path() / "x" / "y").string() + "/\n");
    EXPECT_EQ(ProposedProjectLocation(program, home / "MarivaneData"), home / "MarivaneData");
    WriteFile(program / "Marivane.ini", "[PreProjectInfo]\nPathName=\n");
    EXPECT_EQ(ProposedProjectLocation(program, std::nullopt), program);

    NewProjectWizardStart start;
    start.name = "20240301_140509";
    start.location = projects;
    // The page starts from the wizard's name and location, with every copy option off and the
    // template controls disabled.
    const NewProjectPageValues page = InitialPageValues(start);
    EXPECT_EQ(page.name, "20240301_140509");
    EXPECT_EQ(page.location, projects.string());
    EXPECT_FALSE(page.copyProject || page.copyBorders || page.copyPlannedLines || page.copyMatrices);
    EXPECT_FALSE(page.TemplateControlsEnabled());
    EXPECT_TRUE(page.templateProject.empty());
}

TEST(NewProjectPage, ChecksWhenThePageIsLeft) {
    // Records the messages shown; each case clears it first.
    testsupport::ScopedMessageRecorder presenter;
    testsupport::TempFolder temp("newprojectpage");
    const fs::path existing = temp.Path();
    const fs::path data = temp.Path() / "home" / "MarivaneData";
    fs::create_directories(data.parent_path());
    WriteFile(temp.Path() / "file.txt", "x");
    constexpr const char* kEmpty = "Project name and project path cannot be empty!";
    constexpr const char* kIllegalPath = "Illegal project path!";
    constexpr const char* kNoTemplate = "The path of the project that to be copied can not be empty!";
    struct Case {
        std::string name, location;
        PageExit exit;
        std::string templ;
        std::string message;  // empty: accepted
    };
    const std::string home = existing.string();
    // Names and locations are trimmed before the checks. Emptiness is checked before the template,
    // so a blank name with a template still gives kEmpty. A name with a slash or a backslash, and
    // the names . and .., are rejected with the name quoted. A missing location, or one that is a
    // file, is an illegal path.
    const Case cases[] = {
        {"P", home, PageExit::Next, "", ""},
        {"  P ", " " + home + " ", PageExit::Next, "", ""},
        {"", home, PageExit::Next, "", kEmpty},
        {"   ", home, PageExit::FinishCopy, "t.ngn", kEmpty},
        {"P", " ", PageExit::Next, "", kEmpty},
        {"P", "", PageExit::FinishCopy, "t.ngn", kEmpty},
        {"a/b", home, PageExit::Next, "", "Illegal project name a/b!"},
        {"a\\b", home, PageExit::FinishCopy, "t.ngn", "Illegal project name a\\b!"},
        {"..", home, PageExit::Next, "", "Illegal project name ..!"},
        {".", home, PageExit::Next, "", "Illegal project name .!"},
        {"P", (existing / "no such folder").string(), PageExit::Next, "", kIllegalPath},
        {"P", (existing / "file.txt").string(), PageExit::Next, "", kIllegalPath},
        {"P", (existing / "no such folder").string(), PageExit::FinishCopy, "t.ngn", kIllegalPath},
        // The data folder is made on Next only; Finish in copy mode needs an existing folder.
        {"P", data.string(), PageExit::FinishCopy, "t.ngn", kIllegalPath},
        {"P", home, PageExit::FinishCopy, "", kNoTemplate},
        {"P", home, PageExit::FinishCopy, "  ", kNoTemplate},
        {"P", home, PageExit::FinishCopy, "t.ngn", ""},
        {"P", home, PageExit::Next, "", ""},  // Next does not need a template
    };
    for (const Case& c : cases) {
        presenter->Clear();
        NewProjectPageValues page;
        page.name = c.name;
        page.location = c.location;
        page.copyProject = c.exit == PageExit::FinishCopy;
        page.templateProject = c.templ;
        // Each exit either passes with no message or fails with exactly the expected one.
        EXPECT_EQ(CheckNewProjectPage(page, c.exit, data), c.message.empty())
            << c.name << " | " << c.location;
        EXPECT_EQ(presenter->Texts(),
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
            << c.name << " | " << c.location;
    }
    // No case in the table created the data folder, not even the FinishCopy case that names it.
    EXPECT_FALSE(fs::exists(data));

    // Next with the data folder that does not exist yet makes it; once more is fine.
    NewProjectPageValues page;
    page.name = "P";
    page.location = data.string();
    // Next to the data folder, while it does not exist yet, creates it; a second check on the
    // existing folder also passes.
    EXPECT_TRUE(CheckNewProjectPage(page, PageExit::Next, data));
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_TRUE(CheckNewProjectPage(page, PageExit::Next, data));
    // Another missing folder is not made, even beside it.
    page.location = (data.parent_path() / "Other").string();
    // Creation applies only to the data folder passed as the third argument.
    EXPECT_FALSE(CheckNewProjectPage(page, PageExit::Next, data));
    EXPECT_FALSE(fs::exists(data.parent_path() / "Other"));
    EXPECT_EQ(presenter->TakeTexts(), std::vector<std::string>{kIllegalPath});

    // The data folder cannot be made (its parent is a file).
    const fs::path blocked = temp.Path() / "file.txt" / "MarivaneData";
    page.location = blocked.string();
    // When the data folder's parent is a file, creation fails with its own message naming the
    // path.
    EXPECT_FALSE(CheckNewProjectPage(page, PageExit::Next, blocked));
    EXPECT_EQ(presenter->TakeTexts(),
              std::vector<std::string>{"Failed to create directory " + blocked.string() + "!"});
}

TEST(NewProjectPage, StoresItsValuesInTheAnswers) {
    NewProjectPageValues page;
    page.name = " Name ";
    page.location = "/data";
    page.copyProject = true;
    page.templateProject = "  /t/T.ngn ";
    page.copyMatrices = true;
    NewProjectAnswers answers;
    answers.averageVelocity = 1510.0;
    // Name and location are copied as typed, the template path is trimmed and each copy flag is
    // copied. Answers outside the page, such as averageVelocity, are left alone.
    StorePageValues(page, answers);
    EXPECT_EQ(answers.name, " Name ");  // trimmed by the flow
    EXPECT_EQ(answers.location, "/data");
    EXPECT_TRUE(answers.copyProject);
    EXPECT_EQ(answers.templateProject, fs::path("/t/T.ngn"));
    EXPECT_TRUE(answers.copyMatrices);
    EXPECT_FALSE(answers.copyBorders || answers.copyPlannedLines);
    EXPECT_EQ(answers.averageVelocity, 1510.0);
}

}  // namespace
