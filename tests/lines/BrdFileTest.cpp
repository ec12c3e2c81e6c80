/*
 * Tests reading and writing .brd border files, one point per line. Two parsers read the same text:
 * the editor's parser trims blanks around a line, and the display parser does not, so the two can
 * split the same line differently. WriteBrd writes each point to two decimals with CR LF, and
 * reading the file back gives the rounded values. LoadBorderFileForDisplay keeps a list with one
 * entry per path: loading a path again moves its entry to the end, and a load that fails drops the
 * entry. Failures show their messages through messages_.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LinesTestSupport.h"
#include "marivane/lines/BrdFile.h"

namespace {

using lines_test::FolderTest;
using marivane::LoadedBorderFiles;
using marivane::PlanPoint;
using Points = std::vector<PlanPoint>;

// One input line and the single point each parser is expected to produce from it.
struct SplitCase {
    const char* line;
    PlanPoint editor;
    PlanPoint display;
};

TEST(BrdGrammar, EditorTrimsTheDisplayReaderDoesNot) {
    // Only a space separates the values; a tab between them does not. When a line does not split,
    // the first value is 0 and the second is read from the whole line, so "1.5\t2.5" gives (0,
    // 1.5). A part that is not a number reads as 0, and "-3e2" shows that exponent notation is
    // read.
    const SplitCase cases[] = {
        {"1.5 2.5", {1.5, 2.5}, {1.5, 2.5}},
        {" 1.5 2.5", {1.5, 2.5}, {0.0, 1.5}},  // leading blank: the display reader's first part is empty
        {"\t1.5 2.5 ", {1.5, 2.5}, {1.5, 2.5}},
        {"1.5   2.5", {1.5, 2.5}, {1.5, 2.5}},
        {"7.25", {0.0, 7.25}, {0.0, 7.25}},  // no blank: the second value comes from the whole line
        {"1.5\t2.5", {0.0, 1.5}, {0.0, 1.5}},
        {"abc 2", {0.0, 2.0}, {0.0, 2.0}},
        {"-3e2 x", {-300.0, 0.0}, {-300.0, 0.0}},
    };
    for (const SplitCase& c : cases) {
        // CR LF is appended so every case also passes through line-end handling. The expected
        // point ignores the line end.
        const std::string text = std::string(c.line) + "\r\n";
        EXPECT_EQ(marivane::ParseBrdForEditor(text), Points{c.editor}) << '"' << c.line << '"';
        EXPECT_EQ(marivane::ParseBrdForDisplay(text), Points{c.display}) << '"' << c.line << '"';
    }
}

TEST(BrdGrammar, LinesAndEndings) {
    // LF and CR LF alike, a last line without its end, and blank lines carry no point.
    const std::string text = "1 2\r\n3 4\n\r\n   \n5 6";
    const Points expected = {{1, 2}, {3, 4}, {5, 6}};
    EXPECT_EQ(marivane::ParseBrdForEditor(text), expected);
    EXPECT_EQ(marivane::ParseBrdForDisplay(text), expected);
    // Empty text gives no points at all, not a single (0, 0) point.
    EXPECT_TRUE(marivane::ParseBrdForEditor("").empty());
}

class BrdFileTest : public FolderTest {};

TEST_F(BrdFileTest, SavingAndReopeningRoundsToTwoDecimals) {
    const Points border = {{512345.678, 3345678.123}, {-1.005, 0.004}, {10, 20}};
    const auto path = dir_ / "area.brd";
    ASSERT_TRUE(lines_test::Show(marivane::WriteBrd(path, border)));
    EXPECT_EQ(Read(path), "512345.68 3345678.12\r\n-1.00 0.00\r\n10.00 20.00\r\n");  // -1.005 is just below
    // Reading back gives the rounded values, so any precision beyond two decimals is lost on a
    // save.
    const auto read = marivane::ReadBrdIntoEditor(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, (Points{{512345.68, 3345678.12}, {-1.0, 0.0}, {10, 20}}));
    EXPECT_TRUE(messages_->TakeTexts().empty());
}

TEST_F(BrdFileTest, EmptyBorderWritesAnEmptyFileThatReadsBackEmpty) {
    // The file starts with one point, so the empty result shows that writing an empty border
    // truncates the old content.
    const auto path = Write("empty.brd", "1 2\r\n");
    ASSERT_TRUE(lines_test::Show(marivane::WriteBrd(path, {})));
    EXPECT_EQ(Read(path), "");
    const auto read = marivane::ReadBrdIntoEditor(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->empty());
    LoadedBorderFiles loaded;
    // An empty file still loads for display: the list gets one entry with an empty border.
    ASSERT_TRUE(lines_test::Show(marivane::LoadBorderFileForDisplay(loaded, path, true)));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(loaded[0].border.empty());
}

TEST_F(BrdFileTest, FailuresAreReported) {
    const auto missing = dir_ / "missing.brd";
    EXPECT_FALSE(lines_test::Show(marivane::ReadBrdIntoEditor(missing)));
    // When the folder is missing, the message names no path. A directory that exists under the
    // .brd name fails at the write instead, and that message does name the path.
    EXPECT_FALSE(lines_test::Show(marivane::WriteBrd(dir_ / "no" / "x.brd", Points{{1, 2}})));
    std::filesystem::create_directory(dir_ / "dir.brd");
    EXPECT_FALSE(lines_test::Show(marivane::WriteBrd(dir_ / "dir.brd", Points{{1, 2}})));
    EXPECT_EQ(messages_->TakeTexts(), (std::vector<std::string>{
                                          "Failed to open the file \"" + missing.string() + "\"!",
                                          "Failed to open the file!",
                                          "Failed to write the file \"" + (dir_ / "dir.brd").string() + "\"!",
                                      }));
    // Only the directory made above is left, so neither failed write created a file.
    EXPECT_EQ(Entries(), std::set<std::string>{"dir.brd"});
}

TEST_F(BrdFileTest, DisplayListKeepsOneEntryPerPath) {
    const auto a = Write("a.brd", "1 2\r\n3 4\r\n");
    // The leading blank makes the display parser read this line as (0, 5), as in the grammar cases
    // above.
    const auto b = Write("b.brd", " 5 6\r\n");
    LoadedBorderFiles loaded;
    ASSERT_TRUE(lines_test::Show(marivane::LoadBorderFileForDisplay(loaded, a, true)));
    ASSERT_TRUE(lines_test::Show(marivane::LoadBorderFileForDisplay(loaded, b, true)));
    EXPECT_EQ(loaded[1].border, (Points{{0, 5}}));
    // Loading a again does not add an entry. It moves a's entry to the end, rereads its points and
    // takes the new shown flag, false.
    ASSERT_TRUE(lines_test::Show(marivane::LoadBorderFileForDisplay(loaded, a, false)));
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].path, b);
    EXPECT_EQ(loaded[1].path, a);
    EXPECT_FALSE(loaded[1].shown);
    EXPECT_EQ(loaded[1].border, (Points{{1, 2}, {3, 4}}));
    EXPECT_EQ(marivane::FindBorderFile(loaded, a), 1);

    // A file that can no longer be read: its entry is gone and nothing is added.
    std::filesystem::remove(b);
    // b can no longer be read, so its existing entry is removed. The list keeps only a.
    EXPECT_FALSE(lines_test::Show(marivane::LoadBorderFileForDisplay(loaded, b, true)));
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].path, a);
    EXPECT_EQ(messages_->TakeTexts(),
              std::vector<std::string>{"Failed to read the file \"" + b.string() + "\"."});
    EXPECT_TRUE(marivane::RemoveBorderFile(loaded, a));
    EXPECT_TRUE(loaded.empty());
}

}  // namespace
