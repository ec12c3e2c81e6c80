#pragma once
// The axes of the sound velocity graph: velocity across, depth downward. Each axis covers the
// extent of the profile rounded out to round steps (RoundAxis); a narrow extent is used as it is with
// one interval. Without a profile the graph shows 1450 to 1550 m/s and 1 to 60 m, rounded the same way.

#include <string>
#include <vector>

#include "marivane/acquisition/AxisScale.h"
#include "marivane/acquisition/SvpFile.h"

namespace marivane {

// An axis the graph can draw: its end always lies above its start, so that every value has a place.
using GraphAxis = AxisScale;

// RoundAxis over [low, high], made drawable: a span of 0 (a constant profile) is widened to 1,
// centred on the value; a start that the rounding put above `low` (negative values) moves down one
// step; values that are not finite, or whose span is not, give the axis 0 to 1.
GraphAxis RoundGraphAxis(double low, double high);

// Where `value` lies along `axis`: 0 at its start, 1 at its end.
double AxisFraction(const GraphAxis& axis, double value);

// The labels of the axis's ticks from start to end, "%.1f".
std::vector<std::string> AxisLabels(const GraphAxis& axis);

struct SvpGraphAxes {
    GraphAxis velocity;  // horizontal, m/s
    GraphAxis depth;     // vertical, downward, m
    friend bool operator==(const SvpGraphAxes&, const SvpGraphAxes&) = default;
};

inline constexpr double kGraphDefaultVelocityLow = 1450.0, kGraphDefaultVelocityHigh = 1550.0;
inline constexpr double kGraphDefaultDepthLow = 1.0, kGraphDefaultDepthHigh = 60.0;

// The axes for a profile: rounded from its extent, or from the default extent when it has no point.
SvpGraphAxes GraphAxesFor(const std::vector<SvpPoint>& points);

}  // namespace marivane
