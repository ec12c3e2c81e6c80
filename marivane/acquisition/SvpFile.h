#pragma once
// Sound velocity profile files: the reading of profile text (depth and velocity per line, a ".vel"
// file with its "FTP" header), the cleaning of a profile, the loading of a profile for the beam
// positioning and the preview the sound velocity dialog draws.

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

#include "beamora/Beamora.h"
#include "platform/BilingualText.h"
#include "platform/FileStatus.h"

namespace marivane {

inline constexpr std::size_t kMaxSvpPoints = CBeamora::kMaxProfilePoints;

struct SvpPoint {
    double depth = 0.0;     // m, positive down
    double velocity = 0.0;  // m/s
    friend bool operator==(const SvpPoint&, const SvpPoint&) = default;
};

// ---- Profile text ---------------------------------------------------------------------------------

enum class SvpTextStatus {
    Ok,
    BadHeader,  // a header was expected and its first word is not "FTP"
};

struct SvpText {
    SvpTextStatus status = SvpTextStatus::Ok;
    std::vector<SvpPoint> points;  // ordered by depth; equal depths in the order of the file
};

struct SvpTextOptions {
    bool header = false;       // a first line of words whose first must be "FTP"
    bool rangeChecks = false;  // skip points outside 0..10000 m or 1300..1700 m/s
};

// Reads profile points from text: one point per line, depth then velocity, separated by blanks, each
// read with leading-number semantics. Lines with fewer than two words are no points. Only the first
// kSvpLineLimit characters of a line are looked at.
inline constexpr std::size_t kSvpLineLimit = 4096;
SvpText ParseSvpText(std::string_view text, SvpTextOptions options);

// Clean-up of a profile ordered by depth: points less than 0.00001 m below the point before them go,
// interior points whose velocity is within 0.00001 m/s of both neighbours go, and a profile that
// starts below the surface gets a first point at 0 m with the velocity of its shallowest point.
void CleanSvpPoints(std::vector<SvpPoint>& points);

// True when the file name's extension, upper-cased, is "VEL".
bool IsVelFile(const std::filesystem::path& path);

// ---- Loading a profile for positioning ---------------------------------------------------------------

struct SvpLoadResult {
    platform::FileStatus status;
    std::vector<SvpPoint> points;  // read, range-checked and cleaned: 2 to kMaxSvpPoints of them
};

// Reads, range-checks, cleans and counts a profile file. On failure the status says why (shown as a
// warning with OK and Cancel) and there are no points.
SvpLoadResult LoadSvpProfile(const std::filesystem::path& path);

// ---- The dialog's preview (no user interface) -------------------------------------------------------

enum class SvpPreviewStatus { Ok, OpenFailed, FormatError };

struct SvpPreview {
    SvpPreviewStatus status = SvpPreviewStatus::Ok;
    std::vector<SvpPoint> points;  // ordered by depth, no value checks
    // Extent of the points; meaningful only when points is not empty.
    double minDepth = 0.0, maxDepth = 0.0;
    double minVelocity = 0.0, maxVelocity = 0.0;
};

// Reads a chosen file for the dialog's graph: a .vel file with its "FTP" header, any other file
// (.txt) without one; no range checks.
SvpPreview ReadSvpPreview(const std::filesystem::path& path);
// The message of a failed preview ("Failed to read the SVP file" or "File format error!"), shown as a
// warning with OK and Cancel; empty for Ok.
platform::BilingualText SvpPreviewMessage(SvpPreviewStatus status);

}  // namespace marivane
