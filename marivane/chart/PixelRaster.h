#pragma once
// Thin opaque strokes set straight into a buffer of 32-bit pixels: lines and polylines one or two
// pixels wide, and one-pixel circles. The chart draws hundreds of thousands of short strokes (track
// files, background drawings); a general painter spends most of its time per call rather than per
// pixel on them, this costs about a write a pixel.
//
// Which pixels a stroke sets depends only on its end points, never on the clip, so a part of the
// window drawn again matches the whole picture to the pixel. A point (x, y) is the pixel to its right
// and below; a two-pixel stroke covers the pixel rows (or columns) either side of its line, and each of
// its ends (and a polyline's corners) a square of two by two pixels, x − 1 … x, y − 1 … y.

#include <cstddef>
#include <cstdint>
#include <span>

#include "marivane/chart/ChartPixels.h"

namespace marivane {

class PixelRaster {
  public:
    // A buffer of `width` × `height` pixels whose rows start `stride` pixels apart; only pixels inside
    // `clip` (held to the buffer) are ever written.
    PixelRaster(std::uint32_t* pixels, int width, int height, std::ptrdiff_t stride, const ClientRect& clip);

    // The line from a to b, both ends included; `width` 2 draws two pixels wide, anything else one.
    void Line(PixelPoint a, PixelPoint b, std::uint32_t value, int width);
    // Each point joined to the next.
    void Polyline(std::span<const PixelPoint> points, std::uint32_t value, int width);
    // Each point joined to the next with a pattern of marks and gaps laid along the whole line from
    // its start: `pattern` holds their lengths in pixels by turns, a mark first. Each mark is a line
    // as Line draws it, whole wherever it meets the clip, so that only the marks near the clip cost
    // anything however long the line. A pattern repeating in less than a pixel (or with a length below zero
    // or not a number) draws solid.
    void DashedPolyline(std::span<const PixelPoint> points, std::span<const double> pattern,
                        std::uint32_t value, int width);
    // A circle one pixel wide about `centre` (a radius of 0 is the centre's pixel; a negative one
    // draws nothing). Its cost grows with the radius whatever the clip, so a radius above
    // kMaxCircleRadius is refused (false), for the caller to draw some other way.
    static constexpr int kMaxCircleRadius = 8192;
    bool Circle(PixelPoint centre, int radius, std::uint32_t value);

  private:
    void Set(std::int64_t x, std::int64_t y, std::uint32_t value) {
        if (x >= clip_.left && x < clip_.right && y >= clip_.top && y < clip_.bottom)
            pixels_[static_cast<std::ptrdiff_t>(y) * stride_ + static_cast<std::ptrdiff_t>(x)] = value;
    }
    // The square of two by two pixels a two-pixel stroke puts at an end or a corner.
    void Square(PixelPoint p, std::uint32_t value);

    std::uint32_t* pixels_;
    std::ptrdiff_t stride_;
    ClientRect clip_;
};

}  // namespace marivane
