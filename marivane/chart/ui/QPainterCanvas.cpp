#include "marivane/chart/ui/QPainterCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPen>
#include <QString>
#include <algorithm>

namespace marivane {

QColor ChartColour(platform::ColourRef colour) {
    return QColor(static_cast<int>(platform::RedOf(colour)), static_cast<int>(platform::GreenOf(colour)),
                  static_cast<int>(platform::BlueOf(colour)));
}

QPainterCanvas::QPainterCanvas(QImage& target) : target_(target), painter_(&target) {}

void QPainterCanvas::SetImage(int id, const QImage& image) {
    if (image.isNull())
        images_.erase(id);
    else
        images_[id] = image;
}

void QPainterCanvas::Clear(platform::ColourRef colour) {
    painter_.save();
    painter_.setClipping(false);
    painter_.fillRect(target_.rect(), ChartColour(colour));
    painter_.restore();
}

void QPainterCanvas::SetClip(const ClientRect& rect) {
    painter_.setClipRect(QRect(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height())));
}

void QPainterCanvas::ResetClip() {
    painter_.setClipping(false);
}

void QPainterCanvas::Use(const ChartPen& pen, const ChartBrush& brush) {
    if (used_ && used_->first == pen && used_->second == brush)
        return;
    used_.emplace(pen, brush);
    if (pen.style == PenStyle::None) {
        painter_.setPen(Qt::NoPen);
    } else {
        const Qt::PenStyle style = pen.style == PenStyle::Dash
                                       ? Qt::DashLine
                                       : (pen.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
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

const QPoint* QPainterCanvas::Points(std::span<const PixelPoint> points) {
    points_.clear();
    for (const PixelPoint& p : points) points_.emplace_back(p.x, p.y);
    return points_.data();
}

void QPainterCanvas::DrawLine(const ChartPen& pen, PixelPoint from, PixelPoint to) {
    Use(pen, ChartBrush::Hollow());
    painter_.drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
}

void QPainterCanvas::DrawSegments(const ChartPen& pen, std::span<const PixelPoint> ends) {
    lines_.clear();
    for (std::size_t i = 0; i + 1 < ends.size(); i += 2)
        lines_.emplace_back(ends[i].x, ends[i].y, ends[i + 1].x, ends[i + 1].y);
    if (lines_.empty())
        return;
    Use(pen, ChartBrush::Hollow());
    painter_.drawLines(lines_.data(), static_cast<int>(lines_.size()));
}

void QPainterCanvas::DrawPolyline(const ChartPen& pen, std::span<const PixelPoint> points) {
    if (points.size() < 2)
        return;
    const QPoint* qpoints = Points(points);
    const int count = static_cast<int>(points.size());
    Use(pen, ChartBrush::Hollow());
    painter_.drawPolyline(qpoints, count);
}

void QPainterCanvas::DrawPolygon(const ChartPen& pen, const ChartBrush& brush,
                                 std::span<const PixelPoint> points) {
    if (points.size() < 2)
        return;
    Use(pen, brush);
    painter_.drawPolygon(Points(points), static_cast<int>(points.size()));
}

void QPainterCanvas::DrawRectangle(const ChartPen& pen, const ChartBrush& brush, const ClientRect& rect) {
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    if (pen.style == PenStyle::None) {
        if (brush.style == BrushStyle::Solid)
            painter_.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()),
                              ChartColour(brush.colour));
        return;
    }
    Use(pen, brush);
    painter_.drawRect(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
}

void QPainterCanvas::DrawEllipse(const ChartPen& pen, const ChartBrush& brush, const ClientRect& bounds) {
    if (bounds.Width() <= 0 || bounds.Height() <= 0)
        return;
    Use(pen, brush);
    painter_.drawEllipse(QRect(bounds.left, bounds.top, bounds.Width() - 1, bounds.Height() - 1));
}

void QPainterCanvas::UseFont(const ChartFont& font) {
    // The angle and the alignment are the text's placement, not the font's.
    if (font_ && font_->face == font.face && font_->height == font.height && font_->weight == font.weight)
        return;
    qfont_ = QFont(QString::fromStdString(font.face));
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
    if (font.angleDegrees == 0.0) {
        painter_.drawText(QPointF(at.x + x, at.y + y), text);
        return;
    }
    painter_.save();
    painter_.translate(at.x, at.y);
    painter_.rotate(-font.angleDegrees);  // counter-clockwise on the screen
    painter_.drawText(QPointF(x, y), text);
    painter_.restore();
}

void QPainterCanvas::DrawImage(const ImagePlacement& placement) {
    const auto found = images_.find(placement.image.id);
    if (found == images_.end())
        return;
    const QImage& image = found->second;
    painter_.save();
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
