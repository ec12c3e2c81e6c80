// The bottom view's gauge: scale, marks, labels, pointer and distance text.

#include <gtest/gtest.h>

#include <cmath>

#include "marivane/chart/BottomGauge.h"

namespace marivane {
namespace {

// A client of 1000 × 100 pixels: centre 500, ends 15 and 985, gauge line at 70, h = 24.25 pixels
// per metre in the first decade, q = 12.125.
constexpr int kW = 1000;
constexpr int kH = 100;

TEST(BottomGauge, PointerAndTextForEachDecade) {
    struct Case {
        double d;
        bool left;
        std::optional<int> x;  // the pointer's tip
        const char* text;
    };
    const Case cases[] = {
        {5, false, 500 + 121, "5.0"},      // c + 5 h
        {50, true, 500 - 291, "-50.0"},    // c − 24 q
        {10, false, 500 + 242, "10.0"},    // 10 h = 20 q: the decades meet
        {100, false, 500 + 351, "100.0"},  // 29 q, one short mark inside the "100" label
        {200, false, 500 + 375, "200.0"},  // 31 q
        {1000, true, 27, "-1000.0"},       // c − 39 q = 27.125
        {1500, false, std::nullopt, "1500.0"}, {0, false, std::nullopt, "0.0"},
        {0, true, std::nullopt, "0.0"},        {NAN, false, std::nullopt, "nan"},
    };
    for (const Case& c : cases) {
        const BottomGauge g = MakeBottomGauge(kW, kH, c.d, c.left, true);
        EXPECT_EQ(c.text, g.distanceText) << c.d;
        ASSERT_EQ(c.x.has_value(), g.pointer.has_value()) << c.d;
        if (c.x) {
            const auto& p = *g.pointer;
            EXPECT_EQ((PixelPoint{*c.x, 70}), p[0]) << c.d;
            EXPECT_EQ((PixelPoint{*c.x - 9, 40}), p[2]);
            EXPECT_EQ((PixelPoint{*c.x + 9, 58}), p[4]);
        }
    }
}

TEST(BottomGauge, ScaleMarksAndLabels) {
    const BottomGauge g = MakeBottomGauge(kW, kH, 5, false, false);
    EXPECT_EQ(500, g.centre);
    EXPECT_EQ(15, g.left);
    EXPECT_EQ(985, g.right);
    EXPECT_EQ(70, g.line);
    EXPECT_DOUBLE_EQ(24.25, g.h);
    EXPECT_EQ((PixelPoint{15, 70}), g.bars[0].from);
    EXPECT_EQ((PixelPoint{500, 70}), g.bars[0].to);
    EXPECT_EQ(BottomGauge::kLeftBarColour, g.bars[0].colour);
    EXPECT_EQ((PixelPoint{985, 70}), g.bars[1].to);
    EXPECT_EQ(10, g.bars[1].width);

    // 21 + 41 + 40 marks; the outermost long ones stand at the gauge's ends, 40 q out.
    ASSERT_EQ(102u, g.ticks.size());
    int atLeftEnd = 0, atRightEnd = 0;
    for (const GaugeSegment& t : g.ticks) {
        EXPECT_EQ(70, t.from.y);
        EXPECT_EQ(t.from.x, t.to.x);
        EXPECT_TRUE(t.to.y == 50 || t.to.y == 60);
        atLeftEnd += t.from.x == 15 && t.to.y == 50;
        atRightEnd += t.from.x == 985 && t.to.y == 50;
    }
    EXPECT_EQ(1, atLeftEnd);
    EXPECT_EQ(1, atRightEnd);

    const std::vector<std::pair<std::string, PixelPoint>> expected = {
        {"0", {497, 75}},   {"10", {254, 75}},  {"10", {739, 75}},   {"100", {126, 75}},
        {"100", {853, 75}}, {"1000", {15, 75}}, {"1000", {965, 75}},
    };
    ASSERT_EQ(expected.size(), g.labels.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].first, g.labels[i].text);
        EXPECT_EQ(expected[i].second, g.labels[i].topLeft) << i;
    }
    EXPECT_EQ(40, g.fontHeight);
    EXPECT_EQ("宋体", g.fontFace);
    EXPECT_EQ("Times New Roman", MakeBottomGauge(kW, kH, 5, false, true).fontFace);
}

}  // namespace
}  // namespace marivane
