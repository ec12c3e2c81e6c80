#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marivane/shell/FileDialogFilter.h"

namespace {

using marivane::DialogFilterText;
using marivane::FileDialogFilter;
using marivane::ParseFileDialogFilter;

std::vector<std::string> Texts(std::string_view filter) {
    std::vector<std::string> out;
    for (const FileDialogFilter& f : ParseFileDialogFilter(filter)) out.push_back(DialogFilterText(f));
    return out;
}

TEST(FileDialogFilter, PairsBecomeTheDesktopForm) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Texts("Project File(*.ngn)|*.ngn||"), V{"Project File (*.ngn)"});
    EXPECT_EQ(Texts("Background(*.dxf;*.tif)|*.dxf;*.tif|All Files(*.*)|*.*||"),
              (V{"Background (*.dxf *.tif)", "All Files (*.*)"}));
    // Without closing bars, without a pattern list in the description, with blanks around patterns.
    EXPECT_EQ(Texts("Lines|*.lnw"), V{"Lines (*.lnw)"});
    EXPECT_EQ(Texts("Lines| *.lnw ; *.LNW |"), V{"Lines (*.lnw *.LNW)"});
    // Parentheses that are not a pattern list stay in the description.
    EXPECT_EQ(Texts("Track (old)|*.tra||"), V{"Track (old) (*.tra)"});
}

TEST(FileDialogFilter, EmptyAndBrokenListsGiveNoFilterRatherThanAWrongOne) {
    EXPECT_TRUE(ParseFileDialogFilter("").empty());
    EXPECT_TRUE(ParseFileDialogFilter("||").empty());
    EXPECT_TRUE(ParseFileDialogFilter("Only a description||").empty());
    EXPECT_TRUE(ParseFileDialogFilter("Empty|;;|").empty());
    // Text after the closing bars is not a filter.
    EXPECT_EQ(ParseFileDialogFilter("A|*.a||B|*.b||").size(), 1u);
    // A pair without a description is named by its first pattern.
    EXPECT_EQ(Texts("|*.mbm||"), std::vector<std::string>{"*.mbm (*.mbm)"});
}

}  // namespace
