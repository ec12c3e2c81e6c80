#pragma once
// The chart's canvas on a QImage: every primitive painted with QPainter, the images found by their
// ids among those registered with SetImage. The target should be Format_ARGB32_Premultiplied (the
// chart's back buffer). Fonts are asked for by face name; the application maps the chart's names
// ("宋体", "Times New Roman", "Arial") to installed fonts.

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPoint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "marivane/chart/ChartCanvas.h"

namespace marivane {

class QPainterCanvas final : public ChartCanvas {
  public:
    // Paints on `target` until the canvas is destroyed.
    explicit QPainterCanvas(QImage& target);
    QPainterCanvas(const QPainterCanvas&) = delete;
    QPainterCanvas& operator=(const QPainterCanvas&) = delete;

    // The picture drawn for an image id (a null image removes it). QImage shares its data, so this
    // copies nothing.
    void SetImage(int id, const QImage& image);

    QPainter& Painter() { return painter_; }

    void Clear(platform::ColourRef colour) override;
    void SetClip(const ClientRect& rect) override;
    void ResetClip() override;
    void DrawLine(const ChartPen& pen, PixelPoint from, PixelPoint to) override;
    void DrawSegments(const ChartPen& pen, std::span<const PixelPoint> ends) override;
    void DrawPolyline(const ChartPen& pen, std::span<const PixelPoint> points) override;
    void DrawPolygon(const ChartPen& pen, const ChartBrush& brush,
                     std::span<const PixelPoint> points) override;
    void DrawRectangle(const ChartPen& pen, const ChartBrush& brush, const ClientRect& rect) override;
    void DrawEllipse(const ChartPen& pen, const ChartBrush& brush, const ClientRect& bounds) override;
    void DrawText(const ChartFont& font, platform::ColourRef colour, PixelPoint at,
                  std::string_view utf8) override;
    void DrawImage(const ImagePlacement& placement) override;

  private:
    void Use(const ChartPen& pen, const ChartBrush& brush);
    const QPoint* Points(std::span<const PixelPoint> points);

    // The font of the last text and its metrics: a chart draws many labels in one font.
    void UseFont(const ChartFont& font);

    QImage& target_;
    QPainter painter_;
    std::optional<ChartFont> font_;
    // The pen and brush last given to the painter (none after a text changed its pen): a run of
    // shapes in the same pen sets it once.
    std::optional<std::pair<ChartPen, ChartBrush>> used_;
    std::vector<QLine> lines_;
    QFont qfont_;
    std::optional<QFontMetrics> metrics_;
    std::unordered_map<int, QImage> images_;
    std::vector<QPoint> points_;  // kept between calls: no allocation per polyline once grown
};

// The chart colour as a QColor.
QColor ChartColour(platform::ColourRef colour);

}  // namespace marivane
