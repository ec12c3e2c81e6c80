// Drawings read from DXF files written here and painted through the recording canvas: every entity
// type, layers and their colours, linetypes, blocks nested and looping, and damaged files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "marivane/background/CDrawing.h"
#include "marivane/chart/BackgroundLayers.h"
#include "marivane/chart/ChartLayers.h"
#include "marivane/chart/RecordingCanvas.h"
#include "tests/background/DxfText.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace marivane;
using backgroundtest::DxfText;
namespace fs = std::filesystem;

constexpr platform::ColourRef kGround = platform::Rgb(0, 0, 40);

// A chart of 800 × 600 pixels at 2 m per pixel: plan (0, 0) at pixel (200, 600), (200, 400) at (300, 400).
struct Chart {
    explicit Chart(double rotation = 0.0) {
        state.geometry.SetClient({0, 0, 800, 600});
        state.geometry.Rotate(rotation);
        scene.state = &state;
        scene.colours[ViewColor::Background] = kGround;
    }
    std::vector<std::string> Paint(const CDrawing& drawing) {
        entry = {&drawing, true};
        scene.drawings = std::span<const ChartDrawing>(&entry, 1);
        RecordingCanvas canvas;
        PaintDxfCharts(scene, canvas);
        std::vector<std::string> out;
        for (const CanvasPrimitive& p : canvas.Primitives()) out.push_back(p.ToString());
        primitives = canvas.Primitives();
        return out;
    }
    std::size_t Count(PrimitiveKind kind) const {
        return static_cast<std::size_t>(std::count_if(
            primitives.begin(), primitives.end(), [&](const CanvasPrimitive& p) { return p.kind == kind; }));
    }
    ChartState state;
    ChartScene scene;
    ChartDrawing entry;
    std::vector<CanvasPrimitive> primitives;
};

class DrawingTest : public ::testing::Test {
  protected:
    CDrawing Load(const DxfText& dxf) {
        dxf.Write(path_);
        platform::FileResult<CDrawing> drawing = CDrawing::Load(path_);
        EXPECT_TRUE(drawing) << (drawing ? "" : drawing.Status().Messages().front().text.english);
        return drawing ? std::move(*drawing) : CDrawing();
    }
    testsupport::TempFolder folder_{"drawing"};
    fs::path path_ = folder_.Path() / "chart.dxf";
};

