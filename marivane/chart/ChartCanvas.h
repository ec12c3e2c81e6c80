#pragma once
// The surface the chart paints on. Every layer of the chart draws through this interface only, so the
// same layer code paints the window (a QPainter canvas in chart/ui) and fills a list of primitives in
// the tests (RecordingCanvas). The calls carry everything they need (pen, brush, font, colour): a
// canvas keeps no drawing state between calls apart from the clip.
//
// Coordinates are whole pixels of the chart window, y downward; the layers make them from plan
// coordinates with the rounding or truncation the chart uses (ChartPixels.h), so a canvas never
// rounds. Text is UTF-8 and always drawn with a transparent background.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "marivane/chart/ChartPixels.h"
#include "platform/Colour.h"

namespace marivane {

enum class PenStyle : std::uint8_t {
    Solid,
    Dash,
    Dot,
    None,  // no outline at all (a filled shape without a border)
};

struct ChartPen {
    platform::ColourRef colour = 0;
    int width = 1;  // pixels
    PenStyle style = PenStyle::Solid;
    bool antialias = false;  // a hint: smooth edges where the chart asks for them (the grid lines)

    static ChartPen Solid(platform::ColourRef colour, int width = 1) {
        return {colour, width, PenStyle::Solid};
    }
    static ChartPen Dashed(platform::ColourRef colour, int width = 1) {
        return {colour, width, PenStyle::Dash};
    }
    static ChartPen Dotted(platform::ColourRef colour, int width = 1) {
        return {colour, width, PenStyle::Dot};
    }
    static ChartPen NoPen() { return {0, 0, PenStyle::None}; }
    friend bool operator==(const ChartPen&, const ChartPen&) = default;
};

enum class BrushStyle : std::uint8_t {
    Hollow,  // the inside is left as it is
    Solid,
};

struct ChartBrush {
    BrushStyle style = BrushStyle::Hollow;
    platform::ColourRef colour = 0;

    static ChartBrush Hollow() { return {}; }
    static ChartBrush Filled(platform::ColourRef colour) { return {BrushStyle::Solid, colour}; }
    friend bool operator==(const ChartBrush&, const ChartBrush&) = default;
};

// Where a text's anchor point lies on the text.
enum class TextAlign : std::uint8_t {
    TopLeft,   // the anchor is the top-left corner of the text's box (the chart's usual placement)
    TopRight,  // the top-right corner
    Centre,    // the centre of the box
    BaselineLeft,
};

struct ChartFont {
    std::string face;  // a face name; the window maps the chart's names to installed fonts
    int height = 12;   // the character cell height in pixels
    int weight = 400;  // 100 (thin) … 900 (black); 400 normal, 700 bold
    // The text's direction in degrees, counter-clockwise from the screen's x axis (0: left to right);
    // the text turns about its anchor.
    double angleDegrees = 0.0;
    TextAlign align = TextAlign::TopLeft;
    friend bool operator==(const ChartFont&, const ChartFont&) = default;
};

// The images the chart draws. The canvas finds the picture for an id (the window registers them);
// the layers know only the id and the size.
enum ChartImageId : int {
    kVesselImage = 1,
    kNorthArrowImage = 2,
    kMatrixImageBase = 100,          // the cell image of loaded matrix i is kMatrixImageBase + i
    kBackgroundImageBase = 1 << 24,  // the shown part of background image i is kBackgroundImageBase + i
};

struct ChartImageRef {
    int id = 0;
    int width = 0;  // image pixels
    int height = 0;
    friend bool operator==(const ChartImageRef&, const ChartImageRef&) = default;
};

// An image placed on the chart: scaled by (scaleX, scaleY) screen pixels per image pixel, turned
// clockwise by `rotationDegrees` about `pivot` (in image pixels, from its top-left corner), with the
// pivot landing on the screen point `at`. The placement is kept in doubles so that a small vessel
// symbol or a large grid image sits where the plan mapping puts it.
struct ImagePlacement {
    ChartImageRef image;
    ScreenPoint at;
    ScreenPoint pivot;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double rotationDegrees = 0.0;
};

class ChartCanvas {
  public:
    virtual ~ChartCanvas() = default;

    // Fills the whole surface with one colour (the chart's ground).
    virtual void Clear(platform::ColourRef colour) = 0;
    // Later drawing is limited to `rect` (right and bottom just outside) until ResetClip.
    virtual void SetClip(const ClientRect& rect) = 0;
    virtual void ResetClip() = 0;

    virtual void DrawLine(const ChartPen& pen, PixelPoint from, PixelPoint to) = 0;
    // Separate segments in one pen: points 0–1, 2–3, … (an odd last point is ignored). A canvas may
    // draw them in one go; by default each is a DrawLine.
    virtual void DrawSegments(const ChartPen& pen, std::span<const PixelPoint> ends) {
        for (std::size_t i = 0; i + 1 < ends.size(); i += 2) DrawLine(pen, ends[i], ends[i + 1]);
    }
    // Joins the points in order; fewer than two points draw nothing.
    virtual void DrawPolyline(const ChartPen& pen, std::span<const PixelPoint> points) = 0;
    // The points joined in order and closed, the inside filled with the brush.
    virtual void DrawPolygon(const ChartPen& pen, const ChartBrush& brush,
                             std::span<const PixelPoint> points) = 0;
    // A rectangle (right and bottom just outside) outlined with the pen and filled with the brush.
    virtual void DrawRectangle(const ChartPen& pen, const ChartBrush& brush, const ClientRect& rect) = 0;
    // The ellipse inscribed in `bounds` (right and bottom just outside).
    virtual void DrawEllipse(const ChartPen& pen, const ChartBrush& brush, const ClientRect& bounds) = 0;
    virtual void DrawText(const ChartFont& font, platform::ColourRef colour, PixelPoint at,
                          std::string_view utf8) = 0;
    virtual void DrawImage(const ImagePlacement& placement) = 0;
};

}  // namespace marivane
