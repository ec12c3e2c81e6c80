/*
 * Routes the chart's mouse to the line and border editors while either picks points, keeping each
 * editor's last accepted pick and the cursor rounded to whole metres. LeftPress records a pick
 * only when the editor accepts it. MouseMove asks for a redraw only when the rounded cursor moves
 * and a band has a start. FillScene turns these into one rubber band per editor still picking.
 * RightPress and Restart clear the picks and the cursor.
 */
#include "marivane/chart/EditorPicking.h"

#include <cmath>

namespace marivane {

void EditorPicking::SetLineEditor(LineEditorModel* editor) {
    lines_ = editor;
    // Dropping the pick here keeps a band from being drawn from a point of an editor that was
    // swapped or closed.
    lastLinePick_.reset();
}

void EditorPicking::SetBorderEditor(BorderEditorModel* editor) {
    border_ = editor;
    lastBorderPick_.reset();
}

void EditorPicking::Restart() {
    lastLinePick_.reset();
    lastBorderPick_.reset();
    cursor_.reset();
}

bool EditorPicking::Active() const {
    return (lines_ != nullptr && lines_->Picking()) || (border_ != nullptr && border_->Picking());
}

bool EditorPicking::LeftPress(PlanPoint plan) {
    bool consumed = false;
    if (lines_ != nullptr && lines_->Picking()) {
        consumed = true;
        if (lines_->PickPoint(plan))
            lastLinePick_ = plan;
    }
    // Not an else: with both editors picking, the same press goes to each of them.
    if (border_ != nullptr && border_->Picking()) {
        consumed = true;
        if (border_->PickPoint(plan))
            lastBorderPick_ = plan;
    }
    return consumed;
}

bool EditorPicking::MouseMove(PlanPoint plan) {
    if (!Active())
        return false;
    // Rounded so that moves within one whole metre, e.g. 9.6 and 10.2 both giving 10, ask for no
    // redraw.
    const PlanPoint whole{std::round(plan.easting), std::round(plan.northing)};
    const bool changed = !cursor_ || cursor_->easting != whole.easting || cursor_->northing != whole.northing;
    cursor_ = whole;
    return changed && (lastLinePick_ || lastBorderPick_);
}

bool EditorPicking::RightPress() {
    const bool was = Active();
    if (lines_ != nullptr && lines_->Picking())
        lines_->EndPick();
    if (border_ != nullptr && border_->Picking())
        border_->EndPick();
    lastLinePick_.reset();
    lastBorderPick_.reset();
    cursor_.reset();
    return was;
}

void EditorPicking::FillScene(ChartScene& scene) const {
    scene.editorLines = lines_ != nullptr && !lines_->Lines().empty() ? &lines_->Lines() : nullptr;
    scene.editorBorder = border_ != nullptr ? &border_->Border() : nullptr;
    scene.lineRubberBand.reset();
    scene.borderRubberBand.reset();
    if (!cursor_)
        return;
    // A band only while its editor still picks: the editor may have left the mode on its own (it was
    // restored from its minimised state).
    if (lines_ != nullptr && lines_->Picking() && lastLinePick_)
        scene.lineRubberBand = RubberBand{*lastLinePick_, *cursor_};
    if (border_ != nullptr && border_->Picking() && lastBorderPick_)
        scene.borderRubberBand = RubberBand{*lastBorderPick_, *cursor_};
}

}  // namespace marivane
