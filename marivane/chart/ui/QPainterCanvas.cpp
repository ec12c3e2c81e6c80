/*
 * Implements the chart canvas on a QImage. Each line-drawing call first asks Raster whether it may
 * write the image's 32-bit pixels directly through PixelRaster, and otherwise paints with
 * QPainter. The canvas mirrors the painter's clip in clip_ so both paths clip alike. Use and
 * UseFont skip resetting the painter when the pen, brush or font is unchanged. TextLayouts keeps
 * laid-out texts across pictures. Images are drawn only if their id was registered with SetImage.
 */
#include "marivane/chart/ui/QPainterCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPen>
#include <QString>
#include <QTextLayout>
#include <algorithm>

#include "marivane/grid/ColourTable.h"

namespace marivane {

// Only the red, green and blue channels are taken, so the QColor is always fully opaque.
QColor ChartColour(platform::ColourRef colour) {
    return QColor(static_cast<int>(platform::RedOf(colour)), static_cast<int>(platform::GreenOf(colour)),
                  static_cast<int>(platform::BlueOf(colour)));
}

// The key is the font's key and the text, split by the 0x1F control character so that a font key's
// tail and a text's start cannot run together into another pair's key. The returned reference
// stays valid across later insertions, but a later call that clears the map drops it.
const TextLayouts::Layout& TextLayouts::Of(const QFont& font, const QString& text) {
    QString key = font.key();
    key += QChar(0x1F);
    key += text;
    const auto found = layouts_.find(key);
    if (found != layouts_.end())
        return found->second;
    // At 8192 held texts the whole map is emptied rather than trimmed, so the next texts are laid
    // out afresh.
    if (layouts_.size() >= kMaxTexts)
        layouts_.clear();
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // The line is placed with its top at (0,0), so the glyph runs' positions are relative to that
    // top; DrawText shifts them up by the ascent to sit on its baseline.
    if (line.isValid())
        line.setPosition(QPointF(0.0, 0.0));
    layout.endLayout();
    Layout held;
    held.runs = layout.glyphRuns();
    held.ascent = line.isValid() ? line.ascent() : 0.0;
    return layouts_.emplace(std::move(key), std::move(held)).first->second;
}

// pixels_ is set only when the painter began on a detached image; otherwise it stays null and
// Raster always refuses, leaving every primitive to QPainter.
QPainterCanvas::QPainterCanvas(QImage& target, TextLayouts* layouts)
    : target_(target), painter_(&target), layouts_(layouts) {
    // The painter has its own copy of shared pixels by now; strokes set directly go to the same ones.
    if (painter_.isActive() && target_.isDetached())
        pixels_ = reinterpret_cast<const std::uint32_t*>(target_.constBits());
}

// Any change made through Painter() that moves the pixels, adds a transform, opacity or a clip the
// canvas did not set falls back to the painter, so the direct writes never land where the painter
// would not draw.
std::optional<PixelRaster> QPainterCanvas::Raster(const ChartPen& pen) {
    if (pen.style == PenStyle::None || pen.antialias || pen.width > 2 || pixels_ == nullptr)
        return std::nullopt;
    const QImage::Format format = target_.format();
    if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_ARGB32 &&
        format != QImage::Format_RGB32)
        return std::nullopt;
    // A clip set by the canvas makes hasClipping true and clip_ filled together; a mismatch means
    // someone else clipped the painter.
    if (target_.constBits() != reinterpret_cast<const uchar*>(pixels_) || !target_.isDetached() ||
        target_.devicePixelRatio() != 1.0 || !painter_.transform().isIdentity() ||
        painter_.opacity() != 1.0 || painter_.hasClipping() != clip_.has_value())
        return std::nullopt;
    const QPainter::CompositionMode mode = painter_.compositionMode();
    // For the opaque pixels written here, SourceOver and Source give the same result, so both
    // modes may be drawn directly.
    if (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source)
        return std::nullopt;
    // The stride is given in pixels, four bytes each; without a canvas clip the raster clips to
    // the whole image.
    return PixelRaster(const_cast<std::uint32_t*>(pixels_), target_.width(), target_.height(),
                       target_.bytesPerLine() / 4,
                       clip_.value_or(ClientRect{0, 0, target_.width(), target_.height()}));
}

// A polyline through the raster in the pen: solid, or in the painter's pattern for a dashed or dotted
// pen (in pen widths, dashes of four with gaps of two, dots of one with gaps of two).
static void RasterPolyline(PixelRaster& raster, const ChartPen& pen, std::span<const PixelPoint> points) {
    // The pixel an opaque chart colour sets: the same in every 32-bit format drawn into directly.
    const std::uint32_t value = 0xFF000000u | PixelColour(pen.colour);
    if (pen.style == PenStyle::Solid) {
        raster.Polyline(points, value, pen.width);
        return;
    }
    // Example: a dashed pen of width 2 gives dashes of 8 and gaps of 4, a dotted one dots of 2 and
    // gaps of 4; a width of 0 counts as 1.
    const double w = std::max(1, pen.width);
    const double pattern[2] = {pen.style == PenStyle::Dash ? 4.0 * w : w, 2.0 * w};
    raster.DashedPolyline(points, pattern, value, pen.width);
}

