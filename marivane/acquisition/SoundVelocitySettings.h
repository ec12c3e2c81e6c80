#pragma once
// The project's sound velocity settings: the source chosen (a profile file, one average velocity, or
// the sonar's surface probe), the average velocity and the profile file's name, kept in section
// "ShengPou" of the project settings file.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/FileStatus.h"
#include "platform/SettingRange.h"

namespace marivane {

// Values of the SoundVelocitySource setting.
enum class SoundVelocitySource : int { ProfileFile = 0, AverageVelocity = 1, Sonar = 2 };

inline constexpr double kDefaultSoundVelocity = 1500.0;  // m/s
// The sound velocities of sea and fresh water lie well inside this.
inline constexpr platform::SettingRange kSoundVelocityRange{1300.0, 1700.0};

inline constexpr std::string_view kSoundVelocitySection = "ShengPou";
inline constexpr std::string_view kSoundVelocitySourceKey = "SoundVelocitySource";
inline constexpr std::string_view kProfileFileKey = "sAcousticVelFile";
inline constexpr std::string_view kAverageVelocityKey = "dAverAcousticVel";

struct SoundVelocitySettings {
    SoundVelocitySource source = SoundVelocitySource::Sonar;
    double averageVelocity = kDefaultSoundVelocity;
    std::string profileFileName;  // sAcousticVelFile: the profile file's name inside the project folder
};

// Reads section ShengPou into `settings`: the source always (Sonar when the key is missing, empty or
// not 0 to 2), then only the key of that source when it is there and not empty. An average velocity
// that is no number or outside 1300 to 1700 m/s is not taken: the default 1500 m/s is, with a warning
// naming the key and the file. A file that cannot be
// read leaves `settings` as it was and gives the text of the fault (shown as a warning with OK and
// Cancel).
platform::FileStatus ReadSoundVelocitySettings(const std::filesystem::path& settingsFile,
                                               SoundVelocitySettings& settings);

// Writes the source and the key of that source (the velocity with "%f"); false when a key could not
// be written.
bool WriteSoundVelocitySettings(const std::filesystem::path& settingsFile,
                                const SoundVelocitySettings& settings);

}  // namespace marivane
