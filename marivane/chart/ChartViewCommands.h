#pragma once
// The chart view's commands that reach beyond the mapping: the display switches, the track mode
// chosen with Ctrl+1 to Ctrl+4 (kept in the project file), and clearing the track. The window calls
// these and redraws; the mapping's own commands are ChartGeometry's.

#include <cstddef>
#include <filesystem>
#include <span>

#include "marivane/acquisition/AcquisitionEngine.h"
#include "marivane/acquisition/Records.h"
#include "marivane/chart/ChartState.h"
#include "marivane/chart/PlanExtent.h"
#include "marivane/shell/DisplaySettings.h"
#include "marivane/shell/LoadedFiles.h"
#include "platform/BilingualText.h"

namespace marivane {

// The messages of the clear-track command.
inline const platform::BilingualText kStopRecordingBeforeClearing{
    "请先停止记录，再清除航迹数据！", "Please stop recording before cleaning the track data!"};
inline const platform::BilingualText kConfirmClearTrack{"确定要清除航迹数据吗？",
                                                        "Are you sure you want to clean the track data?"};

// The four switches of what the chart draws, each toggled by its command.
enum class DisplaySwitch { NorthArrow, Grid, Track, Coverage };
inline constexpr std::size_t kDisplaySwitchCount = 4;

bool SwitchOn(const DisplaySwitches& switches, DisplaySwitch which);
void ToggleSwitch(DisplaySwitches& switches, DisplaySwitch which);

// Ctrl+1 to Ctrl+4: the mapping follows the vessel in `mode` (held to 0..3), the display settings
// keep it and ShipTrackMode is written to the project file at once (nothing is written without a
// project). A failed write is reported; the mode is taken in any case. False when it failed.
bool ChooseTrackMode(ChartGeometry& geometry, DisplaySettings& display, int mode,
                     const std::filesystem::path& projectFile);

// The clear-track command's question: while recording it says kStopRecordingBeforeClearing and
// refuses; otherwise it asks kConfirmClearTrack (OK and Cancel) and is true on OK.
bool ConfirmClearTrack(const SurveyState& state);

// Clearing the track unloads the loaded track files that hold no record (a file without points, or
// one whose content could not be read); the others stay. How many went.
std::size_t UnloadEmptyTrackFiles(LoadedFiles& files);

// The point of a track record that the chart draws and fits: the GNSS antenna for mode 0, the
// transducer for 1 and for any value outside 0..1.
PlanPoint DrawnTrackPoint(const TrackPoint& record, int trackPointMode);

// What the tracks add to the extent of fit to window: every point of the shown track files and of the
// live track, taking the chosen point of each record.
void AddTrackExtent(PlanExtent& extent, const LoadedFiles& files, std::span<const TrackPoint> liveTrack,
                    int trackPointMode);

}  // namespace marivane
