/*
 * Pure arithmetic for the chart layers, with no drawing and no state. The grid spacing builds on
 * NiceGridValue, and the arrow anchors on ClipSegment, which builds on ClipRange. Every function
 * answers with a value, an empty optional or an empty vector rather than failing, so a painter can
 * skip a layer by testing the result.
 */
#include "marivane/chart/ChartLayerMaths.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace marivane {

namespace {

constexpr double kPi = 3.1415926535;
constexpr double kTwoPi = 6.283185307;
constexpr double kTiny = 1e-08;

std::string OneDecimal(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    return buffer;
}

}  // namespace

// Brings d into [1, 10) by powers of ten, then keeps the whole part. Example: extent 3700 gives d
// = 925, divided twice to 9.25 with power 100, so 900; extent 2 gives d = 0.5, multiplied once to
// 5 with power 0.1, so 0.5.
double NiceGridValue(double extent) {
    double d = extent / 4.0;
    double power = 1.0;
    if (d < 1.0) {
        while (d * 10.0 <= 10.0) {
            d *= 10.0;
            power /= 10.0;
        }
    } else {
        while (d / 10.0 >= 1.0) {
            d /= 10.0;
            power *= 10.0;
        }
    }
    return std::trunc(d) * power;
}

std::optional<double> GridSpacing(double eastingExtent, double northingExtent) {
    for (double extent : {eastingExtent, northingExtent}) {
        if (!std::isfinite(extent) || extent <= 0.0)
            return std::nullopt;
    }
    // Both families of lines share the larger value. For example, extents 3700 and 900 give 900
    // and 200, so both axes use 900.
    const double spacing = std::max(NiceGridValue(eastingExtent), NiceGridValue(northingExtent));
    if (!std::isfinite(spacing) || spacing <= 0.0)
        return std::nullopt;
    return spacing;
}

// Example: depths 3.2 to 17.6 (range 14.4) with 11 colours of 50 px. The step is max(0.5, 2 · 0.5)
// = 1.0 and the scale 500 / 14.4 px per metre. The labels run 4.0 to 17.0, because 18 breaks the
// loop, and 4.0 sits 0.8 m into the scale, about 27.8 px before truncation.
std::vector<LegendLabel> LegendLabels(double minDepth, double maxDepth, int colourCount, double cellHeight) {
    const double range = maxDepth - minDepth;
    if (!std::isfinite(range) || range <= 0.0 || colourCount < 2 || !std::isfinite(cellHeight))
        return {LegendLabel{OneDecimal(minDepth), 0}};

    // The smallest multiple of 0.5 that divides the range into at most 20 steps; found directly
    // so that a huge range cannot keep a loop going.
    double step = std::max(0.5, std::ceil(range / 10.0) * 0.5);
    while (range / step > 20.0) step += 0.5;

    // Pixels per metre of depth across the colourCount − 1 filled cells, so maxDepth lands at the
    // bottom of the last filled cell.
    const double scale = (colourCount - 1) * cellHeight / range;
    const double first = std::ceil(minDepth);
    const int count = static_cast<int>(range / step) + 1;
    std::vector<LegendLabel> labels;
    for (int i = 0; i < count; ++i) {
        const double depth = first + i * step;
        if (depth > maxDepth)
            break;
        labels.push_back({OneDecimal(depth), TruncatePixel((depth - minDepth) * scale)});
    }
    if (labels.empty())  // a range within one metre that holds no whole metre
        labels.push_back({OneDecimal(minDepth), 0});
    return labels;
}

// atan covers only the right half-plane, so π is added when the line runs leftward; vertical and
// horizontal lines get fixed angles so that dx near zero is never divided by. Adding π for
// firstToLast turns the arrow round, and the result is wrapped back below 2π.
double ArrowAngle(PixelPoint first, PixelPoint last, bool firstToLast) {
    const double dx = static_cast<double>(last.x) - first.x;
    const double dy = static_cast<double>(last.y) - first.y;
    double a = 0.0;
    if (std::fabs(dx) < kTiny)
        a = last.y <= first.y ? 4.71238898025 : 1.57079632675;
    else if (std::fabs(dy) < kTiny)
        a = last.x <= first.x ? kPi : 0.0;
    else {
        a = std::atan(dy / dx);
        if (last.x < first.x)
            a += kPi;
    }
    if (firstToLast) {
        a += kPi;
        if (a > kTwoPi)
            a -= kTwoPi;
    }
    return a;
}

