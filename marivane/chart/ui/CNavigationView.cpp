#include "marivane/chart/ui/CNavigationView.h"

#include <QPainter>

#include "marivane/shell/ViewColors.h"

namespace marivane::ui {

namespace {

QColor ChartBackground() {
    const platform::ColourRef c = ViewColors{}[ViewColor::Background];
    return QColor(static_cast<int>(platform::RedOf(c)), static_cast<int>(platform::GreenOf(c)),
                  static_cast<int>(platform::BlueOf(c)));
}

}  // namespace

CNavigationView::CNavigationView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("chartView"));
    // The chart's keys (arrows, pages, Ctrl shortcuts) reach it once it was clicked.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize CNavigationView::sizeHint() const {
    const int em = fontMetrics().averageCharWidth();
    return {80 * em, 50 * em};
}

void CNavigationView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ChartBackground());
}

}  // namespace marivane::ui
