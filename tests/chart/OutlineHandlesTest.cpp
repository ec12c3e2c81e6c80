// The handles of a depth grid's outline on the chart: grabbing corners near the press, dragging them
// (moving, resizing and turning the outline) and the codes of their release.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "marivane/chart/OutlineHandles.h"
#include "tests/grid/GridTestSupport.h"

namespace {

using marivane::MatrixHeader;
using marivane::OutlineGrab;
using marivane::PlanPoint;

using gridtest::ExpectPoint;
using gridtest::kTol;
using gridtest::Outline;

TEST(OutlineHandles, DraggingCornersMovesResizesAndTurnsTheOutline) {
    MatrixHeader h = Outline();
    OutlineGrab p0{true, false, false, false}, p1{false, true, false, false}, p2{false, false, true, false},
        p3{false, false, false, true};

    EXPECT_EQ(marivane::DragOutline(h, p1, {130.0, 260.0}), marivane::kOutlineLengthChanged);
    ExpectPoint(h.outline[marivane::kP1], 130.0, 200.0, "P1 projected");
    ExpectPoint(h.outline[marivane::kP2], 130.0, 220.0, "P2 follows");
    EXPECT_NEAR(h.length, 30.0, kTol);

    // Past the base point: mirrored back to its side.
    EXPECT_EQ(marivane::DragOutline(h, p1, {80.0, 200.0}), marivane::kOutlineLengthChanged);
    ExpectPoint(h.outline[marivane::kP1], 120.0, 200.0, "P1 mirrored");
    // Shorter than one cell: ignored.
    EXPECT_EQ(marivane::DragOutline(h, p1, {102.0, 200.0}), 0);
    EXPECT_NEAR(h.length, 20.0, kTol);

    EXPECT_EQ(marivane::DragOutline(h, p3, {300.0, 240.0}), marivane::kOutlineWidthChanged);
    ExpectPoint(h.outline[marivane::kP3], 100.0, 240.0, "P3 (vertical side: northing follows)");
    ExpectPoint(h.outline[marivane::kP2], 120.0, 240.0, "P2 follows P3");
    EXPECT_NEAR(h.width, 40.0, kTol);

    // P2 to where it would be after a quarter turn clockwise: rotation 90.
    EXPECT_EQ(marivane::DragOutline(h, p2, {140.0, 180.0}), marivane::kOutlineRotated);
    EXPECT_NEAR(h.rotation, 90.0, 1e-9);
    ExpectPoint(h.outline[marivane::kP1], 100.0, 180.0, "P1 turned");
    ExpectPoint(h.outline[marivane::kP3], 140.0, 200.0, "P3 turned");

    EXPECT_EQ(marivane::DragOutline(h, p0, {0.0, 0.0}), marivane::kOutlineBaseMoved);
    ExpectPoint(h.outline[marivane::kP2], 40.0, -20.0, "all moved");
    EXPECT_EQ(h.baseX, 0.0);
    EXPECT_EQ(marivane::DragOutline(h, OutlineGrab{}, {5.0, 5.0}), 0);
}

TEST(OutlineHandles, GrabbingAndReleasingCorners) {
    const std::array<marivane::ScreenPoint, 4> corners = {{{0, 0}, {7.9, 0}, {100, 100}, {0, 8}}};
    OutlineGrab grabbed = marivane::GrabOutlineCorners(corners, {0.0, 0.0});
    EXPECT_EQ(grabbed, (OutlineGrab{true, true, false, false}));
    EXPECT_EQ(marivane::ReleaseOutline(grabbed), (std::vector<int>{marivane::kOutlineLengthReleased}));
    EXPECT_EQ(grabbed, OutlineGrab{});
    grabbed = {false, true, false, true};
    EXPECT_EQ(marivane::ReleaseOutline(grabbed), (std::vector<int>{22, 44}));
}

TEST(OutlineHandles, ACursorThatIsNoPointChangesNothing) {
    MatrixHeader h = Outline();
    const MatrixHeader before = h;
    EXPECT_EQ(marivane::DragOutline(h, OutlineGrab{true, true, true, true}, {std::nan(""), 1.0}), 0);
    EXPECT_EQ(h, before);
}

}  // namespace
