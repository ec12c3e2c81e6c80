/*
 * Zeroes the cells of a matrix file in place, and implements MatrixFileHolder, which keeps one
 * matrix file open for update between Open and Close.
 */
#include "marivane/shell/LockedGrid.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <vector>

#include "marivane/grid/MatrixFile.h"
#include "platform/Binary.h"

namespace marivane {

namespace fs = std::filesystem;

bool ZeroMatrixFileCells(const fs::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb+");
    if (f == nullptr)
        return false;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    std::array<std::uint8_t, kMatrixFileHeaderSize> header{};
    // If the size cannot be read, nothing is written, but the file is still closed.
    bool ok = !ec;
    if (ok && size >= kMatrixFileHeaderSize &&
        std::fread(header.data(), 1, header.size(), f) == header.size()) {
        const std::uint64_t rows = platform::LoadLE<std::uint32_t>(header.data() + kMatrixFileRowsOffset);
        const std::uint64_t columns =
            platform::LoadLE<std::uint32_t>(header.data() + kMatrixFileColumnsOffset);
        // Only whole cells after the header are counted. Example: a header of 100 × 100 gives
        // 10000 cells, but a file holding 4000 cells after the header gets 4000 written. The
        // header is left as it is.
        const std::uint64_t inFile = (size - kMatrixFileHeaderSize) / kMatrixFileCellSize;
        // rows and columns are below 2^32 each, so their product fits 64 bits.
        std::uint64_t cells = std::min<std::uint64_t>(rows * columns, inFile);
        const std::vector<std::uint8_t> zeros(64 * 1024, 0);
        // The C standard requires a positioning call between a read and a write on an update
        // stream, so this seek is needed even though fread already stopped at the header's end.
        ok = std::fseek(f, static_cast<long>(kMatrixFileHeaderSize), SEEK_SET) == 0;
        std::uint64_t bytes = cells * kMatrixFileCellSize;
        while (ok && bytes > 0) {
            // Writes in chunks of at most 64 KiB and stops at the first short write.
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, zeros.size()));
            ok = std::fwrite(zeros.data(), 1, n, f) == n;
            bytes -= n;
        }
    }
    const bool closed = std::fclose(f) == 0;
    return ok && closed;
}

MatrixFileHolder::~MatrixFileHolder() {
    Close();
}

// Because the previous file is closed first, a failed open leaves no file open and OpenPath empty.
bool MatrixFileHolder::Open(LoadedFile& matrix) {
    Close();
    file_ = std::fopen(matrix.path.c_str(), "rb+");
    if (file_ == nullptr)
        return false;
    path_ = matrix.path;
    return true;
}

void MatrixFileHolder::Close() {
    if (file_ == nullptr)
        return;
    std::fflush(file_);
    std::fclose(file_);
    file_ = nullptr;
    path_.clear();
}

}  // namespace marivane
