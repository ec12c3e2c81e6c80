#pragma once
// The picture of the bottom view: a horizontal gauge centred on the current line, a pointer on the
// side to which the vessel has drifted, and the distance off the line as a number. The gauge reads
// linearly to 10 m on each side, then in two compressed decades to 100 m and 1000 m; a vessel
// further off shows no pointer, only the number. The window draws these primitives as they are
// (white ground in a black frame first).

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "marivane/chart/ChartPixels.h"
#include "platform/Colour.h"

namespace marivane {

struct GaugeSegment {
    PixelPoint from;
    PixelPoint to;
    int width = 1;
    platform::ColourRef colour = 0;
};

struct GaugeLabel {
    std::string text;
    PixelPoint topLeft;
};

struct BottomGauge {
    static constexpr platform::ColourRef kLeftBarColour = platform::Rgb(128, 0, 128);
    static constexpr platform::ColourRef kRightBarColour = platform::Rgb(0, 192, 192);
    static constexpr platform::ColourRef kTickColour = platform::Rgb(0, 0, 0);
    static constexpr platform::ColourRef kTextColour = platform::Rgb(255, 0, 0);
    static constexpr platform::ColourRef kPointerFill = platform::Rgb(127, 127, 127);
    static constexpr platform::ColourRef kPointerOutline = platform::Rgb(0, 0, 0);
    static constexpr int kBarWidth = 10;
    static constexpr int kTickWidth = 2;

    // The layout for the client size: centre, ends and gauge line in pixels, h the pixels per metre
    // of the first decade and q = h / 2.
    int centre = 0;
    int left = 0;
    int right = 0;
    int line = 0;
    double h = 0.0;
    double q = 0.0;

    std::array<GaugeSegment, 2> bars;  // purple to the left of the centre, cyan to the right
    std::vector<GaugeSegment> ticks;   // vertical, from the gauge line upward
    std::vector<GaugeLabel> labels;    // "0", "10", "100", "1000" on both sides, in red
    // The marker standing on the gauge line with its tip at the vessel's offset; none at 0 m, beyond
    // 1000 m or for a distance that is not a number.
    std::optional<std::array<PixelPoint, 5>> pointer;

    // The distance "%.1f", negative when the vessel is left of the line; in red, horizontally
    // centred on the gauge's centre with its top at y = 1, in a font `fontHeight` pixels high and
    // as wide, face `fontFace`.
    std::string distanceText;
    int fontHeight = 0;
    std::string fontFace;
};

// Offset of the pointer from the centre in pixels for a distance of `metres`, none outside 0 < d ≤
// 1000.
std::optional<double> GaugePointerOffset(double metres, double h);

// The whole picture for a client of `width` × `height` pixels, a distance off the line and its side.
BottomGauge MakeBottomGauge(int width, int height, double distance, bool vesselLeft, bool english);

}  // namespace marivane
