// The depth grid: its file, placing soundings, the image, loading, clearing and the size figures.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "marivane/grid/DepthMatrix.h"
#include "marivane/grid/LoadedMatrices.h"
#include "marivane/grid/MatrixFile.h"
#include "platform/Profile.h"

namespace {

namespace fs = std::filesystem;
using gridtest::GridHeader;
using gridtest::GridTest;
using marivane::DepthColourTable;
using marivane::DepthMatrix;
using marivane::LoadedMatrixList;
using marivane::MatrixCell;
using marivane::MatrixHeader;
using marivane::MatrixLoadResult;

// A colour reference with only its low byte set; the image test below expects it as pixel
// 0xFF0000, so the low and high bytes trade places between a colour reference and a pixel.
constexpr platform::ColourRef kRed = 0x0000FF;

// The arguments are base x, base y, columns, rows, cell size and rotation, so length is 40 × 2.5 =
// 100 and width is 30 × 2.5 = 75. The expected corner values are the base plus those sizes with no
// rotation applied: 500100.5 + 100 and 3300200.25 + 75.
TEST(MatrixHeaderBytes, SitAtTheirOffsetsAndRoundTrip) {
    MatrixHeader h = GridHeader(500100.5, 3300200.25, 40, 30, 2.5, 12.5);
    h.reserved[5] = 0xAB;
    const auto bytes = marivane::EncodeMatrixHeader(h);
    EXPECT_EQ(platform::LoadLE<double>(&bytes[0]), 500100.5);
    EXPECT_EQ(platform::LoadLE<double>(&bytes[8]), 3300200.25);
    EXPECT_EQ(platform::LoadLE<double>(&bytes[16]), 100.0);  // length
    EXPECT_EQ(platform::LoadLE<double>(&bytes[24]), 75.0);   // width
    EXPECT_EQ(platform::LoadLE<double>(&bytes[48]), 12.5);
    // Rows (30) come before columns (40) in the file, the reverse of the argument order.
    EXPECT_EQ(platform::LoadLE<std::uint32_t>(&bytes[56]), 30u);
    EXPECT_EQ(platform::LoadLE<std::uint32_t>(&bytes[60]), 40u);
    EXPECT_EQ(platform::LoadLE<double>(&bytes[64 + 16]), 500200.5);    // P1.x
    EXPECT_EQ(platform::LoadLE<double>(&bytes[64 + 56]), 3300275.25);  // P3.y
    // reserved[5] lands at byte 133, so the reserved bytes begin at offset 128; the creation test
    // below relies on this when it checks bytes from 128 on.
    EXPECT_EQ(bytes[133], 0xAB);
    // Decoding the encoded bytes must give back every field, reserved bytes included.
    EXPECT_EQ(marivane::DecodeMatrixHeader(bytes), h);
}

// A grid object without a file: `columns` × `rows` cells of 1 m at the origin.
DepthMatrix Grid(std::uint32_t columns, std::uint32_t rows, double rotation = 0.0) {
    // Build must succeed here, so each test starts from a valid grid of 1 m cells whose cell index
    // is row × columns + column.
    DepthMatrix m;
    EXPECT_TRUE(m.Build(GridHeader(0.0, 0.0, columns, rows, 1.0, rotation)));
    return m;
}

// Worked cases in this 10 × 5 grid: (3.5, 2.5) truncates to row 2, column 3, giving 2 × 10 + 3 =
// 23. (9.99, 4.99) gives 4 × 10 + 9 = 49. An offset of −0.4 or −0.99 truncates toward zero and
// stays in cell 0. A whole −1.0 falls outside.
TEST(DepthMatrix, PlacesSoundingsByTruncatingTowardTheBasePoint) {
    DepthMatrix m = Grid(10, 5);
    struct Case {
        double x, y;
        std::int32_t cell;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {0.0, 0.0, 0},                      // on the base point
        {-0.4, 0.0, 0},                     // 0.4 cell lengths before it: truncated to column 0
        {0.0, -0.99, 0},  {-1.0, 0.0, -1},  // a whole cell before it
        {9.99, 4.99, 49},                   // the far cell
        {10.0, 0.0, -1},                    // beyond the last column
        {0.0, 5.0, -1},   {3.5, 2.5, 23},   // row 2, column 3
        {1e300, 0.0, -1}, {nan, 0.0, -1},
    };
    // AddSounding returns the cell index it filled, or −1 when the point is outside the grid, huge
    // or NaN.
    for (const Case& c : cases) EXPECT_EQ(m.AddSounding(kRed, c.x, c.y, 10.0), c.cell) << c.x << "," << c.y;
}

// (1.5, 1.5) is row 1, column 1, cell 1 × 4 + 1 = 5. Zero, negative, very large and NaN depths are
// refused and leave the cell untouched. The accepted 10, 11 and 12 give a count of 3 and a mean of
// 11.
TEST(DepthMatrix, KeepsTheRunningMeanAndIgnoresDepthsOutsideTheRange) {
    DepthMatrix m = Grid(4, 4);
    for (double depth : {0.0, -3.0, 100000.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(m.AddSounding(kRed, 1.5, 1.5, depth), -1) << depth;
    EXPECT_EQ(m.Cells()[5], MatrixCell{});

    for (double depth : {10.0, 11.0, 12.0}) EXPECT_EQ(m.AddSounding(kRed, 1.5, 1.5, depth), 5);
    EXPECT_EQ(m.Cells()[5].count, 3u);
    EXPECT_FLOAT_EQ(m.Cells()[5].mean, 11.0f);
    // Last() reports the row and column of the most recent accepted sounding.
    EXPECT_EQ(m.Last().row, 1);
    EXPECT_EQ(m.Last().column, 1);
}

// With rotation 90 the expected results put easting along rows and northing along negative
// columns. (5, 0) is row 5, column 0, giving cell 50. (0, 5) would be column −5 and is refused.
// (5.5, −3.5) is row 5, column 3, giving 5 × 10 + 3 = 53.
TEST(DepthMatrix, AQuarterTurnMakesEastingsRowsAndNorthingsNegativeColumns) {
    DepthMatrix m = Grid(10, 10, 90.0);
    EXPECT_EQ(m.AddSounding(kRed, 5.0, 0.0, 10.0), 50);  // row 5, column 0
    EXPECT_EQ(m.AddSounding(kRed, 0.0, 5.0, 10.0), -1);  // column −5
    EXPECT_EQ(m.AddSounding(kRed, 5.5, -3.5, 10.0), 53);
}

// The pixel for a cell is at (rows − 1 − row) × columns + column. Row 0, column 1 lands at 2 × 4 +
// 1 = 9 and row 2, column 2 at 0 × 4 + 2 = 2. Each colour also has its outer bytes swapped.
TEST(DepthMatrix, PaintsTheImageFromTheBottomRowUpInRgbOrder) {
    DepthMatrix m = Grid(4, 3);
    ASSERT_EQ(m.AddSounding(kRed, 1.5, 0.5, 10.0), 1);       // row 0, column 1
    ASSERT_EQ(m.AddSounding(0xFF0000, 2.5, 2.5, 10.0), 10);  // row 2 (the top), column 2
    std::vector<std::uint32_t> expected(12, 0);
    expected[2 * 4 + 1] = 0xFF0000;  // row 0 is the bottom line of the image
    expected[0 * 4 + 2] = 0x0000FF;
    EXPECT_EQ(std::vector<std::uint32_t>(m.Pixels().begin(), m.Pixels().end()), expected);
}

// A second Build on a built grid is refused and keeps the original 4 cells.
TEST(DepthMatrix, IsBuiltOnlyOnceAndOnlyFromAGridThatHasCells) {
    DepthMatrix m = Grid(2, 2);
    EXPECT_FALSE(m.Build(GridHeader(0.0, 0.0, 3, 3)));
    EXPECT_EQ(m.CellCount(), 4u);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<MatrixHeader> refused;
    MatrixHeader h = GridHeader(0.0, 0.0, 10, 10);
    h.length = 0.0;  // no length
    refused.push_back(h);
    h = GridHeader(0.0, 0.0, 10, 10);
    h.cellWidth = 0.0;  // rows would divide by zero
    refused.push_back(h);
    h = GridHeader(0.0, 0.0, 10, 10);
    h.rotation = nan;
    refused.push_back(h);
    // 1e20 + 10 rounds back to 1e20, so the far corner equals the base point and the grid has no
    // extent.
    h = GridHeader(1e20, 0.0, 10, 10);  // the far corner is not beyond the base point in doubles
    refused.push_back(h);
    h = GridHeader(0.0, 0.0, 10, 10);
    h.rows = 0;
    refused.push_back(h);
    // 20000 × 10000 = 2e8 cells, twice the 1e8 limit that the size-figure test shows is the
    // largest allowed.
    h = GridHeader(0.0, 0.0, 20000, 10000);  // 2e8 cells
    refused.push_back(h);
    for (const MatrixHeader& header : refused) {
        DepthMatrix fresh;
        EXPECT_FALSE(fresh.Build(header));
        EXPECT_FALSE(fresh.Valid());
        // An unbuilt grid refuses every sounding instead of indexing empty storage.
        EXPECT_EQ(fresh.AddSounding(kRed, 1.0, 1.0, 10.0), -1);
    }
}

// 1000 × 500 = 500000 cells. The size is (500000 × 8 + 256) / 1048576 ≈ 3.815, shown with two
// decimals as 3.81: eight bytes per cell plus a 256-byte header.
TEST(MatrixSizeFigures, CountCellsAndMegabytesUpToTheLimit) {
    MatrixHeader h = GridHeader(0.0, 0.0, 1000, 500);
    auto f = marivane::ComputeSizeFigures(h);
    EXPECT_TRUE(f.withinLimit);
    EXPECT_EQ(f.cells, 500000);
    // Fixes the message language so the expected English texts match.
    platform::SetMessageLanguageEnglish(true);
    EXPECT_EQ(marivane::CellsFigureText(f), "Cells number:500000");
    EXPECT_EQ(marivane::SizeFigureText(f), "Size(MB):3.81");

    h = GridHeader(0.0, 0.0, 10000, 10000);  // exactly 1e8
    EXPECT_TRUE(marivane::ComputeSizeFigures(h).withinLimit);
    // The length becomes 10001, so 10001 × 10000 cells is just over the limit.
    h.length += 1.0;
    EXPECT_FALSE(marivane::ComputeSizeFigures(h).withinLimit);
    // A zero cell length would give unbounded columns, so the figures must report the grid as
    // beyond the limit.
    h.cellLength = 0.0;  // infinitely many
    EXPECT_FALSE(marivane::ComputeSizeFigures(h).withinLimit);
}

// Cells are counted per side by truncation: floor(10 / 3) = 3 each way gives 9. Dividing the areas
// would give 100 / 9 ≈ 11.
TEST(MatrixSizeFigures, CountTheCellsTheFileWillHold) {
    // 10 × 10 m in 3 m cells: the file holds 3 × 3 cells, not the 11 of the areas' ratio.
    MatrixHeader h = GridHeader(0.0, 0.0, 1, 1);
    h.length = h.width = 10.0;
    h.cellLength = h.cellWidth = 3.0;
    EXPECT_EQ(marivane::ComputeSizeFigures(h).cells, 9);
    EXPECT_EQ(marivane::ComputeSizeFigures(h).sizeMB, (9 * 8 + 256) / 1048576.0);
    // Just over 1e8 by the areas, exactly 1e8 in the file: allowed.
    h.length = h.width = 10000.9;
    h.cellLength = h.cellWidth = 1.0;
    EXPECT_TRUE(marivane::ComputeSizeFigures(h).withinLimit);
    EXPECT_EQ(marivane::ComputeSizeFigures(h).cells, 100'000'000);
    // More columns than a u32 holds (the areas' ratio only 1e7): refused, not wrapped.
    h.length = 1e10;
    h.width = 0.001;
    EXPECT_FALSE(marivane::ComputeSizeFigures(h).withinLimit);
    EXPECT_FALSE(marivane::CheckCellCount(h).Ok());
}

// Each cell is 8 bytes in the file, a u32 count followed by a float mean, both little-endian, at
// MatrixCellOffset(cell).
class MatrixFileTest : public GridTest {
  protected:
    // A grid file of `columns` × `rows` 1 m cells with some soundings written into it.
    fs::path MakeFile(const std::string& name, std::uint32_t columns, std::uint32_t rows) {
        MatrixHeader h = GridHeader(100.0, 200.0, columns, rows);
        const auto path = Path(name);
        EXPECT_TRUE(marivane::CreateMatrixFile(path, h));
        return path;
    }
    // SetCell rewrites the whole file to patch one cell, which keeps the rest of the file byte for
    // byte as it was.
    void SetCell(const fs::path& path, std::uint64_t cell, MatrixCell value) {
        auto bytes = gridtest::ReadBytes(path);
        platform::StoreLE(&bytes[marivane::MatrixCellOffset(cell)], value.count);
        platform::StoreLE(&bytes[marivane::MatrixCellOffset(cell) + 4], value.mean);
        gridtest::WriteBytes(path, bytes);
    }
    // The message a failed load is expected to show, naming the file.
    std::string ReadFailed(const fs::path& path) const {
        return "Failed to read the matrix file " + path.string() + " !";
    }

    DepthColourTable colours_;
};

// CreateMatrixFile takes the header by reference and recomputes rows and columns from the sizes:
// floor(4.2) = 4 rows and floor(10.5) = 10 columns. The file is then 256 + 40 × 8 = 576 bytes, and
// everything from byte 128 on, reserved bytes and cells alike, is zero.
TEST_F(MatrixFileTest, CreatesAnEmptyGridWithRowsAndColumnsFromTheSizes) {
    MatrixHeader h = GridHeader(100.0, 200.0, 1, 1);
    h.length = 10.5;
    h.width = 4.2;
    h.rows = h.columns = 77;  // recomputed
    h.reserved.fill(0xEE);    // zeroed
    const auto path = Path("a.mtrx");
    ASSERT_TRUE(marivane::CreateMatrixFile(path, h));
    EXPECT_EQ(h.rows, 4u);
    EXPECT_EQ(h.columns, 10u);
    const auto bytes = gridtest::ReadBytes(path);
    ASSERT_EQ(bytes.size(), 256u + 40u * 8u);
    for (std::size_t i = 128; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(marivane::DecodeMatrixHeader(std::span<const std::uint8_t, 256>(bytes.data(), 256)), h);
    EXPECT_EQ(Names(), std::set<std::string>{"a.mtrx"});  // no temporary file left

    LoadedMatrixList list;
    EXPECT_EQ(marivane::LoadMatrix(list, path, colours_), MatrixLoadResult::Loaded);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].matrix.Rows(), 4u);
    EXPECT_EQ(list[0].matrix.Columns(), 10u);
    EXPECT_TRUE(messages_->Shown().empty());
}

// The grid is 100 × 50, so the last cell is 100 × 50 − 1 = 4999.
TEST_F(MatrixFileTest, SoundingsAreFoundOnlyInTheCellsThereAre) {
    MatrixHeader h = GridHeader(0.0, 0.0, 100, 50);
    const auto path = Path("s.mtrx");
    ASSERT_TRUE(marivane::CreateMatrixFile(path, h));
    EXPECT_FALSE(marivane::MatrixFileHoldsSoundings(path));
    SetCell(path, 100 * 50 - 1, {1, 4.0f});  // the last cell
    EXPECT_TRUE(marivane::MatrixFileHoldsSoundings(path));

    // A header that promises far more cells than the file holds: only those there are read.
    auto bytes = gridtest::ReadBytes(path);
    // With rows and columns at 0xFFFFFFFF the check must stop at the end of the file and still
    // find the sounding in cell 4999.
    platform::StoreLE<std::uint32_t>(&bytes[marivane::kMatrixFileRowsOffset], 0xFFFFFFFFu);
    platform::StoreLE<std::uint32_t>(&bytes[marivane::kMatrixFileColumnsOffset], 0xFFFFFFFFu);
    gridtest::WriteBytes(path, bytes);
    EXPECT_TRUE(marivane::MatrixFileHoldsSoundings(path));
    // Cutting the file to 256 + 80 bytes leaves 10 cells, all empty, so no sounding is found.
    bytes.resize(256 + 8 * 10);  // cut before the counted cell
    gridtest::WriteBytes(path, bytes);
    EXPECT_FALSE(marivane::MatrixFileHoldsSoundings(path));
    bytes.resize(100);  // not even a header
    gridtest::WriteBytes(path, bytes);
    EXPECT_FALSE(marivane::MatrixFileHoldsSoundings(path));
    EXPECT_FALSE(marivane::MatrixFileHoldsSoundings(Path("missing.mtrx")));
}

// A refused header must come back unchanged, and the existing file keeps its bytes.
TEST_F(MatrixFileTest, RefusesToCreateGridsWithoutCellsOrBeyondTheLimitAndKeepsThePreviousFile) {
    const auto path = MakeFile("a.mtrx", 3, 3);
    const auto before = gridtest::ReadBytes(path);
    std::vector<MatrixHeader> refused;
    MatrixHeader h = GridHeader(0.0, 0.0, 3, 3);
    h.length = 0.0;  // zero columns: nothing could be loaded from it
    refused.push_back(h);
    h = GridHeader(0.0, 0.0, 3, 3);
    h.cellLength = std::numeric_limits<double>::quiet_NaN();
    refused.push_back(h);
    refused.push_back(GridHeader(0.0, 0.0, 20000, 10000));
    for (MatrixHeader& header : refused) {
        const MatrixHeader unchanged = header;
        EXPECT_FALSE(gridtest::Show(marivane::CreateMatrixFile(path, header)));
        // The headers are compared as encoded bytes because a NaN field never compares equal to
        // itself.
        EXPECT_EQ(marivane::EncodeMatrixHeader(header), marivane::EncodeMatrixHeader(unchanged));  // NaN too
    }
    EXPECT_EQ(messages_->Texts(), std::vector<std::string>(3, "Failed to save the matrix file!"));
    EXPECT_EQ(gridtest::ReadBytes(path), before);

    // A write that cannot be made (here: a full disk) leaves the previous file as it was.
    h = GridHeader(0.0, 0.0, 5, 5);
    {
        // A 300-byte limit is below the 256 + 25 × 8 = 456 bytes this grid needs. The failed write
        // must leave the old file and no temporary file behind.
        const gridtest::FileSizeLimit full(300);
        EXPECT_FALSE(gridtest::Show(marivane::CreateMatrixFile(path, h)));
    }
    EXPECT_EQ(gridtest::ReadBytes(path), before);
    EXPECT_EQ(Names(), std::set<std::string>{"a.mtrx"});
}

// Cell 11 is row 2, column 3 and cell 5 is row 1, column 1 in this 4-column grid; PixelIndex takes
// the row and then the column.
TEST_F(MatrixFileTest, LoadingReadsTheCellsAndColoursThemByTheWholeGridRule) {
    const auto path = MakeFile("a.mtrx", 4, 3);
    SetCell(path, 0, {2, 3.0f});   // exactly on a band limit: band 3 for a whole grid
    SetCell(path, 11, {1, 1e6f});  // far below D1: the last band
    // A count of zero means no colour, whatever the stored mean.
    SetCell(path, 5, {0, 30.0f});  // no soundings: no colour
    LoadedMatrixList list;
    ASSERT_EQ(marivane::LoadMatrix(list, path, colours_), MatrixLoadResult::Loaded);
    const DepthMatrix& m = list[0].matrix;
    EXPECT_EQ(m.Cells()[0], (MatrixCell{2, 3.0f}));
    EXPECT_EQ(m.Cells()[5], (MatrixCell{0, 30.0f}));
    EXPECT_EQ(m.Pixels()[m.PixelIndex(0, 0)], marivane::PixelColour(colours_.BandColours()[3]));
    EXPECT_EQ(m.Pixels()[m.PixelIndex(2, 3)], 0x00FF00FFu);  // magenta as RGB
    EXPECT_EQ(m.Pixels()[m.PixelIndex(1, 1)], 0u);

    // After the colours change, every grid is coloured again; empty cells keep their pixel.
    marivane::BandSettings s;
    // All five keys are 0x0000FF, so every band colours as pixel 0x00FF0000 after the byte swap.
    // Cells without soundings stay 0.
    s.keys = {0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF};
    ASSERT_EQ(colours_.SetSettings(s), marivane::BandLayoutProblem::None);
    marivane::RecolourMatrices(list, colours_);
    EXPECT_EQ(m.Pixels()[m.PixelIndex(0, 0)], 0x00FF0000u);
    EXPECT_EQ(m.Pixels()[m.PixelIndex(2, 3)], 0x00FF0000u);
    EXPECT_EQ(m.Pixels()[m.PixelIndex(1, 1)], 0u);
}

// b is loaded with false and is expected to be listed as not shown. Reloading a moves its entry
// after b with a new serial, and the reloaded cell count shows the file was read again.
TEST_F(MatrixFileTest, LoadingAgainReplacesTheEntryAndMovesItToTheEnd) {
    const auto a = MakeFile("a.mtrx", 2, 2);
    const auto b = MakeFile("b.mtrx", 2, 2);
    LoadedMatrixList list;
    marivane::LoadMatrix(list, a, colours_);
    marivane::LoadMatrix(list, b, colours_, false);
    const auto serial = list[0].serial;
    SetCell(a, 3, {1, 7.0f});
    EXPECT_EQ(marivane::LoadMatrix(list, a, colours_), MatrixLoadResult::Loaded);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].path, b);
    EXPECT_FALSE(list[0].shown);
    EXPECT_EQ(list[1].path, a);
    EXPECT_EQ(list[1].matrix.Cells()[3].count, 1u);
    EXPECT_NE(list[1].serial, serial);
    EXPECT_EQ(marivane::IndexOfMatrix(list, a), 1);
    // A path not in the list gives −1.
    EXPECT_EQ(marivane::IndexOfMatrix(list, Path("c.mtrx")), -1);
}

