#pragma once
// A canvas that draws nothing and remembers every call as a primitive with its exact parameters, so
// that tests compare what the chart would paint without fonts or pixels. Each primitive prints as one
// line; the list prints as one line per primitive, which is the form of the golden files.

#include <string>
#include <vector>

#include "marivane/chart/ChartCanvas.h"

namespace marivane {

enum class PrimitiveKind : std::uint8_t {
    Clear,
    Clip,
    ResetClip,
    Line,
    Polyline,
    Polygon,
    Rectangle,
    Ellipse,
    Text,
    Image,
};

struct CanvasPrimitive {
    PrimitiveKind kind = PrimitiveKind::Clear;
    ChartPen pen;
    ChartBrush brush;
    ChartFont font;
    platform::ColourRef colour = 0;  // Clear and Text
    std::vector<PixelPoint> points;  // Line (two), Polyline, Polygon, Text (its anchor)
    ClientRect rect;                 // Clip, Rectangle, Ellipse
    std::string text;                // Text
    ImagePlacement image;            // Image

    // One line, e.g. "polyline pen=solid,2,#ff0000 (10,20) (30,40)".
    std::string ToString() const;
    friend bool operator==(const CanvasPrimitive& a, const CanvasPrimitive& b);
};

class RecordingCanvas final : public ChartCanvas {
  public:
    void Clear(platform::ColourRef colour) override;
    void SetClip(const ClientRect& rect) override;
    void ResetClip() override;
    void DrawLine(const ChartPen& pen, PixelPoint from, PixelPoint to) override;
    void DrawPolyline(const ChartPen& pen, std::span<const PixelPoint> points) override;
    void DrawPolygon(const ChartPen& pen, const ChartBrush& brush,
                     std::span<const PixelPoint> points) override;
    void DrawRectangle(const ChartPen& pen, const ChartBrush& brush, const ClientRect& rect) override;
    void DrawEllipse(const ChartPen& pen, const ChartBrush& brush, const ClientRect& bounds) override;
    void DrawText(const ChartFont& font, platform::ColourRef colour, PixelPoint at,
                  std::string_view utf8) override;
    void DrawImage(const ImagePlacement& placement) override;

    const std::vector<CanvasPrimitive>& Primitives() const { return primitives_; }
    void Reset() { primitives_.clear(); }
    // Every primitive on its own line, each line ended by '\n'.
    std::string ToString() const;

  private:
    std::vector<CanvasPrimitive> primitives_;
};

// Colours print as #rrggbb.
std::string ColourText(platform::ColourRef colour);

}  // namespace marivane
