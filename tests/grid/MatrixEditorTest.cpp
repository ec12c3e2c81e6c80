// The matrix editor: the outline maths behind its fields and the chart's corner dragging (the handles
// themselves: tests/chart), its checks, and its file commands.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "marivane/grid/LoadedMatrices.h"
#include "marivane/grid/MatrixEditor.h"
#include "marivane/grid/MatrixOutline.h"

namespace {

namespace fs = std::filesystem;
using gridtest::GridTest;
using marivane::MatrixEditor;
using marivane::MatrixField;
using marivane::MatrixHeader;
using marivane::PlanPoint;

using gridtest::ExpectPoint;
using gridtest::kTol;
using gridtest::Outline;

// Outline() sets 5 m cells, the base (100, 200), then length 50 and width 20 at rotation 0. The
// corners go P0 at the base, P1 along the length to the east, P2 opposite P0, and P3 along the
// width to the north.
TEST(MatrixOutline, ANewOutlineIsLaidOutAlongItsRotation) {
    const MatrixHeader h = Outline();
    ExpectPoint(h.outline[marivane::kP0], 100.0, 200.0, "P0");
    ExpectPoint(h.outline[marivane::kP1], 150.0, 200.0, "P1");
    ExpectPoint(h.outline[marivane::kP2], 150.0, 220.0, "P2");
    ExpectPoint(h.outline[marivane::kP3], 100.0, 220.0, "P3");
    EXPECT_EQ(h.length, 50.0);
    EXPECT_EQ(h.width, 20.0);

    // The base point carries the whole outline.
    MatrixHeader moved = h;
    // Moving the base by (−10, +10) moves every corner by the same amount, so P2 goes from (150,
    // 220) to (140, 230).
    marivane::SetOutlineBase(moved, 90.0, 210.0);
    ExpectPoint(moved.outline[marivane::kP2], 140.0, 230.0, "P2 moved");
    EXPECT_EQ(moved.baseX, 90.0);
}

// These cases expect results above 360 to land in (0, 360], with a whole number of turns giving
// 360 and not 0. Values below 360, including negative ones, come back unchanged.
TEST(MatrixOutline, TheRotationIsReducedByWholeTurnsWithoutALoop) {
    EXPECT_DOUBLE_EQ(marivane::ReduceRotation(725.0), 5.0);
    EXPECT_DOUBLE_EQ(marivane::ReduceRotation(720.0), 360.0);  // whole turns stop at 360
    EXPECT_DOUBLE_EQ(marivane::ReduceRotation(360.0), 360.0);
    EXPECT_DOUBLE_EQ(marivane::ReduceRotation(360.5), 0.5);
    EXPECT_DOUBLE_EQ(marivane::ReduceRotation(-30.0), -30.0);
    // 3.6e15 is 1e13 turns, and doubles hold every whole number below about 9e15. The result must
    // therefore be exactly 5, which subtracting 360 in a loop could only reach after 1e13 passes.
    EXPECT_DOUBLE_EQ(marivane::ReduceRotation(3.6e15 + 5.0), 5.0);  // ten million million turns
    // So many turns that subtracting one changes nothing: reduced at once all the same.
    const double reduced = marivane::ReduceRotation(1e300);
    EXPECT_TRUE(reduced > 0.0 && reduced <= 360.0) << reduced;
}

// 725 is reduced to 5 before the turn. The turn is clockwise, so P1 = P0 + 50·(cos a, −sin a).
TEST(MatrixOutline, TypingARotationTurnsTheOutlineByTheChangeAboutTheBasePoint) {
    MatrixHeader h = Outline();
    ASSERT_TRUE(marivane::SetOutlineRotation(h, 725.0));
    EXPECT_EQ(h.rotation, 5.0);
    // The shortened pi is off by about 9e-11 rad, which moves P1 by about 5e-9 m, well inside
    // kTol.
    const double a = 5.0 * 3.1415926535 / 180.0;  // clockwise
    ExpectPoint(h.outline[marivane::kP1], 100.0 + 50.0 * std::cos(a), 200.0 - 50.0 * std::sin(a), "P1 at 5");

    // From 5 to 95: a further quarter turn, 95 degrees in all.
    ASSERT_TRUE(marivane::SetOutlineRotation(h, 95.0));
    const double b = 95.0 * 3.1415926535 / 180.0;
    ExpectPoint(h.outline[marivane::kP1], 100.0 + 50.0 * std::cos(b), 200.0 - 50.0 * std::sin(b), "P1 at 95");
    // The width side stays a quarter turn clockwise from the length side: P3 = P0 + 20·(sin b, cos
    // b).
    ExpectPoint(h.outline[marivane::kP3], 100.0 + 20.0 * std::sin(b), 200.0 + 20.0 * std::cos(b), "P3 at 95");
    // A rotation that is no number is refused and the previous 95 is kept.
    EXPECT_FALSE(marivane::SetOutlineRotation(h, std::nan("")));
    EXPECT_EQ(h.rotation, 95.0);
}

TEST(MatrixOutline, ResizingKeepsEachSideOnItsSideOfTheBasePoint) {
    // Turned a quarter: the length side points south and lies within 1e-7 of vertical, so the new P1
    // is first put north of P0, then mirrored because it would lie on P3's wrong side.
    MatrixHeader h = Outline();
    ASSERT_TRUE(marivane::SetOutlineRotation(h, 90.0));
    ASSERT_TRUE(marivane::SetOutlineLength(h, 30.0));
    // P1 ends 30 m south of P0. P2 is P1 shifted by P3 − P0, and at 90 degrees P3 is (120, 200),
    // so P2 is (120, 170).
    ExpectPoint(h.outline[marivane::kP1], 100.0, 170.0, "P1 south");
    ExpectPoint(h.outline[marivane::kP2], 120.0, 170.0, "P2");

    // Turned half: the length side points west; its slope puts the new P1 east, mirrored back west.
    h = Outline();
    // At 180 degrees P1 lies west at (50, 200) and P3 lies south at (100, 180). Shortening the
    // length to 10 gives P1 (90, 200), and narrowing the width to 5 gives P3 (100, 195). P2 = P1 +
    // (P3 − P0) = (90, 195).
    ASSERT_TRUE(marivane::SetOutlineRotation(h, 180.0));
    ASSERT_TRUE(marivane::SetOutlineLength(h, 10.0));
    ExpectPoint(h.outline[marivane::kP1], 90.0, 200.0, "P1 west");
    ASSERT_TRUE(marivane::SetOutlineWidth(h, 5.0));
    ExpectPoint(h.outline[marivane::kP3], 100.0, 195.0, "P3 south");
    ExpectPoint(h.outline[marivane::kP2], 90.0, 195.0, "P2 parallelogram");

    // A zero or negative size is refused, and the header keeps its length of 10.
    EXPECT_FALSE(marivane::SetOutlineLength(h, 0.0));
    EXPECT_FALSE(marivane::SetOutlineWidth(h, -1.0));
    EXPECT_EQ(h.length, 10.0);
}

// Define types the base (1000, 2000), then the length and the width, through the same field entry
// the editor dialog uses. An ASSERT that fails inside this void helper returns only from the
// helper, so the test itself goes on.
class MatrixEditorTest : public GridTest {
  protected:
    MatrixEditor editor_;

