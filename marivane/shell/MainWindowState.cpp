/*
 * Produces the window title and the sound velocity text of status pane 1. The language is read
 * when each Show call runs, so a stored text keeps its language until it is shown again.
 */
#include "marivane/shell/MainWindowState.h"

#include "platform/Message.h"
#include "platform/NumberText.h"

namespace marivane {

std::string SoundVelocityStatusText(SoundVelocitySource source, std::string_view profileName,
                                    double averageVelocity, SoundStatusContext context, bool english) {
    switch (source) {
        // Only the English text depends on the context: "SVP File:" has no space when the project
        // was opened. The Chinese text is the same in every context.
        case SoundVelocitySource::ProfileFile:
            if (english)
                return std::string(context == SoundStatusContext::Opened ? "SVP File:" : "SVP File: ") +
                       std::string(profileName);
            return "当前声剖文件：" + std::string(profileName);
        case SoundVelocitySource::AverageVelocity:
            return english ? platform::FormatDouble("Sound Velocity: %.2f m/s", averageVelocity)
                           : platform::FormatDouble("当前使用默认声速：%.2f米/秒", averageVelocity);
        // Sonar, and any other value, fall through to the sonar texts below. In Chinese, a copied
        // project gets the wording about the sonar's surface sound velocity.
        case SoundVelocitySource::Sonar:
        default:
            break;
    }
    if (english)
        return "Sound Velocity: From Sonar";
    return context == SoundStatusContext::CopiedProject ? "声速源：声纳表面声速" : "声速源：声纳声速";
}

void MainWindowState::ShowNoProjectTitle() {
    title_ = platform::MessageLanguageEnglish() ? "Marivane_No Project" : "Marivane_无工程";
}

void MainWindowState::ShowProjectTitle(const std::filesystem::path& projectFile, bool withProgramName) {
    // Example: "P/a.ngn" gives "Marivane_P/a.ngn" with the program name and "P/a.ngn" without it.
    title_ = withProgramName ? "Marivane_" + projectFile.string() : projectFile.string();
}

void MainWindowState::ShowSoundVelocity(const SoundVelocity& sound, SoundStatusContext context) {
    soundStatus_ = SoundVelocityStatusText(sound.Source(), sound.ProfileFileName(), sound.AverageVelocity(),
                                           context, platform::MessageLanguageEnglish());
}

}  // namespace marivane
