#pragma once
// The strip below the chart view (the lower row of the main window's splitter), where the off-line
// gauge is drawn later. For now a plain white surface.

#include <QWidget>

namespace marivane::ui {

class BottomView : public QWidget {
    Q_OBJECT

  public:
    explicit BottomView(QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace marivane::ui
