// Planned lines from a drawing: every LINE of the model space becomes a numbered two-point line in a
// planned line file that the line file reader accepts; unreadable drawings and unwritable files say so.

#include <gtest/gtest.h>

#include "marivane/background/DxfLineImport.h"
#include "marivane/lines/LnwFile.h"
#include "platform/WholeFile.h"
#include "tests/background/DxfText.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace marivane;
using backgroundtest::DxfText;
namespace fs = std::filesystem;

// The drawing holds a block with its own LINE, a CIRCLE, an INSERT of that block and two LINEs in
// ENTITIES. Only those two LINEs are expected, numbered "1" and "2" in file order, so the line
// inside the block, even where it is inserted, is not read.
TEST(DxfImport, LinesOfTheModelSpaceNumberedInDrawingOrder) {
    testsupport::TempFolder folder("dxfimport");
    DxfText d;
    d.Section("BLOCKS").Block("B").Line(0, 0, 1, 1).EndBlock().EndSection();
    d.Section("ENTITIES")
        .Line(100.5, 200.25, 300, 400)
        .Add({{0, "CIRCLE"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "5"}})
        .Insert("B", 0, 0)
        .Line(-1, -2, -3, -4)
        .EndSection()
        .Eof();
    d.Write(folder.Path() / "survey.DXF");
    const fs::path lnw = folder.Path() / "survey.lnw";
    ASSERT_TRUE(ConvertDxfToLnw(folder.Path() / "survey.DXF", lnw));
    // The written file is read back through the line file reader, so the test checks what that
    // reader accepts, not the raw text.
    const LnwContent read = ParseLnw(*platform::ReadWholeFile(lnw));
    ASSERT_EQ(read.status, LnwStatus::Ok);
    EXPECT_EQ(read.lines,
              (std::vector<SurveyLine>{{"1", {{100.5, 200.25}, {300, 400}}}, {"2", {{-1, -2}, {-3, -4}}}}));

    // A drawing without lines writes the header alone.
    DxfText none;
    none.Section("ENTITIES").Add({{0, "POINT"}, {8, "0"}, {10, "1"}, {20, "1"}}).EndSection().Eof();
    none.Write(folder.Path() / "points.dxf");
    ASSERT_TRUE(ConvertDxfToLnw(folder.Path() / "points.dxf", folder.Path() / "points.lnw"));
    // With no LINE entities the output is just the header line, ending in CR LF.
    EXPECT_EQ(*platform::ReadWholeFile(folder.Path() / "points.lnw"), "LNS 0\r\n");
}

TEST(DxfImport, FailuresSayWhyAndLeaveTheOldFileWhole) {
    testsupport::TempFolder folder("dxfimport");
    const fs::path lnw = folder.Path() / "old.lnw";
    // A target file already exists; its content must survive the failed conversion unchanged.
    std::ofstream(lnw) << "LNS 1\r\n";
    std::ofstream(folder.Path() / "junk.dxf") << "junk";
    platform::FileStatus status = ConvertDxfToLnw(folder.Path() / "junk.dxf", lnw);
    ASSERT_FALSE(status);
    // The first message carries the reason.
    EXPECT_EQ(status.Messages().front().text.english, "Error while loading dxf file!");
    EXPECT_EQ(*platform::ReadWholeFile(lnw), "LNS 1\r\n");

    DxfText d;
    d.Section("ENTITIES").Line(0, 0, 1, 1).EndSection().Eof();
    d.Write(folder.Path() / "a.dxf");
    // The drawing is valid but the target folder does not exist, so creating the output file
    // fails.
    status = ConvertDxfToLnw(folder.Path() / "a.dxf", folder.Path() / "no such folder" / "a.lnw");
    ASSERT_FALSE(status);
    EXPECT_EQ(status.Messages().front().text.english, "Failed to create the LNW file!");
}

}  // namespace
