#pragma once
// The project's sound velocity settings: the source chosen (a profile file, one average velocity, or
// the sonar's surface probe), the average velocity and the profile file's name, kept in section
// "ShengPou" of the project settings file.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/FileStatus.h"

namespace marivane {

// Values of the SoundVelocitySource setting.
enum class SoundVelocitySource : int { ProfileFile = 0, AverageVelocity = 1, Sonar = 2 };

inline constexpr double kDefaultSoundVelocity = 1500.0;  // m/s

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
// not 0 to 2), then only the key of that source when it is there and not empty. A file that cannot be
// read leaves `settings` as it was and gives the text of the fault (shown as a warning with OK and
// Cancel).
platform::FileStatus ReadSoundVelocitySettings(const std::filesystem::path& settingsFile,
                                               SoundVelocitySettings& settings);

// Writes the source and the key of that source (the velocity with "%f"); false when a key could not
// be written.
bool WriteSoundVelocitySettings(const std::filesystem::path& settingsFile,
                                const SoundVelocitySettings& settings);

}  // namespace marivane