void QPainterCanvas::SetImage(int id, const QImage& image) {
    if (image.isNull())
        images_.erase(id);
    else
        images_[id] = image;
}

// The fill ignores the clip, and save/restore puts the canvas's clip back afterwards for the
// following draws.
void QPainterCanvas::Clear(platform::ColourRef colour) {
    painter_.save();
    painter_.setClipping(false);
    painter_.fillRect(target_.rect(), ChartColour(colour));
    painter_.restore();
}

void QPainterCanvas::SetClip(const ClientRect& rect) {
    // A rectangle with right before left or bottom above top gives an empty clip, which hides
    // everything drawn until ResetClip.
    painter_.setClipRect(QRect(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height())));
    clip_ = rect;
}

void QPainterCanvas::ResetClip() {
    painter_.setClipping(false);
    clip_.reset();
}

void QPainterCanvas::Use(const ChartPen& pen, const ChartBrush& brush) {
    // DrawText resets used_ because it changes the painter's pen, so the next shape sets its pen
    // again.
    if (used_ && used_->first == pen && used_->second == brush)
        return;
    used_.emplace(pen, brush);
    if (pen.style == PenStyle::None) {
        painter_.setPen(Qt::NoPen);
    } else {
        const Qt::PenStyle style = pen.style == PenStyle::Dash
                                       ? Qt::DashLine
                                       : (pen.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
        // A width of 0 is drawn as 1 pixel.
        QPen qpen(ChartColour(pen.colour), std::max(1, pen.width), style);
        // Wide pens end and join round, as the chart's tracks and borders always have; thin lines
        // end square at their last pixel.
        qpen.setCapStyle(pen.width > 1 ? Qt::RoundCap : Qt::SquareCap);
        qpen.setJoinStyle(pen.width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
        painter_.setPen(qpen);
    }
    painter_.setBrush(brush.style == BrushStyle::Solid ? QBrush(ChartColour(brush.colour))
                                                       : QBrush(Qt::NoBrush));
    painter_.setRenderHint(QPainter::Antialiasing, pen.antialias);
}

// The returned pointer is only good until the next Points call, which refills the same buffer.
const QPoint* QPainterCanvas::Points(std::span<const PixelPoint> points) {
    points_.clear();
    for (const PixelPoint& p : points) points_.emplace_back(p.x, p.y);
    return points_.data();
}

void QPainterCanvas::DrawLine(const ChartPen& pen, PixelPoint from, PixelPoint to) {
    if (auto raster = Raster(pen)) {
        const PixelPoint ends[2] = {from, to};
        RasterPolyline(*raster, pen, ends);
        return;
    }
    Use(pen, ChartBrush::Hollow());
    painter_.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
}

void QPainterCanvas::DrawSegments(const ChartPen& pen, std::span<const PixelPoint> ends) {
    if (auto raster = Raster(pen)) {
        // Points are taken in pairs; an odd last point is ignored, so 5 points draw 2 segments.
        for (std::size_t i = 0; i + 1 < ends.size(); i += 2) RasterPolyline(*raster, pen, ends.subspan(i, 2));
        return;
    }
    lines_.clear();
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2)
        lines_.emplace_back(ends[i].x, ends[i].y, ends[i + 1].x, ends[i + 1].y);
    if (lines_.empty())
        return;
    Use(pen, ChartBrush::Hollow());
    painter_.drawLines(lines_.data(), static_cast<int>(lines_.size()));
}

void QPainterCanvas::DrawPolyline(const ChartPen& pen, std::span<const PixelPoint> points) {
    // A single point or an empty list draws nothing.
    if (points.size() < 2)
        return;
    if (auto raster = Raster(pen)) {
        RasterPolyline(*raster, pen, points);
        return;
    }
    const QPoint* qpoints = Points(points);
    const int count = static_cast<int>(points.size());
    Use(pen, ChartBrush::Hollow());
    painter_.drawPolyline(qpoints, count);
}

void QPainterCanvas::DrawPolygon(const ChartPen& pen, const ChartBrush& brush,
                                 std::span<const PixelPoint> points) {
    if (points.size() < 2)
        return;
    // An outline alone: the polyline back to its start.
    if (brush.style == BrushStyle::Hollow) {
        if (auto raster = Raster(pen)) {
            // The first point is appended to close the outline, reusing outline_. Filled polygons
            // and polygons the raster cannot take go to drawPolygon, which closes them itself.
            outline_.assign(points.begin(), points.end());
            outline_.push_back(points.front());
            RasterPolyline(*raster, pen, outline_);
            return;
        }
    }
    Use(pen, brush);
    painter_.drawPolygon(Points(points), static_cast<int>(points.size()));
}

void QPainterCanvas::DrawRectangle(const ChartPen& pen, const ChartBrush& brush, const ClientRect& rect) {
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // Without a pen only a solid brush is filled, over the whole rectangle; a hollow brush draws
    // nothing.
    if (pen.style == PenStyle::None) {
        if (brush.style == BrushStyle::Solid)
            painter_.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                              ChartColour(brush.colour));
        return;
    }
    Use(pen, brush);
    // A 1-pixel outline of a QRect covers one pixel more than its size, so a rectangle 10 wide is
    // given as 9 and its outline covers exactly 10 columns.
    painter_.drawRect(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
}

void QPainterCanvas::DrawEllipse(const ChartPen& pen, const ChartBrush& brush, const ClientRect& bounds) {
    if (bounds.Width() <= 0 || bounds.Height() <= 0)
        return;
    // A circle about a whole pixel (an odd square) in a thin pen, not filled.
    if (brush.style == BrushStyle::Hollow && pen.style == PenStyle::Solid && pen.width <= 1 &&
        bounds.Width() == bounds.Height() && bounds.Width() % 2 == 1) {
        auto raster = Raster(pen);
        // Example: bounds at left 10, width 7 give centre 13 and radius 3, covering columns 10 to
        // 16. If Circle reports false, the painter draws the ellipse instead.
        if (raster && raster->Circle({bounds.left + bounds.Width() / 2, bounds.top + bounds.Height() / 2},
                                     bounds.Width() / 2, 0xFF000000u | PixelColour(pen.colour)))
            return;
    }
    Use(pen, brush);
    painter_.drawEllipse(QRect(bounds.left, bounds.top, bounds.Width() - 1, bounds.Height() - 1));
}

void QPainterCanvas::UseFont(const ChartFont& font) {
    // The angle and the alignment are the text's placement, not the font's.
    if (font_ && font_->face == font.face && font_->height == font.height && font_->weight == font.weight)
        return;
    qfont_ = QFont(QString::fromStdString(font.face));
    // The pixel size is at least 1, and the weight is kept within 100 to 900 (a weight of 0
    // becomes 100).
    qfont_.setPixelSize(std::max(1, font.height));
    qfont_.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 100, 900)));
    metrics_.emplace(qfont_);
    font_ = font;
}

