/*
 * Helpers for the new-project wizard: which buttons each page shows, the proposed data folder and
 * location, the first page's starting values, the checks run when that page is left, and the copy
 * of its values into NewProjectAnswers. IsAllowedProjectName is shared with NewProject, which
 * checks the answers again.
 */
#include "marivane/shell/NewProjectPage.h"

#include <system_error>

#include "marivane/shell/ProjectPaths.h"
#include "marivane/shell/ProjectState.h"
#include "platform/Message.h"

namespace marivane {

namespace fs = std::filesystem;

namespace {

void ShowError(const platform::BilingualText& text) {
    platform::ShowBilingualMessage(text, platform::kBoxError);
}

}  // namespace

// On the project page, ticking the copy option shows Finish, because the other pages are not
// needed; the sound-velocity page, last, shows Finish; Coordinates and DeviceModel yield no value.
std::optional<unsigned> WizardButtonsOnActivate(WizardPage page, bool copyProject) {
    switch (page) {
        case WizardPage::Project:
            return WizardButtonsForCopyOption(copyProject);
        case WizardPage::Coordinates:
        case WizardPage::DeviceModel:
            return std::nullopt;
        case WizardPage::DeviceLocation:
        case WizardPage::Alarm:
            return kWizardBack | kWizardNext;
        case WizardPage::SoundVelocity:
            return kWizardBack | kWizardFinish;
    }
    // Reached only for a value outside the listed pages.
    return std::nullopt;
}

unsigned WizardButtonsForCopyOption(bool copyProject) {
    return copyProject ? kWizardFinish : kWizardNext;
}

// Proposed only when home names an existing directory, e.g. "/home/u" gives
// "/home/u/MarivaneData"; the folder is not created here.
std::optional<fs::path> DefaultDataFolder(const char* home) {
    if (home == nullptr || *home == '\0')
        return std::nullopt;
    std::error_code ec;
    if (!fs::is_directory(fs::path(home), ec))
        return std::nullopt;
    return fs::path(home) / "MarivaneData";
}

fs::path ProposedProjectLocation(const fs::path& programFolder, const std::optional<fs::path>& dataFolder) {
    // The last project's parent is preferred, then the data folder, then the program folder.
    return LastProjectParent(programFolder).value_or(dataFolder ? *dataFolder : programFolder);
}

NewProjectPageValues InitialPageValues(const NewProjectWizardStart& start) {
    NewProjectPageValues page;
    page.name = start.name;
    page.location = start.location.string();
    return page;
}

// Trimmed first, so "  .. " is refused as ".."; both slash kinds count as separators.
bool IsAllowedProjectName(std::string_view name) {
    const std::string trimmed = TrimBlanks(name);
    return trimmed != "." && trimmed != ".." && trimmed.find_first_of("/\\") == std::string::npos &&
           !HasControlCharacter(trimmed);
}

bool CheckNewProjectPage(const NewProjectPageValues& page, PageExit exit,
                         const std::optional<fs::path>& dataFolder) {
    const std::string name = TrimBlanks(page.name);
    const std::string location = TrimBlanks(page.location);
    if (name.empty() || location.empty()) {
        ShowError({"项目名称和项目路径不能为空！", "Project name and project path cannot be empty!"});
        return false;
    }
    if (!IsAllowedProjectName(name)) {
        ShowError(platform::WithValue({"非法工程名%s！", "Illegal project name %s!"}, name));
        return false;
    }
    const fs::path folder(location);
    std::error_code ec;
    const bool exists = fs::exists(folder, ec);
    // Leaving with Next towards the default data folder, compared after lexical normalisation,
    // creates it and returns true at once, skipping the directory and template checks below.
    if (exit == PageExit::Next && !exists && dataFolder &&
        folder.lexically_normal() == dataFolder->lexically_normal()) {
        // The default data folder is made on first use.
        if (!fs::create_directory(folder, ec) || ec) {
            ShowError(platform::WithValue({"创建目录%s失败！", "Failed to create directory %s!"}, location));
            return false;
        }
        return true;
    }
    if (!fs::is_directory(folder, ec) || HasControlCharacter(location)) {
        ShowError({"非法工程路径！", "Illegal project path!"});
        return false;
    }
    // The template path is required only when the page is left with FinishCopy.
    if (exit == PageExit::FinishCopy && TrimBlanks(page.templateProject).empty()) {
        ShowError({"套用项目路径不能为空！", "The path of the project that to be copied can not be empty!"});
        return false;
    }
    return true;
}

// Only the template path is trimmed here; NewProject trims the name and the location.
void StorePageValues(const NewProjectPageValues& page, NewProjectAnswers& answers) {
    answers.name = page.name;
    answers.location = page.location;
    answers.copyProject = page.copyProject;
    answers.templateProject = TrimBlanks(page.templateProject);
    answers.copyBorders = page.copyBorders;
    answers.copyPlannedLines = page.copyPlannedLines;
    answers.copyMatrices = page.copyMatrices;
}

}  // namespace marivane