// Every entity type the chart draws, on layers of their own, with a block inserted and a dimension.
DxfText EveryEntity() {
    DxfText d;
    d.Section("TABLES")
        .Add({{0, "TABLE"}, {2, "LTYPE"}})
        .Linetype("DASHED", {20.0, -10.0})
        .Add({{0, "ENDTAB"}, {0, "TABLE"}, {2, "LAYER"}})
        .Layer("0", 7)
        .Layer("Red", 1, 0, "CONTINUOUS", 70)
        .Layer("Hidden", -3)
        .Layer("Frozen", 5, 1)
        .Add({{0, "ENDTAB"}})
        .EndSection();
    d.Section("BLOCKS")
        .Block("MARK", 10, 10)
        .Line(10, 10, 30, 10)
        .EndBlock()
        .Block("*D1")
        .Line(0, 200, 40, 200)
        .EndBlock()
        .EndSection();
    d.Section("ENTITIES")
        .Line(0, 0, 200, 400, "Red")
        .Add({{0, "POINT"}, {8, "0"}, {62, "3"}, {10, "100"}, {20, "100"}, {30, "0"}})
        .Add({{0, "CIRCLE"}, {8, "0"}, {62, "4"}, {10, "400"}, {20, "400"}, {30, "0"}, {40, "50"}})
        .Add({{0, "ARC"},
              {8, "0"},
              {62, "2"},
              {10, "600"},
              {20, "400"},
              {30, "0"},
              {40, "40"},
              {50, "0"},
              {51, "90"}})
        .Add({{0, "TEXT"},
              {8, "0"},
              {62, "6"},
              {10, "0"},
              {20, "800"},
              {30, "0"},
              {40, "2"},
              {50, "90"},
              {1, "Quay"}})
        .Add({{0, "SOLID"},
              {8, "0"},
              {62, "1"},
              {10, "700"},
              {20, "100"},
              {11, "740"},
              {21, "100"},
              {12, "700"},
              {22, "140"},
              {13, "740"},
              {23, "140"}})
        .Add({{0, "LWPOLYLINE"},
              {8, "0"},
              {62, "5"},
              {90, "3"},
              {70, "1"},
              {10, "0"},
              {20, "1000"},
              {10, "100"},
              {20, "1000"},
              {10, "100"},
              {20, "1100"}})
        .Add({{0, "POLYLINE"}, {8, "0"},     {62, "1"},     {66, "1"},     {70, "0"},     {0, "VERTEX"},
              {8, "0"},        {10, "200"},  {20, "1000"},  {70, "0"},     {0, "VERTEX"}, {8, "0"},
              {10, "260"},     {20, "1060"}, {70, "16"},    {0, "VERTEX"}, {8, "0"},      {10, "300"},
              {20, "1000"},    {70, "0"},    {0, "SEQEND"}, {8, "0"}})
        .Insert("MARK", 500, 200, 2.0, 90.0)
        .Add({{0, "DIMENSION"}, {8, "0"}, {2, "*D1"}, {10, "0"}, {20, "0"}, {30, "0"}, {70, "0"}})
        .Line(0, 0, 10, 10, "Hidden")
        .Line(0, 0, 10, 10, "Frozen")
        .EndSection()
        .Eof();
    return d;
}

TEST_F(DrawingTest, ReadsEveryEntityTypeWithItsLayerBlockAndExtent) {
    const CDrawing drawing = Load(EveryEntity());
    std::vector<DxfEntityType> types;
    for (const DxfEntity& e : drawing.entities) types.push_back(e.type);
    using T = DxfEntityType;
    EXPECT_EQ(types, (std::vector<T>{T::Line, T::Point, T::Circle, T::Arc, T::Text, T::Solid, T::Polyline,
                                     T::Polyline, T::Insert, T::Dimension, T::Line, T::Line}));
    const DxfLayer& red = drawing.layers[static_cast<std::size_t>(drawing.FindLayer("red"))];
    EXPECT_EQ(red.colour, 1);
    EXPECT_EQ(red.weight, 70);
    EXPECT_TRUE(drawing.layers[static_cast<std::size_t>(drawing.FindLayer("Hidden"))].Off());
    EXPECT_TRUE(drawing.layers[static_cast<std::size_t>(drawing.FindLayer("Frozen"))].Off());
    EXPECT_EQ(drawing.linetypes[static_cast<std::size_t>(drawing.FindLinetype("DASHED"))].pattern,
              (std::vector<double>{20.0, -10.0}));
    // The closed polyline keeps its three vertices; the spline frame point of the other is left out.
    EXPECT_EQ(drawing.entities[6].count, 3u);
    EXPECT_TRUE(drawing.entities[6].closed);
    EXPECT_EQ(drawing.entities[7].count, 2u);
    EXPECT_EQ(drawing.texts[drawing.entities[4].first], "Quay");
    EXPECT_DOUBLE_EQ(drawing.entities[4].angle1, 90.0);
    EXPECT_EQ(drawing.entities[9].block, drawing.FindBlock("*D1"));
    // The extent reaches the inserted block (500 + (0 .. 40) turned by 90°, scaled 2) and the text.
    EXPECT_EQ(drawing.Extent().min, (PlanPoint{0, 0}));
    EXPECT_EQ(drawing.Extent().max, (PlanPoint{740, 1100}));
}

