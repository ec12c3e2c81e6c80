#include "marivane/chart/ui/BottomView.h"

#include <QPainter>

namespace marivane::ui {

BottomView::BottomView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bottomView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize BottomView::sizeHint() const {
    return {80 * fontMetrics().averageCharWidth(), 80};
}

void BottomView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

}  // namespace marivane::ui
