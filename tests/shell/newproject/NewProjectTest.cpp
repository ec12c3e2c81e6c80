// The new-project flow: its checks, the folder layout and files it makes, the settings branch, the
// copy-from-project branch, and the state it leaves when a step fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../project/ShellTestSupport.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/shell/NewProjectPage.h"
#include "marivane/shell/ProjectPaths.h"
#include "platform/Profile.h"

namespace {

namespace fs = std::filesystem;
using namespace marivane;
using platform::MessageAnswer;
using testsupport::ReadFile;
using testsupport::WriteFile;

class NewProjectFlow : public shelltest::ShellFixture {
  protected:
    // Runs the flow with these answers (and "Yes" to leaving an open project).
    bool Run(const NewProjectAnswers& answers) {
        prompts_.wizard.push_back(answers);
        if (session_->Project().IsOpen())
            prompts_.answers.push_back(MessageAnswer::Yes);
        return session_->NewProject();
    }
    std::vector<std::string> Entries(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Creates a first project while a Marivane.ini already exists. It then checks the folder, the
// files, the settings and the messages, and finally that a second wizard with the same name is
// refused.
TEST_F(NewProjectFlow, CreatesTheLayoutFilesAndSettings) {
    // The existing ini holds an unrelated section and an extra key, so the later exact match shows
    // the flow replaces the whole file rather than merging keys into it.
    WriteFile(program_ / "Marivane.ini", "[Other]\nkey=1\n[PreProjectInfo]\nStructionName=old\nExtra=x\n");
    // Non-default page values are set here so each can be found again in Survey1.ini. For example,
    // gnss[0] = 1.5 comes back as dGPSOffSetX "1.500000", with six decimals.
    NewProjectAnswers a = Wizard("Survey1");
    a.device.modelNo = 2;
    a.device.gnss[0] = 1.5;
    a.alarm.gnssQualityThreshold = 1;
    ASSERT_TRUE(Run(a));

    const fs::path folder = data_ / "Survey1";
    // Ten entries are expected: six data folders and four files named after the project. The list
    // is sorted, so the files come between the folder names.
    EXPECT_EQ(Entries(folder),
              (std::vector<std::string>{"Background Files", "Border Files", "Matrix Files", "Multibeam Files",
                                        "Planned Line Files", "Survey1.clr", "Survey1.flst", "Survey1.ini",
                                        "Survey1.ngn", "Track Line Files"}));
    const fs::path ngn = folder / "Survey1.ngn";
    // ProjectPath is the absolute folder with '/' appended. The folder keys are relative with a
    // trailing backslash, and the three file keys are bare names.
    EXPECT_EQ(ReadFile(ngn),
              "[FileOfProject]\n"
              "ProjectPath=" +
                  folder.string() +
                  "/\n"
                  "BorderLinePath=Border Files\\\n"
                  "PlanSurLinePath=Planned Line Files\\\n"
                  "SurveyDataPath=Track Line Files\\\n"
                  "BackgroundSeaChartPath=Background Files\\\n"
                  "MatrixPath=Matrix Files\\\n"
                  "MultipleBeamPath=Multibeam Files\\\n"
                  "ProjectNameINIF=Survey1.ini\n"
                  "ColorFile=Survey1.clr\n"
                  "FileListOfFolder=Survey1.flst\n");
    // Marivane.ini holds the two keys and nothing else.
    EXPECT_EQ(ReadFile(program_ / "Marivane.ini"),
              "[PreProjectInfo]\nStructionName=" + ngn.string() + "\nPathName=" + folder.string() + "/\n");
    const fs::path ini = folder / "Survey1.ini";
    EXPECT_EQ(platform::ReadProfileValue(ini, "DeviceModel", "ModelNo"), "2");
    EXPECT_EQ(platform::ReadProfileValue(ini, "DeviceLocation", "dGPSOffSetX"), "1.500000");
    EXPECT_EQ(platform::ReadProfileValue(ini, "ParaOfAlarm", "GPSQualityValueForAlarm"), "1");
    // No sound source was set on the page, yet "2" is written; the status check below reads "From
    // Sonar" for the same project.
    EXPECT_EQ(platform::ReadProfileValue(ini, "ShengPou", "SoundVelocitySource"), "2");
    // Only the presence of CentralMeridian is checked, not its value.
    EXPECT_TRUE(platform::ReadProfileValue(ini, "ParaOfGeo", "CentralMeridian"));
    // The file list is created empty; it gets lines only through the append calls.
    EXPECT_EQ(ReadFile(folder / "Survey1.flst"), "");

    EXPECT_EQ(presenter_.Texts(), std::vector<std::string>{"Create the project successfully!"});
    EXPECT_EQ(presenter_.Shown()[0].boxType, platform::kBoxInformation);
    // After NewProject the title is the bare project path, whereas a start-up load prefixes it
    // with "Marivane_".
    EXPECT_EQ(session_->State(), SurveyState::Idle());
    EXPECT_EQ(session_->WindowTitle(), ngn.string());
    EXPECT_EQ(session_->SoundVelocityStatus(), "Sound Velocity: From Sonar");
    EXPECT_EQ(session_->Device(), a.device);
    EXPECT_EQ(prompts_.wizardStarts.back().name, "20240301_140509");
    // No last project yet: the default data folder (made only when the page is left with Next).
    EXPECT_EQ(prompts_.wizardStarts.back().location, DefaultDataFolder().value_or(program_));
    EXPECT_EQ(prompts_.wizardStarts.back().templateFolder, program_);
    EXPECT_EQ(prompts_.wizardStarts.back().profileFolder, program_);
    // Both posted messages must be present: the project-opened data update and a tree refresh with
    // wParam 0.
    bool dataUpdate = false, root = false;
    for (const auto& m : sink_.Take()) {
        dataUpdate |= m.id == WM_DATA_UPDATE && m.wParam == kDataProjectOpened;
        root |= m.id == WM_REFRESH_PROJECT_TREE && m.wParam == 0;
    }
    EXPECT_TRUE(dataUpdate);
    EXPECT_TRUE(root);

    // The next wizard proposes the folder of the last project and the same name: refused, untouched.
    presenter_.Clear();
    EXPECT_FALSE(Run(Wizard("Survey1")));
    // The second wizard starts from the last project: the location and template folder are its
    // parent folder, and the profile folder is the project folder itself.
    EXPECT_EQ(prompts_.wizardStarts.back().location, data_);
    EXPECT_EQ(prompts_.wizardStarts.back().templateFolder, data_);
    EXPECT_EQ(prompts_.wizardStarts.back().profileFolder, folder);
    // The message has two spaces before the path, and the path ends with '/'.
    EXPECT_EQ(presenter_.Texts(), std::vector<std::string>{"The project  " + folder.string() +
                                                           "/  already exists, please enter another name!"});
    // After the refusal the previous project stays open and its settings file is not emptied.
    EXPECT_EQ(session_->Project().projectFile, ngn);
    EXPECT_EQ(ReadFile(folder / "Survey1.ini").empty(), false);
}

TEST_F(NewProjectFlow, PathWithOrWithoutTrailingSeparatorGivesTheSameFolder) {
    NewProjectAnswers a = Wizard("One");
    // Blanks around both fields are trimmed and the trailing separator is dropped, so "  <data>/
    // " with "  One " gives <data>/One.
    a.location = "  " + data_.string() + "/  ";
    a.name = "  One ";
    ASSERT_TRUE(Run(a));
    EXPECT_EQ(session_->Project().projectFolder, data_ / "One");
    NewProjectAnswers b = Wizard("One");
    // The second name is untrimmed and its location has no trailing '/', but it resolves to the
    // same folder and is refused as existing.
    EXPECT_FALSE(Run(b));  // the same folder
    EXPECT_EQ(presenter_.Count("already exists"), 1u);
}

TEST_F(NewProjectFlow, NamesThatAreNotOneFolderAreRefusedBeforeAnythingIsMade) {
    // Blank names get the "empty" message. Names with a separator, a dot name or a control
    // character get the "illegal" message.
    for (const std::string& name :
         {std::string(""), std::string("   "), std::string("a/b"), std::string("a\\b"), std::string("."),
          std::string(".."), std::string("a\x01z"), std::string("new\nline")}) {
        presenter_.Clear();
        EXPECT_FALSE(Run(Wizard(name))) << name;
        ASSERT_EQ(presenter_.Size(), 1u) << name;
        const std::string expected =
            TrimBlanks(name).empty() ? "Project name cannot be empty" : "Illegal project name";
        // rfind(expected, 0) == 0 is a prefix test, so the message may continue after the fixed
        // start.
        EXPECT_EQ(presenter_.Shown()[0].text.rfind(expected, 0), 0u) << presenter_.Shown()[0].text;
    }
    // Nothing reaches disk on refusal: the data folder stays empty and no program ini is written,
    // so validation runs before the first write.
    EXPECT_TRUE(fs::is_empty(data_));
    EXPECT_FALSE(fs::exists(program_ / "Marivane.ini"));
}

TEST_F(NewProjectFlow, CancelOrNoChangesNothingAndSurveyingRefuses) {
    const fs::path first = CreateProject("Kept");
    // A nullopt wizard entry stands for Cancel, and NewProject returns false.
    prompts_.wizard.push_back(std::nullopt);
    EXPECT_FALSE(session_->NewProject());
    prompts_.wizard.push_back(Wizard("Other"));
    // The wizard runs first and the confirm question comes after it, so "No" is answered once the
    // answers are given and still creates nothing.
    prompts_.answers.push_back(MessageAnswer::No);
    EXPECT_FALSE(session_->NewProject());
    EXPECT_EQ(prompts_.asked.back().english, "Be sure to create a new project?");
    EXPECT_FALSE(fs::exists(data_ / "Other"));
    EXPECT_EQ(session_->Project().projectFile, first);

    // While recording, the refusal comes before the wizard. Three starts are counted:
    // CreateProject, the cancelled run and the run answered "No".
    engine_.surveyState.Set(SurveyState::Recording());
    EXPECT_FALSE(session_->NewProject());
    EXPECT_EQ(presenter_.Texts(),
              std::vector<std::string>{"Can not create a new project, while recording or surveying!!"});
    EXPECT_EQ(prompts_.wizardStarts.size(), 3u);  // no wizard while recording
}

// A failure after the previous project's data was released: the program continues without a project
// and nothing of the new folder reaches the previous project's files.
TEST_F(NewProjectFlow, FailureAfterReleaseLeavesNoProjectAndThePreviousFilesUntouched) {
    // Previous is created and its project file and list are snapshotted, so their contents can be
    // compared after the failure.
    const fs::path previous = CreateProject("Previous");
    const std::string ngnBefore = ReadFile(previous);
    const std::string listBefore = ReadFile(data_ / "Previous" / "Previous.flst");
    fs::remove(program_ / "Marivane.ini");
    fs::create_directory(program_ / "Marivane.ini");  // cannot be written: step 9 fails

    // No project is open after the failure, so Run queues no "Yes".
    EXPECT_FALSE(Run(Wizard("Broken")));
    EXPECT_EQ(
        presenter_.Texts(),
        std::vector<std::string>{"Failed to open file : " + (program_ / "Marivane.ini").string() + " !"});
    // The previous project was released before the failing step, so the session falls back to the
    // no-project state rather than back to Previous.
    EXPECT_EQ(session_->State(), SurveyState::NoProject());
    EXPECT_FALSE(session_->Project().IsOpen());
    EXPECT_TRUE(session_->Project().projectFolder.empty());
    EXPECT_EQ(session_->WindowTitle(), "Marivane_No Project");
    // Without an open project the list append and key write are refused, which keeps the new
    // folder's names out of Previous's files.
    EXPECT_FALSE(session_->AppendFileListEntry("Border Files\\", "x.brd"));
    EXPECT_FALSE(session_->WriteProjectKey("BorderLineFolder", "x.brd", "true"));
    EXPECT_EQ(ReadFile(previous), ngnBefore);
    EXPECT_EQ(ReadFile(data_ / "Previous" / "Previous.flst"), listBefore);
    EXPECT_TRUE(fs::exists(data_ / "Broken" / "Broken.ngn"));  // what was made stays

    // Opening or creating a project works again.
    fs::remove(program_ / "Marivane.ini");
    // With the directory removed, the ini can be written again and a new project opens normally.
    ASSERT_TRUE(Run(Wizard("Next")));
    EXPECT_EQ(session_->State(), SurveyState::Idle());
}

// Builds a template project with non-default device, alarm and a profile-file sound source, plus
// colours. It lists one file in each of five folders and adds two entries that must never be
// copied. It then opens another project so the copy starts elsewhere.
class CopyBranch : public NewProjectFlow {
  protected:
    void SetUp() override {
        NewProjectFlow::SetUp();
        NewProjectAnswers a = Wizard("Template");
        a.device.modelNo = 4;
        a.device.dualHead = 1;
        a.device.transducer2[2] = 3.25;
        a.alarm.deviceDataAlarm = 0;
        a.soundSource = SoundVelocitySource::ProfileFile;
        // The profile lives outside the data folder. The copy test expects two profile entries
        // from it and the same bytes in the new project's folder.
        WriteFile(root_ / "profile.vel", "FTP NEW 2\n0 1490\n20 1500\n");
        a.profileFile = root_ / "profile.vel";
        template_ = CreateProject("Template", a);
        templateDevice_ = a.device;
        const fs::path t = data_ / "Template";
        WriteFile(t / "Template.clr", "colours");
        for (const auto& [folder, name] :
             std::vector<std::pair<std::string, std::string>>{{"Border Files", "b.brd"},
                                                              {"Planned Line Files", "p.lnw"},
                                                              {"Matrix Files", "m.mtrx"},
                                                              {"Track Line Files", "t.tra"},
                                                              {"Background Files", "c.dxf"}}) {
            WriteFile(t / folder / name, name);
            ASSERT_TRUE(session_->AppendFileListEntry(folder + "\\", name));
        }
        // missing.brd has no file on disk, and the next entry leads out of the Border Files
        // folder. Neither appears in any copied list.
        ASSERT_TRUE(session_->AppendFileListEntry("Border Files\\", "missing.brd"));
        ASSERT_TRUE(session_->AppendFileListEntry("Border Files\\", "..\\..\\Template\\Template.ngn"));
        // The copy starts from another project with other settings.
        CreateProject("Elsewhere");
    }
    // Page values for a copy. deviceDataAlarm is set to 1, unlike the template's 0, so the test
    // can tell whether the page or the template value was taken.
    NewProjectAnswers Copy(const std::string& name) {
        NewProjectAnswers a = Wizard(name);
        a.copyProject = true;
        a.templateProject = template_;
        a.alarm.deviceDataAlarm = 1;  // page values are not used when copying
        return a;
    }
    fs::path template_;
    DeviceSettings templateDevice_;
};

// Only borders and planned lines are chosen. The matrix, track and background files of the
// template are not copied.
TEST_F(CopyBranch, TakesSettingsColoursProfileAndTheChosenFilesHidden) {
    NewProjectAnswers a = Copy("Copied");
    a.copyBorders = true;
    a.copyPlannedLines = true;
    ASSERT_TRUE(Run(a));
    const fs::path folder = data_ / "Copied";
    EXPECT_EQ(presenter_.Texts(), std::vector<std::string>{"Create the project successfully!"});
    // Settings come from the template: device, alarm 0 rather than the page's 1, profile-file
    // source, and the profile copied into the project folder.
    EXPECT_EQ(session_->Device(), templateDevice_);
    EXPECT_EQ(session_->Alarm().deviceDataAlarm, 0);
    EXPECT_EQ(session_->Sound().Source(), SoundVelocitySource::ProfileFile);
    EXPECT_EQ(session_->Sound().Profile().size(), 2u);
    EXPECT_EQ(ReadFile(folder / "profile.vel"), "FTP NEW 2\n0 1490\n20 1500\n");
    // The colour file is copied under the new project's name. The settings file is a byte-for-byte
    // copy of the template's.
    EXPECT_EQ(ReadFile(folder / "Copied.clr"), "colours");
    EXPECT_EQ(ReadFile(folder / "Copied.ini"), ReadFile(data_ / "Template" / "Template.ini"));

    // Only the two chosen files with readable, contained names are listed, written with '\n' line
    // ends.
    EXPECT_EQ(ReadFile(folder / "Copied.flst"), "Border Files\\=b.brd\nPlanned Line Files\\=p.lnw\n");
    EXPECT_EQ(ReadFile(folder / "Border Files" / "b.brd"), "b.brd");
    // Copied files are keyed "false" in the new project file, so they load hidden.
    EXPECT_EQ(platform::ReadProfileValue(folder / "Copied.ngn", "SurLineFolder", "p.lnw"), "false");
    EXPECT_EQ(platform::ReadProfileValue(folder / "Copied.ngn", "BorderLineFolder", "b.brd"), "false");
    EXPECT_TRUE(fs::is_empty(folder / "Matrix Files"));
    EXPECT_TRUE(fs::is_empty(folder / "Track Line Files"));
    ASSERT_EQ(session_->Files().List(FileKind::PlannedLines).size(), 1u);
    EXPECT_FALSE(session_->Files().List(FileKind::PlannedLines)[0].shown);

    // A tree is built from the posted messages; its node at {2, 0} is unchecked, in line with the
    // hidden flag.
    ProjectTree tree(*session_);
    for (const auto& m : sink_.Take()) tree.Deliver(m);
    ASSERT_NE(tree.Node({2, 0}), nullptr);
    EXPECT_FALSE(tree.Node({2, 0})->checked);

    // With the message language set to non-English, the copied-project context gives the localized
    // profile-file text followed by the file name.
    platform::SetMessageLanguageEnglish(false);
    session_->SetSoundVelocityStatus(SoundStatusContext::CopiedProject);
    EXPECT_EQ(session_->SoundVelocityStatus(), "当前声剖文件：profile.vel");
}

TEST_F(CopyBranch, EmptyTemplateListCopiesOnlySettingsColoursAndProfile) {
    // The template list is emptied, so no data file is copied even with every copy option set.
    WriteFile(data_ / "Template" / "Template.flst", "");
    NewProjectAnswers a = Copy("Plain");
    a.copyBorders = a.copyPlannedLines = a.copyMatrices = true;
    ASSERT_TRUE(Run(a));
    EXPECT_EQ(ReadFile(data_ / "Plain" / "Plain.flst"), "");
    EXPECT_TRUE(fs::exists(data_ / "Plain" / "profile.vel"));
    EXPECT_EQ(ReadFile(data_ / "Plain" / "Plain.clr"), "colours");
}

TEST_F(CopyBranch, TemplateWithoutItsSettingsIsRefusedBeforeAnythingChanges) {
    // The open project is remembered, so the refusal can be shown to leave it open.
    const fs::path open = session_->Project().projectFile;
    fs::remove(data_ / "Template" / "Template.ini");
    // With the template's settings file gone, the copy is refused before the new folder is
    // created.
    EXPECT_FALSE(Run(Copy("NoSettings")));
    EXPECT_EQ(presenter_.Texts(),
              std::vector<std::string>{"The file " + (data_ / "Template" / "Template.ini").string() +
                                       " of the project to be copied does not exist!"});
    EXPECT_FALSE(fs::exists(data_ / "NoSettings"));
    EXPECT_EQ(session_->Project().projectFile, open);

    presenter_.Clear();
    NewProjectAnswers a = Copy("NoTemplate");
    // A template project file that does not exist gives a message from the same family, and again
    // no folder is made.
    a.templateProject = data_ / "none.ngn";
    EXPECT_FALSE(Run(a));
    EXPECT_EQ(presenter_.Count("of the project to be copied does not exist!"), 1u);
    EXPECT_FALSE(fs::exists(data_ / "NoTemplate"));
}

}  // namespace
