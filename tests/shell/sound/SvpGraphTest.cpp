// The axes of the sound velocity graph: rounded from a profile's extent, the default axes without a
// profile, and a drawable axis (end above start) for constant, negative and extreme profiles.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "marivane/shell/SvpGraph.h"

namespace {

using marivane::GraphAxis;
using marivane::SvpPoint;

TEST(SvpGraph, AxesOfAProfileAreRoundedFromItsExtent) {
    const marivane::SvpGraphAxes axes =
        marivane::GraphAxesFor({{0, 1490}, {5, 1495}, {10, 1500}, {37, 1510.5}});
    EXPECT_EQ(axes.velocity, (GraphAxis{1490, 1515, 5, 5}));  // a fifth of 20.5 m/s rounds to 5
    EXPECT_EQ(axes.depth, (GraphAxis{0, 40, 5, 8}));
    EXPECT_EQ(
        marivane::AxisLabels(axes.depth),
        (std::vector<std::string>{"0.0", "5.0", "10.0", "15.0", "20.0", "25.0", "30.0", "35.0", "40.0"}));
}

TEST(SvpGraph, WithoutAProfileTheDefaultAxesShow) {
    // 1450 to 1550 m/s and 1 to 60 m, rounded out.
    const marivane::SvpGraphAxes axes = marivane::GraphAxesFor({});
    EXPECT_EQ(axes.velocity, (GraphAxis{1440, 1560, 20, 6}));
    EXPECT_EQ(axes.depth, (GraphAxis{0, 60, 10, 6}));
    EXPECT_EQ(
        marivane::AxisLabels(axes.velocity),
        (std::vector<std::string>{"1440.0", "1460.0", "1480.0", "1500.0", "1520.0", "1540.0", "1560.0"}));
}

TEST(SvpGraph, EveryAxisCanBeDrawn) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        double low, high;
        GraphAxis expected;
    } cases[] = {
        {"constant velocity", 1500, 1500, {1499.5, 1500.5, 1, 1}},
        {"constant depth", 0, 0, {-0.5, 0.5, 1, 1}},
        {"narrow", 5, 5.5, {5, 5.5, 0.5, 1}},
        {"negative start", -7, 20, {-10, 20, 5, 6}},
        {"huge span", -1.7e308, 1.7e308, {0, 1, 1, 1}},
        {"infinite", 0, inf, {0, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GraphAxis axis = marivane::RoundGraphAxis(c.low, c.high);
        EXPECT_EQ(axis, c.expected);
        EXPECT_GT(axis.end, axis.start);
        for (const double v : {c.low, c.high}) {
            const double f = marivane::AxisFraction(axis, v);
            EXPECT_TRUE(std::isfinite(f) || !std::isfinite(v));
            if (std::isfinite(axis.end - axis.start) && axis.start <= v && v <= axis.end) {
                EXPECT_GE(f, 0.0);
                EXPECT_LE(f, 1.0);
            }
        }
    }

    // A constant profile draws a vertical (or horizontal) line in the middle of its axis.
    const marivane::SvpGraphAxes axes = marivane::GraphAxesFor({{0, 1500}, {20, 1500}});
    EXPECT_EQ(marivane::AxisFraction(axes.velocity, 1500), 0.5);
    EXPECT_EQ(axes.depth, (GraphAxis{0, 20, 5, 4}));
    const marivane::SvpGraphAxes point = marivane::GraphAxesFor({{12, 1480}});
    EXPECT_EQ(marivane::AxisFraction(point.depth, 12), 0.5);
    EXPECT_EQ(marivane::AxisLabels(point.depth), (std::vector<std::string>{"11.5", "12.5"}));
}

}  // namespace
