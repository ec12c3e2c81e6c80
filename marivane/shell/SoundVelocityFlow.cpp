/*
 * Turns the project's stored sound velocity into a SoundVelocityForm for the dialog and the page,
 * lets the user pick and preview a profile file, checks the page and carries out the dialog's OK.
 * On OK the form is checked by source, a profile is first proven to load and then placed in the
 * project folder by PlaceProfile, and the settings are written to the project's settings file.
 * Only after that write succeeds are the SoundVelocity object and the status text changed. Each
 * refusal is reported through Warn or the loader's own messages before false or nothing is
 * returned.
 */
#include "marivane/shell/SoundVelocityFlow.h"

#include <utility>

#include "geodesy/CoordinatePageRules.h"
#include "marivane/shell/ProjectPaths.h"
#include "marivane/shell/ProjectSession.h"
#include "platform/Message.h"
#include "platform/NumberText.h"

namespace marivane {

namespace fs = std::filesystem;

namespace {

// Every message of the dialog and the page is a warning with OK and Cancel.
constexpr unsigned kWarning = platform::kBoxError;

void Warn(const platform::BilingualText& text) {
    platform::ShowBilingualMessage(text, kWarning);
}

void Warn(std::string chinese, std::string english) {
    Warn(platform::BilingualText{std::move(chinese), std::move(english)});
}

// Loads the whole profile only as a test: its messages are shown, the loaded data is dropped, and
// the result tells whether the file can be used.
bool ProfileLoads(const fs::path& file) {
    const SvpLoadResult loaded = LoadSvpProfile(file);
    loaded.status.ShowMessages();
    return loaded.status.Ok();
}

// The profile of source 0 in the project folder, copied there when it is elsewhere; nothing (after a
// message) when it cannot be used. Nothing of the project is touched before the file is known to load.
std::optional<std::string> PlaceProfile(ProjectSession& session, const fs::path& chosen) {
    const std::string name = chosen.filename().string();
    // When JoinContained gives no path, the name is refused with a message before the file is even
    // read.
    const auto target = JoinContained(session.Project().projectFolder, name);
    if (!target) {
        Warn(platform::FormatMessageText("文件名\"%s\"不能用于工程文件夹！", name),
             platform::FormatMessageText("The file name \"%s\" cannot be used in the project folder!", name));
        return std::nullopt;
    }
    if (!ProfileLoads(chosen))
        return std::nullopt;
    // A file that is already the target is used where it is, with no copy and no prompt.
    if (SameFile(chosen, *target))
        return name;
    std::error_code ec;
    // Reached only for a different file of the same name. Declining keeps the existing file, which
    // must then load itself to be used. An error from exists counts as no file, so the copy is
    // tried.
    if (fs::exists(*target, ec)) {
        const platform::MessageAnswer answer = session.Prompts().Ask(
            "此位置已经包含同名文件，是否替换当前文件？",
            "The file already exists.\nDo you want to replace it?", platform::kBoxConfirm);
        if (answer != platform::MessageAnswer::Yes)
            return ProfileLoads(*target) ? std::optional<std::string>(name) : std::nullopt;
    }
    if (CopyFileSafely(chosen, *target, true) != CopyResult::Copied) {
        const std::string shown = "\"" + chosen.string() + "\" -> \"" + target->string() + "\"";
        Warn(platform::FormatMessageText("复制声速剖面文件失败：%s", shown),
             platform::FormatMessageText("Failed to copy the SVP file: %s", shown));
        return std::nullopt;
    }
    return name;
}

}  // namespace

// Tries 0 to 6 decimals and keeps the first text that parses back equal to the value. For example,
// 1500 gives "1500" at once, while 1500.25 fails at 0 and 1 decimals and is returned as "1500.25".
// A value needing more than 6 decimals falls back to "%f", which rounds to 6.
std::string VelocityText(double velocity) {
    for (int decimals = 0; decimals <= 6; ++decimals) {
        const std::string format = "%." + std::to_string(decimals) + "f";
        std::string text = platform::FormatDouble(format.c_str(), velocity);
        if (platform::LeadingDouble(text) == velocity)
            return text;
    }
    return platform::FormatDouble("%f", velocity);
}

// Without an open project the form's defaults are returned. The path is kept in the form even when
// its preview fails, so the stored file is still shown while the graph stays empty.
SoundVelocityForm SoundVelocityFormFor(const SoundVelocity& sound, const ProjectState& project) {
    SoundVelocityForm form;
    if (!project.IsOpen())
        return form;
    form.source = sound.Source();
    if (form.source == SoundVelocitySource::AverageVelocity)
        form.velocityText = VelocityText(sound.AverageVelocity());
    if (form.source != SoundVelocitySource::ProfileFile || sound.ProfileFileName().empty())
        return form;
    const auto file = JoinContained(project.projectFolder, sound.ProfileFileName());
    if (!file) {
        Warn("读取声速文件失败", "Failure to read the sound velocity file");
        return form;
    }
    form.profileFile = *file;
    SvpPreview preview = ReadSvpPreview(*file);
    if (preview.status == SvpPreviewStatus::OpenFailed)
        Warn("读取声速文件失败", "Failure to read the sound velocity file");
    else if (preview.status == SvpPreviewStatus::FormatError)
        Warn(SvpPreviewMessage(preview.status));
    else
        form.graph = std::move(preview.points);
    return form;
}

FileDialogRequest SvpFileDialogRequest(const fs::path& startFolder) {
    FileDialogRequest request;
    request.title = {"打开声速文件", "Open the SVP file"};
    request.filter = "AcousticVelocity File(*.vel)|*.vel|Text File(*.txt)|*.txt|||";
    request.initialFolder = startFolder;
    return request;
}

// Returns true whenever a file was chosen, even one that cannot be opened, which leaves the form's
// file and graph as they were. Otherwise the old graph is cleared first, so a format error leaves
// no stale points.
bool ChooseSvpFile(UserPrompts& prompts, const fs::path& startFolder, SoundVelocityForm& form) {
    const std::optional<fs::path> chosen = prompts.ChooseFile(SvpFileDialogRequest(startFolder));
    if (!chosen)
        return false;
    SvpPreview preview = ReadSvpPreview(*chosen);
    if (preview.status == SvpPreviewStatus::OpenFailed) {
        Warn(SvpPreviewMessage(preview.status));
        return true;
    }
    form.profileFile = *chosen;
    form.graph.clear();
    if (preview.status == SvpPreviewStatus::FormatError)
        Warn(SvpPreviewMessage(preview.status));
    else
        form.graph = std::move(preview.points);
    return true;
}

// The length is checked before parsing, so an over-long text is refused even if it holds a valid
// number. The page and the dialog pass different ranges.
std::optional<double> VelocityFromText(std::string_view text, const platform::SettingRange& range) {
    if (text.size() > kSoundVelocityTextLimit)
        return std::nullopt;
    const std::optional<double> v = geodesy::ParseDecimal(text);
    if (!v || !range.Holds(*v))
        return std::nullopt;
    return v;
}

// The Sonar source always passes.
std::optional<platform::BilingualText> CheckSoundVelocityPage(const SoundVelocityForm& form) {
    if (form.source == SoundVelocitySource::ProfileFile && form.profileFile.empty())
        return platform::BilingualText{"未选择声速剖面文件！", "No SVP file is selected!"};
    if (form.source == SoundVelocitySource::AverageVelocity &&
        !VelocityFromText(form.velocityText, kPageVelocityRange))
        return platform::BilingualText{"声速值错误！", "Sound Speed Error!"};
    return std::nullopt;
}

bool ConfirmSoundVelocityDialog(ProjectSession& session, const SoundVelocityForm& form) {
    const std::optional<fs::path> settingsFile =
        session.Project().IsOpen() ? session.Project().SettingsPath() : std::nullopt;
    if (!settingsFile) {
        Warn("没有打开的工程，声速设置无处保存。",
             "No project is open: there is nowhere to keep the sound velocity settings.");
        return false;
    }
    SoundVelocity& sound = session.Sound();
    // Starts from the stored average velocity and profile name, so the fields of the sources not
    // chosen are written back unchanged.
    SoundVelocitySettings settings{form.source, sound.AverageVelocity(), sound.ProfileFileName()};
    std::string status;
    // Stays at the default for the Sonar source, which applies it to the positioning objects
    // below.
    double velocity = kDefaultSoundVelocity;

    switch (form.source) {
        case SoundVelocitySource::ProfileFile: {
            if (form.profileFile.empty()) {
                Warn("未选择声速剖面文件！", "No SVP file is selected!");
                return false;
            }
            const std::optional<std::string> name = PlaceProfile(session, form.profileFile);
            if (!name)
                return false;
            settings.profileFileName = *name;
            status = platform::MessageLanguageEnglish() ? "Current SVP: " + *name : "当前声剖文件：" + *name;
            break;
        }
        case SoundVelocitySource::AverageVelocity: {
            const std::optional<double> v = VelocityFromText(form.velocityText, kSoundVelocityRange);
            if (!v) {
                Warn("平均声速必须是1300到1700米/秒之间的十进制数！",
                     "The average sound velocity must be a decimal number from 1300 to 1700 m/s!");
                return false;
            }
            velocity = *v;
            settings.averageVelocity = velocity;
            status = platform::MessageLanguageEnglish() ? "Sound Velocity:" + form.velocityText + "m/s"
                                                        : "当前使用默认声速：" + form.velocityText + "米/秒";
            break;
        }
        // An unknown source value is written and applied as Sonar.
        case SoundVelocitySource::Sonar:
        default:
            settings.source = SoundVelocitySource::Sonar;
            status = platform::MessageLanguageEnglish() ? "Sound Velocity: From Sonar" : "声速源：声纳声速";
            break;
    }

    // The file is written before the SoundVelocity object is touched, so a failed write leaves the
    // running settings as they were.
    if (!WriteSoundVelocitySettings(*settingsFile, settings)) {
        const std::string shown = settingsFile->string();
        Warn(platform::FormatMessageText("声速设置保存到\"%s\"失败！", shown),
             platform::FormatMessageText("Failed to save the sound velocity settings to \"%s\"!", shown));
        return false;
    }

    sound.SetSource(settings.source);
    if (settings.source == SoundVelocitySource::ProfileFile) {
        sound.SetProfileFileName(settings.profileFileName);
        // Known to load a moment ago; should it fail now, the fault is said and the profile loaded
        // before stays in the three objects.
        sound.LoadSvpFile(session.Project().projectFolder / settings.profileFileName).ShowMessages();
    } else {
        // The average is stored only for its own source. For Sonar only the default is applied,
        // and the stored average is kept for a later switch back.
        if (settings.source == SoundVelocitySource::AverageVelocity)
            sound.SetAverageVelocity(velocity);
        sound.ApplyVelocity(velocity);
    }
    session.ShowSoundVelocityText(std::move(status));
    return true;
}

}  // namespace marivane
