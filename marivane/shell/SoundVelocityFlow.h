#pragma once
// The sound velocity dialog and its twin page of the new-project wizard without their widgets: what
// they show for a project, the profile chooser and its preview, the page's checks, and what the
// dialog's OK does (profile copied into the project and loaded, source and value written, the three
// positioning objects set, status pane 1). The widgets only show a SoundVelocityForm and hand it back.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "marivane/acquisition/SoundVelocity.h"
#include "marivane/messages/UserPrompts.h"
#include "marivane/shell/ProjectState.h"
#include "platform/BilingualText.h"
#include "platform/SettingRange.h"

namespace marivane {

class ProjectSession;

// The longest text a field of the dialog takes.
inline constexpr std::size_t kSoundVelocityTextLimit = 31;
// What the new-project page accepts as an average velocity (the dialog takes kSoundVelocityRange).
inline constexpr platform::SettingRange kPageVelocityRange{1400.0, 1600.0};

// What the dialog and the page show and hand back.
struct SoundVelocityForm {
    SoundVelocitySource source = SoundVelocitySource::Sonar;
    std::string velocityText = "1500";
    std::filesystem::path profileFile;  // the chosen profile file; empty when none is chosen
    std::vector<SvpPoint> graph;        // the points the graph draws, ordered by depth
};

// What the dialog opens with. Without a project: the sonar, 1500 and no profile. With one: the stored
// source; the stored velocity for source 1; for source 0 the stored profile file of the project
// folder, read for the graph (a file that cannot be read is said, and the graph stays empty).
SoundVelocityForm SoundVelocityFormFor(const SoundVelocity& sound, const ProjectState& project);

// The velocity as the dialog shows it: the shortest text that reads back as the same number.
std::string VelocityText(double velocity);

// The open dialog of the profile chooser, starting in `startFolder`.
FileDialogRequest SvpFileDialogRequest(const std::filesystem::path& startFolder);

// Open: asks for a profile file and reads it for the graph. False when nothing was chosen. A file that
// cannot be opened is said and changes nothing; a ".vel" file without its "FTP" header is said, is
// taken as the chosen file and leaves the graph empty.
bool ChooseSvpFile(UserPrompts& prompts, const std::filesystem::path& startFolder, SoundVelocityForm& form);

// The number of a velocity field: a plain decimal number of at most kSoundVelocityTextLimit characters
// that lies in `range`; nothing otherwise.
std::optional<double> VelocityFromText(std::string_view text, const platform::SettingRange& range);

// The page's checks when it is left: source 0 needs a chosen file, source 1 a velocity from 1400 to
// 1600 m/s. The refusal (a warning with OK and Cancel), or nothing when the page may be left.
std::optional<platform::BilingualText> CheckSoundVelocityPage(const SoundVelocityForm& form);

// The dialog's OK. True when the dialog may close; false when something was refused or failed, which
// has then been said, with nothing written and nothing changed:
//   source 0: a file must be chosen and must load as a profile; it is copied into the project folder
//     under its own name (a different file of that name is replaced only when the user agrees; when
//     not, that file must load instead), sAcousticVelFile is written and the profile goes to the three
//     positioning objects; status "Current SVP: " + name.
//   source 1: the velocity must be a number from 1300 to 1700 m/s; it becomes the average velocity
//     of the three objects and is written; status "Sound Velocity:" + text + "m/s".
//   source 2: 1500 m/s to the three objects (the pings then set their own); "Sound Velocity: From
//     Sonar".
// In every case the source is written too.
bool ConfirmSoundVelocityDialog(ProjectSession& session, const SoundVelocityForm& form);

}  // namespace marivane