// Each corner is the anchor plus or minus offsets of 5, 10 or 20 pixels turned by angle, with each
// axis truncated on its own.
std::array<PixelPoint, 7> ArrowOutline(PixelPoint anchor, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const int x = anchor.x;
    const int y = anchor.y;
    auto t = [](double v) { return TruncatePixel(v); };
    return {{
        {x - t(20 * c - 0.5), y - t(20 * s + 0.5)},
        {x - t(10 * c - 10 * s), y - t(10 * s + 10 * c)},
        {x - t(10 * c - 5 * s), y - t(5 * c + 10 * s)},
        {x + t(5 * s + 10 * c), y - t(5 * c - 10 * s)},
        {x - t(5 * s - 10 * c), y + t(5 * c + 10 * s)},
        {x - t(5 * s + 10 * c), y - t(10 * s - 5 * c)},
        {x - t(10 * s + 10 * c), y - t(10 * s - 10 * c)},
    }};
}

std::optional<std::pair<double, double>> ClipRange(ScreenPoint a, ScreenPoint b, const ScreenBox& box) {
    // The segment's parameter range inside each pair of edges.
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    double t0 = 0.0;
    double t1 = 1.0;
    // p and q are the terms for the left, right, top and bottom edges; p = 0 means the segment is
    // parallel to that edge, and it lies wholly outside when q < 0. Example: a (−10, 5), b (10,
    // 5), box 0..20 both ways. The left edge gives t0 = 0.5, the right gives 1.5, held to t1 = 1,
    // and top and bottom are parallel and inside, so the answer is [0.5, 1].
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return std::nullopt;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return std::nullopt;
    }
    return std::pair{t0, t1};
}

std::optional<std::pair<ScreenPoint, ScreenPoint>> ClipSegment(ScreenPoint a, ScreenPoint b,
                                                               const ClientRect& rect) {
    const auto range = ClipRange(a, b,
                                 {static_cast<double>(rect.left), static_cast<double>(rect.top),
                                  static_cast<double>(rect.right), static_cast<double>(rect.bottom)});
    if (!range)
        return std::nullopt;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const auto [t0, t1] = *range;
    return std::pair{ScreenPoint{a.x + t0 * dx, a.y + t0 * dy}, ScreenPoint{a.x + t1 * dx, a.y + t1 * dy}};
}

// The ends are whole pixels, so these kTiny tests mean equal coordinates: a single point, or a
// vertical or horizontal line lying exactly on an edge of the client rectangle, gets no arrows.
std::vector<PixelPoint> ArrowAnchors(PixelPoint first, PixelPoint last, const ClientRect& client) {
    const double dx = static_cast<double>(last.x) - first.x;
    const double dy = static_cast<double>(last.y) - first.y;
    if (std::fabs(dx) < kTiny && std::fabs(dy) < kTiny)
        return {};
    if (std::fabs(dx) < kTiny && (first.x == client.left || first.x == client.right))
        return {};
    if (std::fabs(dy) < kTiny && (first.y == client.top || first.y == client.bottom))
        return {};
    const auto visible = ClipSegment({static_cast<double>(first.x), static_cast<double>(first.y)},
                                     {static_cast<double>(last.x), static_cast<double>(last.y)}, client);
    if (!visible)
        return {};
    const auto [from, to] = *visible;
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    std::vector<double> fractions;
    if (length > 800.0)
        fractions = {0.25, 0.5, 0.75};
    else if (length > 400.0)
        fractions = {1.0 / 3.0, 2.0 / 3.0};
    else if (length > 50.0)
        fractions = {0.5};
    std::vector<PixelPoint> anchors;
    for (double f : fractions)
        anchors.push_back(
            RoundPixel(ScreenPoint{from.x + f * (to.x - from.x), from.y + f * (to.y - from.y)}));
    return anchors;
}

int LineLabelNumber(std::string_view name) {
    std::size_t i = 0;
    while (i < name.size() && (name[i] == ' ' || (name[i] >= '\t' && name[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < name.size() && (name[i] == '+' || name[i] == '-'))
        negative = name[i++] == '-';
    long long value = 0;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        value = value * 10 + (name[i] - '0');
        // Held at INT_MAX + 1 rather than INT_MAX so that "-2147483648" negates to INT_MIN
        // exactly; a positive overflow is then clamped back to INT_MAX. The long long never
        // overflows, however many digits follow.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace marivane
