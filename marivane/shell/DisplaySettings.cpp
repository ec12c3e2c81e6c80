/*
 * Reads, writes and applies the chart display settings. Two parallel tables give each DisplayKey
 * its key name and list the keys in dialog order, and ValueText renders one field in its key's
 * format. The read and confirm paths both normalise the speed unit, track mode and track point
 * mode, and post the same two window messages at matching points. Reading overlays only keys that
 * are present and non-empty. Confirming writes each key straight after setting its field and
 * gathers all failures into one error.
 */
#include "marivane/shell/DisplaySettings.h"

#include <array>
#include <cstdint>
#include <optional>

#include "marivane/acquisition/AcquisitionEngine.h"
#include "marivane/messages/WindowMessages.h"
#include "platform/Message.h"
#include "platform/MessageSink.h"
#include "platform/NumberText.h"
#include "platform/Profile.h"

namespace marivane {
namespace {

// Indexed by the DisplayKey value, so its order must match the enum's. DisplayKeyName reads it
// with at(), so an index beyond the ten throws std::out_of_range.
constexpr std::array<std::string_view, kDisplayKeyCount> kKeyNames{
    "bBeamAngleSet",          "fBeamAngleSet",       "SheepVelFormat",   "ShipTrackMode",
    "ShiftLineMode",          "ShiftLineIncreCount", "ShiftLineCapDist", "ShiftLineCheckSheepVel",
    "ShiftLineCheckWaterDep", "TrackPointMode",
};

// The order WriteDisplaySettings writes in; each key appears once.
constexpr std::array<DisplayKey, kDisplayKeyCount> kKeys{
    DisplayKey::BeamAngleOn,     DisplayKey::BeamAngle,      DisplayKey::SpeedUnit,
    DisplayKey::TrackMode,       DisplayKey::LineSwitchMode, DisplayKey::LineIncrement,
    DisplayKey::CaptureDistance, DisplayKey::ShowSpeed,      DisplayKey::ShowDepth,
    DisplayKey::TrackPointMode,
};

constexpr std::string_view kTrue = "true";
constexpr std::string_view kFalse = "false";

// A present, non-empty value.
std::optional<std::string> ValueOf(const platform::ProfileText& text, DisplayKey key) {
    std::optional<std::string> value = text.Value(kDisplaySection, DisplayKeyName(key));
    // An empty value counts as missing, so the field keeps its previous value instead of parsing
    // to 0.
    if (value && value->empty())
        return std::nullopt;
    return value;
}

void ReadInt(const platform::ProfileText& text, DisplayKey key, int& field) {
    // Leading-number parse: "12x" gives 12 and "x" gives 0. Only a missing or empty value leaves
    // the field untouched.
    if (const auto v = ValueOf(text, key))
        field = platform::LeadingInt(*v);
}

void ReadDouble(const platform::ProfileText& text, DisplayKey key, double& field) {
    if (const auto v = ValueOf(text, key))
        field = platform::LeadingDouble(*v);
}

// Formats one field as its key stores it, e.g. a beam angle of 120 gives "120.000000" and a
// capture distance of 5.5 gives "5.50".
std::string ValueText(const DisplaySettings& d, DisplayKey key) {
    switch (key) {
        case DisplayKey::BeamAngleOn:
            return std::string(d.beamAngleLimitOn ? kTrue : kFalse);
        case DisplayKey::BeamAngle:
            return platform::FormatDouble("%f", d.beamAngleLimit);
        case DisplayKey::SpeedUnit:
            return std::to_string(d.speedUnit);
        case DisplayKey::TrackMode:
            return std::to_string(d.trackMode);
        case DisplayKey::LineSwitchMode:
            return std::to_string(d.lineSwitchMode);
        case DisplayKey::LineIncrement:
            return std::to_string(d.lineIncrement);
        case DisplayKey::CaptureDistance:
            return platform::FormatDouble("%.2f", d.captureDistance);
        case DisplayKey::ShowSpeed:
            return std::to_string(d.showSpeed);
        case DisplayKey::ShowDepth:
            return std::to_string(d.showDepth);
        case DisplayKey::TrackPointMode:
            // TrackPointMode breaks out of the switch and is returned below it, so every path
            // returns a value.
            break;
    }
    return std::to_string(d.trackPointMode);
}

void PostSpeedUnit(platform::MessageSink& sink) {
    sink.Post(marivane::window::DataPane, WM_SPEED_UNIT_CHANGED);
}

void PostTrackMode(platform::MessageSink& sink, int mode) {
    // Both callers normalise the mode to 0..3 first, so the cast to the message parameter never
    // sees a negative value.
    sink.Post(marivane::window::ChartView, WM_SET_TRACK_MODE, static_cast<std::uintptr_t>(mode));
}

}  // namespace

std::string_view DisplayKeyName(DisplayKey key) {
    return kKeyNames.at(static_cast<std::size_t>(key));
}

int NormalSpeedUnit(int value) {
    // Example: 5 or -1 gives 0 (knots), while 2 stays 2.
    return value >= kSpeedKnots && value <= kSpeedKilometresPerHour ? value : kSpeedKnots;
}

int NormalTrackMode(int value) {
    // Out-of-range modes fall back to 1, not 0: -1 or 4 both give 1.
    return value >= 0 && value < kTrackModeCount ? value : 1;
}

int NormalTrackPointMode(int value) {
    return value == kTrackPointAntenna || value == kTrackPointTransducer ? value : kTrackPointTransducer;
}

bool ReadDisplaySettings(DisplaySettings& display, const std::filesystem::path& projectFile,
                         platform::MessageSink& sink) {
    // Loading comes first, so an unreadable file returns before any field changes or any message
    // is posted.
    const std::optional<platform::ProfileText> text = platform::ProfileText::Load(projectFile);
    if (!text)
        return false;
    if (const auto v = ValueOf(*text, DisplayKey::BeamAngleOn))
        display.beamAngleLimitOn = *v == kTrue;
    ReadDouble(*text, DisplayKey::BeamAngle, display.beamAngleLimit);
    ReadInt(*text, DisplayKey::SpeedUnit, display.speedUnit);
    // Normalised before the post, so the data pane finds a unit in 0..2. The message goes out even
    // when the key is missing.
    display.speedUnit = NormalSpeedUnit(display.speedUnit);
    PostSpeedUnit(sink);
    ReadInt(*text, DisplayKey::TrackMode, display.trackMode);
    display.trackMode = NormalTrackMode(display.trackMode);
    PostTrackMode(sink, display.trackMode);
    ReadInt(*text, DisplayKey::LineSwitchMode, display.lineSwitchMode);
    ReadInt(*text, DisplayKey::LineIncrement, display.lineIncrement);
    ReadDouble(*text, DisplayKey::CaptureDistance, display.captureDistance);
    ReadInt(*text, DisplayKey::ShowSpeed, display.showSpeed);
    ReadInt(*text, DisplayKey::ShowDepth, display.showDepth);
    // Starts from transducer, not from the current field, so a missing or empty TrackPointMode
    // resets the value to 1.
    int trackPointMode = kTrackPointTransducer;
    ReadInt(*text, DisplayKey::TrackPointMode, trackPointMode);
    display.trackPointMode = NormalTrackPointMode(trackPointMode);
    return true;
}

bool WriteDisplayKey(const DisplaySettings& display, DisplayKey key,
                     const std::filesystem::path& projectFile) {
    // No project means nothing to write, and this is reported as success.
    if (projectFile.empty())
        return true;
    return platform::WriteProfileString(projectFile, kDisplaySection, DisplayKeyName(key),
                                        ValueText(display, key));
}

bool WriteDisplaySettings(const DisplaySettings& display, const std::filesystem::path& projectFile) {
    bool ok = true;
    // ok is combined after the call, so one failed key does not stop the later keys being written.
    for (const DisplayKey key : kKeys) ok = WriteDisplayKey(display, key, projectFile) && ok;
    return ok;
}

void ApplyDisplaySettings(const DisplaySettings& display, AcquisitionEngine& engine) {
    engine.beamAngleLimitOn.store(display.beamAngleLimitOn);
    engine.beamAngleLimit.store(display.beamAngleLimit);
}

DisplayDialog DisplayDialogFor(const DisplaySettings& display, bool projectOpen) {
    DisplayDialog dialog;
    // Without a project the box shows unchecked whatever the stored flag is. The text still shows
    // the stored angle with up to 15 significant digits, so 120 shows as "120".
    dialog.beamAngleCheck = projectOpen && display.beamAngleLimitOn;
    dialog.beamAngleText = platform::FormatDouble("%.15g", display.beamAngleLimit);
    dialog.speedUnit = projectOpen ? display.speedUnit : kSpeedKnots;
    dialog.trackMode = projectOpen ? display.trackMode : 1;
    dialog.lineSwitchMode = projectOpen ? display.lineSwitchMode : 0;
    dialog.incrementText = std::to_string(projectOpen ? display.lineIncrement : 0);
    dialog.captureDistanceText = platform::FormatDouble("%.2f", projectOpen ? display.captureDistance : 0.0);
    // The overlay boxes and the track point mode ignore projectOpen.
    dialog.showSpeed = display.showSpeed != 0;
    dialog.showDepth = display.showDepth != 0;
    dialog.trackPointMode = display.trackPointMode;
    return dialog;
}

bool ConfirmDisplayDialog(DisplaySettings& display, const DisplayDialog& dialog,
                          const std::filesystem::path& projectFile, AcquisitionEngine& engine,
                          platform::MessageSink& sink) {
    bool ok = true;
    // Same write-then-accumulate as WriteDisplaySettings: a failed key clears ok, but later keys
    // are still stored and written.
    const auto store = [&](DisplayKey key) { ok = WriteDisplayKey(display, key, projectFile) && ok; };

    display.beamAngleLimitOn = dialog.beamAngleCheck;
    store(DisplayKey::BeamAngleOn);
    // Leading-number rules: "90deg" gives 90 and an empty edit gives 0.
    display.beamAngleLimit = platform::LeadingDouble(dialog.beamAngleText);
    store(DisplayKey::BeamAngle);
    // Runs after both beam angle fields are set, so the engine takes the flag and the limit from
    // the same confirm.
    ApplyDisplaySettings(display, engine);

    display.speedUnit = NormalSpeedUnit(dialog.speedUnit);
    store(DisplayKey::SpeedUnit);
    PostSpeedUnit(sink);
    display.trackMode = NormalTrackMode(dialog.trackMode);
    store(DisplayKey::TrackMode);
    PostTrackMode(sink, display.trackMode);

    // The line switch mode is copied without any range check.
    display.lineSwitchMode = dialog.lineSwitchMode;
    store(DisplayKey::LineSwitchMode);
    display.lineIncrement = platform::LeadingInt(dialog.incrementText);
    store(DisplayKey::LineIncrement);
    display.captureDistance = platform::LeadingDouble(dialog.captureDistanceText);
    store(DisplayKey::CaptureDistance);
    display.showSpeed = dialog.showSpeed ? 1 : 0;
    store(DisplayKey::ShowSpeed);
    display.showDepth = dialog.showDepth ? 1 : 0;
    store(DisplayKey::ShowDepth);
    display.trackPointMode = NormalTrackPointMode(dialog.trackPointMode);
    store(DisplayKey::TrackPointMode);

    // One error box, however many keys failed.
    if (!ok) {
        const std::string shown = projectFile.string();
        platform::ShowBilingualMessage(
            platform::FormatMessageText("显示设置保存到\"%s\"失败！", shown),
            platform::FormatMessageText("Failed to save the display settings to \"%s\"!", shown),
            platform::kBoxError);
    }
    return ok;
}

}  // namespace marivane