TEST_F(DrawingTest, PaintsEveryEntityWhereTheMappingPutsIt) {
    const CDrawing drawing = Load(EveryEntity());
    Chart chart;
    // Plan (e, n) is pixel (e / 2 + 200, 600 − n / 2).
    const std::vector<std::string> golden = {
        "line pen=solid,3,#ff0000 (200,600) (300,400)",  // 0.70 mm is 3 pixels
        "line pen=solid,1,#00ff00 (250,550) (250,550)",
        "ellipse pen=solid,1,#00ffff brush=hollow [375,375 426,426]",  // centre (400, 400), 25 px
        // A quarter circle of 20 px about (500, 400), counter-clockwise from east: up the screen.
        "polyline pen=solid,1,#ffff00 (520,400) (520,396) (518,392) (517,389) (514,386) (511,383) (508,382) "
        "(504,380) (500,380)",
        "text font=\"Times New Roman\",8,400,90.0,baseline-left #ff00ff (200,200) \"Quay\"",
        "polygon pen=solid,1,#ff0000 brush=#ff0000 (550,550) (570,550) (570,530) (550,530)",
        "polyline pen=solid,1,#0000ff (200,100) (250,100) (250,50) (200,100)",
        "line pen=solid,1,#ff0000 (300,100) (350,100)",
        "line pen=solid,1,#ffffff (450,500) (450,480)",  // the block, turned and scaled
        "line pen=solid,1,#ffffff (200,500) (220,500)",  // the dimension's block
    };
    EXPECT_EQ(chart.Paint(drawing), golden);
}

TEST_F(DrawingTest, ColourComesFromTheIndexOrTheLayerAndAvoidsTheGround) {
    DxfText d;
    d.Section("TABLES").Layer("Blue", 5).Layer("White", 7).EndSection();
    d.Section("ENTITIES")
        .Line(0, 0, 100, 0, "Blue")                  // by layer: blue
        .Line(0, 0, 100, 0, "Blue", {{62, "1"}})     // its own index: red
        .Line(0, 0, 100, 0, "Blue", {{62, "0"}})     // by block: the layer's
        .Line(0, 0, 100, 0, "White", {{62, "256"}})  // by layer: white, the ground here
        .Line(0, 0, 100, 0, "Blue", {{62, "3"}})     // green
        .EndSection()
        .Eof();
    const CDrawing drawing = Load(d);
    Chart chart;
    chart.scene.colours[ViewColor::Background] = platform::Rgb(255, 255, 255);
    std::vector<platform::ColourRef> colours;
    for (const DxfEntity& e : drawing.entities)
        colours.push_back(DrawingColour(drawing, e, chart.scene.colours[ViewColor::Background]));
    EXPECT_EQ(colours, (std::vector<platform::ColourRef>{platform::Rgb(0, 0, 255), platform::Rgb(255, 0, 0),
                                                         platform::Rgb(0, 0, 255), platform::Rgb(0, 0, 0),
                                                         platform::Rgb(0, 255, 0)}));
    // Against a green ground the green line turns magenta.
    EXPECT_EQ(DrawingColour(drawing, drawing.entities[4], platform::Rgb(0, 255, 0)),
              platform::Rgb(255, 0, 255));
    // An index beyond the palette without a layer is index 0: white.
    DxfEntity stray = drawing.entities[0];
    stray.layer = -1;
    stray.colour = 256;
    EXPECT_EQ(DrawingColour(drawing, stray, kGround), platform::Rgb(255, 255, 255));
}

