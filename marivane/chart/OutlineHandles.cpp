/*
 * Turns presses, moves and releases into changes of a matrix header's outline and the codes the
 * editor reacts to; the caller keeps the grab state in an OutlineGrab between these calls.
 */
#include "marivane/chart/OutlineHandles.h"

#include <cmath>

namespace marivane {
namespace {

// How near a press must come to a corner to grab it, in pixels.
constexpr double kGrabDistance = 8.0;

}  // namespace

OutlineGrab GrabOutlineCorners(const std::array<ScreenPoint, 4>& corners, ScreenPoint press) {
    OutlineGrab grabbed{};
    for (std::size_t i = 0; i < 4; ++i)
        grabbed[i] = std::hypot(corners[i].x - press.x, corners[i].y - press.y) < kGrabDistance;
    return grabbed;
}

int DragOutline(MatrixHeader& h, const OutlineGrab& grabbed, PlanPoint cursor) {
    if (!std::isfinite(cursor.easting) || !std::isfinite(cursor.northing))
        return 0;
    if (grabbed[kP0]) {
        SetOutlineBase(h, cursor.easting, cursor.northing);
        return kOutlineBaseMoved;
    }
    if (grabbed[kP1])
        return FollowOutlineSide(h, kP1, cursor) ? kOutlineLengthChanged : 0;
    if (grabbed[kP3])
        return FollowOutlineSide(h, kP3, cursor) ? kOutlineWidthChanged : 0;
    if (grabbed[kP2]) {
        TurnOutlineToward(h, cursor);
        return kOutlineRotated;
    }
    return 0;
}

std::vector<int> ReleaseOutline(OutlineGrab& grabbed) {
    std::vector<int> codes;
    if (grabbed[kP1])
        codes.push_back(kOutlineLengthReleased);
    if (grabbed[kP3])
        codes.push_back(kOutlineWidthReleased);
    // Cleared only after the codes are read, since they come from the corners being released.
    grabbed = {};
    return codes;
}

}  // namespace marivane