// A header with zero columns loads as an entry with no grid and shows no message.
TEST_F(MatrixFileTest, AHeaderWithoutCellsIsListedWithoutAGridAndWithoutAMessage) {
    MatrixHeader h = GridHeader(0.0, 0.0, 3, 3);
    h.length = 0.0;
    h.columns = 0;
    const auto path = Path("empty.mtrx");
    const auto bytes = marivane::EncodeMatrixHeader(h);
    gridtest::WriteBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    // More cells than a grid may have: not built, nothing allocated.
    MatrixHeader huge = GridHeader(0.0, 0.0, 10000, 10000);
    huge.rows = 20000;
    const auto hugePath = Path("huge.mtrx");
    const auto hugeBytes = marivane::EncodeMatrixHeader(huge);
    gridtest::WriteBytes(hugePath, std::vector<std::uint8_t>(hugeBytes.begin(), hugeBytes.end()));

    LoadedMatrixList list;
    EXPECT_EQ(marivane::LoadMatrix(list, path, colours_), MatrixLoadResult::LoadedWithoutGrid);
    EXPECT_EQ(marivane::LoadMatrix(list, hugePath, colours_), MatrixLoadResult::LoadedWithoutGrid);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(list[0].matrix.Valid());
    EXPECT_EQ(list[0].header, h);
    EXPECT_TRUE(messages_->Shown().empty());
}

