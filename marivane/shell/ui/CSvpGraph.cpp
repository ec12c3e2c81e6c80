/*
 * Draws a sound velocity profile with velocity along the top and depth going down. SetPoints
 * stores the points, recomputes the axes with GraphAxesFor and schedules a repaint; an empty
 * vector gives the default axes, as in the constructor, so an empty graph still shows axes.
 * paintEvent lays titles and labels out from font metrics, draws a grid line, a tick and a label
 * for each axis interval, then the profile as a line through the points in their given order, with
 * dots when there are at most 200.
 */
#include "marivane/shell/ui/CSvpGraph.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <string>
#include <utility>

namespace marivane::ui {

namespace {

QString T(const char* chinese) {
    return QCoreApplication::translate("SoundVelocity", chinese);
}

// Converts the core's axis labels to Qt strings; paintEvent reads label i for each of the
// intervals + 1 grid lines.
QStringList Labels(const marivane::GraphAxis& axis) {
    QStringList labels;
    for (const std::string& label : marivane::AxisLabels(axis)) labels << QString::fromStdString(label);
    return labels;
}

}  // namespace

// The axes start from an empty point list, so the widget draws default axes before any profile is
// set.
CSvpGraph::CSvpGraph(QWidget* parent) : QWidget(parent), axes_(marivane::GraphAxesFor({})) {
    setObjectName(QStringLiteral("svpGraph"));
    setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CSvpGraph::SetPoints(std::vector<marivane::SvpPoint> points) {
    points_ = std::move(points);
    axes_ = marivane::GraphAxesFor(points_);
    update();
}

QSize CSvpGraph::sizeHint() const {
    const QFontMetrics fm = fontMetrics();
    // Preferred size about 60 characters by 20 lines; the minimum below is 40 by 12.
    return {fm.averageCharWidth() * 60, fm.height() * 20};
}

QSize CSvpGraph::minimumSizeHint() const {
    const QFontMetrics fm = fontMetrics();
    return {fm.averageCharWidth() * 40, fm.height() * 12};
}

void CSvpGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    const QFontMetrics fm = fontMetrics();
    const int h = fm.height();
    const int pad = h / 2;
    const QStringList velocityLabels = Labels(axes_.velocity);
    const QStringList depthLabels = Labels(axes_.depth);
    int depthLabelWidth = 0;
    for (const QString& label : depthLabels)
        depthLabelWidth = std::max(depthLabelWidth, fm.horizontalAdvance(label));
    // Velocity labels are centred on their grid lines, so the plot's left and right margins must
    // fit half of the first and last label.
    const int firstVelocityHalf = fm.horizontalAdvance(velocityLabels.front()) / 2;
    const int lastVelocityHalf = fm.horizontalAdvance(velocityLabels.back()) / 2;

    // Top row: the depth title over the depth labels, the velocity title over the plot; below it the
    // velocity labels; the depth labels left of the plot.
    const int left = pad + std::max(depthLabelWidth + h / 2, firstVelocityHalf);
    // Below the padding come two text rows, the titles and the velocity labels, plus half a line
    // for the ticks: with h = 16 and pad = 8, top = 8 + 32 + 8 = 48.
    const int top = pad + 2 * h + h / 2;
    const QRect plot(QPoint(left, top), QPoint(width() - 1 - pad - std::max(lastVelocityHalf, h / 2),
                                               height() - 1 - pad - h / 2));
    // In a widget too small for a 10-pixel plot only the white background and the frame are drawn.
    if (plot.width() < 10 || plot.height() < 10)
        return;
    // Points far outside the axes (only a profile of absurd values has any) are pulled in to a few
    // plot sizes away, so that the painter never sees a huge coordinate.
    const auto x = [&](double velocity) {
        const double f = std::clamp(marivane::AxisFraction(axes_.velocity, velocity), -4.0, 5.0);
        return plot.left() + f * plot.width();
    };
    const auto y = [&](double depth) {
        const double f = std::clamp(marivane::AxisFraction(axes_.depth, depth), -4.0, 5.0);
        return plot.top() + f * plot.height();
    };

    painter.setPen(Qt::black);
    const QString depthTitle = T("深度(米)");
    const int depthTitleWidth = fm.horizontalAdvance(depthTitle);
    painter.drawText(QRect(pad, pad, depthTitleWidth + 2, h), Qt::AlignLeft | Qt::AlignVCenter, depthTitle);
    // The velocity title starts at the plot's left edge unless the depth title reaches that far,
    // then one line height after it; its width never goes below 0.
    const int titleLeft = std::max(plot.left(), pad + depthTitleWidth + h);
    painter.drawText(QRect(titleLeft, pad, std::max(0, plot.right() - titleLeft), h), Qt::AlignCenter,
                     T("声速(米/秒)"));

    const QPen grid(QColor(0xD8, 0xD8, 0xD8), 0, Qt::DotLine);
    const QPen tick(Qt::black, 0);
    for (int i = 0; i <= axes_.velocity.intervals; ++i) {
        // Multiplying before dividing spreads the lines evenly in integers: a 400-pixel plot with
        // 4 intervals gets lines at 0, 100, 200, 300 and 400 pixels from its left edge.
        const int px = plot.left() + plot.width() * i / axes_.velocity.intervals;
        painter.setPen(grid);
        painter.drawLine(px, plot.top(), px, plot.bottom());
        painter.setPen(tick);
        painter.drawLine(px, plot.top() - h / 4, px, plot.top());
        const QString& label = velocityLabels.at(i);
        const int w = fm.horizontalAdvance(label);
        // Each label box is centred on its grid line in the row just under the titles.
        painter.drawText(QRect(px - w / 2 - 1, pad + h + h / 8, w + 2, h), Qt::AlignCenter, label);
    }
    for (int i = 0; i <= axes_.depth.intervals; ++i) {
        const int py = plot.top() + plot.height() * i / axes_.depth.intervals;
        painter.setPen(grid);
        painter.drawLine(plot.left(), py, plot.right(), py);
        painter.setPen(tick);
        painter.drawLine(plot.left() - h / 4, py, plot.left(), py);
        // Depth labels are right-aligned to end a third of a line left of the plot, centred on
        // their grid line.
        painter.drawText(QRect(0, py - h / 2, plot.left() - h / 3, h), Qt::AlignRight | Qt::AlignVCenter,
                         depthLabels.at(i));
    }
    painter.setPen(tick);
    painter.drawRect(plot);

    if (points_.empty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip reaches 2 pixels past the plot so dots on its edge still show, while points pulled
    // far out by the clamp are cut off.
    painter.setClipRect(plot.adjusted(-2, -2, 2, 2));
    QPainterPath path;
    path.moveTo(x(points_.front().velocity), y(points_.front().depth));
    for (std::size_t i = 1; i < points_.size(); ++i) path.lineTo(x(points_[i].velocity), y(points_[i].depth));
    painter.setPen(QPen(QColor(0x00, 0x40, 0xC0), 2));
    painter.drawPath(path);
    painter.setBrush(QColor(0x00, 0x40, 0xC0));
    // Up to 200 points each get a dot of radius 2.5; longer profiles show only the line.
    if (points_.size() <= 200)
        for (const marivane::SvpPoint& p : points_)
            painter.drawEllipse(QPointF(x(p.velocity), y(p.depth)), 2.5, 2.5);
}

}  // namespace marivane::ui
