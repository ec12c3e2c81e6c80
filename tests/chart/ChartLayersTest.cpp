// What the chart's layers draw in the cases that matter: the track display switched off, the stored
// line start, the pointer to it, the legend of one colour, square grids at the right angles, no grid
// for a window without area, far-away points, and the depth grid's image lying on its cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "marivane/chart/ChartLayers.h"
#include "marivane/chart/RecordingCanvas.h"
#include "tests/chart/ChartSceneFixture.h"

namespace marivane {
namespace {

using charttest::FullScene;

// Copies are returned in recording order, so indices into the result follow the order of drawing.
std::vector<CanvasPrimitive> OfKind(const RecordingCanvas& canvas, PrimitiveKind kind) {
    std::vector<CanvasPrimitive> out;
    for (const CanvasPrimitive& p : canvas.Primitives())
        if (p.kind == kind)
            out.push_back(p);
    return out;
}

// Texts keeps drawing order, so tests compare whole vectors, and the order matters as well as the
// content.
std::vector<std::string> Texts(const RecordingCanvas& canvas) {
    std::vector<std::string> out;
    for (const CanvasPrimitive& p : OfKind(canvas, PrimitiveKind::Text)) out.push_back(p.text);
    return out;
}

TEST(ChartLayers, TrackDisplayOffDrawsNeitherTrackNorVessel) {
    FullScene f(0);
    f.state.switches.track = false;
    f.state.geometry.SetVesselScreenPoint({11, 22});
    RecordingCanvas canvas;
    ChartMarks marks{{}, {11, 22}};
    PaintLiveTrackAndVessel(f.scene, canvas, marks);
    EXPECT_TRUE(canvas.Primitives().empty());
    // With the track switched off, marks.vessel keeps the value it came in with rather than being
    // reset.
    EXPECT_EQ(marks.vessel, (PixelPoint{11, 22}));

    f.state.switches.track = true;
    // The canvas is not reset because the first call recorded nothing. This call adds the track
    // polyline and then the vessel image.
    PaintLiveTrackAndVessel(f.scene, canvas, marks);
    ASSERT_EQ(canvas.Primitives().size(), 2u);
    EXPECT_EQ(canvas.Primitives()[0].kind, PrimitiveKind::Polyline);
    const CanvasPrimitive& vessel = canvas.Primitives()[1];
    ASSERT_EQ(vessel.kind, PrimitiveKind::Image);
    EXPECT_EQ(vessel.image.image.id, kVesselImage);
    // The transducer of the last record: (500, 497) → (450, 351.5) on the screen.
    EXPECT_NEAR(vessel.image.at.x, 450.0, 1e-6);
    EXPECT_NEAR(vessel.image.at.y, 351.5, 1e-6);
    // marks.vessel is the image anchor truncated: (450, 351.5) becomes (450, 351), the vessel
    // point the pointer test passes in.
    EXPECT_EQ(marks.vessel, TruncatePixel(vessel.image.at));
    EXPECT_DOUBLE_EQ(vessel.image.rotationDegrees, 95.0);
}

TEST(ChartLayers, TrackPointModeChoosesThePointOrNothing) {
    FullScene f(0);
    // The antenna lies 3 m east of the transducer: 1.5 px further right on the screen (250 → 251.5,
    // which rounds up).
    const std::tuple<int, std::size_t, int> cases[] = {{0, 1, 252}, {1, 1, 250}, {2, 0, 0}, {-1, 0, 0}};
    // Mode 0 draws through the antenna (x 252), mode 1 through the transducer (x 250), and modes 2
    // and −1 draw no track line.
    for (const auto& [mode, lines, x] : cases) {
        f.scene.display.trackPointMode = mode;
        RecordingCanvas canvas;
        PaintTrackFiles(f.scene, canvas);
        ASSERT_EQ(canvas.Primitives().size(), lines) << mode;
        if (lines == 1) {
            EXPECT_EQ(canvas.Primitives()[0].points.front().x, x) << mode;
        }
    }
}

TEST(ChartLayers, TheLineStartIsStoredOnlyForATwoPointLine) {
    struct Case {
        int line;
        bool firstToLast;
        PixelPoint start;
    };
    // Line 2 runs (100, 500) – (900, 500), i.e. (250, 350) – (650, 350) on the screen; line 3 has
    // three points and leaves the stored value as it was.
    const Case cases[] = {{1, true, {250, 350}}, {1, false, {650, 350}}, {2, true, {-7, -7}}};
    for (const Case& c : cases) {
        FullScene f(0);
        f.lines.current.line = c.line;
        f.state.guidance.SetFirstToLast(c.firstToLast);
        ChartMarks marks{{-7, -7}, {}};
        RecordingCanvas canvas;
        PaintPlannedLines(f.scene, canvas, marks);
        EXPECT_EQ(marks.lineStart, c.start) << c.line << c.firstToLast;
    }
}

TEST(ChartLayers, PlannedLinesLabelledByTheirNumbersAndHiddenFilesLeftOut) {
    FullScene f(0);
    ChartMarks marks;
    RecordingCanvas canvas;
    PaintPlannedLines(f.scene, canvas, marks);
    // The labels appear in the order the lines are drawn.
    EXPECT_EQ(Texts(canvas), (std::vector<std::string>{"1", "2", "0"}));
    // Three lines, the current one again in its own pen, and two arrows (400 px long: thirds).
    const auto polylines = OfKind(canvas, PrimitiveKind::Polyline);
    // The fourth polyline is the current line drawn again last, in a solid 2 px pen in the
    // CurrentLine colour.
    ASSERT_EQ(polylines.size(), 4u);
    EXPECT_EQ(polylines[3].pen, ChartPen::Solid(f.scene.colours[ViewColor::CurrentLine], 2));
    EXPECT_EQ(OfKind(canvas, PrimitiveKind::Polygon).size(), 1u);

    // A hidden current file draws neither the current line nor its arrows.
    f.lines.files[0].shown = false;
    canvas.Reset();
    PaintPlannedLines(f.scene, canvas, marks);
    // With files[0] hidden the canvas is empty, so in this scene every planned line, label and
    // arrow comes from that file.
    EXPECT_TRUE(canvas.Primitives().empty());
}

TEST(ChartLayers, PointerToTheLineStartOnlyWhileItIsOutsideTheWindow) {
    FullScene f(0);
    // A start at y 600 counts as outside, so the window's bottom edge at 600 lies outside it, as
    // with the arrow placement.
    const std::pair<PixelPoint, bool> cases[] = {{{100, 100}, false}, {{-30, 100}, true}, {{100, 600}, true}};
    for (const auto& [start, drawn] : cases) {
        RecordingCanvas canvas;
        PaintLineStartPointer(f.scene, canvas, {start, {450, 351}});
        ASSERT_EQ(canvas.Primitives().size(), drawn ? 1u : 0u);
        if (drawn) {
            EXPECT_EQ(canvas.Primitives()[0].pen, ChartPen::Dashed(f.scene.colours[ViewColor::Measure]));
            // The pointer is one dashed line in the Measure colour, from the vessel mark to the
            // line start.
            EXPECT_EQ(canvas.Primitives()[0].points, (std::vector<PixelPoint>{{450, 351}, start}));
        }
    }
    // No live track: no pointer.
    f.scene.liveTrack = {};
    RecordingCanvas canvas;
    PaintLineStartPointer(f.scene, canvas, {{-30, 100}, {450, 351}});
    EXPECT_TRUE(canvas.Primitives().empty());
}

TEST(ChartLayers, LegendOfOneColourFillsNoCell) {
    FullScene f(0);
    RecordingCanvas canvas;
    PaintDepthLegend(f.scene, canvas);
    const std::size_t colours = f.colourTable.Legend().size();
    ASSERT_GT(colours, 2u);
    // A legend of n colours fills n − 1 cells, so one colour fills none but still draws one text
    // label, and an empty legend draws nothing.
    EXPECT_EQ(OfKind(canvas, PrimitiveKind::Rectangle).size(), colours - 1);

    f.colourTable.MutableLegend().resize(1);
    canvas.Reset();
    PaintDepthLegend(f.scene, canvas);
    EXPECT_TRUE(OfKind(canvas, PrimitiveKind::Rectangle).empty());
    EXPECT_EQ(OfKind(canvas, PrimitiveKind::Text).size(), 1u);

    f.colourTable.ClearLegend();
    canvas.Reset();
    PaintDepthLegend(f.scene, canvas);
    EXPECT_TRUE(canvas.Primitives().empty());
}

TEST(ChartLayers, GridLinesAreAxisParallelAtRightAnglesAndLabelled) {
    // At multiples of 90 degrees the grid must come out exactly vertical or horizontal in whole
    // pixels, and antialiased.
    for (double rotation : {0.0, 90.0, 180.0, 270.0}) {
        FullScene f(rotation);
        RecordingCanvas canvas;
        PaintGrid(f.scene, canvas);
        const auto lines = OfKind(canvas, PrimitiveKind::Line);
        ASSERT_FALSE(lines.empty());
        for (const CanvasPrimitive& line : lines) {
            EXPECT_TRUE(line.points[0].x == line.points[1].x || line.points[0].y == line.points[1].y)
                << rotation << ": " << line.ToString();
            EXPECT_TRUE(line.pen.antialias);
        }
        // Every label lies inside the window.
        for (const CanvasPrimitive& text : OfKind(canvas, PrimitiveKind::Text))
            EXPECT_TRUE(f.state.geometry.Client().Contains(text.points[0]))
                << rotation << ": " << text.ToString();
    }
}

TEST(ChartLayers, NoGridForAWindowWithoutArea) {
    // The window has zero width but full height, and the grid still draws nothing at all.
    FullScene f(0, ClientRect{0, 0, 0, 600});
    RecordingCanvas canvas;
    PaintGrid(f.scene, canvas);
    EXPECT_TRUE(canvas.Primitives().empty());
}

TEST(ChartLayers, FarAwayPointsAreHeldBeforeBecomingPixels) {
    FullScene f(33);
    // Values of ±1e300 far exceed the int range, so points are expected to be held to within
    // kPixelLimit before becoming PixelPoints.
    f.live.back() = {1e300, -1e300, 1e300, -1e300};
    f.lines.files[0].lines[1].points = {{-1e300, 5}, {1e300, 5}};
    RecordingCanvas canvas;
    PaintChart(f.scene, canvas);
    for (const CanvasPrimitive& p : canvas.Primitives()) {
        for (const PixelPoint& q : p.points) {
            // Whole-pixel points are allowed one pixel past kPixelLimit.
            EXPECT_LE(std::abs(static_cast<double>(q.x)), kPixelLimit + 1) << p.ToString();
            EXPECT_LE(std::abs(static_cast<double>(q.y)), kPixelLimit + 1) << p.ToString();
        }
        if (p.kind == PrimitiveKind::Image) {
            // The image anchor is a double and must stay within kPixelLimit itself.
            EXPECT_LE(std::fabs(p.image.at.x), kPixelLimit) << p.ToString();
        }
    }
}

// Where an image pixel lands on the screen under the placement, as a canvas must draw it.
ScreenPoint Place(const ImagePlacement& p, double ix, double iy) {
    // The placement is undone step by step: offset from the pivot, scaled per axis, rotated by
    // rotationDegrees (y grows downward), then moved to the anchor.
    const double a = p.rotationDegrees * 3.1415926535 / 180.0;
    const double dx = (ix - p.pivot.x) * p.scaleX;
    const double dy = (iy - p.pivot.y) * p.scaleY;
    return {p.at.x + dx * std::cos(a) - dy * std::sin(a), p.at.y + dx * std::sin(a) + dy * std::cos(a)};
}

TEST(ChartLayers, DepthGridImageCoversItsCellsAtEveryRotation) {
    for (double rotation : {0.0, 33.0, 90.0, 250.0}) {
        FullScene f(rotation);
        RecordingCanvas canvas;
        PaintMatrixImages(f.scene, canvas);
        ASSERT_EQ(canvas.Primitives().size(), 1u);
        const ImagePlacement& image = canvas.Primitives()[0].image;
        // The first depth grid becomes a 10 × 8 image with the id kMatrixImageBase.
        EXPECT_EQ(image.image, (ChartImageRef{kMatrixImageBase, 10, 8}));
        // The image's corners on the grid's outline: bottom-left at P0 (the base point), bottom-right
        // at P1, top-right at P2.
        const auto& outline = f.matrices[0].header.outline;
        // Image rows grow downward, so row 8 is the bottom edge: (0, 8) is bottom-left and (10, 0)
        // is top-right.
        const std::pair<ScreenPoint, PlanPoint> corners[] = {{Place(image, 0, 8), outline[0]},
                                                             {Place(image, 10, 8), outline[1]},
                                                             {Place(image, 10, 0), outline[2]}};
        for (const auto& [placed, plan] : corners) {
            // The expected corners pass through the same WorldToScreen as the chart, so the image
            // must stay glued to its cells at every rotation, including 250 degrees.
            const ScreenPoint expected = f.state.geometry.WorldToScreen(plan);
            EXPECT_NEAR(placed.x, expected.x, 1e-6) << rotation;
            EXPECT_NEAR(placed.y, expected.y, 1e-6) << rotation;
        }
    }
    // Hidden, or without a grid: nothing.
    FullScene f(0);
    // Hiding the only grid is enough to leave the canvas empty.
    f.grids[0].shown = false;
    RecordingCanvas canvas;
    PaintMatrixImages(f.scene, canvas);
    EXPECT_TRUE(canvas.Primitives().empty());
}

TEST(ChartLayers, OverlayTextsFollowTheirSwitchesAndTheLanguage) {
    FullScene f(0);
    struct Case {
        int speed, depth;
        bool chinese;
        std::vector<std::string> texts;
    };
    // showSpeed and showDepth each gate their own line. The same strings appear under both
    // language settings, so the language is checked only through the font.
    const Case cases[] = {
        {1, 1, true, {"Speed:5.20 knot", "Depth:23.40 m"}},
        {0, 1, false, {"Depth:23.40 m"}},
        {0, 0, true, {}},
    };
    for (const Case& c : cases) {
        f.scene.display.showSpeed = c.speed;
        f.scene.display.showDepth = c.depth;
        f.scene.chineseInterface = c.chinese;
        RecordingCanvas canvas;
        PaintOverlayTexts(f.scene, canvas);
        EXPECT_EQ(Texts(canvas), c.texts);
        for (const CanvasPrimitive& p : canvas.Primitives()) {
            EXPECT_EQ(p.font, OverlayFont(c.chinese));
            // Each text starts at x 530, 270 px left of the 800 px mark.
            EXPECT_EQ(p.points[0].x, 800 - 270);
        }
    }
}

}  // namespace
}  // namespace marivane
