// The chart's plan-to-screen mapping and the commands that change it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "marivane/chart/ChartGeometry.h"

namespace marivane {
namespace {

constexpr ClientRect kClient{0, 0, 1000, 800};

ChartGeometry MakeGeometry(double rotation = 0.0) {
    ChartGeometry g;
    g.SetClient(kClient);
    g.SetTrackMode(kTrackFree);
    g.Rotate(rotation);
    return g;
}

// Within `tolerance` metres, or a part in 1e9 of a far coordinate (the angle of a screen vector comes
// from acos, which loses digits near a half turn).
void ExpectNear(PlanPoint expected, PlanPoint actual, double tolerance) {
    const double far = 1e-9 * std::max(std::fabs(expected.easting), std::fabs(expected.northing));
    EXPECT_NEAR(expected.easting, actual.easting, tolerance + far);
    EXPECT_NEAR(expected.northing, actual.northing, tolerance + far);
}

class ChartGeometryRotations : public ::testing::TestWithParam<double> {};

TEST_P(ChartGeometryRotations, PlanToScreenAndBackReturnsThePoint) {
    ChartGeometry g = MakeGeometry(GetParam());
    g.ZoomAboutCentre(0.37);
    for (PlanPoint p : {PlanPoint{0, 0}, PlanPoint{123.25, -456.5}, PlanPoint{-1.0e5, 2.5e5},
                        PlanPoint{400.0 * 0.74, 0.0}}) {
        const ScreenPoint s = g.WorldToScreen(p);
        ExpectNear(p, g.ScreenToWorld(s.x, s.y), 1e-6);
    }
    // Screen to plan and back, from pixels all over the window.
    for (int x : {0, 1, 499, 500, 999})
        for (int y : {0, 400, 799}) {
            const ScreenPoint s = g.WorldToScreen(g.ScreenToWorld(x, y));
            EXPECT_NEAR(x, s.x, 1e-6);
            EXPECT_NEAR(y, s.y, 1e-6);
        }
}

TEST_P(ChartGeometryRotations, MovingTheChartFollowsTheScreenAxesAtAnyRotation) {
    // The left command moves the picture right, the up command down, whatever the rotation.
    ChartGeometry g = MakeGeometry(GetParam());
    const PlanPoint p = g.ScreenToWorld(300, 300);
    ASSERT_TRUE(g.Apply(ChartCommand::PanLeft));
    ScreenPoint s = g.WorldToScreen(p);
    EXPECT_NEAR(300 + 50, s.x, 1.5);
    EXPECT_NEAR(300, s.y, 1.5);
    ASSERT_TRUE(g.Apply(ChartCommand::PanUp));
    s = g.WorldToScreen(p);
    EXPECT_NEAR(350, s.x, 2.5);
    EXPECT_NEAR(300 + 40, s.y, 2.5);
}

TEST_P(ChartGeometryRotations, DragMovesThePictureWithTheMouse) {
    ChartGeometry g = MakeGeometry(GetParam());
    ASSERT_TRUE(g.ToggleDragMode());
    const PlanPoint grabbed = g.ScreenToWorld(100, 100);
    EXPECT_FALSE(g.LeftPress({100, 100}));
    EXPECT_TRUE(g.MouseMove({130, 110}));
    EXPECT_TRUE(g.MouseMove({150, 120}));
    g.LeftRelease();
    EXPECT_FALSE(g.Dragging());
    const ScreenPoint s = g.WorldToScreen(grabbed);
    EXPECT_NEAR(150, s.x, 2.5);
    EXPECT_NEAR(120, s.y, 2.5);
    EXPECT_FALSE(g.MouseMove({400, 400}));  // released: moves no longer drag
}

INSTANTIATE_TEST_SUITE_P(At, ChartGeometryRotations, ::testing::Values(0.0, 33.0, 90.0, 180.0));

TEST(ChartGeometry, StartValuesAndTheSenseOfRotation) {
    ChartGeometry g = MakeGeometry();
    EXPECT_EQ(2.0, g.Scale());
    const ScreenPoint origin = g.WorldToScreen(0, 0);
    EXPECT_NEAR(200, origin.x, 1e-6);  // the chart's own π is good to 1e-10
    EXPECT_NEAR(600, origin.y, 1e-6);
    // Easting to the right, northing upward.
    const PlanPoint centre = g.ScreenToWorld(500, 400);
    EXPECT_NEAR(600, g.WorldToScreen(centre.easting + 200, centre.northing).x, 1e-6);
    EXPECT_NEAR(300, g.WorldToScreen(centre.easting, centre.northing + 200).y, 1e-6);
    // Turned 90 degrees clockwise, east points down and north points right.
    g.Rotate(90);
    const ScreenPoint east = g.WorldToScreen(centre.easting + 200, centre.northing);
    EXPECT_NEAR(500, east.x, 1e-6);
    EXPECT_NEAR(500, east.y, 1e-6);
    const ScreenPoint north = g.WorldToScreen(centre.easting, centre.northing + 200);
    EXPECT_NEAR(600, north.x, 1e-6);
    EXPECT_NEAR(400, north.y, 1e-6);
}

TEST(ChartGeometry, ZoomInAndOutAgainKeepsTheCentreAndReturns) {
    struct Case {
        ChartCommand in, out;
    };
    for (Case c : {Case{ChartCommand::ZoomIn, ChartCommand::ZoomOut},
                   Case{ChartCommand::ZoomInFast, ChartCommand::ZoomOutFast}}) {
        ChartGeometry g = MakeGeometry(33);
        const PlanPoint centre = g.ScreenToWorld(500, 400);
        ASSERT_TRUE(g.Apply(c.in));
        EXPECT_LT(g.Scale(), 2.0);
        ExpectNear(centre, g.ScreenToWorld(500, 400), 1e-9);
        ASSERT_TRUE(g.Apply(c.out));
        EXPECT_NEAR(2.0, g.Scale(), 1e-12);
        EXPECT_NEAR(200.0, g.OffsetX(), 1e-9);
        EXPECT_NEAR(600.0, g.OffsetY(), 1e-9);
    }
    ChartGeometry g = MakeGeometry();
    g.Apply(ChartCommand::ZoomIn);
    EXPECT_NEAR(1.6, g.Scale(), 1e-12);
    g.Apply(ChartCommand::ZoomOutFast);
    EXPECT_NEAR(2.4, g.Scale(), 1e-12);
}

TEST(ChartGeometry, ZoomIsHeldBetweenItsLimitsByEveryRoute) {
    const double lo = ChartGeometry::kMinScale;
    const double hi = ChartGeometry::kMaxScale;
    for (ChartCommand in : {ChartCommand::ZoomIn, ChartCommand::ZoomInFast}) {
        ChartGeometry g = MakeGeometry(33);
        const PlanPoint centre = g.ScreenToWorld(500, 400);
        for (int i = 0; i < 200; ++i) g.Apply(in);
        EXPECT_EQ(lo, g.Scale());
        ExpectNear(centre, g.ScreenToWorld(500, 400), 1e-6);
        EXPECT_FALSE(g.Apply(in));
    }
    for (ChartCommand out : {ChartCommand::ZoomOut, ChartCommand::ZoomOutFast}) {
        ChartGeometry g = MakeGeometry();
        for (int i = 0; i < 200; ++i) g.Apply(out);
        EXPECT_EQ(hi, g.Scale());
        EXPECT_FALSE(g.Apply(out));
    }
    // The wheel, about the cursor: the plan point under it stays under it (to the pixel the turned
    // cursor is truncated to), up to the limit.
    for (int steps : {1000, -1000}) {
        ChartGeometry g = MakeGeometry(90);
        const PlanPoint under = g.ScreenToWorld(700, 200);
        EXPECT_TRUE(g.WheelZoom({700, 200}, steps > 0 ? 1 : -1));
        EXPECT_DOUBLE_EQ(steps > 0 ? 1.6 : 2.5, g.Scale());
        const ScreenPoint s = g.WorldToScreen(under);
        EXPECT_NEAR(700, s.x, 1.5);
        EXPECT_NEAR(200, s.y, 1.5);
        EXPECT_TRUE(g.WheelZoom({700, 200}, steps));
        EXPECT_EQ(steps > 0 ? lo : hi, g.Scale());
        EXPECT_FALSE(g.WheelZoom({700, 200}, steps > 0 ? 1 : -1));
    }
    // Fit to window: a single point would call for an endless zoom, a huge survey for a vast one.
    ChartGeometry g = MakeGeometry();
    PlanExtent point;
    point.Add({5.0, 5.0});
    ASSERT_TRUE(g.FitWindow(point));
    EXPECT_GE(g.Scale(), lo);
    PlanExtent huge;
    huge.Add({-1e12, -1e12});
    huge.Add({1e12, 1e12});
    ASSERT_TRUE(g.FitWindow(huge));
    EXPECT_EQ(hi, g.Scale());
    // Factors that are no zoom at all.
    for (double f : {0.0, -2.0, double{NAN}, double{INFINITY}}) EXPECT_FALSE(g.ZoomAboutCentre(f));
    EXPECT_EQ(hi, g.Scale());
}

TEST(ChartGeometry, RotationStaysInAFullTurnAndTrackModesRefuseWhatTheyOwn) {
    struct Case {
        double start;
        ChartCommand command;
        double expected;
    };
    for (Case c :
         {Case{355, ChartCommand::TurnClockwise10, 5}, Case{0, ChartCommand::TurnAnticlockwise1, 359},
          Case{5, ChartCommand::TurnAnticlockwise10, 355}, Case{359, ChartCommand::TurnClockwise1, 0},
          Case{270, ChartCommand::ViewReverse, 90}, Case{33, ChartCommand::NorthUp, 0}}) {
        ChartGeometry g = MakeGeometry(c.start);
        EXPECT_TRUE(g.Apply(c.command));
        EXPECT_DOUBLE_EQ(c.expected, g.Rotation()) << c.start;
    }

    // Track mode 2 keeps the vessel centred: no panning. Track mode 3 turns the chart itself: no
    // rotating, but north up and view reverse still act.
    ChartGeometry g = MakeGeometry();
    g.SetTrackMode(kTrackCentred);
    for (ChartCommand pan :
         {ChartCommand::PanLeft, ChartCommand::PanRight, ChartCommand::PanUp, ChartCommand::PanDown})
        EXPECT_FALSE(g.Apply(pan));
    EXPECT_EQ(200.0, g.OffsetX());
    EXPECT_TRUE(g.Apply(ChartCommand::TurnClockwise10));
    g.SetTrackMode(kTrackHeadingUp);
    EXPECT_FALSE(g.Apply(ChartCommand::TurnClockwise10));
    EXPECT_EQ(10.0, g.Rotation());
    EXPECT_TRUE(g.Apply(ChartCommand::ViewReverse));
    EXPECT_EQ(190.0, g.Rotation());
    EXPECT_TRUE(g.Apply(ChartCommand::NorthUp));
    EXPECT_EQ(0.0, g.Rotation());
    EXPECT_TRUE(g.Apply(ChartCommand::PanLeft));
}

TEST(ChartGeometry, FitWindowShowsEverythingAndLeavesAnEmptyWindowAlone) {
    // Nothing shown: start offsets and scale, the rotation kept.
    ChartGeometry g = MakeGeometry(33);
    g.Apply(ChartCommand::ZoomIn);
    g.Apply(ChartCommand::PanLeft);
    ASSERT_TRUE(g.FitWindow(PlanExtent{}));
    EXPECT_EQ(200.0, g.OffsetX());
    EXPECT_EQ(600.0, g.OffsetY());
    EXPECT_EQ(2.0, g.Scale());
    EXPECT_EQ(33.0, g.Rotation());

    // A survey area: both corners come inside the window, which it fills in one direction.
    g = MakeGeometry();
    PlanExtent area;
    area.Add({500000, 3000000});
    area.Add({502000, 3000500});
    area.Add({NAN, 1.0});  // a damaged point contributes nothing
    ASSERT_TRUE(g.FitWindow(area));
    const ScreenPoint lo = g.WorldToScreen(area.Min());
    const ScreenPoint hi = g.WorldToScreen(area.Max());
    for (ScreenPoint s : {lo, hi}) {
        EXPECT_TRUE(s.x >= 0 && s.x <= 1000 && s.y >= 0 && s.y <= 800) << s.x << "," << s.y;
    }
    EXPECT_NEAR(1000 / 1.05, hi.x - lo.x, 3.0);

    // A single point: a finite scale, and the point in the window (near its centre: the move to the
    // centre is made in whole pixels before the zoom magnifies what is left over).
    g = MakeGeometry();
    PlanExtent point;
    point.Add({1234.5, -987.0});
    ASSERT_TRUE(g.FitWindow(point));
    EXPECT_TRUE(std::isfinite(g.Scale()));
    EXPECT_NEAR(2.0 / (200 / 1.05), g.Scale(), 1e-12);
    const ScreenPoint s = g.WorldToScreen(point.Min());
    EXPECT_TRUE(s.x > 0 && s.x < 1000 && s.y > 0 && s.y < 800) << s.x << "," << s.y;

    // A window without area (minimised, not yet laid out) changes nothing.
    for (ClientRect empty : {ClientRect{0, 0, 0, 0}, ClientRect{0, 0, 1000, 0}, ClientRect{0, 0, -5, 800}}) {
        ChartGeometry e = MakeGeometry();
        e.Apply(ChartCommand::ZoomIn);
        e.SetClient(empty);
        EXPECT_FALSE(e.FitWindow(area));
        EXPECT_NEAR(1.6, e.Scale(), 1e-12);
    }
}

TEST(ChartGeometry, FollowingTheVesselInEachTrackMode) {
    struct Case {
        int mode;
        PixelPoint vesselAt;  // where the vessel is on the screen before
        bool moves;
    };
    for (Case c : {Case{kTrackFree, {990, 790}, false}, Case{kTrackJumpBack, {850, 700}, false},
                   Case{kTrackJumpBack, {950, 400}, true}, Case{kTrackJumpBack, {500, 50}, true},
                   Case{kTrackCentred, {510, 410}, true}, Case{kTrackHeadingUp, {100, 100}, true}}) {
        ChartGeometry g = MakeGeometry(33);
        g.SetTrackMode(c.mode);
        const PlanPoint vessel = g.ScreenToWorld(c.vesselAt);
        EXPECT_EQ(c.moves, g.FollowVessel(vessel, 30.0)) << c.mode;
        const ScreenPoint s = g.WorldToScreen(vessel);
        if (c.moves) {
            EXPECT_NEAR(500, s.x, 2.0);
            EXPECT_NEAR(400, s.y, 2.0);
        } else {
            EXPECT_NEAR(c.vesselAt.x, s.x, 1e-6);
        }
        EXPECT_EQ(c.mode == kTrackHeadingUp ? 330.0 : 33.0, g.Rotation());
    }
    ChartGeometry g = MakeGeometry();
    g.SetTrackMode(7);
    EXPECT_EQ(kTrackJumpBack, g.TrackMode());
}

TEST(ChartGeometry, MeasuringFromPressToRelease) {
    ChartGeometry g = MakeGeometry();
    g.LeftPress({100, 100});
    EXPECT_FALSE(g.Measuring());  // not armed
    g.ArmMeasure();
    g.LeftPress({100, 100});
    EXPECT_TRUE(g.Measuring());
    EXPECT_TRUE(g.MouseMove({130, 140}));  // 30 and 40 pixels at 2 m per pixel
    EXPECT_NEAR(100.0, g.MeasureLength(), 1e-9);
    EXPECT_EQ("   Length:100.00 m", g.MeasureText());
    EXPECT_TRUE(g.LeftRelease());
    EXPECT_FALSE(g.Measuring());
    EXPECT_FALSE(g.MeasureArmed());
}

TEST(ChartGeometry, FarPointsBecomeHeldPixelsNeverOverflowingInts) {
    ChartGeometry g = MakeGeometry(33);
    for (int i = 0; i < 50; ++i) g.Apply(ChartCommand::ZoomInFast);
    for (PlanPoint far : {PlanPoint{1e15, -1e15}, PlanPoint{-1e300, 1e300}}) {
        const PixelPoint p = g.PixelOf(far);
        EXPECT_LE(std::abs(p.x), static_cast<int>(kPixelLimit));
        EXPECT_LE(std::abs(p.y), static_cast<int>(kPixelLimit));
    }
    struct Case {
        double in;
        int truncated, rounded;
    };
    for (Case c :
         {Case{2.6, 2, 3}, Case{-2.6, -2, -2}, Case{1e20, 1000000000, 1000000000},
          Case{-1e20, -1000000000, -999999999}, Case{NAN, 0, 0}, Case{INFINITY, 1000000000, 1000000000}}) {
        EXPECT_EQ(c.truncated, TruncatePixel(c.in)) << c.in;
        EXPECT_EQ(c.rounded, RoundPixel(c.in)) << c.in;
    }
    // Moving by the largest held displacement stays finite.
    g.MoveChart({-1000000000, -1000000000}, {1000000000, 1000000000});
    EXPECT_TRUE(std::isfinite(g.OffsetX()) && std::isfinite(g.OffsetY()));
}

TEST(ChartGeometry, RedrawLeavesTheViewToolbarOut) {
    ChartGeometry g = MakeGeometry();
    EXPECT_EQ((ClientRect{0, 0, 1000 - kViewToolbarWidth, 800}), g.RedrawRect());
}

}  // namespace
}  // namespace marivane
