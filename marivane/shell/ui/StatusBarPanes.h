#pragma once
// The eight panes of the main frame's status bar: plain text labels, pane 1 for the sound velocity
// source and panes 2 to 7 for the status monitor (network, time message, GNSS, motion, heading,
// sonar). A pane's look (text and background colour) is set through its palette, as the status
// monitor computes it; the normal look is grey text on grey, so a quiet pane reads as blank.

#include <QPalette>
#include <QString>
#include <array>

#include "marivane/shell/StatusMonitor.h"

class QLabel;
class QStatusBar;

namespace marivane::ui {

class StatusBarPanes {
  public:
    static constexpr int kPaneCount = 8;
    static constexpr int kStretchingPane = 1;
    // The width of each pane in pixels; a pane also grows to the longest text it has shown, so
    // that no text is cut.
    static constexpr std::array<int, kPaneCount> kPaneWidths{350, 250, 100, 110, 120, 120, 120, 150};

    // Creates the panes at the right of `bar`, each in the normal look.
    explicit StatusBarPanes(QStatusBar& bar);
    StatusBarPanes(const StatusBarPanes&) = delete;
    StatusBarPanes& operator=(const StatusBarPanes&) = delete;

    // A pane's text, in its present colours. Out-of-range panes are ignored.
    void SetText(int pane, const QString& text);
    // Panes 2 to 7: text and colours of their PaneView. Pane 0 shows the recording alarm while it
    // stands (the cursor position waits until it is over).
    void Show(const marivane::StatusPanes& panes);
    // "" for a pane out of range.
    QString Text(int pane) const;
    // The label of a pane (nullptr out of range), for the frame's tooltips and for tests.
    QLabel* Label(int pane) const;

  private:
    void SetLook(int pane, const marivane::PaneView& view);
    void Fit(int pane);

    std::array<QLabel*, kPaneCount> labels_{};
    QPalette cursorPalette_;  // pane 0's own colours, back after the recording alarm
    bool recordingAlarm_ = false;
};

}  // namespace marivane::ui