// The in-memory sounding in cell 0 and the serial prove that each failed load leaves the existing
// entry alone.
TEST_F(MatrixFileTest, DamagedFilesAreReportedAndLeaveTheListAsItWas) {
    const auto path = MakeFile("a.mtrx", 4, 3);
    LoadedMatrixList list;
    ASSERT_EQ(marivane::LoadMatrix(list, path, colours_), MatrixLoadResult::Loaded);
    list[0].matrix.AddSounding(kRed, 100.5, 200.5, 9.0);
    const auto serial = list[0].serial;
    const auto good = gridtest::ReadBytes(path);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The good file is 256 + 12 × 8 = 352 bytes. The cuts remove the empty file, part of the
    // header, a whole cell, and three bytes of the last cell.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"header cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 100)},
        {"a cell missing", std::vector<std::uint8_t>(good.begin(), good.end() - 8)},
        {"half a cell missing", std::vector<std::uint8_t>(good.begin(), good.end() - 3)},
    };
    for (const Case& c : cases) {
        gridtest::WriteBytes(path, c.bytes);
        messages_->Clear();
        EXPECT_EQ(gridtest::ShownResult(marivane::LoadMatrix(list, path, colours_)), MatrixLoadResult::Failed)
            << c.what;
        ASSERT_EQ(messages_->Size(), 1u) << c.what;
        EXPECT_EQ(messages_->Shown()[0].text, ReadFailed(path)) << c.what;
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].serial, serial);
        EXPECT_EQ(list[0].matrix.Cells()[0].count, 1u);
    }
    messages_->Clear();
    EXPECT_EQ(gridtest::ShownResult(marivane::LoadMatrix(list, Path("missing.mtrx"), colours_)),
              MatrixLoadResult::Failed);
    EXPECT_EQ(messages_->Texts(), std::vector<std::string>{ReadFailed(Path("missing.mtrx"))});

    // A header promising the largest grid, 1e8 cells, with none behind it: refused by the file size
    // before any memory is asked for.
    const auto header = marivane::EncodeMatrixHeader(GridHeader(0.0, 0.0, 10000, 10000));
    const auto bare = Path("bare.mtrx");
    gridtest::WriteBytes(bare, std::vector<std::uint8_t>(header.begin(), header.end()));
    messages_->Clear();
    EXPECT_EQ(gridtest::ShownResult(marivane::LoadMatrix(list, bare, colours_)), MatrixLoadResult::Failed);
    EXPECT_EQ(messages_->Texts(), std::vector<std::string>{ReadFailed(bare)});
    EXPECT_EQ(list.size(), 1u);

    // Trailing bytes beyond the cells are no harm.
    auto longer = good;
    longer.push_back(0x55);
    gridtest::WriteBytes(path, longer);
    EXPECT_EQ(marivane::LoadMatrix(list, path, colours_), MatrixLoadResult::Loaded);
}

