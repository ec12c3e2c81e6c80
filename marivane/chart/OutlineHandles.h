#pragma once
// The handles of a depth grid's outline on the chart: the user presses near a corner to grab it,
// drags it, and lets go. Each move changes the outline of the matrix editor's header and gives the
// notification code the editor reacts to; the release gives the codes that make the editor check the
// cell count. The outline's geometry itself is the grid's (grid/MatrixOutline).

#include <array>
#include <vector>

#include "marivane/grid/MatrixOutline.h"
#include "marivane/lines/PlanPoint.h"

namespace marivane {

// A point on the chart window, in pixels.
struct ScreenPoint {
    double x = 0.0, y = 0.0;
};

// Which of the corners P0 … P3 are held.
using OutlineGrab = std::array<bool, 4>;

// A press at `press`: every corner less than 8 pixels away from it is grabbed.
OutlineGrab GrabOutlineCorners(const std::array<ScreenPoint, 4>& corners, ScreenPoint press);

// One mouse move with corners grabbed, the cursor at plan point `cursor`; returns the notification
// code, or 0 when nothing changed (a cursor that is not a finite point changes nothing). When several
// corners are grabbed (a small outline far away) the first of P0, P1, P3, P2 acts:
// - P0: all four corners move by cursor − P0 (SetOutlineBase); kOutlineBaseMoved.
// - P1: FollowOutlineSide; kOutlineLengthChanged, 0 when the move was ignored.
// - P3: the same along P0–P3 for the width; kOutlineWidthChanged.
// - P2: TurnOutlineToward; kOutlineRotated.
int DragOutline(MatrixHeader& header, const OutlineGrab& grabbed, PlanPoint cursor);

// Releasing the button: kOutlineLengthReleased when P1 was grabbed and kOutlineWidthReleased when P3
// was, in that order; every corner is released.
std::vector<int> ReleaseOutline(OutlineGrab& grabbed);

}  // namespace marivane
