#pragma once
// What the grid tests share: a folder of their own and the messages the code shows (answered as told),
// both from tests/support, and small file helpers for grid files.

#include <gtest/gtest.h>

#include <set>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "marivane/grid/MatrixFile.h"
#include "marivane/grid/MatrixOutline.h"
#include "platform/Binary.h"
#include "platform/FileStatus.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempFolder.h"

namespace gridtest {

namespace fs = std::filesystem;

// What a flow does with a reader's or writer's status: shows its messages; true on success.
inline bool Show(const platform::FileStatus& status) {
    return status.ShowMessages();
}
template <typename T>
bool Show(const platform::FileResult<T>& result) {
    result.Status().ShowMessages();
    return result.has_value();
}

// The result of a call that reports as well (LoadMatrix, ClearMatrixData, OpenForRecording), with
// its messages shown.
template <typename Reported>
auto ShownResult(const Reported& reported) {
    reported.status.ShowMessages();
    return reported.result;
}

using testsupport::FileSizeLimit;

constexpr double kTol = 1e-6;

inline void ExpectPoint(marivane::PlanPoint actual, double easting, double northing, const char* what) {
    EXPECT_NEAR(actual.easting, easting, kTol) << what;
    EXPECT_NEAR(actual.northing, northing, kTol) << what;
}

// An outline of 50 × 20 m at (100, 200), rotation 0, cells of 5 m, as the matrix editor builds it.
inline marivane::MatrixHeader Outline() {
    marivane::MatrixHeader h;
    h.cellLength = h.cellWidth = 5.0;
    marivane::SetOutlineBase(h, 100.0, 200.0);
    EXPECT_TRUE(marivane::SetOutlineLength(h, 50.0));
    EXPECT_TRUE(marivane::SetOutlineWidth(h, 20.0));
    return h;
}

// A folder per test, English messages recorded (tests/support).
class GridTest : public ::testing::Test {
  protected:
    fs::path Path(const std::string& name) const { return folder_ / name; }
    // The names in the folder, to find left-over temporary files.
    std::set<std::string> Names() const { return folder_.Names(); }

    testsupport::TempFolder folder_{"grid"};
    const fs::path dir_ = folder_.Path();
    testsupport::ScopedMessageRecorder messages_;
};

inline std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    const std::string text = testsupport::ReadFile(path);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

inline void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    testsupport::WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The cells of a grid file as stored, or nothing beyond what the file holds.
inline std::vector<marivane::MatrixCell> FileCells(const fs::path& path) {
    const auto bytes = ReadBytes(path);
    std::vector<marivane::MatrixCell> cells;
    for (std::size_t at = marivane::kMatrixFileHeaderSize; at + 8 <= bytes.size(); at += 8)
        cells.push_back(
            {platform::LoadLE<std::uint32_t>(&bytes[at]), platform::LoadLE<float>(&bytes[at + 4])});
    return cells;
}

// A header of `columns` × `rows` cells of `cell` metres at (x, y), the outline laid out at rotation 0.
inline marivane::MatrixHeader GridHeader(double x, double y, std::uint32_t columns, std::uint32_t rows,
                                         double cell = 1.0, double rotation = 0.0) {
    marivane::MatrixHeader h;
    h.baseX = x;
    h.baseY = y;
    h.length = columns * cell;
    h.width = rows * cell;
    h.cellLength = cell;
    h.cellWidth = cell;
    h.rotation = rotation;
    h.rows = rows;
    h.columns = columns;
    h.outline = {{{x, y}, {x + h.length, y}, {x + h.length, y + h.width}, {x, y + h.width}}};
    return h;
}

}  // namespace gridtest
