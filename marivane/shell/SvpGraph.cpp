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
    if (low > high)
        std::swap(low, high);
    const double span = high - low;
    if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(span))
        return {};
    if (span <= 0.0)
        return {low - 0.5, high + 0.5, 1.0, 1};
    if (span <= 1.0)
        return {low, high, span, 1};

    const double step0 = span / 5.0;
    const double e = std::trunc(std::log10(step0));
    const double power = std::pow(10.0, e);
    const double f = step0 / power;
    const double step = power * (f <= 1.5 ? 1.0 : f <= 3.5 ? 2.0 : f <= 7.5 ? 5.0 : 10.0);
    // Rounded outward (floor rather than truncation, so a negative start still lies below the lowest
    // value).
    const double start = std::floor(low / step) * step;
    const double end = std::ceil(high / step) * step;
    const int intervals = static_cast<int>(std::lround((end - start) / step));
    if (!(end > start) || intervals < 1 || intervals > kMaxIntervals)
        return {low, high, span, 1};
    return {start, end, step, intervals};
}

double AxisFraction(const GraphAxis& axis, double value) {
    return (value - axis.start) / (axis.end - axis.start);
}

std::vector<std::string> AxisLabels(const GraphAxis& axis) {
    std::vector<std::string> labels;
    for (int i = 0; i <= axis.intervals; ++i) {
        const double value = i == axis.intervals ? axis.end : axis.start + axis.step * i;
        labels.push_back(platform::FormatDouble("%.1f", value));
    }
    return labels;
}

SvpGraphAxes GraphAxesFor(const std::vector<SvpPoint>& points) {
    if (points.empty())
        return {{kGraphDefaultVelocityLow, kGraphDefaultVelocityHigh, 20.0, 5},
                {kGraphDefaultDepthLow, kGraphDefaultDepthHigh,
                 (kGraphDefaultDepthHigh - kGraphDefaultDepthLow) / 5.0, 5}};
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
