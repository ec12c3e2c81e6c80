#include "marivane/chart/ui/BottomView.h"

#include <QPainter>

#include "marivane/chart/BottomGauge.h"
#include "marivane/chart/BottomGaugeDrawing.h"
#include "marivane/chart/LineGuidance.h"

namespace marivane::ui {

namespace {

QColor ToQColor(platform::ColourRef c) {
    return QColor(static_cast<int>(platform::RedOf(c)), static_cast<int>(platform::GreenOf(c)),
                  static_cast<int>(platform::BlueOf(c)));
}

QPoint ToQPoint(PixelPoint p) {
    return {p.x, p.y};
}

}  // namespace

BottomView::BottomView(const LineGuidance& guidance, bool english, QWidget* parent)
    : QWidget(parent), guidance_(guidance), english_(english) {
    setObjectName(QStringLiteral("bottomView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize BottomView::sizeHint() const {
    return {80 * fontMetrics().averageCharWidth(), 80};
}

void BottomView::paintEvent(QPaintEvent*) {
    const BottomGauge gauge =
        MakeBottomGauge(width(), height(), guidance_.Deviation(), guidance_.VesselLeft(), english_);
    // The whole picture at once (the widget is double-buffered).
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, width() - 1, height() - 1);
    for (const GaugeSegment& bar : gauge.bars) {
        painter.setPen(QPen(ToQColor(bar.colour), bar.width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(ToQPoint(bar.from), ToQPoint(bar.to));
    }
    for (const GaugeSegment& tick : gauge.ticks) {
        painter.setPen(QPen(ToQColor(tick.colour), tick.width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(ToQPoint(tick.from), ToQPoint(tick.to));
    }
    QFont labelFont(QString::fromStdString(gauge.fontFace));
    labelFont.setPixelSize(kGaugeLabelHeight);
    painter.setFont(labelFont);
    painter.setPen(ToQColor(BottomGauge::kTextColour));
    const int labelAscent = QFontMetrics(labelFont).ascent();
    for (const GaugeLabel& label : gauge.labels)
        painter.drawText(QPoint(label.topLeft.x, label.topLeft.y + labelAscent),
                         QString::fromStdString(label.text));

    if (gauge.pointer) {
        QPolygon pointer;
        for (const PixelPoint& p : *gauge.pointer) pointer << ToQPoint(p);
        painter.setPen(QPen(ToQColor(BottomGauge::kPointerOutline), 1));
        painter.setBrush(ToQColor(BottomGauge::kPointerFill));
        painter.drawPolygon(pointer);
        painter.setBrush(Qt::NoBrush);
    }

    if (gauge.fontHeight > 0) {
        QFont distanceFont(QString::fromStdString(gauge.fontFace));
        distanceFont.setPixelSize(gauge.fontHeight);
        painter.setFont(distanceFont);
        painter.setPen(ToQColor(BottomGauge::kTextColour));
        const QString text = QString::fromStdString(gauge.distanceText);
        const QFontMetrics metrics(distanceFont);
        const int textWidth = metrics.horizontalAdvance(text);
        painter.drawText(QPoint(gauge.centre - textWidth / 2, 1 + metrics.ascent()), text);
    }
}

}  // namespace marivane::ui
