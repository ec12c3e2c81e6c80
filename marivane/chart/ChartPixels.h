#pragma once
// Whole pixels of the chart window: a point, the client rectangle, and the one way a screen
// coordinate (a double from the plan mapping) becomes an integer. The double screen point is
// ScreenPoint, which the outline handles introduced.

#include <cmath>

#include "marivane/chart/OutlineHandles.h"

namespace marivane {

// A point on the chart window in whole pixels.
struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// The client rectangle of a window: left and top inside, right and bottom just outside.
struct ClientRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return Width() <= 0 || Height() <= 0; }
    // Integer halves, as the window's centre is taken everywhere.
    PixelPoint Centre() const { return {(left + right) / 2, (top + bottom) / 2}; }
    bool Contains(PixelPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    friend bool operator==(const ClientRect&, const ClientRect&) = default;
};

// The smallest rectangle holding both (an empty one adds nothing), and the part two have in common.
inline ClientRect UnionOf(const ClientRect& a, const ClientRect& b) {
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
            a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}
inline ClientRect IntersectionOf(const ClientRect& a, const ClientRect& b) {
    return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

// Screen coordinates far outside any window (a far-away point at a fine scale) are held to this many
// pixels either side before they become integers, so that no conversion overflows and the difference
// of two held coordinates still fits an int. A coordinate that is not a number becomes 0.
inline constexpr double kPixelLimit = 1.0e9;

inline double HoldPixel(double v) {
    if (std::isnan(v))
        return 0.0;
    return v < -kPixelLimit ? -kPixelLimit : (v > kPixelLimit ? kPixelLimit : v);
}

// Truncation toward zero, as the chart turns most computed coordinates into pixels.
inline int TruncatePixel(double v) {
    return static_cast<int>(HoldPixel(v));
}

// Rounding by adding 0.5 and truncating, as drawing positions are made.
inline int RoundPixel(double v) {
    return static_cast<int>(HoldPixel(v) + 0.5);
}

inline PixelPoint RoundPixel(ScreenPoint p) {
    return {RoundPixel(p.x), RoundPixel(p.y)};
}
inline PixelPoint TruncatePixel(ScreenPoint p) {
    return {TruncatePixel(p.x), TruncatePixel(p.y)};
}

}  // namespace marivane
