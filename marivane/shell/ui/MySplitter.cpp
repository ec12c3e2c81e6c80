/*
 * A vertical splitter with the chart above the bottom pane. The first resize that gives it a
 * height sets the rows from InitialSplitterRows. Every later resize posts the client height to the
 * main frame, which can hand back the new rows through ApplyResizedRows.
 */
#include "marivane/shell/ui/MySplitter.h"

#include <QResizeEvent>
#include <algorithm>

#include "marivane/messages/WindowMessages.h"
#include "marivane/shell/FrameSplitter.h"

namespace marivane::ui {

MySplitter::MySplitter(platform::MessageSink& sink, QWidget* parent)
    : QSplitter(Qt::Vertical, parent), sink_(sink) {
    setObjectName(QStringLiteral("splitter"));
    setChildrenCollapsible(false);
}

int MySplitter::ClientHeight() const {
    // The handle counts only between two panes, and the result never drops below 0.
    return std::max(0, height() - (count() > 1 ? handleWidth() : 0));
}

int MySplitter::ChartHeight() const {
    // value() gives 0 for a missing entry.
    return count() > 0 ? sizes().value(0) : 0;
}

int MySplitter::BottomHeight() const {
    return count() > 1 ? sizes().value(1) : 0;
}

void MySplitter::ApplyResizedRows(int clientHeight) {
    const std::optional<SplitterRows> rows = ResizedSplitterRows(clientHeight);
    // With no rows the current sizes stay.
    if (rows)
        setSizes({rows->chart, rows->bottom});
}

void MySplitter::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    // Resizes to zero height before the first layout are ignored, and created_ is set only once.
    if (!created_) {
        if (height() <= 0)
            return;
        created_ = true;
        const SplitterRows rows = InitialSplitterRows(ClientHeight());
        setSizes({rows.chart, rows.bottom});
        return;
    }
    // Later resizes go to the main frame, with the client height in the last parameter.
    sink_.Post(window::MainFrame, WM_SPLITTER_RESIZED, 0, ClientHeight());
}

}  // namespace marivane::ui
