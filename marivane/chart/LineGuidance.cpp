/*
 * Keeps the run direction, the last deviation and the automatic mode's record of asked and failed
 * actions between calls. The commands and SwitchAfterRecording change only the current line index
 * and the direction, warning through a message box. Update takes the newest live track point,
 * refreshes the deviation when asked, then lets AutomaticAction decide on starting or stopping.
 * ActionFailed sets the hold that AutomaticAction checks and clears.
 */
#include "marivane/chart/LineGuidance.h"

#include <cmath>

#include "platform/Message.h"

namespace marivane {

namespace {

// The lines of the current file, or nullptr when the file index names no loaded file.
const std::vector<SurveyLine>* CurrentFileLines(const LoadedLineFiles& lines) {
    const int file = lines.current.file;
    if (file < 0 || file >= static_cast<int>(lines.files.size()))
        return nullptr;
    return &lines.files[static_cast<std::size_t>(file)].lines;
}

double Distance(PlanPoint a, PlanPoint b) {
    return std::hypot(a.easting - b.easting, a.northing - b.northing);
}

double PixelDistance(PixelPoint a, PixelPoint b) {
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

void ShowWarning(const platform::BilingualText& text) {
    platform::ShowBilingualMessage(text, platform::kBoxError);
}

}  // namespace

bool LineGuidance::ReverseLine(const LoadedLineFiles& lines) {
    if (lines.current.line == -1) {
        ShowWarning(kNoReferenceLine);
        return false;
    }
    firstToLast_ = !firstToLast_;
    return true;
}

bool LineGuidance::PreviousLine(LoadedLineFiles& lines) {
    const std::vector<SurveyLine>* file = CurrentFileLines(lines);
    if (lines.current.line == -1 || file == nullptr) {
        ShowWarning(kNoReferenceLine);
        return false;
    }
    const int n = static_cast<int>(file->size());
    if (n == 0)
        return false;
    int& index = lines.current.line;
    // Any index outside 1 … n, 0 included, goes to n so that the decrement lands on the last line:
    // with 5 lines, index 0 becomes 4.
    if (index < 1 || index > n)
        index = n;
    --index;
    return true;
}

bool LineGuidance::NextLine(LoadedLineFiles& lines) {
    const std::vector<SurveyLine>* file = CurrentFileLines(lines);
    if (lines.current.line == -1 || file == nullptr) {
        ShowWarning(kNoReferenceLine);
        return false;
    }
    const int n = static_cast<int>(file->size());
    if (n == 0)
        return false;
    int& index = lines.current.line;
    // The last line, or any index out of range, wraps to 0: with 5 lines, index 4 gives 0.
    index = index >= 0 && index < n - 1 ? index + 1 : 0;
    return true;
}

bool LineGuidance::Apply(ChartCommand command, LoadedLineFiles& lines) {
    switch (command) {
        case ChartCommand::ReverseLine:
            return ReverseLine(lines);
        case ChartCommand::PreviousLine:
            return PreviousLine(lines);
        case ChartCommand::NextLine:
            return NextLine(lines);
        default:
            return false;
    }
}

bool LineGuidance::SwitchAfterRecording(LoadedLineFiles& lines, const DisplaySettings& display,
                                        const ChartGeometry& geometry) {
    if (lines.current.file == -1 || lines.current.line == -1) {
        ShowWarning(kNoLineForSwitch);
        return false;
    }
    if (display.lineSwitchMode == 1) {
        const std::vector<SurveyLine>* file = CurrentFileLines(lines);
        if (file == nullptr || file->empty())
            return false;
        // The index moves round the file as often as the increment says; in 64 bits no increment
        // overflows, and the remainder brings it back into 0 … n − 1 at once.
        const long long n = static_cast<long long>(file->size());
        // E.g. 5 lines, index 1, increment −7: (1 − 7) % 5 is −1 in C++, and adding 5 gives 4.
        long long index = (static_cast<long long>(lines.current.line) + display.lineIncrement) % n;
        if (index < 0)
            index += n;
        lines.current.line = static_cast<int>(index);

        const SurveyLine& line = (*file)[static_cast<std::size_t>(index)];
        if (line.points.size() > 1) {
            const PixelPoint vessel = geometry.VesselScreenPoint();
            const double toFirst = PixelDistance(vessel, geometry.PixelOf(line.points[0]));
            const double toSecond = PixelDistance(vessel, geometry.PixelOf(line.points[1]));
            // A strictly farther second point means the run goes first to last; a tie leaves it
            // last to first.
            firstToLast_ = toSecond > toFirst;
        }
    }
    return true;
}

GuidanceStep LineGuidance::Update(const LoadedLineFiles& lines, std::span<const TrackPoint> liveTrack,
                                  const SurveyState& state, const DisplaySettings& display,
                                  bool trackDisplayOn) {
    GuidanceStep step;
    // Without a track point there is no vessel, so neither the deviation nor the automatic action
    // changes.
    if (liveTrack.empty())
        return step;
    const std::optional<PlanPoint> vessel = ChosenTrackPoint(liveTrack.back(), display.trackPointMode);
    if (!vessel || !std::isfinite(vessel->easting) || !std::isfinite(vessel->northing))
        return step;
    if (trackDisplayOn) {
        UpdateDeviation(lines, *vessel);
        step.deviationUpdated = true;
    }
    step.action = AutomaticAction(lines, *vessel, state, display);
    return step;
}

void LineGuidance::UpdateDeviation(const LoadedLineFiles& lines, PlanPoint vessel) {
    // Cleared first so that a line of fewer than two points shows 0 rather than the previous
    // line's deviation.
    deviation_ = {};
    const SurveyLine* line = CurrentSurveyLine(lines);
    if (line == nullptr || line->points.size() < 2)
        return;
    deviation_ = DeviationFromLine(line->points[0], line->points[1], vessel, firstToLast_);
}

GuidanceAction LineGuidance::AutomaticAction(const LoadedLineFiles& lines, PlanPoint vessel,
                                             const SurveyState& state, const DisplaySettings& display) {
    if (display.lineSwitchMode != 1)
        return GuidanceAction::None;
    const SurveyLine* line = CurrentSurveyLine(lines);
    if (line == nullptr || line->points.empty())
        return GuidanceAction::None;
    const PlanPoint first = line->points.front();
    const PlanPoint last = line->points.back();
    // start and stop follow the run direction, while the foot test below always uses the first and
    // last points.
    const PlanPoint start = firstToLast_ ? first : last;
    const PlanPoint stop = firstToLast_ ? last : first;
    const double capture = display.captureDistance;

    // A held failure lapses once its centre, recomputed from the current ends, differs (the line
    // or the direction changed) or the vessel has left its circle.
    if (held_) {
        const PlanPoint centre = held_->action == GuidanceAction::StartRecording ? start : stop;
        if (!(centre == held_->centre) || !(Distance(vessel, centre) < capture))
            held_.reset();
    }

    // Beyond holds past either end; the distance to the proper end then decides which action, if
    // any, applies.
    const bool beyond = FootOnLine(first, last, vessel).Beyond();
    Held wanted;
    if (state.armed && !state.recording && beyond && Distance(vessel, start) < capture)
        wanted = {GuidanceAction::StartRecording, start};
    else if (state.recording && beyond && Distance(vessel, stop) < capture)
        wanted = {GuidanceAction::StopRecording, stop};
    // The held action is not asked again inside its circle; a different action still goes out.
    if (wanted.action == GuidanceAction::None || (held_ && held_->action == wanted.action))
        return GuidanceAction::None;
    // Remembered so that ActionFailed can hold exactly this action and centre.
    last_ = wanted;
    return wanted.action;
}

void LineGuidance::ActionFailed(GuidanceAction action) {
    // A failure reported for any action other than the last one asked for is ignored.
    if (action != GuidanceAction::None && action == last_.action)
        held_ = last_;
}

}  // namespace marivane