TEST_F(DrawingTest, LinetypesDashInsideTheWindowOrDrawSolid) {
    DxfText d;
    d.Section("TABLES")
        .Linetype("DASHED", {20.0, -10.0})  // 10 and 5 pixels at 2 m per pixel
        .Linetype("DOTS", {0.0, -8.0})      // a dot every 4 pixels
        .Linetype("EMPTY", {})              // no pattern
        .Linetype("FINE", {0.4, -0.4})      // 0.4 pixels a repeat
        .EndSection();
    d.Section("ENTITIES")
        .Line(0, 0, 70, 0, "0", {{6, "DASHED"}})
        .Line(0, 100, 32, 100, "0", {{6, "DOTS"}})
        .Line(0, 200, 1000, 200, "0", {{6, "EMPTY"}})
        .Line(0, 300, 1000, 300, "0", {{6, "FINE"}})
        // Far beyond the window on both sides: only the part inside is dashed.
        .Line(-1e7, 400, 1e7, 400, "0", {{6, "DASHED"}})
        .EndSection()
        .Eof();
    const CDrawing drawing = Load(d);
    Chart chart;
    const std::vector<std::string> painted = chart.Paint(drawing);
    // 70 m: dashes of 10 px at 0, 15 and 30 pixels from the start (200, 600).
    EXPECT_EQ(painted[0], "line pen=solid,1,#ffffff (200,600) (210,600)");
    EXPECT_EQ(painted[1], "line pen=solid,1,#ffffff (215,600) (225,600)");
    EXPECT_EQ(painted[2], "line pen=solid,1,#ffffff (230,600) (235,600)");  // cut at the line's end
    EXPECT_EQ(painted[3], "line pen=solid,1,#ffffff (200,550) (200,550)");  // the dots
    EXPECT_EQ(painted[6], "line pen=solid,1,#ffffff (212,550) (212,550)");
    // No pattern, and a pattern finer than a pixel: solid.
    EXPECT_EQ(painted[7], "line pen=solid,1,#ffffff (200,500) (700,500)");
    EXPECT_EQ(painted[8], "line pen=solid,1,#ffffff (200,450) (700,450)");
    // The endless line: only dashes within the window and its margin, about 850 / 15 of them.
    const auto far = std::count_if(painted.begin() + 9, painted.end(),
                                   [](const std::string& p) { return p.find("(", 0) != std::string::npos; });
    EXPECT_GT(far, 50);
    EXPECT_LT(far, 70);
    for (std::size_t i = 9; i < chart.primitives.size(); ++i)
        for (const PixelPoint& p : chart.primitives[i].points) EXPECT_TRUE(p.x >= -24 && p.x <= 824) << p.x;

    // A pattern that would need more than 10,000 dashes in the window draws solid.
    DxfText many;
    many.Section("TABLES").Linetype("MANY", {4.0, -2.0}).EndSection().Section("ENTITIES");
    for (int i = 0; i < 60; ++i) many.Line(-400, i * 20.0, 1200, i * 20.0, "0", {{6, "MANY"}});
    many.EndSection().Eof();
    const CDrawing dense = Load(many);
    chart.Paint(dense);
    // 800 px / 3 px ≈ 267 dashes a line: the first 37 lines dash, the other 23 draw solid.
    const auto solid =
        std::count_if(chart.primitives.begin(), chart.primitives.end(), [](const CanvasPrimitive& p) {
            return p.points.size() == 2 && p.points[1].x - p.points[0].x >= 700;
        });
    EXPECT_EQ(solid, 23);
    EXPECT_LE(chart.Count(PrimitiveKind::Line), static_cast<std::size_t>(kMaxDashesInWindow));
}

