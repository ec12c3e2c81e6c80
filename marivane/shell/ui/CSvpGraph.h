#pragma once
// The graph of a sound velocity profile: velocity across the top, depth downward, the profile as a
// line through its points. The axes come from the core (SvpGraph.h); this widget only draws them.

#include <QWidget>
#include <vector>

#include "marivane/acquisition/SvpFile.h"
#include "marivane/shell/SvpGraph.h"

namespace marivane::ui {

class CSvpGraph : public QWidget {
    Q_OBJECT

  public:
    explicit CSvpGraph(QWidget* parent = nullptr);

    // The profile drawn (ordered by depth); none draws the default axes.
    void SetPoints(std::vector<marivane::SvpPoint> points);
    const std::vector<marivane::SvpPoint>& Points() const { return points_; }
    const marivane::SvpGraphAxes& Axes() const { return axes_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<marivane::SvpPoint> points_;
    marivane::SvpGraphAxes axes_;
};

}  // namespace marivane::ui
