/*
 * Keeps the three positioning objects in step with the project's chosen sound velocity source.
 * ReadSettings and WriteSettings carry the source, average velocity and profile file name to and
 * from a settings file. ApplySoundVelocity then acts on the current source, either by loading the
 * profile file or by pushing one velocity to every object.
 */
#include "marivane/acquisition/SoundVelocity.h"

#include <memory>

#include "marivane/acquisition/AcquisitionEngine.h"

namespace marivane {

SoundVelocity::SoundVelocity(CBeamora& head1, CBeamora& head2, CBeamora& track)
    : objects_{&head1, &head2, &track} {}

SoundVelocity::SoundVelocity(AcquisitionEngine& engine)
    : SoundVelocity(engine.head1, engine.head2, engine.track) {}

platform::FileStatus SoundVelocity::LoadSvpFile(const std::filesystem::path& path) {
    SvpLoadResult loaded = LoadSvpProfile(path);
    // A failed load returns here, before any object or profile_ changes, so the earlier profile
    // stays in effect.
    if (!loaded.status.Ok())
        return std::move(loaded.status);

    struct Buffer {
        CSvpData points[kMaxSvpPoints];
    };
    const auto buffer = std::make_unique<Buffer>();
    for (std::size_t i = 0; i < loaded.points.size(); ++i) {
        buffer->points[i].depth = loaded.points[i].depth;
        buffer->points[i].velocity = loaded.points[i].velocity;
    }
    const int count = static_cast<int>(loaded.points.size());
    // Every object gets the same points and count; profile_ is replaced only after all three have
    // been given the profile.
    for (CBeamora* object : objects_) object->SetSVP(buffer->points, count);
    profile_ = std::move(loaded.points);
    return {};
}

platform::FileStatus SoundVelocity::ReadSettings(const std::filesystem::path& settingsFile) {
    SoundVelocitySettings settings{Source(), averageVelocity_, profileFileName_};
    // The reader starts from the current values; on failure the return below leaves source,
    // velocity and file name unchanged.
    platform::FileStatus status = ReadSoundVelocitySettings(settingsFile, settings);
    if (!status.Ok())
        return status;
    SetSource(settings.source);
    averageVelocity_ = settings.averageVelocity;
    profileFileName_ = std::move(settings.profileFileName);
    return status;
}

bool SoundVelocity::WriteSettings(const std::filesystem::path& settingsFile) const {
    return WriteSoundVelocitySettings(settingsFile, {Source(), averageVelocity_, profileFileName_});
}

platform::FileStatus SoundVelocity::ApplySoundVelocity(const std::filesystem::path& projectFolder) {
    switch (Source()) {
        case SoundVelocitySource::ProfileFile:
            // The file name is resolved inside projectFolder, and the load's status is passed back
            // as the result.
            return LoadSvpFile(projectFolder / profileFileName_);
        case SoundVelocitySource::AverageVelocity:
            ApplyVelocity(averageVelocity_);
            break;
        // Any source other than the first two, including the sonar one, falls back to
        // kDefaultSoundVelocity.
        default:
            ApplyVelocity(kDefaultSoundVelocity);
            break;
    }
    return {};
}

void SoundVelocity::ApplyVelocity(double velocity) {
    for (CBeamora* object : objects_) object->SetAsv(velocity);
}

}  // namespace marivane