TEST_F(DrawingTest, InsertsStopAtSixteenLevelsAndNeverFollowALoop) {
    // B0 inserts B1, … B19 inserts B20; each draws one line.
    DxfText d;
    d.Section("BLOCKS");
    for (int i = 0; i <= 20; ++i) {
        d.Block("B" + std::to_string(i)).Line(0, i * 10.0, 50, i * 10.0);
        if (i < 20)
            d.Insert("B" + std::to_string(i + 1), 0, 0);
        d.EndBlock();
    }
    // SELF inserts itself; PING and PONG insert each other.
    d.Block("SELF").Line(0, 500, 50, 500).Insert("SELF", 1, 1).EndBlock();
    d.Block("PING").Line(0, 600, 50, 600).Insert("PONG", 0, 0).EndBlock();
    d.Block("PONG").Line(0, 700, 50, 700).Insert("PING", 0, 0).EndBlock();
    d.EndSection()
        .Section("ENTITIES")
        .Insert("B0", 0, 0)
        .Insert("SELF", 0, 0)
        .Insert("PING", 0, 0)
        .Insert("MISSING", 0, 0)
        .EndSection()
        .Eof();
    const CDrawing drawing = Load(d);
    Chart chart;
    chart.Paint(drawing);
    EXPECT_EQ(chart.Count(PrimitiveKind::Line), static_cast<std::size_t>(kMaxInsertDepth) + 1 + 2);
}

TEST_F(DrawingTest, InsertArraysOfArraysEndWithinTheBudget) {
    // Ten levels, each inserting the next in a 100 × 100 array: far more than any walk takes.
    DxfText d;
    d.Section("BLOCKS");
    for (int i = 0; i < 10; ++i) {
        d.Block("A" + std::to_string(i)).Line(0, 0, 1, 1);
        if (i < 9)
            d.Insert("A" + std::to_string(i + 1), 0, 0, 1.0, 0.0,
                     {{70, "100"}, {71, "100"}, {44, "1000000"}, {45, "1000000"}});
        d.EndBlock();
    }
    d.EndSection().Section("ENTITIES").Insert("A0", 0, 0).EndSection().Eof();
    const CDrawing drawing = Load(d);
    Chart chart;
    chart.Paint(drawing);
    EXPECT_GT(chart.Count(PrimitiveKind::Line), 0u);
    // The walk never saw all the insert draws: its box takes in everything, so it is never culled.
    ASSERT_EQ(drawing.EntityBoxes().size(), 1u);
    EXPECT_TRUE(std::isinf(drawing.EntityBoxes()[0].max.easting));
}

// A field of entities well beyond the window on every side: lines (some dashed), circles, arcs, long
// texts, polylines and inserts turned, scaled and in arrays.
DxfText Field() {
    DxfText d;
    d.Section("TABLES").Linetype("DASHED", {20.0, -10.0}).EndSection();
    d.Section("BLOCKS").Block("MARK", 5, 5).Line(5, 5, 45, 5).Line(5, 5, 5, 65).EndBlock().EndSection();
    d.Section("ENTITIES");
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(-2500.0, 3500.0), step(-300.0, 300.0), size(1.0, 200.0);
    for (int i = 0; i < 400; ++i) {
        const double x = at(random), y = at(random);
        const std::string n = std::to_string(i);
        switch (i % 6) {
            case 0:
                if (i % 12 == 0)
                    d.Line(x, y, x + step(random), y + step(random), "0", {{6, "DASHED"}});
                else
                    d.Line(x, y, x + step(random), y + step(random));
                break;
            case 1:
                d.Add({{0, "CIRCLE"},
                       {8, "0"},
                       {10, std::to_string(x)},
                       {20, std::to_string(y)},
                       {40, std::to_string(size(random))}});
                break;
            case 2:
                d.Add({{0, "ARC"},
                       {8, "0"},
                       {10, std::to_string(x)},
                       {20, std::to_string(y)},
                       {40, std::to_string(size(random))},
                       {50, "30"},
                       {51, "300"}});
                break;
            case 3:
                d.Add({{0, "TEXT"},
                       {8, "0"},
                       {10, std::to_string(x)},
                       {20, std::to_string(y)},
                       {40, std::to_string(size(random) / 10.0)},
                       {50, n},
                       {1, "Sounding " + n + " of the chart"}});
                break;
            case 4:
                d.Add({{0, "LWPOLYLINE"},
                       {8, "0"},
                       {90, "3"},
                       {70, "0"},
                       {10, std::to_string(x)},
                       {20, std::to_string(y)},
                       {10, std::to_string(x + step(random))},
                       {20, std::to_string(y + step(random))},
                       {10, std::to_string(x + step(random))},
                       {20, std::to_string(y + step(random))}});
                break;
            default:
                d.Insert("MARK", x, y, 1.0 + size(random) / 50.0, 7.0 * i,
                         {{70, "3"}, {71, "2"}, {44, "120"}, {45, "-90"}});
                break;
        }
    }
    d.EndSection().Eof();
    return d;
}

