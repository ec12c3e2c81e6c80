/*
 * Lays out the bottom view's gauge for one client size and distance as plain segments, labels, a
 * pointer polygon and text, and leaves all painting to the drawer. MakeBottomGauge works out the
 * pixel layout first, places the ticks with AddTicks and asks GaugePointerOffset where the pointer
 * stands. The ticks, labels and pointer all use the same h, so they agree on where each metre
 * falls.
 */
#include "marivane/chart/BottomGauge.h"

#include <cstdio>

namespace marivane {

namespace {

// Shares of the client width and height.
constexpr double kLeftEnd = 0.015;
constexpr double kRightEnd = 0.985;
constexpr double kCentre = 0.5;
constexpr double kLineHeight = 0.7;
constexpr double kScaleFactor = 0.1;
constexpr double kFontShare = 0.4;

constexpr int kLongTick = 20;
constexpr int kShortTick = 10;

GaugeSegment Tick(int x, int y, int length) {
    return {{x, y}, {x, y - length}, BottomGauge::kTickWidth, BottomGauge::kTickColour};
}

// Marks at centre ± i·step for i in [from, to]; the centre mark once.
void AddTicks(std::vector<GaugeSegment>& ticks, int centre, int y, double step, int from, int to,
              int length) {
    for (int i = from; i <= to; ++i) {
        ticks.push_back(Tick(TruncatePixel(centre - i * step), y, length));
        if (i != 0)
            ticks.push_back(Tick(TruncatePixel(centre + i * step), y, length));
    }
}

}  // namespace

std::optional<double> GaugePointerOffset(double metres, double h) {
    const double q = h / 2;
    if (metres > 0 && metres <= 10)
        return metres * h;
    if (metres > 10 && metres <= 100)
        return (metres / 10 + 19) * q;
    if (metres > 100 && metres <= 1000)
        return (metres / 100 + 29) * q;
    return std::nullopt;  // 0, negative, beyond 1000 m, or not a number
}

BottomGauge MakeBottomGauge(int width, int height, double distance, bool vesselLeft, bool english) {
    BottomGauge g;
    g.centre = TruncatePixel(kCentre * width);
    g.left = TruncatePixel(kLeftEnd * width);
    g.right = TruncatePixel(kRightEnd * width);
    g.line = TruncatePixel(kLineHeight * height);
    // With a width of 1000: centre 500 and left 15, so h = 0.1·485/2 = 24.25 pixels per metre and
    // q = 12.125; 40·q = 485 reaches exactly the left end.
    g.h = kScaleFactor * (g.centre - g.left) * 0.5;
    g.q = g.h / 2;
    const int c = g.centre;
    const int y = g.line;
    const double h = g.h;
    const double q = g.q;

    g.bars = {GaugeSegment{{g.left, y}, {c, y}, BottomGauge::kBarWidth, BottomGauge::kLeftBarColour},
              GaugeSegment{{c, y}, {g.right, y}, BottomGauge::kBarWidth, BottomGauge::kRightBarColour}};

    // Long marks every metre to 10 m (10·h), short marks every half metre over the same span, then
    // long marks from 21·q out to 40·q, the outer end of the gauge.
    AddTicks(g.ticks, c, y, h, 0, 10, kLongTick);
    AddTicks(g.ticks, c, y, q, 0, 20, kShortTick);
    AddTicks(g.ticks, c, y, q, 21, 40, kLongTick);

    const int labelY = y + 5;
    g.labels = {
        {"0", {c - 3, labelY}},
        {"10", {TruncatePixel(c - 10 * h - 3), labelY}},
        {"10", {TruncatePixel(c + 10 * h - 3), labelY}},
        {"100", {TruncatePixel(g.left + 5 * h - 10), labelY}},
        {"100", {TruncatePixel(g.right - 5 * h - 10), labelY}},
        {"1000", {g.left, labelY}},
        {"1000", {g.right - 20, labelY}},
    };

    if (const std::optional<double> offset = GaugePointerOffset(distance, h)) {
        // For a vessel on the left the tip lands the offset left of the centre, otherwise right;
        // the body is 18 pixels wide and rises 30 pixels above the gauge line.
        const int x = TruncatePixel(vesselLeft ? c - *offset : c + *offset);
        g.pointer = std::array<PixelPoint, 5>{
            PixelPoint{x, y}, {x - 9, y - 12}, {x - 9, y - 30}, {x + 9, y - 30}, {x + 9, y - 12}};
    }

    // A vessel on the line shows 0.0 whatever its side, never "-0.0".
    const double shown = vesselLeft && distance != 0 ? -distance : distance;
    char text[400];
    std::snprintf(text, sizeof text, "%.1f", shown);
    g.distanceText = text;
    g.fontHeight = TruncatePixel(kFontShare * height);
    g.fontFace = english ? "Times New Roman" : "宋体";
    return g;
}

}  // namespace marivane