// Byte 200 sits in the reserved area. Clearing must keep all 256 header bytes while zeroing every
// cell in the file and in memory.
TEST_F(MatrixFileTest, ClearingAsksThenEmptiesFileAndMemoryKeepingTheHeader) {
    MatrixHeader h = GridHeader(100.0, 200.0, 4, 3);
    const auto path = Path("a.mtrx");
    ASSERT_TRUE(marivane::CreateMatrixFile(path, h));
    SetCell(path, 2, {4, 12.0f});
    auto bytes = gridtest::ReadBytes(path);
    bytes[200] = 0x42;  // something in the reserved bytes stays
    gridtest::WriteBytes(path, bytes);
    LoadedMatrixList list;
    ASSERT_EQ(marivane::LoadMatrix(list, path, colours_), MatrixLoadResult::Loaded);
    const auto serial = list[0].serial;

    // Cancel on the confirmation box must leave both memory and file untouched.
    messages_->SetAnswer(platform::MessageAnswer::Cancel);
    EXPECT_EQ(marivane::ClearMatrix(list, 0), marivane::MatrixClearResult::Cancelled);
    ASSERT_EQ(messages_->Size(), 1u);
    EXPECT_EQ(messages_->Shown()[0].text, "Are you sure you want to empty the matrix file data?");
    EXPECT_EQ(messages_->Shown()[0].boxType, platform::kBoxDestructiveConfirm);
    EXPECT_EQ(list[0].matrix.Cells()[2].count, 4u);
    EXPECT_EQ(gridtest::ReadBytes(path), bytes);

    messages_->SetAnswer(platform::MessageAnswer::Ok);
    // A confirmed clear zeroes cells and pixels and gives the entry a new serial.
    EXPECT_EQ(marivane::ClearMatrix(list, 0), marivane::MatrixClearResult::Cleared);
    EXPECT_EQ(list[0].matrix.Cells()[2], MatrixCell{});
    for (std::uint32_t p : list[0].matrix.Pixels()) ASSERT_EQ(p, 0u);
    EXPECT_NE(list[0].serial, serial);
    const auto cleared = gridtest::ReadBytes(path);
    ASSERT_EQ(cleared.size(), bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 256, cleared.begin()));
    for (const MatrixCell& c : gridtest::FileCells(path)) ASSERT_EQ(c, MatrixCell{});

    // Index 5 is past the single entry, so there is no grid to clear.
    EXPECT_EQ(marivane::ClearMatrix(list, 5), marivane::MatrixClearResult::NoGrid);
}