TEST_F(DrawingTest, EntitiesOutsideTheWindowArePassedOverWithoutChangingWhatIsDrawn) {
    const CDrawing drawing = Load(Field());
    ASSERT_EQ(drawing.EntityBoxes().size(), drawing.entities.size());
    // The same drawing with its boxes out of date is walked whole, every entity tested on the screen.
    CDrawing whole = drawing;
    DxfEntity nothing;
    nothing.type = DxfEntityType::Point;
    nothing.a = {NAN, NAN};
    whole.entities.push_back(nothing);
    ASSERT_TRUE(whole.EntityBoxes().empty());
    struct View {
        double rotation;
        double zoom;  // > 1 shows more
        PixelPoint from, to;
    };
    for (const View& view : {View{0.0, 1.0, {0, 0}, {0, 0}}, View{30.0, 0.5, {400, 300}, {100, 50}},
                             View{90.0, 0.25, {400, 300}, {700, 500}}, View{200.0, 2.0, {0, 0}, {300, -200}},
                             View{315.0, 0.3, {400, 300}, {-300, 400}}}) {
        Chart chart(view.rotation);
        chart.state.geometry.ZoomAboutCentre(view.zoom);
        chart.state.geometry.MoveChart(view.from, view.to);
        const std::vector<std::string> culled = chart.Paint(drawing);
        EXPECT_FALSE(culled.empty()) << view.rotation;
        EXPECT_EQ(culled, chart.Paint(whole)) << view.rotation;
    }
}

TEST_F(DrawingTest, TextsWhollyOutsideTheWindowAreNotDrawn) {
    // Texts of 16 pixels and 20 characters (320 pixels long); the window ends at y = 600 (with the
    // margin for wide pens, 624).
    DxfText d;
    d.Section("ENTITIES");
    // Anchored at pixel (300, 724) below the window: along the baseline, and turned away, it stays
    // below; turned up a quarter it reaches in.
    for (const auto& [name, x, y, angle] : {std::tuple{"below, along the bottom", 200.0, -248.0, 0.0},
                                            std::tuple{"below, pointing down..", 200.0, -248.0, 270.0},
                                            std::tuple{"below, pointing up....", 200.0, -248.0, 90.0},
                                            // Anchored left of the window at pixel (-200, 300): it runs in.
                                            std::tuple{"left, running in......", -800.0, 600.0, 0.0}})
        d.Add({{0, "TEXT"},
               {8, "0"},
               {10, std::to_string(x)},
               {20, std::to_string(y)},
               {40, "4"},
               {50, std::to_string(angle)},
               {1, std::string(name).substr(0, 20)}});
    d.EndSection().Eof();
    const CDrawing drawing = Load(d);
    Chart chart;
    chart.Paint(drawing);
    std::vector<std::string> drawn;
    for (const CanvasPrimitive& p : chart.primitives)
        if (p.kind == PrimitiveKind::Text)
            drawn.push_back(p.text);
    EXPECT_EQ(drawn, (std::vector<std::string>{"below, pointing up..", "left, running in...."}));
}

