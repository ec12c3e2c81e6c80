#include "marivane/chart/PixelRaster.h"

#include "marivane/chart/ChartLayerMaths.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace marivane {

namespace {

// Products of two pixel differences (each up to 2³² for points held to ±1e9) need more than 64 bits.
__extension__ typedef __int128 Wide;

// ⌊n / d⌋ for d > 0.
std::int64_t FloorDivide(Wide n, std::int64_t d) {
    Wide q = n / d;
    if (n % d != 0 && n < 0)
        --q;
    return static_cast<std::int64_t>(q);
}

}  // namespace

PixelRaster::PixelRaster(std::uint32_t* pixels, int width, int height, std::ptrdiff_t stride,
                         const ClientRect& clip)
    : pixels_(pixels), stride_(stride), clip_(IntersectionOf(clip, {0, 0, width, height})) {
    if (pixels_ == nullptr || clip_.Empty())
        clip_ = {};
}

void PixelRaster::Square(PixelPoint p, std::uint32_t value) {
    const std::int64_t x = p.x, y = p.y;
    Set(x - 1, y - 1, value);
    Set(x, y - 1, value);
    Set(x - 1, y, value);
    Set(x, y, value);
}

void PixelRaster::Line(PixelPoint a, PixelPoint b, std::uint32_t value, int width) {
    const bool wide = width == 2;
    // Nothing of a line whose box (with the second pixel of a wide one) misses the clip.
    const int pad = wide ? 1 : 0;
    if (std::max(a.x, b.x) < clip_.left || std::min(a.x, b.x) - pad >= clip_.right ||
        std::max(a.y, b.y) < clip_.top || std::min(a.y, b.y) - pad >= clip_.bottom)
        return;
    if (wide) {
        Square(a, value);
        Square(b, value);
    }
    std::int64_t dx = static_cast<std::int64_t>(b.x) - a.x;
    std::int64_t dy = static_cast<std::int64_t>(b.y) - a.y;
    if (dx == 0 && dy == 0) {
        Set(a.x, a.y, value);
        return;
    }
    const bool alongX = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    // Walked along the major axis from its smaller end, so that a → b and b → a set the same pixels:
    // the minor coordinate at step t is the nearest to the true line, halves rounded up.
    std::int64_t major0, minor0, majorEnd, clipLow, clipHigh;
    if (alongX) {
        if (dx < 0) {
            std::swap(a, b);
            dx = -dx;
            dy = -dy;
        }
        major0 = a.x;
        minor0 = a.y;
        majorEnd = b.x;
        clipLow = clip_.left;
        clipHigh = clip_.right - 1;
    } else {
        if (dy < 0) {
            std::swap(a, b);
            dx = -dx;
            dy = -dy;
        }
        std::swap(dx, dy);  // dx is now the major difference, dy the minor one
        major0 = a.y;
        minor0 = a.x;
        majorEnd = b.y;
        clipLow = clip_.top;
        clipHigh = clip_.bottom - 1;
    }
    const std::int64_t from = std::max(major0, clipLow), to = std::min(majorEnd, clipHigh);
    if (from > to)
        return;
    // minor(t) = minor0 + ⌊(2·t·dy + dx) / (2·dx)⌋, kept as a quotient and a remainder.
    const std::int64_t twoDx = 2 * dx, twoDy = 2 * dy;
    std::int64_t minor = minor0, rest = dx;
    if (from > major0) {
        const Wide start = static_cast<Wide>(from - major0) * twoDy + dx;
        const std::int64_t steps = FloorDivide(start, twoDx);
        minor += steps;
        rest = static_cast<std::int64_t>(start - static_cast<Wide>(steps) * twoDx);
    }
    // Locals throughout: a pixel store could otherwise alias the clip's ints, reloaded every step.
    std::uint32_t* const pixels = pixels_;
    const std::ptrdiff_t stride = stride_;
    // Along x a pixel steps by one and the minor coordinate is a row; along y the other way round.
    const std::ptrdiff_t majorStep = alongX ? 1 : stride, minorStep = alongX ? stride : 1;
    const std::int64_t minorLow = alongX ? clip_.top : clip_.left;
    const std::int64_t minorHigh = alongX ? clip_.bottom : clip_.right;
    // The second pixel of a wide line sits one before on the minor axis.
    const std::int64_t secondLow = wide ? minorLow + 1 : minorHigh;
    const std::int64_t secondHigh = wide ? minorHigh + 1 : minorHigh;
    std::ptrdiff_t at = static_cast<std::ptrdiff_t>(from) * majorStep;
    for (std::int64_t major = from; major <= to; ++major, at += majorStep) {
        if (minor >= minorLow && minor < minorHigh)
            pixels[at + static_cast<std::ptrdiff_t>(minor) * minorStep] = value;
        if (minor >= secondLow && minor < secondHigh)
            pixels[at + static_cast<std::ptrdiff_t>(minor - 1) * minorStep] = value;
        rest += twoDy;
        if (rest >= twoDx) {
            rest -= twoDx;
            ++minor;
        } else if (rest < 0) {
            rest += twoDx;
            --minor;
        }
    }
}

