/*
 * Creates the status bar's labels once and then updates them along two paths: SetText for free
 * text, and Show for the status monitor's coloured panes. Looks are set through each label's
 * palette. Fit widens a pane when its text needs more room but never narrows it. Pane 0 is shared:
 * while the recording alarm stands it shows the alarm and SetText calls for it are dropped; when
 * the alarm ends, its saved palette returns and its text is cleared.
 */
#include "marivane/shell/ui/StatusBarPanes.h"

#include <QLabel>
#include <QPalette>
#include <QStatusBar>
#include <algorithm>

namespace marivane::ui {

namespace {

QColor ColourOf(platform::ColourRef c) {
    return QColor(static_cast<int>(platform::RedOf(c)), static_cast<int>(platform::GreenOf(c)),
                  static_cast<int>(platform::BlueOf(c)));
}

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

StatusBarPanes::StatusBarPanes(QStatusBar& bar) {
    for (int pane = 0; pane < kPaneCount; ++pane) {
        auto* label = new QLabel(&bar);
        // Names run statusPane0 to statusPane7.
        label->setObjectName(QStringLiteral("statusPane%1").arg(pane));
        label->setAutoFillBackground(true);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        // Half an average character of indent on each side.
        label->setIndent(label->fontMetrics().averageCharWidth() / 2);
        // Fixed widths (the stretching pane: its least width), whatever text the pane holds; only a
        // longer text that is shown widens a pane (Fit).
        if (pane == kStretchingPane)
            label->setMinimumWidth(kPaneWidths[static_cast<std::size_t>(pane)]);
        else
            label->setFixedWidth(kPaneWidths[static_cast<std::size_t>(pane)]);
        // Permanent panes: a passing status tip of the menus never hides them.
        bar.addPermanentWidget(label, pane == kStretchingPane ? 1 : 0);
        labels_[static_cast<std::size_t>(pane)] = label;
    }
    // Every monitor pane starts in the look of a default PaneView.
    for (int pane = kFirstStatusPane; pane < kFirstStatusPane + kStatusPaneCount; ++pane)
        SetLook(pane, PaneView{});
    // Pane 0's palette as built here is what Show restores when the alarm ends.
    cursorPalette_ = labels_[0]->palette();
}

QLabel* StatusBarPanes::Label(int pane) const {
    if (pane < 0 || pane >= kPaneCount)
        return nullptr;
    return labels_[static_cast<std::size_t>(pane)];
}

void StatusBarPanes::SetText(int pane, const QString& text) {
    QLabel* label = Label(pane);
    // Unchanged text is skipped, so repeated updates cause no refit.
    if (label == nullptr || label->text() == text || (pane == 0 && recordingAlarm_))
        return;
    label->setText(text);
    Fit(pane);
}

QString StatusBarPanes::Text(int pane) const {
    const QLabel* label = Label(pane);
    return label == nullptr ? QString() : label->text();
}

void StatusBarPanes::Show(const StatusPanes& panes) {
    for (int pane = kFirstStatusPane; pane < kFirstStatusPane + kStatusPaneCount; ++pane)
        SetLook(pane, panes.Pane(pane));
    const bool alarm = panes.recording.look == PaneLook::Alarm;
    if (alarm) {
        SetLook(0, panes.recording);
    } else if (recordingAlarm_) {
        // The text is cleared so that the next SetText can show the cursor position.
        labels_[0]->setPalette(cursorPalette_);
        labels_[0]->clear();
    }
    recordingAlarm_ = alarm;
}

void StatusBarPanes::SetLook(int pane, const PaneView& view) {
    QLabel* label = Label(pane);
    const PaneColours colours = PaneColoursOf(view.look);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, ColourOf(colours.background));
    palette.setColor(QPalette::WindowText, ColourOf(colours.text));
    // The palette is set only when it differs, which avoids a needless repaint.
    if (palette != label->palette())
        label->setPalette(palette);
    label->setText(marivane::ui::Text(view.text));
    // The normal text is invisible: it never widens its pane.
    if (view.look != PaneLook::Normal)
        Fit(pane);
}

void StatusBarPanes::Fit(int pane) {
    // Panes only grow, so that a blinking pane keeps its width between its two phases.
    QLabel* label = Label(pane);
    // Example: a text 200 pixels wide, with margins 2 and 2, a frame of 1 and an indent of 4,
    // needs 200 + 4 + 2 + 8 = 214; a 100-pixel pane becomes 214 and stays at 214 after a shorter
    // text.
    const int margins = label->contentsMargins().left() + label->contentsMargins().right() +
                        2 * label->frameWidth() + 2 * label->indent();
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + margins;
    // For a fixed-width pane the minimum width equals its fixed width, so one test serves both
    // kinds of pane.
    if (needed <= label->minimumWidth())
        return;
    if (pane == kStretchingPane)
        label->setMinimumWidth(needed);
    else
        label->setFixedWidth(needed);
}

}  // namespace marivane::ui