TEST_F(DrawingTest, EntityBoxesHoldAllAnEntityDraws) {
    DxfText d;
    d.Section("BLOCKS").Block("MARK", 10, 10).Line(10, 10, 30, 10).EndBlock().EndSection();
    d.Section("ENTITIES")
        .Line(0, 0, 200, 400)
        // Three columns 100 apart, two rows 50 apart, turned a quarter: the copies reach y = 220.
        .Insert("MARK", 500, 200, 1.0, 90.0, {{70, "3"}, {71, "2"}, {44, "100"}, {45, "50"}})
        .Add({{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "800"}, {40, "2"}, {1, "Quay"}})
        .Insert("MISSING", 0, 0)
        .EndSection()
        .Eof();
    const CDrawing drawing = Load(d);
    const std::span<const DrawingBox> boxes = drawing.EntityBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].min, (PlanPoint{0, 0}));
    EXPECT_EQ(boxes[0].max, (PlanPoint{200, 400}));
    EXPECT_NEAR(boxes[1].min.easting, 450.0, 1e-9);
    EXPECT_NEAR(boxes[1].max.easting, 500.0, 1e-9);
    EXPECT_NEAR(boxes[1].min.northing, 200.0, 1e-9);
    EXPECT_NEAR(boxes[1].max.northing, 420.0, 1e-9);
    // Four characters of height 2 reach 4 × 2 × kTextReachPerHeight either way.
    const double reach = 8.0 * kTextReachPerHeight;
    EXPECT_EQ(boxes[2].min, (PlanPoint{-reach, 800 - reach}));
    EXPECT_EQ(boxes[2].max, (PlanPoint{reach, 800 + reach}));
    // An insert of a block that was never defined draws nothing.
    EXPECT_TRUE(boxes[3].empty);
}

TEST_F(DrawingTest, UnreadableFilesAreRefusedWithTheMessage) {
    for (const std::string& text :
         {std::string(), std::string("not a drawing\n"), std::string("\x89PNG\r\n\x1a\n")}) {
        std::ofstream(path_, std::ios::binary) << text;
        const platform::FileResult<CDrawing> drawing = CDrawing::Load(path_);
        ASSERT_FALSE(drawing);
        EXPECT_EQ(drawing.Status().Messages().front().text.english, "Error while loading dxf file!");
        EXPECT_EQ(drawing.Status().Messages().front().text.chinese, "Error while loading dxf file!");
    }
    EXPECT_FALSE(CDrawing::Load(folder_.Path() / "missing.dxf"));
    EXPECT_FALSE(CDrawing::Load(folder_.Path()));
}

// Damaged copies of a drawing (bytes changed, cut, lines dropped or doubled) load or fail, and what
// loads paints, without a fault.
TEST_F(DrawingTest, DamagedDrawingsNeverBreakLoadingOrPainting) {
    const std::string good = EveryEntity().Text();
    std::mt19937 random(16);
    const std::vector<std::string> values = {"-1",          "1e308", "-1e308", "nan",   "inf", "2147483648",
                                             "99999999999", "",      "-32768", "65536", "0",   "\xff\xfe"};
    Chart chart;
    for (int round = 0; round < 300; ++round) {
        std::string text = good;
        const int changes = 1 + static_cast<int>(random() % 6);
        for (int c = 0; c < changes; ++c) {
            const std::size_t at = random() % text.size();
            switch (random() % 4) {
                case 0:
                    text[at] = static_cast<char>(random() % 256);
                    break;
                case 1:
                    text.resize(at);
                    break;
                case 2: {
                    // A value line replaced by a hostile number.
                    const std::size_t start = text.rfind('\n', at);
                    const std::size_t end = text.find('\n', at);
                    if (start != std::string::npos && end != std::string::npos)
                        text.replace(start + 1, end - start - 1, values[random() % values.size()]);
                    break;
                }
                default:
                    text.insert(at, text.substr(at, std::min<std::size_t>(40, text.size() - at)));
                    break;
            }
            if (text.empty())
                break;
        }
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
        const platform::FileResult<CDrawing> drawing = CDrawing::Load(path_);
        if (drawing) {
            chart.Paint(*drawing);
        } else {
            ASSERT_FALSE(drawing.Status().Messages().empty());
        }
    }
}

}  // namespace
