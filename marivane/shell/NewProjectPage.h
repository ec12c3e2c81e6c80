#pragma once
// The rules of the new-project wizard without Qt: what its first page ("新建工程") proposes, which of
// its controls are enabled, which buttons each page sets when it becomes active, and the checks made
// when the first page is left. The wizard's windows (marivane/shell/ui/CNavigationSheet) only show
// these and forward clicks.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "marivane/shell/NewProjectTypes.h"

namespace marivane {

// The pages of the wizard, in order.
enum class WizardPage { Project, Coordinates, DeviceModel, DeviceLocation, Alarm, SoundVelocity };
inline constexpr int kWizardPageCount = 6;

// The wizard buttons a page asks for (PSWIZB-like flags). Finish takes the place of Next.
enum WizardButton : unsigned { kWizardBack = 1u, kWizardNext = 2u, kWizardFinish = 4u };

// The buttons a page sets when it becomes active; nothing when it keeps them as they were (the
// coordinate system and model pages). The project page asks for Finish while copy project is on,
// since the other pages are then skipped.
std::optional<unsigned> WizardButtonsOnActivate(WizardPage page, bool copyProject);

// The buttons after copy project is switched on (Finish) or off (Next) on the project page.
unsigned WizardButtonsForCopyOption(bool copyProject);

// The default data folder, "MarivaneData" in the user's home folder; nothing without a home folder
// (HOME unset or not a folder). `home` is normally the value of HOME.
std::optional<std::filesystem::path> DefaultDataFolder(const char* home = std::getenv("HOME"));

// The folder the project page proposes: the folder holding the last project folder (PathName in
// Marivane.ini) when that key is set and the folder exists; otherwise the default data folder, or the
// program folder when there is no home folder.
std::filesystem::path ProposedProjectLocation(const std::filesystem::path& programFolder,
                                              const std::optional<std::filesystem::path>& dataFolder);

// The first page's values. Texts are as typed.
struct NewProjectPageValues {
    std::string name;
    std::string location;
    bool copyProject = false;
    std::string templateProject;
    bool copyBorders = false;
    bool copyPlannedLines = false;
    bool copyMatrices = false;

    // The template path, its browse button and the three optional checks follow copy project.
    bool TemplateControlsEnabled() const { return copyProject; }
};

// What the page shows first: the proposed name and location, copy project off.
NewProjectPageValues InitialPageValues(const NewProjectWizardStart& start);

// How the page is left.
enum class PageExit { Next, FinishCopy };

// The checks made when the page is left; the first failure is shown and false returned (the wizard
// stays on the page). Both ways: name and location non-empty, the name one folder name. Next: a
// missing location is created when it is exactly `dataFolder`, any other missing location (or one
// that is not a folder) is refused. Finish in copy mode: the location an existing folder and a
// template given.
bool CheckNewProjectPage(const NewProjectPageValues& page, PageExit exit,
                         const std::optional<std::filesystem::path>& dataFolder);

// True when `name` (blanks trimmed) names one folder: not "." or "..", no separator ("/" or "\\"),
// no control character.
bool IsAllowedProjectName(std::string_view name);

// The page's values copied into the wizard's answers (the other pages' values are left alone).
void StorePageValues(const NewProjectPageValues& page, NewProjectAnswers& answers);

}  // namespace marivane