void PixelRaster::Polyline(std::span<const PixelPoint> points, std::uint32_t value, int width) {
    if (points.size() == 1)
        Line(points[0], points[0], value, width);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) Line(points[i], points[i + 1], value, width);
}

void PixelRaster::DashedPolyline(std::span<const PixelPoint> points, std::span<const double> pattern,
                                 std::uint32_t value, int width) {
    double cycle = 0.0;
    bool valid = !pattern.empty();
    for (const double length : pattern) {
        valid = valid && std::isfinite(length) && length >= 0.0;
        cycle += length;
    }
    // A repeat shorter than a pixel shows as a solid line anyway.
    if (!valid || !(cycle >= 1.0) || !std::isfinite(cycle)) {
        Polyline(points, value, width);
        return;
    }
    if (clip_.Empty())
        return;
    // Marks reach at most a pixel past their line: those of the part within a pixel of the clip are
    // drawn.
    const ScreenBox near{clip_.left - 2.0, clip_.top - 2.0, clip_.right + 1.0, clip_.bottom + 1.0};
    auto pixel = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
    double along = 0.0;  // the distance from the line's start
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const double ax = points[i].x, ay = points[i].y;
        const double dx = points[i + 1].x - ax, dy = points[i + 1].y - ay;
        const double length = std::hypot(dx, dy);
        if (length == 0.0)
            continue;
        // The part [t0, t1] of the segment near the clip.
        const auto visible = ClipRange({ax, ay}, {ax + dx, ay + dy}, near);
        if (visible) {
            const double d0 = along + visible->first * length, d1 = along + visible->second * length;
            double position = std::floor(d0 / cycle) * cycle;  // the start of the cycle holding d0
            std::size_t k = 0;
            auto at = [&](double d) {
                const double t = (d - along) / length;
                return PixelPoint{pixel(ax + dx * t), pixel(ay + dy * t)};
            };
            while (position <= d1) {
                const double end = position + pattern[k];
                // A mark is drawn whole, from where it starts (or the segment does) to where it ends
                // (or the segment does), whatever part of it the clip cuts.
                if (k % 2 == 0 && end >= d0)
                    Line(at(std::max(position, along)), at(std::min(end, along + length)), value, width);
                position = end;
                k = (k + 1) % pattern.size();
            }
        }
        along += length;
    }
}

bool PixelRaster::Circle(PixelPoint centre, int radius, std::uint32_t value) {
    if (radius > kMaxCircleRadius)
        return false;
    const std::int64_t cx = centre.x, cy = centre.y, r = radius;
    if (radius < 0 || cx + r < clip_.left || cx - r >= clip_.right || cy + r < clip_.top ||
        cy - r >= clip_.bottom)
        return true;
    // The midpoint circle: one octant walked, the other seven mirrored.
    std::int64_t x = r, y = 0, error = 1 - r;
    while (x >= y) {
        Set(cx + x, cy + y, value);
        Set(cx - x, cy + y, value);
        Set(cx + x, cy - y, value);
        Set(cx - x, cy - y, value);
        Set(cx + y, cy + x, value);
        Set(cx - y, cy + x, value);
        Set(cx + y, cy - x, value);
        Set(cx - y, cy - x, value);
        ++y;
        if (error < 0) {
            error += 2 * y + 1;
        } else {
            --x;
            error += 2 * (y - x) + 1;
        }
    }
    return true;
}

}  // namespace marivane
