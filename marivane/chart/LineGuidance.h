#pragma once
// Guidance along the current survey line: the direction in which it is run, the vessel's distance
// off it and side, the commands that change the line by hand, and the automatic line mode, which
// starts recording when the vessel comes within the capture distance of the line's start, stops it
// once the vessel has passed the line's end, and then moves on by the set increment.
//
// Guidance is fed with every new vessel position (each time live track points have been appended),
// never from painting: a hidden chart guides as well as a visible one. It does not record itself; it
// says what to do and the program does it, telling guidance when that failed.
//
// The current line itself is LoadedLineFiles::current (set by the project tree); guidance changes
// only its line index.

#include <optional>
#include <span>

#include "marivane/acquisition/AcquisitionEngine.h"
#include "marivane/acquisition/Records.h"
#include "marivane/chart/ChartGeometry.h"
#include "marivane/chart/GuidanceMaths.h"
#include "marivane/lines/SurveyLines.h"
#include "marivane/shell/DisplaySettings.h"
#include "platform/BilingualText.h"

namespace marivane {

// The messages of the line commands and of the automatic switch (warning, OK and Cancel).
inline const platform::BilingualText kNoReferenceLine{"未选择参考测线", "Reference line is not selected"};
inline const platform::BilingualText kNoLineForSwitch{
    "未选择测线文件，无法自动切换测线！", "No line file is selected, can not Switching line automatic!"};

// What the program is to do after a new vessel position.
enum class GuidanceAction { None, StartRecording, StopRecording };

struct GuidanceStep {
    GuidanceAction action = GuidanceAction::None;
    bool deviationUpdated = false;  // the bottom view is to be repainted
};

class LineGuidance {
  public:
    // --- Direction --------------------------------------------------------------------------------
    // True: the line is run from its first point towards its last; false (the start value): from its
    // last point towards its first.
    bool FirstToLast() const { return firstToLast_; }
    void SetFirstToLast(bool firstToLast) { firstToLast_ = firstToLast; }

    // --- Deviation, for the bottom view and the state log ------------------------------------------
    double Deviation() const { return deviation_.distance; }
    bool VesselLeft() const { return deviation_.left; }

    // --- Commands (true: redraw) -------------------------------------------------------------------
    // Without a current line each shows kNoReferenceLine and changes nothing. Reverse turns the
    // direction round; previous and next step through the current file's lines, wrapping at its ends,
    // and keep the direction. A file without lines changes nothing.
    bool ReverseLine(const LoadedLineFiles& lines);
    bool PreviousLine(LoadedLineFiles& lines);
    bool NextLine(LoadedLineFiles& lines);
    // The three above by command; false for any other command.
    bool Apply(ChartCommand command, LoadedLineFiles& lines);

    // A recording closed in the automatic line mode. Without a current line (either index unset):
    // kNoLineForSwitch. In the automatic mode the line index moves by the increment (any size, either
    // sign, wrapping round the file), and for a line of two or more points the run starts at
    // whichever of its first two points is nearer the vessel on the screen (the second on a tie).
    bool SwitchAfterRecording(LoadedLineFiles& lines, const DisplaySettings& display,
                              const ChartGeometry& geometry);

    // --- New vessel positions ----------------------------------------------------------------------
    // After live track points have been appended. Nothing while the live track is empty or the
    // track point mode names no point. The deviation follows the vessel only while the track display
    // is on; the automatic start and stop act in any case (automatic mode, a current line):
    // - surveying and armed, not recording: StartRecording once the foot of the vessel's
    //   perpendicular lies beyond the line and the vessel is within the capture distance of the
    //   start end (the first point when run first to last, else the last);
    // - recording: StopRecording likewise at the other end.
    GuidanceStep Update(const LoadedLineFiles& lines, std::span<const TrackPoint> liveTrack,
                        const SurveyState& state, const DisplaySettings& display, bool trackDisplayOn);

    // The program could not carry out `action` (the last one Update returned): it is not asked again
    // until the vessel has left that capture circle (or the line or its direction has changed).
    void ActionFailed(GuidanceAction action);

    // The parts of Update. The deviation is set to 0 and left to false, then computed from the
    // current line's first two points when it has two or more.
    void UpdateDeviation(const LoadedLineFiles& lines, PlanPoint vessel);
    GuidanceAction AutomaticAction(const LoadedLineFiles& lines, PlanPoint vessel, const SurveyState& state,
                                   const DisplaySettings& display);

  private:
    struct Held {
        GuidanceAction action = GuidanceAction::None;
        PlanPoint centre;
    };

    bool firstToLast_ = false;
    LineDeviation deviation_;
    Held last_;                 // the last action asked for, and its circle's centre
    std::optional<Held> held_;  // an action that failed, not asked again in its circle
};

}  // namespace marivane
