/*
 * Loads grid files into the program-wide list and empties them. ReadGrid opens a file, decodes and
 * checks its header, and reads the cells straight into a freshly built DepthMatrix, then colours
 * it. ReadMatrixFile attaches the failure message and a fresh serial, and LoadMatrix swaps the
 * entry into the list by path. Clearing rewrites the file first and only then zeroes memory and
 * renews the serial.
 */
#include "marivane/grid/LoadedMatrices.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "platform/Message.h"
#include "platform/Profile.h"

namespace marivane {
namespace {

// The counter is shared by every entry, so two serials never repeat. The first one handed out is
// 1, so an entry's default serial 0 never equals a read or cleared one.
std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The entry read from the file, or nothing when the file cannot be read as a grid file.
std::optional<LoadedMatrix> ReadGrid(const std::filesystem::path& path, const DepthColourTable& colours) {
    // The file is opened with "rb+", so a file that cannot be opened for update is refused here,
    // the same as an unreadable one.
    FilePtr file(std::fopen(path.c_str(), "rb+"));
    if (!file)
        return std::nullopt;
    struct stat info {};
    if (::fstat(::fileno(file.get()), &info) != 0)
        return std::nullopt;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    std::array<std::uint8_t, kMatrixFileHeaderSize> bytes{};
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return std::nullopt;
    LoadedMatrix entry;
    entry.path = path;
    entry.header = DecodeMatrixHeader(bytes);
    if (CheckMatrixGeometry(entry.header) != MatrixGeometry::Ok)
        return entry;  // listed without a grid
    // The size is checked before anything is allocated, so a damaged header cannot ask for memory
    // that the file does not back.
    const std::uint64_t cells = static_cast<std::uint64_t>(entry.header.rows) * entry.header.columns;
    if (size < MatrixCellOffset(cells))
        return std::nullopt;
    try {
        // Build's result is not checked. The geometry was accepted just above and the entry's
        // matrix is freshly made, which are the two conditions Build needs.
        entry.matrix.Build(entry.header);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    const auto target = entry.matrix.MutableCells();
    // The cell records follow the header directly and are read byte for byte into the grid's
    // cells. A file with fewer records than rows × columns gives no entry.
    if (std::fread(target.data(), kMatrixFileCellSize, target.size(), file.get()) != target.size())
        return std::nullopt;
    // MutableCells leaves the pixels at zero, so the image is only coloured after the cells are in
    // place.
    entry.matrix.Recolour(colours);
    return entry;
}

}  // namespace

platform::FileResult<LoadedMatrix> ReadMatrixFile(const std::filesystem::path& path,
                                                  const DepthColourTable& colours) {
    std::optional<LoadedMatrix> grid = ReadGrid(path, colours);
    if (!grid)
        return platform::FileStatus::Failed(
            platform::WithValue({kMatrixReadFailedZh, kMatrixReadFailedEn}, path.string()));
    grid->serial = NextSerial();
    return std::move(*grid);
}

MatrixLoad LoadMatrix(LoadedMatrixList& list, const std::filesystem::path& path,
                      const DepthColourTable& colours, bool shown) {
    platform::FileResult<LoadedMatrix> entry = ReadMatrixFile(path, colours);
    if (!entry)
        return {MatrixLoadResult::Failed, entry.Status()};
    entry->shown = shown;
    const bool grid = entry->matrix.Valid();
    // The old entry is removed only after the read succeeded, so a failed reload leaves the list
    // intact. Appending the new entry shifts the indices of the entries that followed the old one.
    std::erase_if(list, [&](const LoadedMatrix& e) { return e.path == path; });
    list.push_back(std::move(*entry));
    return {grid ? MatrixLoadResult::Loaded : MatrixLoadResult::LoadedWithoutGrid, {}};
}

MatrixClearResult ClearMatrix(LoadedMatrixList& list, std::size_t index) {
    // This check comes before the question, so a grid-less entry or a bad index is never asked
    // about. ClearMatrixData checks validity again for its other callers.
    if (index >= list.size() || !list[index].matrix.Valid())
        return MatrixClearResult::NoGrid;
    if (platform::ShowBilingualMessage(kMatrixClearQuestionZh, kMatrixClearQuestionEn,
                                       platform::kBoxDestructiveConfirm) != platform::MessageAnswer::Ok)
        return MatrixClearResult::Cancelled;
    const MatrixClear clear = ClearMatrixData(list[index]);
    clear.status.ShowMessages();
    return clear.result;
}

MatrixClear ClearMatrixData(LoadedMatrix& entry) {
    if (!entry.matrix.Valid())
        return {MatrixClearResult::NoGrid, {}};
    if (!WriteEmptyMatrixFile(entry.path, entry.header, entry.matrix.CellCount()))
        return {MatrixClearResult::Failed,
                platform::FileStatus::Failed({kMatrixSaveFailedZh, kMatrixSaveFailedEn})};
    entry.matrix.Clear();
    entry.serial = NextSerial();
    return {MatrixClearResult::Cleared, {}};
}

void RecolourMatrices(LoadedMatrixList& list, const DepthColourTable& colours) {
    for (LoadedMatrix& entry : list) entry.matrix.Recolour(colours);
}

// Paths are compared lexically as std::filesystem::path values, so two spellings of the same file
// count as different entries.
int IndexOfMatrix(const LoadedMatrixList& list, const std::filesystem::path& path) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].path == path)
            return static_cast<int>(i);
    }
    return -1;
}

int ReadLockedMatrixIndex(const std::filesystem::path& projectFile) {
    return platform::GetProfileInt(projectFile, "MatrixFolder", "PosMatrixFileLocked", -1);
}

bool WriteLockedMatrixIndex(const std::filesystem::path& projectFile, int index) {
    return platform::WriteProfileString(projectFile, "MatrixFolder", "PosMatrixFileLocked",
                                        std::to_string(index));
}

}  // namespace marivane