void QPainterCanvas::DrawText(const ChartFont& font, platform::ColourRef colour, PixelPoint at,
                              std::string_view utf8) {
    UseFont(font);
    const QFont& qfont = qfont_;
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const QFontMetrics& metrics = *metrics_;
    double x = 0.0;
    double y = metrics.ascent();
    // The offsets put the anchor at the text's top left, top right, middle or left baseline.
    // Example for Centre: ascent 12 and height 16 put the baseline 4 pixels below the anchor.
    switch (font.align) {
        case TextAlign::TopLeft:
            break;
        case TextAlign::TopRight:
            x = -metrics.horizontalAdvance(text);
            break;
        case TextAlign::Centre:
            x = -metrics.horizontalAdvance(text) / 2.0;
            y = metrics.ascent() - metrics.height() / 2.0;
            break;
        case TextAlign::BaselineLeft:
            y = 0.0;
            break;
    }
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    used_.reset();
    painter_.setFont(qfont);
    painter_.setPen(ChartColour(colour));
    // A held layout's glyphs are placed from the top of its line, its ascent above the baseline.
    auto draw = [&](double left, double baseline) {
        if (layouts_ == nullptr) {
            painter_.drawText(QPointF(left, baseline), text);
            return;
        }
        const TextLayouts::Layout& layout = layouts_->Of(qfont, text);
        for (const QGlyphRun& run : layout.runs)
            painter_.drawGlyphRun(QPointF(left, baseline - layout.ascent), run);
    };
    // An unturned text is drawn at its absolute position without saving the painter.
    if (font.angleDegrees == 0.0) {
        draw(at.x + x, at.y + y);
        return;
    }
    // The translation comes before the rotation, so the alignment offsets turn with the text about
    // the anchor.
    painter_.save();
    painter_.translate(at.x, at.y);
    painter_.rotate(-font.angleDegrees);  // counter-clockwise on the screen
    draw(x, y);
    painter_.restore();
}

void QPainterCanvas::DrawImage(const ImagePlacement& placement) {
    const auto found = images_.find(placement.image.id);
    if (found == images_.end())
        return;
    const QImage& image = found->second;
    painter_.save();
    // Translate, rotate and scale put the image's pivot on `at`; a 16 by 16 symbol with pivot
    // (8,8) is centred there and turned about its centre.
    painter_.translate(placement.at.x, placement.at.y);
    painter_.rotate(placement.rotationDegrees);  // clockwise, y pointing down
    painter_.scale(placement.scaleX, placement.scaleY);
    // Symbols are smoothed when turned; grid cells stay sharp squares at every zoom.
    const bool symbol = placement.scaleX == 1.0 && placement.scaleY == 1.0;
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, symbol);
    painter_.setRenderHint(QPainter::Antialiasing, symbol);
    // Drawn at the size the layer was given, whatever the picture's own size.
    const QRectF target(-placement.pivot.x, -placement.pivot.y, placement.image.width,
                        placement.image.height);
    painter_.drawImage(target, image);
    painter_.restore();
}

}  // namespace marivane