// The 4 × 3 file is 352 bytes, above the 300-byte limit, so the clear cannot be written. Memory
// keeps its sounding and the file keeps its bytes.
TEST_F(MatrixFileTest, AClearThatCannotBeWrittenChangesNothing) {
    const auto path = MakeFile("a.mtrx", 4, 3);
    SetCell(path, 1, {1, 5.0f});
    LoadedMatrixList list;
    ASSERT_EQ(marivane::LoadMatrix(list, path, colours_), MatrixLoadResult::Loaded);
    const auto before = gridtest::ReadBytes(path);
    {
        const gridtest::FileSizeLimit full(300);  // as on a full disk
        EXPECT_EQ(marivane::ClearMatrix(list, 0), marivane::MatrixClearResult::Failed);
    }
    EXPECT_EQ(messages_->Texts().back(), "Failed to save the matrix file!");
    EXPECT_EQ(list[0].matrix.Cells()[1].count, 1u);
    EXPECT_EQ(gridtest::ReadBytes(path), before);
}

// The index is stored as text under section MatrixFolder, key PosMatrixFileLocked. A missing file
// or key reads as −1, and writing −1 reads back as −1.
TEST_F(MatrixFileTest, TheLockedIndexLivesInTheProjectFile) {
    const auto project = Path("project.ini");
    EXPECT_EQ(marivane::ReadLockedMatrixIndex(project), -1);
    ASSERT_TRUE(marivane::WriteLockedMatrixIndex(project, 2));
    EXPECT_EQ(platform::GetProfileString(project, "MatrixFolder", "PosMatrixFileLocked", ""), "2");
    EXPECT_EQ(marivane::ReadLockedMatrixIndex(project), 2);
    ASSERT_TRUE(marivane::WriteLockedMatrixIndex(project, -1));
    EXPECT_EQ(marivane::ReadLockedMatrixIndex(project), -1);
}

}  // namespace
