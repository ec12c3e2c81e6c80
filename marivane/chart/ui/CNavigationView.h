#pragma once
// The chart view in the upper row of the main window's splitter. For now it only paints the chart's
// background colour and takes the keyboard focus when clicked, so that the layout and the keys that
// belong to the chart are in place; the chart itself draws here later.

#include <QWidget>

namespace marivane::ui {

class CNavigationView : public QWidget {
    Q_OBJECT

  public:
    explicit CNavigationView(QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace marivane::ui