    void Define(double length, double width) {
        ASSERT_TRUE(editor_.TakeField(MatrixField::BaseX, "1000"));
        ASSERT_TRUE(editor_.TakeField(MatrixField::BaseY, "2000"));
        ASSERT_TRUE(editor_.TakeField(MatrixField::Length, std::to_string(length)));
        ASSERT_TRUE(editor_.TakeField(MatrixField::Width, std::to_string(width)));
    }
};

// A new editor shows sizes with one decimal, base points and rotation with two, and 5 m cells. A
// 100 × 50 outline with 5 m cells has 20 × 10 = 200 cells, small enough that the size shows as
// 0.00 MB.
TEST_F(MatrixEditorTest, StartsClearedWithFiveMetreCellsAndShowsItsFields) {
    EXPECT_EQ(editor_.FieldText(MatrixField::CellLength), "5.0");
    EXPECT_EQ(editor_.FieldText(MatrixField::Length), "0.0");
    EXPECT_TRUE(editor_.NeedsName());
    Define(100.0, 50.0);
    EXPECT_EQ(editor_.FieldText(MatrixField::BaseX), "1000.00");
    EXPECT_EQ(editor_.FieldText(MatrixField::Width), "50.0");
    ASSERT_TRUE(editor_.TakeField(MatrixField::Rotation, "725"));
    EXPECT_EQ(editor_.FieldText(MatrixField::Rotation), "5.00");
    EXPECT_EQ(marivane::CellsFigureText(editor_.Figures()), "Cells number:200");
    EXPECT_EQ(marivane::SizeFigureText(editor_.Figures()), "Size(MB):0.00");
    EXPECT_TRUE(messages_->Shown().empty());
}

// Each refused entry must leave the whole header as it was. 4.9 is less than one 5 m cell, and a
// 101 m cell is longer than the 100 m length. A 100 m cell, one cell along the length, is
// accepted.
TEST_F(MatrixEditorTest, SizesThatGiveNoCellAreRefused) {
    Define(100.0, 50.0);
    const MatrixHeader before = editor_.Header();
    struct Case {
        MatrixField field;
        const char* text;
    };
    const Case refused[] = {
        {MatrixField::Length, "0"},     {MatrixField::Length, "-10"},
        {MatrixField::Length, "abc"},   {MatrixField::Length, "4.9"},      // less than one 5 m cell
        {MatrixField::Width, "1e999"},                                     // no number (too large): 0
        {MatrixField::CellLength, "0"}, {MatrixField::CellLength, "101"},  // wider than the grid
        {MatrixField::CellWidth, "-5"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(editor_.TakeField(c.field, c.text)) << c.text;
        EXPECT_EQ(editor_.Header(), before) << c.text;
    }
    EXPECT_TRUE(editor_.TakeField(MatrixField::CellLength, "100"));
}

// 20000 × 10000 m with 1 m cells gives 2e8 cells. The editor takes the value and warns, and the
// figures record that the count is over the limit.
TEST_F(MatrixEditorTest, TheCellCountCheckWarnsAndBlocksSaving) {
    Define(20000.0, 10000.0);
    ASSERT_TRUE(editor_.TakeField(MatrixField::CellLength, "1"));
    ASSERT_TRUE(editor_.TakeField(MatrixField::CellWidth, "1"));  // the value is kept despite the warning
    const std::string tooMany =
        "The total number of cells is over 100 million. Please reset the length and width of the matrix.";
    EXPECT_EQ(messages_->Texts().back(), tooMany);
    EXPECT_FALSE(editor_.Figures().withinLimit);
    // The messages are cleared first, so Save must show the warning exactly once and write no
    // file.
    messages_->Clear();
    EXPECT_EQ(editor_.Save(Path("big.mtrx")), MatrixEditor::SaveResult::Refused);
    EXPECT_EQ(messages_->Texts(), std::vector<std::string>{tooMany});
    EXPECT_FALSE(fs::exists(Path("big.mtrx")));

    // Releasing a dragged corner runs the check again.
    messages_->Clear();
    // Releasing a width drag names no field to show, but it still repeats the cell count warning.
    EXPECT_TRUE(editor_.OnOutlineNotification(marivane::kOutlineWidthReleased).empty());
    EXPECT_EQ(messages_->Texts(), std::vector<std::string>{tooMany});
}

TEST_F(MatrixEditorTest, NotificationsFromTheChartNameTheFieldsToShow) {
    EXPECT_EQ(editor_.OnOutlineNotification(marivane::kOutlineBaseMoved),
              (std::vector<MatrixField>{MatrixField::BaseX, MatrixField::BaseY}));
    EXPECT_EQ(editor_.OnOutlineNotification(marivane::kOutlineWidthChanged),
              std::vector<MatrixField>{MatrixField::Width});
    // A rotation of −0 (P1 straight east after a drag) shows as 0.00.
    editor_.MutableHeader().rotation = -0.0;
    EXPECT_EQ(editor_.RotationTextAfterDrag(), "0.00");
}

// A new editor has length 0, so it has no cells to save and shows only the no-cells message.
TEST_F(MatrixEditorTest, SavingAGridWithoutCellsIsRefused) {
    EXPECT_EQ(editor_.Save(Path("a.mtrx")), MatrixEditor::SaveResult::Refused);
    EXPECT_EQ(messages_->Texts(), std::vector<std::string>{marivane::kMatrixNoCellsEn});
    EXPECT_FALSE(fs::exists(Path("a.mtrx")));
}

// A 30 × 20 outline with 5 m cells gives 6 columns and 4 rows. A successful save makes the path
// current.
TEST_F(MatrixEditorTest, SavingEmptiesAGridThatHoldsSoundingsAndOpeningShowsItAgain) {
    Define(30.0, 20.0);
    const auto path = Path("a.mtrx");
    ASSERT_EQ(editor_.Save(path), MatrixEditor::SaveResult::Saved);
    EXPECT_EQ(editor_.CurrentPath(), path);
    EXPECT_EQ(editor_.Header().rows, 4u);
    EXPECT_EQ(editor_.Header().columns, 6u);

    // Soundings arrive, then the grid is saved again: every cell is zero.
    auto bytes = gridtest::ReadBytes(path);
    // Cells start at byte 256, 8 bytes each. This puts 5 into the 32-bit first field of the fourth
    // cell, so the second save has to clear it.
    platform::StoreLE<std::uint32_t>(&bytes[256 + 8 * 3], 5);
    gridtest::WriteBytes(path, bytes);
    ASSERT_EQ(editor_.Save(editor_.CurrentPath()), MatrixEditor::SaveResult::Saved);
    for (const auto& c : gridtest::FileCells(path)) ASSERT_EQ(c, marivane::MatrixCell{});

    MatrixEditor other;
    EXPECT_EQ(other.Open(path), MatrixEditor::OpenResult::Opened);
    EXPECT_EQ(other.Header(), editor_.Header());
    // Opening the file that is already current is reported apart from a fresh open. New() then
    // brings back the start state.
    EXPECT_EQ(other.Open(path), MatrixEditor::OpenResult::AlreadyCurrent);
    other.New();
    EXPECT_TRUE(other.NeedsName());
    EXPECT_EQ(other.Header().length, 0.0);
    EXPECT_EQ(other.Header().cellWidth, 5.0);
}

TEST_F(MatrixEditorTest, OpeningMissingOrDamagedFilesIsReported) {
    const auto missing = Path("missing.mtrx");
    EXPECT_EQ(editor_.Open(missing), MatrixEditor::OpenResult::Missing);
    EXPECT_EQ(messages_->Texts().back(), missing.string() + " File path error!");

    // 255 zero bytes are one fewer than the 256 that come before the first cell.
    const auto shortFile = Path("short.mtrx");
    gridtest::WriteBytes(shortFile, std::vector<std::uint8_t>(255, 0));
    EXPECT_EQ(editor_.Open(shortFile), MatrixEditor::OpenResult::Failed);
    EXPECT_EQ(messages_->Texts().back(), "Failed to read the matrix file " + shortFile.string() + " !");

    MatrixHeader h = gridtest::GridHeader(0, 0, 2, 2);
    h.outline[2].northing = std::nan("");
    // The file holds only the encoded header, with one outline corner set to NaN. The failed open
    // leaves the editor in its start state.
    const auto bytes = marivane::EncodeMatrixHeader(h);
    const auto nanFile = Path("nan.mtrx");
    gridtest::WriteBytes(nanFile, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(editor_.Open(nanFile), MatrixEditor::OpenResult::Failed);
    EXPECT_TRUE(editor_.NeedsName());
    EXPECT_EQ(editor_.Header().cellLength, 5.0);
}

TEST_F(MatrixEditorTest, SaveAsNamesEndInMtrx) {
    // .mtrx is added unless the name already ends in it. A different extension such as .mtr is
    // kept, and .mtrx goes after it.
    EXPECT_EQ(marivane::WithMatrixExtension("Matrix1"), fs::path("Matrix1.mtrx"));
    EXPECT_EQ(marivane::WithMatrixExtension("/p/a.mtrx"), fs::path("/p/a.mtrx"));
    EXPECT_EQ(marivane::WithMatrixExtension("/p/a.mtr"), fs::path("/p/a.mtr.mtrx"));
}

}  // namespace
