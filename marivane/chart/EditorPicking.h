#pragma once
// The chart's side of the editors' pick modes: while the line or the border editor picks points, a
// left press on the chart adds the pressed plan point to the editor, mouse moves keep the cursor (in
// whole metres) for the rubber band from the last picked point, and a right press ends both pick
// modes. The chart view forwards its mouse here before its own drag and measure, and fills its scene
// with the editors' working figures and rubber bands from here.

#include <optional>

#include "marivane/chart/ChartScene.h"
#include "marivane/lines/BorderEditor.h"
#include "marivane/lines/LineEditor.h"

namespace marivane {

class EditorPicking {
  public:
    // The open editors; nullptr when an editor is closed (its rubber band is dropped with it).
    void SetLineEditor(LineEditorModel* editor);
    void SetBorderEditor(BorderEditorModel* editor);
    LineEditorModel* LineEditor() const { return lines_; }
    BorderEditorModel* BorderEditor() const { return border_; }

    // An editor began picking: no rubber band until its first pick.
    void Restart();

    // Either editor is picking points.
    bool Active() const;

    // A left press at `plan`: the point goes to every editor in pick mode. True when an editor was
    // picking (the press is then the editors' and not the chart's, even when it added nothing).
    bool LeftPress(PlanPoint plan);
    // The cursor moved to `plan`. True when a rubber band changed and the chart needs redrawing.
    bool MouseMove(PlanPoint plan);
    // A right press: both pick modes end and the rubber bands go. True when a mode was on.
    bool RightPress();

    // The editors' working lines, border and rubber bands, for the chart's editor overlay.
    void FillScene(ChartScene& scene) const;

  private:
    LineEditorModel* lines_ = nullptr;
    BorderEditorModel* border_ = nullptr;
    std::optional<PlanPoint> lastLinePick_;
    std::optional<PlanPoint> lastBorderPick_;
    std::optional<PlanPoint> cursor_;
};

}  // namespace marivane
