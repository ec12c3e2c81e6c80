#pragma once
// The program-wide sound velocity state for beam positioning: the source chosen for the project and
// its values (SoundVelocitySettings), the profile loaded from a profile file (SvpFile), and what each
// source does to the three positioning objects.

#include <array>
#include <atomic>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "beamora/Beamora.h"
#include "marivane/acquisition/SoundVelocitySettings.h"
#include "marivane/acquisition/SvpFile.h"
#include "platform/FileStatus.h"

namespace marivane {

class AcquisitionEngine;

class SoundVelocity {
  public:
    // The three positioning objects that every change of source or profile goes to.
    SoundVelocity(CBeamora& head1, CBeamora& head2, CBeamora& track);
    explicit SoundVelocity(AcquisitionEngine& engine);
    SoundVelocity(const SoundVelocity&) = delete;
    SoundVelocity& operator=(const SoundVelocity&) = delete;

    // Safe to read from any thread (the ping processing asks for it with every ping).
    SoundVelocitySource Source() const { return source_.load(std::memory_order_relaxed); }
    void SetSource(SoundVelocitySource source) { source_.store(source, std::memory_order_relaxed); }

    double AverageVelocity() const { return averageVelocity_; }
    void SetAverageVelocity(double velocity) { averageVelocity_ = velocity; }

    // sAcousticVelFile: the name of the profile file inside the project folder.
    const std::string& ProfileFileName() const { return profileFileName_; }
    void SetProfileFileName(std::string name) { profileFileName_ = std::move(name); }

    // The profile last loaded by LoadSvpFile, ordered by depth (empty until one loads).
    const std::vector<SvpPoint>& Profile() const { return profile_; }

    // Reads, cleans and checks a profile file and gives it to the three objects. On failure the status
    // carries the warning for the caller to show (OK and Cancel) and the profile loaded before stays
    // everywhere.
    platform::FileStatus LoadSvpFile(const std::filesystem::path& path);

    // Section ShengPou of a project settings file. A file that cannot be read gives its message and
    // changes nothing.
    platform::FileStatus ReadSettings(const std::filesystem::path& settingsFile);
    // Writes the source and the key of that source (the velocity with "%f").
    bool WriteSettings(const std::filesystem::path& settingsFile) const;

    // At project open: source 0 loads projectFolder / the profile file name (its fault, if any, is
    // returned); source 1 gives the average velocity to the three objects; source 2 gives them
    // 1500 m/s (the ping processing then sets each ping's surface velocity).
    platform::FileStatus ApplySoundVelocity(const std::filesystem::path& projectFolder);

    // One velocity for straight rays on the three objects (drops a loaded profile there).
    void ApplyVelocity(double velocity);

  private:
    std::array<CBeamora*, 3> objects_;
    std::atomic<SoundVelocitySource> source_{SoundVelocitySource::Sonar};
    double averageVelocity_ = kDefaultSoundVelocity;
    std::string profileFileName_;
    std::vector<SvpPoint> profile_;
};

}  // namespace marivane
