/*
 * Carries out the chart commands that act outside the plan-to-screen mapping. These commands read
 * and toggle the display switches, apply and save the chosen track mode, ask before the track is
 * cleared, unload track files without points, and add the drawn point of every track record to the
 * extent used by fit to window. SwitchRef is the single place that maps a DisplaySwitch to its
 * field, so reading and toggling always agree.
 */
#include "marivane/chart/ChartViewCommands.h"

#include <string>

#include "platform/Message.h"

namespace marivane {

namespace {

// Coverage, and any value outside the four named ones, falls through to the coverage field, so
// every input yields a reference.
bool& SwitchRef(DisplaySwitches& switches, DisplaySwitch which) {
    switch (which) {
        case DisplaySwitch::NorthArrow:
            return switches.northArrow;
        case DisplaySwitch::Grid:
            return switches.grid;
        case DisplaySwitch::Track:
            return switches.track;
        case DisplaySwitch::Coverage:
            break;
    }
    return switches.coverage;
}

}  // namespace

bool SwitchOn(const DisplaySwitches& switches, DisplaySwitch which) {
    // The shared mapping is only read here: the reference is turned into a bool at once and
    // nothing is written through it.
    return SwitchRef(const_cast<DisplaySwitches&>(switches), which);
}

void ToggleSwitch(DisplaySwitches& switches, DisplaySwitch which) {
    bool& on = SwitchRef(switches, which);
    on = !on;
}

bool ChooseTrackMode(ChartGeometry& geometry, DisplaySettings& display, int mode,
                     const std::filesystem::path& projectFile) {
    // The normalised mode is stored in the settings first, so the geometry and the written key
    // both take the same clamped value.
    display.trackMode = NormalTrackMode(mode);
    geometry.SetTrackMode(display.trackMode);
    // The geometry and the settings have already changed by this point, so a failed write leaves
    // the new mode in use.
    if (WriteDisplayKey(display, DisplayKey::TrackMode, projectFile))
        return true;
    const std::string shown = projectFile.string();
    platform::ShowBilingualMessage(
        platform::FormatMessageText("显示设置保存到\"%s\"失败！", shown),
        platform::FormatMessageText("Failed to save the display settings to \"%s\"!", shown),
        platform::kBoxError);
    return false;
}

bool ConfirmClearTrack(const SurveyState& state) {
    if (state.recording) {
        platform::ShowBilingualMessage(kStopRecordingBeforeClearing, platform::kBoxWarning);
        return false;
    }
    return platform::ShowBilingualMessage(kConfirmClearTrack, platform::kBoxDestructiveConfirm) ==
           platform::MessageAnswer::Ok;
}

std::size_t UnloadEmptyTrackFiles(LoadedFiles& files) {
    std::size_t gone = 0;
    std::vector<LoadedFile>& tracks = files.List(FileKind::Tracks);
    // Walking from the end means removing index i never shifts an index still to be visited: with
    // three files the order is 2, 1, 0.
    for (std::size_t i = tracks.size(); i-- > 0;) {
        // Content that is missing, or of another type than TrackFileContent, counts as holding no
        // record.
        const auto* content = dynamic_cast<const TrackFileContent*>(tracks[i].content.get());
        if (content == nullptr || content->points.empty()) {
            files.Remove(FileKind::Tracks, i);
            ++gone;
        }
    }
    return gone;
}

PlanPoint DrawnTrackPoint(const TrackPoint& record, int trackPointMode) {
    return *ChosenTrackPoint(record, NormalTrackPointMode(trackPointMode));
}

void AddTrackExtent(PlanExtent& extent, const LoadedFiles& files, std::span<const TrackPoint> liveTrack,
                    int trackPointMode) {
    for (const LoadedFile& file : files.List(FileKind::Tracks)) {
        const auto* content = dynamic_cast<const TrackFileContent*>(file.content.get());
        // Hidden files and unreadable content add nothing, while every live-track point is always
        // added.
        if (!file.shown || content == nullptr)
            continue;
        for (const TrackPoint& p : content->points) extent.Add(DrawnTrackPoint(p, trackPointMode));
    }
    for (const TrackPoint& p : liveTrack) extent.Add(DrawnTrackPoint(p, trackPointMode));
}

}  // namespace marivane
