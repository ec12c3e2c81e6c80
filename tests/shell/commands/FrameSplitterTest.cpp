#include <gtest/gtest.h>

#include <optional>

#include "marivane/shell/FrameSplitter.h"

namespace {

using marivane::InitialSplitterRows;
using marivane::ResizedSplitterRows;
using marivane::SplitterRows;

TEST(FrameSplitter, CreatedRowsKeepEightyPixelsForTheBottomViewWhenTheyFit) {
    struct Case {
        int height;
        SplitterRows rows;
    };
    const Case cases[] = {
        {60, {30, 30}},  // too small: half and half
        {61, {31, 30}},  // an odd height gives the extra pixel to the chart
        {80, {40, 40}},  // still half
        {81, {1, 80}},   // the first height that holds the bottom view
        {1000, {920, 80}}, {0, {0, 0}}, {-5, {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(InitialSplitterRows(c.height), c.rows) << c.height;
}

TEST(FrameSplitter, ResizeGivesTheChartAllButEightyOrLeavesTheRows) {
    EXPECT_EQ(ResizedSplitterRows(60), std::nullopt);  // the rows created at 60 stay 30 and 30
    EXPECT_EQ(ResizedSplitterRows(80), std::nullopt);
    EXPECT_EQ(ResizedSplitterRows(81), (SplitterRows{1, 80}));
    EXPECT_EQ(ResizedSplitterRows(300), (SplitterRows{220, 80}));
}

}  // namespace
