#pragma once
// The main window's client area: the chart view above the bottom view. When it first gets its size
// the bottom row takes 80 pixels (half the height when that is 80 or less); after each later resize it
// posts WM_SPLITTER_RESIZED with its new client height to the main window, which re-splits the rows
// through ApplyResizedRows. The rules are FrameSplitter's.

#include <QSplitter>

#include "platform/MessageSink.h"

namespace marivane::ui {

class MySplitter final : public QSplitter {
    Q_OBJECT

  public:
    MySplitter(platform::MessageSink& sink, QWidget* parent = nullptr);

    // The height the two rows share: the splitter's without its bar.
    int ClientHeight() const;
    // The row heights as laid out (chart, bottom view).
    int ChartHeight() const;
    int BottomHeight() const;

    // On WM_SPLITTER_RESIZED: the chart gets all but 80 pixels, when that leaves it at least one.
    void ApplyResizedRows(int clientHeight);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    platform::MessageSink& sink_;
    bool created_ = false;
};

}  // namespace marivane::ui
