/*
 * Paints the line-deviation gauge into an offscreen image through the chart's canvas, then copies
 * that image onto the widget in a single draw.
 */
#include "marivane/chart/ui/BottomView.h"

#include <QPainter>

#include "marivane/chart/BottomGauge.h"
#include "marivane/chart/BottomGaugeDrawing.h"
#include "marivane/chart/LineGuidance.h"
#include "marivane/chart/ui/QPainterCanvas.h"

namespace marivane::ui {

BottomView::BottomView(const LineGuidance& guidance, bool english, QWidget* parent)
    : QWidget(parent), guidance_(guidance), english_(english) {
    setObjectName(QStringLiteral("bottomView"));
    // The frame covers every pixel, so Qt need not clear the background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize BottomView::sizeHint() const {
    return {80 * fontMetrics().averageCharWidth(), 80};
}

void BottomView::paintEvent(QPaintEvent*) {
    const BottomGauge gauge =
        MakeBottomGauge(width(), height(), guidance_.Deviation(), guidance_.VesselLeft(), english_);
    // The frame is reallocated only when the widget's size changes; otherwise the same image is
    // drawn over.
    if (frame_.size() != size())
        frame_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainterCanvas canvas(frame_);
        DrawBottomGauge(canvas, gauge, width(), height());
    }
    QPainter painter(this);
    painter.drawImage(0, 0, frame_);
}

}  // namespace marivane::ui
