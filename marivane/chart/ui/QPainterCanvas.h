#pragma once
// The chart's canvas on a QImage: every primitive painted with QPainter, the images found by their
// ids among those registered with SetImage. The target should be Format_ARGB32_Premultiplied (the
// chart's back buffer). Fonts are asked for by face name; the application maps the chart's names
// ("宋体", "Times New Roman", "Arial") to installed fonts.

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QLine>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QString>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "marivane/chart/ChartCanvas.h"
#include "marivane/chart/PixelRaster.h"

namespace marivane {

// Texts laid out once and drawn again from their layout: a chart draws the same labels (a drawing's
// texts, the border numbers, the legend) on every rebuild, and laying a text out costs far more than
// drawing its glyphs. Kept by whoever draws picture after picture; at most a few thousand texts are
// held, the oldest set dropped whole when it fills.
class TextLayouts {
  public:
    // A text's glyphs placed along a line whose ascent (from its top to its baseline) is `ascent`.
    struct Layout {
        QList<QGlyphRun> runs;
        double ascent = 0.0;
    };
    // The layout of `text` in `font`, made when not held yet.
    const Layout& Of(const QFont& font, const QString& text);
    std::size_t Size() const { return layouts_.size(); }

  private:
    static constexpr std::size_t kMaxTexts = 8192;
    std::unordered_map<QString, Layout> layouts_;
};

class QPainterCanvas final : public ChartCanvas {
  public:
    // Paints on `target` until the canvas is destroyed. Texts are drawn from the layouts held in
    // `layouts` (which must outlive the canvas); without any, each text is laid out as it is drawn.
    explicit QPainterCanvas(QImage& target, TextLayouts* layouts = nullptr);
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
    // The target's pixels for an opaque pen (solid, dashed or dotted) one or two pixels wide, when the
    // painter stands as the canvas left it (no turn or scale, no clip but the canvas's own, full opacity) and
    // the target holds plain 32-bit pixels; nothing otherwise, and the painter draws.
    std::optional<PixelRaster> Raster(const ChartPen& pen);
    const QPoint* Points(std::span<const PixelPoint> points);

    // The font of the last text and its metrics: a chart draws many labels in one font.
    void UseFont(const ChartFont& font);

    QImage& target_;
    QPainter painter_;
    const std::uint32_t* pixels_ = nullptr;  // the target's pixels, as the painter paints them
    std::optional<ClientRect> clip_;         // the canvas's clip, when set
    TextLayouts* layouts_ = nullptr;
    std::optional<ChartFont> font_;
    // The pen and brush last given to the painter (none after a text changed its pen): a run of
    // shapes in the same pen sets it once.
    std::optional<std::pair<ChartPen, ChartBrush>> used_;
    std::vector<QLine> lines_;
    QFont qfont_;
    std::optional<QFontMetrics> metrics_;
    std::unordered_map<int, QImage> images_;
    std::vector<QPoint> points_;  // kept between calls: no allocation per polyline once grown
    std::vector<PixelPoint> outline_;
};

// The chart colour as a QColor.
QColor ChartColour(platform::ColourRef colour);

}  // namespace marivane
