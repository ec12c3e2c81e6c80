#pragma once
// The sums behind the chart's layers that are worth naming on their own: the grid's spacing, the
// legend's labels, where the direction arrows of the current line go and what they look like, the
// number a planned line is labelled with, and the visible part of a segment.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "marivane/chart/ChartPixels.h"

namespace marivane {

// The "nice" value of a quarter of `extent`: d = extent / 4 written as m · 10^k (1 ≤ m < 10), then
// (whole part of m) · 10^k.
double NiceGridValue(double extent);

// The spacing of the grid for the plan extent of the window: the larger nice value of the two axes.
// Nothing for an extent that is zero, negative or not a finite number (no grid is drawn).
std::optional<double> GridSpacing(double eastingExtent, double northingExtent);

struct LegendLabel {
    std::string text;  // "%.1f"
    int y = 0;         // from the top of the legend
};

// The labels of the depth legend for the depth range and a legend of `colourCount` cells of
// `cellHeight` pixels. The label step is the smallest multiple of 0.5 that makes at most 20 steps of
// the range; labels run from the whole metre at or above the minimum depth and stay within the
// range; each sits where its depth lies on the scale (the minimum at the top, the maximum at the
// bottom of the filled cells). A range of zero, one that is not a finite number, or a legend of a
// single colour gives one label, the minimum depth, at the top.
std::vector<LegendLabel> LegendLabels(double minDepth, double maxDepth, int colourCount, double cellHeight);

// The screen angle of the current line's direction arrows, radians, from its first to its last point
// (y downward), turned round when the line is run from first to last, so that the arrows' tips point
// the way the vessel runs it.
double ArrowAngle(PixelPoint first, PixelPoint last, bool firstToLast);

// The seven corners of a direction arrow anchored at `anchor` for `angle`, in drawing order.
std::array<PixelPoint, 7> ArrowOutline(PixelPoint anchor, double angle);

// Where the arrows of a line from `first` to `last` are anchored: on the part inside the client
// rectangle, at 1/2 (visible length over 50 pixels), 1/3 and 2/3 (over 400) or 1/4, 1/2, 3/4 (over
// 800). None for coinciding ends or a line lying along an edge of the window.
std::vector<PixelPoint> ArrowAnchors(PixelPoint first, PixelPoint last, const ClientRect& client);

// A rectangle of screen coordinates, its edges included.
struct ScreenBox {
    double left, top, right, bottom;
};

// Liang and Barsky: the parameters [t0, t1] (0 at `a`, 1 at `b`) of the part of the segment inside
// `box`, or nothing when no part of it lies inside. A segment wholly inside gives exactly 0 and 1.
std::optional<std::pair<double, double>> ClipRange(ScreenPoint a, ScreenPoint b, const ScreenBox& box);

// The part of the segment from `a` to `b` inside the rectangle (edges included; right and bottom
// taken as coordinates), or nothing when no part of it lies inside.
std::optional<std::pair<ScreenPoint, ScreenPoint>> ClipSegment(ScreenPoint a, ScreenPoint b,
                                                               const ClientRect& rect);

// A planned line's label: its name read as a whole number the way a C program's atoi reads it
// (leading blanks and a sign, then digits up to the first other character); 0 when it starts with
// no number ("L12" → 0, "12a" → 12). A number out of the int range is held at the range's end.
int LineLabelNumber(std::string_view name);

}  // namespace marivane
