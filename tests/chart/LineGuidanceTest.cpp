// Guidance along the current line: the foot point and deviation, the line commands, and the
// automatic start, stop and line switch with a simulated vessel.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "marivane/chart/LineGuidance.h"
#include "tests/support/MessageRecorder.h"

namespace marivane {
namespace {

TrackPoint At(PlanPoint p) {
    // The antenna sits 3 m off the transducer, so a wrong choice of point shows.
    return {p.easting + 3.0, p.northing, p.easting, p.northing};
}

TEST(GuidanceMaths, BeyondIsDecidedAlongTheLineForEveryDirection) {
    struct Case {
        const char* name;
        PlanPoint a, b, p;
        bool beyond;
    };
    const Case cases[] = {
        {"oblique, beside the middle", {0, 0}, {300, 400}, {200, 100}, false},
        {"oblique, before the first point", {0, 0}, {300, 400}, {-30, -20}, true},
        {"oblique, past the last point", {0, 0}, {300, 400}, {310, 420}, true},
        {"oblique, off to the side near an end", {0, 0}, {300, 400}, {-40, 30}, false},
        {"north-south, before", {1000, 0}, {1000, 500}, {1005, -10}, true},
        {"north-south, beside", {1000, 0}, {1000, 500}, {990, 250}, false},
        {"north-south, past", {1000, 500}, {1000, 0}, {1002, -1}, true},
        {"east-west, before", {0, 2000}, {500, 2000}, {-1, 2001}, true},
        {"east-west, beside", {0, 2000}, {500, 2000}, {499, 1900}, false},
        {"east-west, past", {0, 2000}, {500, 2000}, {501, 1999}, true},
        {"ends on one point", {7, 7}, {7, 7}, {100, 100}, false},
        {"a position that is no number", {0, 0}, {300, 400}, {NAN, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.beyond, FootOnLine(c.a, c.b, c.p).Beyond()) << c.name;

    const LineFoot foot = FootOnLine({0, 0}, {300, 400}, {200, 100});
    EXPECT_NEAR(0.4, *foot.t, 1e-12);
    EXPECT_NEAR(120, foot.foot.easting, 1e-9);
    EXPECT_NEAR(160, foot.foot.northing, 1e-9);
    EXPECT_EQ((PlanPoint{1000, 250}), FootOnLine({1000, 0}, {1000, 500}, {990, 250}).foot);
}

TEST(GuidanceMaths, DeviationAndSideInBothDirections) {
    struct Case {
        PlanPoint p;
        bool firstToLast;
        LineDeviation expected;
    };
    // An eastward line: north of it is left when run first to last.
    const PlanPoint a{0, 0}, b{10, 0};
    const Case cases[] = {
        {{5, 3}, true, {3, true}},   {{5, 3}, false, {3, false}}, {{5, -4}, true, {4, false}},
        {{5, -4}, false, {4, true}}, {{20, 0}, true, {0, false}}, {{20, 0}, false, {0, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, DeviationFromLine(a, b, c.p, c.firstToLast));
    EXPECT_EQ(kNoDeviation, DeviationFromLine(a, a, {1, 1}, true).distance);
}

// One file of `count` parallel lines 50 m apart, the first from `start` to `start` + `along`, the
// others following to its left.
LoadedLineFiles ParallelLines(int count, PlanPoint start, PlanPoint along) {
    LoadedLineFiles loaded;
    LineFileEntry file;
    file.path = "/survey/Planned Line Files/plan.lnw";
    file.shown = true;
    const double length = std::hypot(along.easting, along.northing);
    const PlanPoint across{-along.northing / length * 50, along.easting / length * 50};
    for (int i = 0; i < count; ++i) {
        const PlanPoint a{start.easting + i * across.easting, start.northing + i * across.northing};
        file.lines.push_back(
            {std::to_string(i + 1), {a, {a.easting + along.easting, a.northing + along.northing}}});
    }
    loaded.files.push_back(file);
    return loaded;
}

// A vessel that runs along guidance's current line in its direction of travel, from 62 m before the
// start to 62 m past the end, in steps of 5 m, while the program does what guidance asks.
class SimulatedSurvey {
  public:
    SimulatedSurvey(LoadedLineFiles lines, int increment) : lines_(std::move(lines)) {
        display_.lineSwitchMode = 1;
        display_.lineIncrement = increment;
        display_.captureDistance = 20.0;
        display_.trackPointMode = kTrackPointTransducer;
        geometry_.SetClient({0, 0, 1000, 800});
        geometry_.SetTrackMode(kTrackFree);
    }

    // Runs the current line; returns the events, each with the position along the run (metres
    // from the start end, negative before it).
    std::vector<std::string> RunCurrentLine() {
        std::vector<std::string> events;
        const SurveyLine& line = *CurrentSurveyLine(lines_);
        const PlanPoint s = guidance_.FirstToLast() ? line.points.front() : line.points.back();
        const PlanPoint e = guidance_.FirstToLast() ? line.points.back() : line.points.front();
        const double length = std::hypot(e.easting - s.easting, e.northing - s.northing);
        for (double d = -62; d <= length + 62; d += 5) {
            const double t = d / length;
            const PlanPoint p{s.easting + t * (e.easting - s.easting),
                              s.northing + t * (e.northing - s.northing)};
            track_.push_back(At(p));
            geometry_.FollowVessel(p, 0.0);
            const GuidanceStep step = guidance_.Update(lines_, track_, state_, display_, true);
            if (step.action == GuidanceAction::StartRecording) {
                events.push_back("start at " + std::to_string(static_cast<int>(d)));
                if (failStarts_)
                    guidance_.ActionFailed(step.action);
                else
                    state_ = SurveyState::Recording();
            } else if (step.action == GuidanceAction::StopRecording) {
                events.push_back("stop at " + std::to_string(static_cast<int>(d)));
                state_ = SurveyState::Surveying();
                guidance_.SwitchAfterRecording(lines_, display_, geometry_);
                events.push_back("line " + std::to_string(lines_.current.line) +
                                 (guidance_.FirstToLast() ? " first to last" : " last to first"));
                return events;
            }
        }
        return events;
    }

    LoadedLineFiles lines_;
    DisplaySettings display_;
    ChartGeometry geometry_;
    LineGuidance guidance_;
    SurveyState state_ = SurveyState::Surveying();
    std::vector<TrackPoint> track_;
    bool failStarts_ = false;
};

TEST(LineGuidance, AutomaticStartStopAndSwitchAlongLinesOfEveryDirection) {
    struct Case {
        const char* name;
        PlanPoint start, along;
        bool firstToLast;
        std::vector<std::string> expected;
    };
    // The lines are 400 m long; the run starts 17 m before the start end (the first sample closer
    // than 20 m) and stops 3 m past the other end. The next line is 50 m to the side, its nearer end
    // by the vessel: it is run back the other way.
    const Case cases[] = {
        {"oblique", {0, 0}, {240, 320}, true, {"start at -17", "stop at 403", "line 4 last to first"}},
        {"oblique, run backwards",
         {0, 0},
         {240, 320},
         false,
         {"start at -17", "stop at 403", "line 4 first to last"}},
        {"north-south", {1000, 0}, {0, 400}, true, {"start at -17", "stop at 403", "line 4 last to first"}},
        {"south-north, backwards",
         {1000, 400},
         {0, -400},
         false,
         {"start at -17", "stop at 403", "line 4 first to last"}},
        {"east-west", {0, 2000}, {400, 0}, true, {"start at -17", "stop at 403", "line 4 last to first"}},
        {"west-east, backwards",
         {400, 2000},
         {-400, 0},
         false,
         {"start at -17", "stop at 403", "line 4 first to last"}},
    };
    for (const Case& c : cases) {
        SimulatedSurvey survey(ParallelLines(10, c.start, c.along), 3);
        ASSERT_TRUE(SetCurrentLine(survey.lines_, 0, 1));
        survey.guidance_.SetFirstToLast(c.firstToLast);
        EXPECT_EQ(c.expected, survey.RunCurrentLine()) << c.name;
    }
}

TEST(LineGuidance, IncrementsWrapRoundTheFileWhateverTheirSize) {
    struct Case {
        int from, increment, to;
    };
    const Case cases[] = {
        {7, 3, 0}, {9, 3, 2},  {0, -3, 7},      {2, -13, 9},
        {4, 0, 4}, {3, 10, 3}, {5, INT_MAX, 2}, {5, INT_MIN, 7},
    };
    for (const Case& c : cases) {
        SimulatedSurvey survey(ParallelLines(10, {0, 0}, {0, 400}), c.increment);
        ASSERT_TRUE(SetCurrentLine(survey.lines_, 0, c.from));
        EXPECT_TRUE(survey.guidance_.SwitchAfterRecording(survey.lines_, survey.display_, survey.geometry_));
        EXPECT_EQ(c.to, survey.lines_.current.line) << c.from << " + " << c.increment;
    }
}

TEST(LineGuidance, AnIncrementOfZeroRunsTheSameLineBackTheOtherWay) {
    SimulatedSurvey survey(ParallelLines(3, {0, 0}, {300, 0}), 0);
    ASSERT_TRUE(SetCurrentLine(survey.lines_, 0, 1));
    survey.guidance_.SetFirstToLast(true);
    EXPECT_EQ((std::vector<std::string>{"start at -17", "stop at 303", "line 1 last to first"}),
              survey.RunCurrentLine());
    EXPECT_EQ((std::vector<std::string>{"start at -17", "stop at 303", "line 1 first to last"}),
              survey.RunCurrentLine());
}

TEST(LineGuidance, NothingHappensWithoutTheConditions) {
    // Manual line mode, a capture distance of 0, an empty track, a track point mode that names no
    // point, no current line: the vessel runs the whole line and nothing starts.
    struct Case {
        const char* name;
        int lineSwitchMode;
        double capture;
        int trackPointMode;
        bool currentLine;
    };
    for (Case c : {Case{"manual", 0, 20, 1, true}, Case{"capture 0", 1, 0, 1, true},
                   Case{"track point mode 2", 1, 20, 2, true}, Case{"no current line", 1, 20, 1, false}}) {
        SimulatedSurvey survey(ParallelLines(2, {0, 0}, {0, 400}), 1);
        survey.display_.lineSwitchMode = c.lineSwitchMode;
        survey.display_.captureDistance = c.capture;
        survey.display_.trackPointMode = c.trackPointMode;
        ASSERT_TRUE(SetCurrentLine(survey.lines_, 0, 0));
        if (!c.currentLine)
            survey.lines_.current = {};
        for (double n = -60; n <= 460; n += 5) {
            survey.track_.push_back(At({0, n}));
            EXPECT_EQ(
                GuidanceAction::None,
                survey.guidance_.Update(survey.lines_, survey.track_, survey.state_, survey.display_, true)
                    .action)
                << c.name;
        }
    }
    LineGuidance guidance;
    EXPECT_EQ(GuidanceStep{}.action, guidance.Update({}, {}, SurveyState::Surveying(), {}, true).action);
}

TEST(LineGuidance, AFailedStartWaitsUntilTheVesselHasLeftTheCaptureCircle) {
    SimulatedSurvey survey(ParallelLines(2, {0, 0}, {0, 400}), 1);
    ASSERT_TRUE(SetCurrentLine(survey.lines_, 0, 0));
    survey.guidance_.SetFirstToLast(true);
    survey.failStarts_ = true;
    // Along the line: one attempt when the vessel enters the circle, none while it stays inside.
    EXPECT_EQ((std::vector<std::string>{"start at -17"}), survey.RunCurrentLine());

    // The vessel has run on and comes back: a new attempt at the circle; after its failure none while
    // it stays inside, one again when it has been out and comes back.
    LineGuidance& g = survey.guidance_;
    std::vector<TrackPoint>& track = survey.track_;
    const auto next = [&](PlanPoint p) {
        track.push_back(At(p));
        return g.Update(survey.lines_, track, survey.state_, survey.display_, true).action;
    };
    EXPECT_EQ(GuidanceAction::StartRecording, next({0, -10}));
    g.ActionFailed(GuidanceAction::StartRecording);
    EXPECT_EQ(GuidanceAction::None, next({0, -5}));
    EXPECT_EQ(GuidanceAction::None, next({3, -15}));
    EXPECT_EQ(GuidanceAction::None, next({0, -30}));
    EXPECT_EQ(GuidanceAction::StartRecording, next({0, -10}));
}

TEST(LineGuidance, TheDeviationFollowsTheVesselWhileTheTrackIsShown) {
    SimulatedSurvey survey(ParallelLines(2, {0, 0}, {0, 400}), 1);  // northward lines at easting 0, −50
    LineGuidance& g = survey.guidance_;
    std::vector<TrackPoint> track{At({7.5, 100})};
    // No current line: 0 and not left.
    EXPECT_TRUE(g.Update(survey.lines_, track, SurveyState::Idle(), survey.display_, true).deviationUpdated);
    EXPECT_EQ(0.0, g.Deviation());
    EXPECT_FALSE(g.VesselLeft());

    ASSERT_TRUE(SetCurrentLine(survey.lines_, 0, 0));
    g.Update(survey.lines_, track, SurveyState::Idle(), survey.display_, true);
    EXPECT_DOUBLE_EQ(7.5, g.Deviation());
    EXPECT_TRUE(g.VesselLeft());  // east of a line run southward
    g.SetFirstToLast(true);
    g.Update(survey.lines_, track, SurveyState::Idle(), survey.display_, true);
    EXPECT_FALSE(g.VesselLeft());

    // The antenna point, 3 m further east.
    survey.display_.trackPointMode = kTrackPointAntenna;
    g.Update(survey.lines_, track, SurveyState::Idle(), survey.display_, true);
    EXPECT_DOUBLE_EQ(10.5, g.Deviation());

    // With the track display off the deviation stays as it was.
    track.push_back(At({1, 100}));
    EXPECT_FALSE(
        g.Update(survey.lines_, track, SurveyState::Idle(), survey.display_, false).deviationUpdated);
    EXPECT_DOUBLE_EQ(10.5, g.Deviation());
}

TEST(LineGuidance, LineCommandsStepWrapAndRefuseWithoutALine) {
    testsupport::ScopedMessageRecorder messages(false);
    LoadedLineFiles lines = ParallelLines(3, {0, 0}, {0, 400});
    LineGuidance g;

    // No current line: the warning, nothing changed.
    EXPECT_FALSE(g.NextLine(lines));
    EXPECT_FALSE(g.PreviousLine(lines));
    EXPECT_FALSE(g.ReverseLine(lines));
    EXPECT_FALSE(g.SwitchAfterRecording(lines, {}, ChartGeometry{}));
    ASSERT_EQ(4u, messages->Size());
    EXPECT_EQ(3u, messages->Count("未选择参考测线"));
    EXPECT_EQ(1u, messages->Count("未选择测线文件，无法自动切换测线！"));
    EXPECT_EQ(platform::kBoxError, messages->Shown()[0].boxType);

    ASSERT_TRUE(SetCurrentLine(lines, 0, 2));
    EXPECT_TRUE(g.NextLine(lines));
    EXPECT_EQ(0, lines.current.line);
    EXPECT_TRUE(g.PreviousLine(lines));
    EXPECT_EQ(2, lines.current.line);
    EXPECT_TRUE(g.PreviousLine(lines));
    EXPECT_EQ(1, lines.current.line);
    EXPECT_FALSE(g.FirstToLast());
    EXPECT_TRUE(g.Apply(ChartCommand::ReverseLine, lines));
    EXPECT_TRUE(g.FirstToLast());
    EXPECT_TRUE(g.Apply(ChartCommand::NextLine, lines));
    EXPECT_EQ(2, lines.current.line);
    EXPECT_TRUE(g.FirstToLast());  // stepping keeps the direction
    // Manual line mode: the automatic switch changes nothing but asks for a redraw.
    EXPECT_TRUE(g.SwitchAfterRecording(lines, {}, ChartGeometry{}));
    EXPECT_EQ(2, lines.current.line);

    // A file without lines (a stale index left by a reload): nothing moves, nothing loops.
    lines.files[0].lines.clear();
    for (int increment : {3, -3, 0}) {
        DisplaySettings automatic;
        automatic.lineSwitchMode = 1;
        automatic.lineIncrement = increment;
        EXPECT_FALSE(g.SwitchAfterRecording(lines, automatic, ChartGeometry{}));
    }
    EXPECT_FALSE(g.NextLine(lines));
    EXPECT_FALSE(g.PreviousLine(lines));
    EXPECT_EQ(2, lines.current.line);
    EXPECT_EQ(4u, messages->Size());
}

}  // namespace
}  // namespace marivane
