#pragma once
// The axes of the sound velocity graph: velocity across, depth downward. Each axis covers the
// extent of the profile rounded out to a round step (1, 2 or 5 times a power of ten, about five
// intervals); a narrow extent is used as it is with one interval. Without a profile the graph shows
// 1450 to 1550 m/s and 1 to 60 m.

#include <string>
#include <vector>

#include "marivane/acquisition/SvpFile.h"

namespace marivane {

struct GraphAxis {
    double start = 0.0;
    double end = 1.0;  // always above start, so a value's place along the axis is defined
    double step = 1.0;
    int intervals = 1;
    friend bool operator==(const GraphAxis&, const GraphAxis&) = default;
};

// The axis over [low, high]. A span of 1 or less is used as it is with one interval; a span of 0
// (a constant profile) is widened to 1, centred on the value. Values that are not finite, or whose
// span is not, give the axis 0 to 1.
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

// The axes for a profile: rounded from its extent, or the defaults (as they are, five intervals each)
// when it has no point.
SvpGraphAxes GraphAxesFor(const std::vector<SvpPoint>& points);

}  // namespace marivane
