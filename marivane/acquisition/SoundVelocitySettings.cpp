/*
 * Reads and writes the sound velocity settings in one section of a profile-style settings file.
 * The read picks the source first and then takes only the key that source uses, leaving the
 * caller's other fields as they were. The write mirrors this: it stores the source and then that
 * source's one key.
 */
#include "marivane/acquisition/SoundVelocitySettings.h"

#include <optional>
#include <utility>

#include "platform/NumberText.h"
#include "platform/Profile.h"
#include "platform/SettingRange.h"

namespace marivane {

platform::FileStatus ReadSoundVelocitySettings(const std::filesystem::path& settingsFile,
                                               SoundVelocitySettings& settings) {
    const std::optional<platform::ProfileText> profile = platform::ProfileText::Load(settingsFile);
    if (!profile) {
        const std::string shown = settingsFile.string();
        return platform::FileStatus::Failed(
            {platform::FormatMessageText("%s文件路径错误，无法读取声速剖面信息！", shown),
             platform::FormatMessageText(
                 "%s file path error, can not read the sound velocity profile information!", shown)});
    }
    // Treats a key that is present but empty the same as a missing one, so the steps below only
    // test for a value.
    const auto value = [&](std::string_view key) -> std::optional<std::string> {
        std::optional<std::string> text = profile->Value(kSoundVelocitySection, key);
        if (text && text->empty())
            return std::nullopt;
        return text;
    };

    SoundVelocitySource source = SoundVelocitySource::Sonar;
    if (const auto text = value(kSoundVelocitySourceKey)) {
        // A code outside 0 to 2 keeps the Sonar default; for example 3 or -1 both read as Sonar.
        const int code = platform::LeadingInt(*text);
        if (code >= 0 && code <= 2)
            source = static_cast<SoundVelocitySource>(code);
    }
    settings.source = source;
    if (source == SoundVelocitySource::ProfileFile) {
        if (auto text = value(kProfileFileKey))
            settings.profileFileName = std::move(*text);
    } else if (source == SoundVelocitySource::AverageVelocity) {
        if (const auto text = value(kAverageVelocityKey)) {
            if (const auto v = platform::NumberInRange(*text, kSoundVelocityRange)) {
                settings.averageVelocity = *v;
            } else {
                settings.averageVelocity = kDefaultSoundVelocity;
                // The returned status is a fresh one that only carries the failed status's
                // messages, so the caller gets the warning text after the default velocity has
                // already been stored.
                return platform::FileStatus().AddMessagesOf(platform::FileStatus::Failed(
                    platform::OutOfRangeText(settingsFile.string(), kAverageVelocityKey, *text,
                                             platform::FormatDouble("%.2f", kDefaultSoundVelocity)),
                    platform::kBoxWarning));
            }
        }
    }
    return {};
}

bool WriteSoundVelocitySettings(const std::filesystem::path& settingsFile,
                                const SoundVelocitySettings& settings) {
    bool ok = platform::WriteProfileString(settingsFile, kSoundVelocitySection, kSoundVelocitySourceKey,
                                           std::to_string(static_cast<int>(settings.source)));
    if (settings.source == SoundVelocitySource::ProfileFile) {
        // The write comes before && ok so it is attempted even when an earlier write failed; ok
        // stays false once any write has failed.
        ok = platform::WriteProfileString(settingsFile, kSoundVelocitySection, kProfileFileKey,
                                          settings.profileFileName) &&
             ok;
    } else if (settings.source == SoundVelocitySource::AverageVelocity) {
        ok = platform::WriteProfileString(settingsFile, kSoundVelocitySection, kAverageVelocityKey,
                                          platform::FormatDouble("%f", settings.averageVelocity)) &&
             ok;
    }
    return ok;
}

}  // namespace marivane
