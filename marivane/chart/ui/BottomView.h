#pragma once
// The strip below the chart view (the lower row of the main window's splitter): how far the vessel
// is off the current line, as a gauge centred on the line with a pointer on the side the vessel has
// drifted to, and the distance as a number. It reads the guidance's deviation at every paint; the
// main window repaints it when the guidance has a new one (WM_REFRESH_VIEWS with wParam 1).

#include <QImage>
#include <QWidget>

namespace marivane {
class LineGuidance;
}

namespace marivane::ui {

class BottomView : public QWidget {
    Q_OBJECT

  public:
    BottomView(const LineGuidance& guidance, bool english, QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const LineGuidance& guidance_;
    bool english_;
    QImage frame_;  // the gauge drawn through the chart's canvas, then shown
};

}  // namespace marivane::ui
