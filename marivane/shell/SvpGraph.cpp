/*
 * Turns a sound velocity profile into the graph's two drawable axes. GraphAxesFor finds the depth
 * and velocity extent of the points, or uses the default extent when there are none, and gives
 * each pair to RoundGraphAxis. RoundGraphAxis wraps RoundAxis with guards for reversed, non-finite
 * and zero-width input and for unusable results. AxisFraction and AxisLabels then read the
 * resulting start, end, step and interval count to place values and label ticks.
 */
#include "marivane/shell/SvpGraph.h"

#include <algorithm>
#include <cmath>

#include "platform/NumberText.h"

namespace marivane {

namespace {

// More would only be the result of rounding trouble with huge values.
constexpr int kMaxIntervals = 20;

}  // namespace

GraphAxis RoundGraphAxis(double low, double high) {
    // Swapping first means reversed bounds give the same axis as ordered ones.
    if (low > high)
        std::swap(low, high);
    const double span = high - low;
    // The span is checked too: two finite bounds far apart can still give an infinite difference.
    if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(span))
        return {0.0, 1.0, 1.0, 1};
    // A constant profile, e.g. 1500 to 1500, becomes 1499.5 to 1500.5 with one interval of 1.
    if (span <= 0.0)
        return {low - 0.5, high + 0.5, 1.0, 1};
    GraphAxis axis = RoundAxis(low, high);
    // Moving down one step brings `low` back onto the axis, e.g. start -4, step 2 and low -5 give
    // start -6 and one more interval.
    if (axis.intervals > 1 && axis.start > low) {
        axis.start -= axis.step;
        ++axis.intervals;
    }
    // Any result that is empty, inverted or outside 1 to kMaxIntervals intervals falls back to the
    // raw extent as one interval.
    if (!(axis.end > axis.start) || axis.intervals < 1 || axis.intervals > kMaxIntervals)
        return {low, high, span, 1};
    return axis;
}

double AxisFraction(const GraphAxis& axis, double value) {
    // Not clamped: values outside the axis give fractions below 0 or above 1.
    return (value - axis.start) / (axis.end - axis.start);
}

std::vector<std::string> AxisLabels(const GraphAxis& axis) {
    std::vector<std::string> labels;
    for (int i = 0; i <= axis.intervals; ++i) {
        // The last tick takes axis.end itself, so rounding in start plus step times intervals
        // cannot change its label.
        const double value = i == axis.intervals ? axis.end : axis.start + axis.step * i;
        labels.push_back(platform::FormatDouble("%.1f", value));
    }
    return labels;
}

SvpGraphAxes GraphAxesFor(const std::vector<SvpPoint>& points) {
    if (points.empty())
        return {RoundGraphAxis(kGraphDefaultVelocityLow, kGraphDefaultVelocityHigh),
                RoundGraphAxis(kGraphDefaultDepthLow, kGraphDefaultDepthHigh)};
    // Both extremes start from the first point, so no sentinel value is needed.
    double minDepth = points.front().depth, maxDepth = minDepth;
    double minVelocity = points.front().velocity, maxVelocity = minVelocity;
    for (const SvpPoint& p : points) {
        minDepth = std::min(minDepth, p.depth);
        maxDepth = std::max(maxDepth, p.depth);
        minVelocity = std::min(minVelocity, p.velocity);
        maxVelocity = std::max(maxVelocity, p.velocity);
    }
    return {RoundGraphAxis(minVelocity, maxVelocity), RoundGraphAxis(minDepth, maxDepth)};
}

}  // namespace marivane
