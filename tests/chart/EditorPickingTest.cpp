// The chart's side of the editors' pick modes without a window: which presses are the editors',
// what a pick adds, the rubber band from the last pick in whole metres, and the end of the modes.

#include <gtest/gtest.h>

#include "geodesy/CoordinateCal.h"
#include "marivane/chart/EditorPicking.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ScriptedPrompts.h"

namespace {

using marivane::EditorPicking;
using marivane::PlanPoint;

class EditorPickingTest : public ::testing::Test {
  protected:
    EditorPickingTest() {
        picking_.SetLineEditor(&lines_);
        picking_.SetBorderEditor(&border_);
    }

    geodesy::CCoordinateCal cal_;
    testsupport::ScriptedPrompts prompt_;
    testsupport::ScopedMessageRecorder messages_{true};
    marivane::LineEditorModel lines_{marivane::EditorContext{cal_, prompt_, nullptr, nullptr}};
    marivane::BorderEditorModel border_{marivane::EditorContext{cal_, prompt_, nullptr, nullptr}};
    EditorPicking picking_;
};

TEST_F(EditorPickingTest, PressesAreTheChartsUntilAnEditorPicks) {
    EXPECT_FALSE(picking_.Active());
    EXPECT_FALSE(picking_.LeftPress({1, 2}));
    EXPECT_FALSE(picking_.RightPress());
    EXPECT_FALSE(picking_.MouseMove({1, 2}));
    EXPECT_TRUE(lines_.Lines().front().points.empty());
    EXPECT_TRUE(border_.Border().empty());
}

TEST_F(EditorPickingTest, PicksGoToTheTargetLineAndTheBandFollowsTheCursorInWholeMetres) {
    lines_.BeginPick();
    picking_.Restart();
    marivane::ChartScene scene;
    EXPECT_FALSE(picking_.MouseMove({10.4, 20.6}));  // no band before the first pick
    picking_.FillScene(scene);
    EXPECT_FALSE(scene.lineRubberBand);

    EXPECT_TRUE(picking_.LeftPress({100.25, 200.75}));
    EXPECT_TRUE(picking_.MouseMove({130.4, 259.6}));
    EXPECT_FALSE(picking_.MouseMove({130.3, 259.7}));  // the same whole metres: nothing to redraw
    picking_.FillScene(scene);
    ASSERT_TRUE(scene.lineRubberBand);
    EXPECT_EQ(scene.lineRubberBand->from, (PlanPoint{100.25, 200.75}));
    EXPECT_EQ(scene.lineRubberBand->to, (PlanPoint{130, 260}));
    EXPECT_FALSE(scene.borderRubberBand);
    EXPECT_EQ(scene.editorLines, &lines_.Lines());
    EXPECT_EQ(lines_.Lines().front().points, (std::vector<PlanPoint>{{100.25, 200.75}}));

    // The right press ends the mode and the band; the next left press is the chart's again.
    EXPECT_TRUE(picking_.RightPress());
    EXPECT_FALSE(lines_.Picking());
    picking_.FillScene(scene);
    EXPECT_FALSE(scene.lineRubberBand);
    EXPECT_FALSE(picking_.LeftPress({5, 5}));
    EXPECT_EQ(lines_.Lines().front().points.size(), 1u);
}

TEST_F(EditorPickingTest, APressWithoutATargetLineIsRefusedButStillTheEditors) {
    lines_.DeleteLine();
    lines_.BeginPick();
    EXPECT_TRUE(picking_.LeftPress({1, 1}));
    EXPECT_EQ(messages_->TakeTexts(), std::vector<std::string>{"No line is selected, can not add point!"});
    marivane::ChartScene scene;
    picking_.MouseMove({3, 3});
    picking_.FillScene(scene);
    EXPECT_FALSE(scene.lineRubberBand);
    EXPECT_EQ(scene.editorLines, nullptr);  // no lines to draw
}

TEST_F(EditorPickingTest, BothEditorsPickTogetherAndAClosedEditorIsForgotten) {
    lines_.BeginPick();
    border_.BeginPick();
    EXPECT_TRUE(picking_.LeftPress({7, 8}));
    EXPECT_EQ(lines_.Lines().front().points.size(), 1u);
    EXPECT_EQ(border_.Border(), (std::vector<PlanPoint>{{7, 8}}));
    picking_.MouseMove({9, 9});
    marivane::ChartScene scene;
    picking_.FillScene(scene);
    EXPECT_TRUE(scene.lineRubberBand && scene.borderRubberBand);

    picking_.SetLineEditor(nullptr);
    picking_.FillScene(scene);
    EXPECT_EQ(scene.editorLines, nullptr);
    EXPECT_FALSE(scene.lineRubberBand);
    ASSERT_TRUE(scene.borderRubberBand);
    EXPECT_TRUE(picking_.RightPress());
    EXPECT_FALSE(border_.Picking());
}

}  // namespace
