// The sums of the chart's layers: grid spacing, legend labels, the direction arrows and their
// placement, the line labels.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "marivane/chart/ChartLayerMaths.h"

namespace marivane {
namespace {

// Each case gives the easting and northing extents and the spacing expected. As the case comments
// show, each extent's quarter is rounded down to a nice value and the larger of the two wins: 1000
// → 250 → 200 beats 600 → 150 → 100, so the grid spacing is 200.
TEST(GridSpacing, TheLargerNiceQuarterOfTheTwoExtents) {
    struct Case {
        double easting, northing, spacing;
    };
    const Case cases[] = {
        {1000, 600, 200},   // 250 → 200 beats 150 → 100
        {1600, 1200, 400},  // 400 → 400, 300 → 300
        {39.9, 3, 9},       // 9.975 → 9
        {3, 3, 0.7},        // 0.75 → 0.7
        {0.04, 0.01, 0.01}, {4e7, 1, 1e7},
    };
    for (const Case& c : cases) {
        const auto spacing = GridSpacing(c.easting, c.northing);
        ASSERT_TRUE(spacing.has_value()) << c.easting;
        // The tolerance is relative to the expected spacing, so cases from 0.01 up to 1e7 are all
        // held to the same nine significant digits.
        EXPECT_NEAR(*spacing, c.spacing, c.spacing * 1e-9) << c.easting << " x " << c.northing;
    }
}

// Each bad value (zero, negative, NaN, infinite) is tried once as the easting and once as the
// northing, so either extent alone must be enough to refuse a grid.
TEST(GridSpacing, NoGridForAnExtentThatIsZeroOrNotFinite) {
    for (double bad : {0.0, -5.0, double(NAN), double(INFINITY)})
        for (auto [e, n] : {std::pair{bad, 100.0}, std::pair{100.0, bad}})
            EXPECT_FALSE(GridSpacing(e, n).has_value()) << e << " " << n;
}

TEST(LegendLabels, StepAndPlaceFollowTheDepths) {
    // 0 … 10 m over ten filled cells of 10 px: 21 labels 0.5 m apart, 5 px apart.
    auto labels = LegendLabels(0, 10, 11, 10.0);
    ASSERT_EQ(labels.size(), 21u);
    EXPECT_EQ(labels.front().text, "0.0");
    EXPECT_EQ(labels.back().text, "10.0");
    // Ten cells of 10 px cover the 10 m range, giving 10 px per metre. Label 3 is at 3 × 0.5 = 1.5
    // m, so it sits at 15 px, and the last label at 10 m sits at 100 px.
    EXPECT_EQ(labels[3].y, 15);
    EXPECT_EQ(labels.back().y, 100);

    // 0 … 50 m: a step of 2.5 m keeps it at 20 steps.
    labels = LegendLabels(0, 50, 11, 10.0);
    ASSERT_EQ(labels.size(), 21u);
    EXPECT_EQ(labels[1].text, "2.5");

    // From a minimum that is not a whole metre the first label (1.0) sits half a metre down, not at
    // the top, and no label goes past the maximum.
    labels = LegendLabels(0.5, 10.5, 11, 10.0);
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front().text, "1.0");
    // At 10 px per metre, the label for 1.0 lies 0.5 m below the 0.5 m minimum, which puts it at 5
    // px.
    EXPECT_EQ(labels.front().y, 5);
    EXPECT_EQ(labels.back().text, "10.5");
    EXPECT_EQ(labels.back().y, 100);
}

// Each case is a range that yields exactly one label, at y 0, reading the minimum: equal ends,
// reversed ends, a NaN maximum, a legend of a single colour, and the short span from 0.2 to 0.7.
TEST(LegendLabels, DegenerateRangesGiveOneLabelAtTheTop) {
    struct Case {
        double min, max;
        int colours;
        std::string text;
    };
    const Case cases[] = {
        {12, 12, 10, "12.0"}, {5, 3, 10, "5.0"},     {0, NAN, 10, "0.0"},
        {0, 10, 1, "0.0"},    {0.2, 0.7, 10, "0.2"},
    };
    for (const Case& c : cases) {
        const auto labels = LegendLabels(c.min, c.max, c.colours, 10.0);
        ASSERT_EQ(labels.size(), 1u) << c.min << " " << c.max;
        EXPECT_EQ(labels[0].text, c.text);
        EXPECT_EQ(labels[0].y, 0);
    }
    // Only the count is bounded here. A range of 1e15 m with 50 px cells must still stop at 21
    // labels or fewer.
    EXPECT_LE(LegendLabels(0, 1e15, 10, 50.0).size(), 21u);  // a huge range ends at once
}

TEST(DirectionArrows, TheTipPointsTheWayTheLineIsRun) {
    struct Case {
        const char* name;
        PixelPoint first, last;
        bool firstToLast;
        PixelPoint tipOffset;  // the first corner from the anchor
    };
    const Case cases[] = {
        {"east, run first to last", {100, 300}, {700, 300}, true, {20, 0}},
        {"east, run last to first", {100, 300}, {700, 300}, false, {-20, 0}},
        {"up the screen, first to last", {300, 500}, {300, 100}, true, {0, -20}},
        {"up the screen, last to first", {300, 500}, {300, 100}, false, {0, 20}},
    };
    for (const Case& c : cases) {
        const PixelPoint anchor{400, 300};
        // The first corner of the outline is the tip, 20 px from the anchor along ArrowAngle.
        // Swapping firstToLast turns it by half a turn, and screen y grows downward, so "up the
        // screen" means y − 20.
        const auto outline = ArrowOutline(anchor, ArrowAngle(c.first, c.last, c.firstToLast));
        EXPECT_NEAR(outline[0].x - anchor.x, c.tipOffset.x, 1) << c.name;
        EXPECT_NEAR(outline[0].y - anchor.y, c.tipOffset.y, 1) << c.name;
    }
}

// The cases show that no arrows are drawn under 100 px, one in the middle at 100 px, two at the
// thirds at 600 px, and three at the quarters at 900 px. Lengths are measured on the part clipped
// to the client rectangle. A line lying on the left edge (x 0) or on the bottom edge (y 600)
// counts as outside. In the half-outside case the visible part runs from 0 to 200, so its one
// arrow sits at 100.
TEST(DirectionArrows, PlacedOnTheVisiblePartByItsLength) {
    const ClientRect client{0, 0, 1000, 600};
    struct Case {
        const char* name;
        PixelPoint first, last;
        std::vector<PixelPoint> anchors;
    };
    const Case cases[] = {
        {"50 px: none", {100, 100}, {150, 100}, {}},
        {"100 px: the middle", {100, 100}, {200, 100}, {{150, 100}}},
        {"600 px: thirds", {100, 100}, {700, 100}, {{300, 100}, {500, 100}}},
        {"900 px: quarters", {50, 100}, {950, 100}, {{275, 100}, {500, 100}, {725, 100}}},
        {"half outside: on the visible part", {-1000, 100}, {200, 100}, {{100, 100}}},
        {"wholly outside", {-900, 100}, {-100, 100}, {}},
        {"along the left edge", {0, 100}, {0, 500}, {}},
        {"along the bottom edge", {100, 600}, {900, 600}, {}},
        {"ends on one pixel", {300, 300}, {300, 300}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ArrowAnchors(c.first, c.last, client), c.anchors) << c.name;
}

TEST(LineLabelNumber, ReadLikeAtoi) {
    // Leading letters give 0, trailing junk is ignored, leading blanks and a sign are accepted, an
    // empty string gives 0, and values out of range clamp to INT_MAX or INT_MIN.
    const std::pair<const char*, int> cases[] = {
        {"L12", 0},
        {"12a", 12},
        {"  -7x", -7},
        {"+3", 3},
        {"", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto& [name, number] : cases) EXPECT_EQ(LineLabelNumber(name), number) << name;
}

}  // namespace
}  // namespace marivane
