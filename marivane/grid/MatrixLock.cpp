/*
 * Implements the locked grid's file handling on POSIX. OpenMatrixFileForUpdate opens the grid file
 * read-write and accepts it only as a regular file at least as long as the grid's cells; the file
 * object then writes with pwrite at cell offsets. MatrixLock keeps one such file together with the
 * path and load serial of the grid it was opened for. OpenFile and CloseFile open and close it,
 * and the list-level commands find the grid again by that path before going through them.
 * WriteCells merges new cell numbers with pending ones, writes them in runs, and keeps the cells
 * of failed runs for the next call.
 */
#include "marivane/grid/MatrixLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace marivane {
namespace {

class PosixMatrixFile final : public MatrixUpdateFile {
  public:
    explicit PosixMatrixFile(int fd) : fd_(fd) {}
    ~PosixMatrixFile() override { Close(); }

    // Loops until every byte is written: pwrite may write fewer bytes than asked, so the pointer,
    // the remaining size and the offset all advance by n. A call interrupted by a signal (EINTR)
    // is retried; any other error, or a write of zero bytes, gives false.
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t size) override {
        const auto* p = static_cast<const std::uint8_t*>(data);
        while (size > 0) {
            const ssize_t n = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            p += n;
            size -= static_cast<std::size_t>(n);
            offset += static_cast<std::uint64_t>(n);
        }
        return true;
    }

    // Marks the descriptor closed before calling close, so a second Close, including the one in
    // the destructor, returns true without closing that number again.
    bool Close() override {
        if (fd_ < 0)
            return true;
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

// The least size the file must have is 256 + 8 × cell count for a valid grid, so 1000 cells need
// 8256 bytes. A grid that is not valid needs only its header.
std::uint64_t FileSizeFor(const LoadedMatrix& entry) {
    return entry.matrix.Valid() ? MatrixCellOffset(entry.matrix.CellCount()) : kMatrixFileHeaderSize;
}

}  // namespace

std::unique_ptr<MatrixUpdateFile> OpenMatrixFileForUpdate(const std::filesystem::path& path,
                                                          std::uint64_t minimumSize) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // A file that is not regular, or is shorter than the grid's cells, is refused, so later writes
    // at cell offsets never extend it.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) < minimumSize) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PosixMatrixFile>(fd);
}

MatrixLock::MatrixLock(MatrixFileOpener opener) : opener_(std::move(opener)) {}

MatrixLock::~MatrixLock() {
    Reset();
}

void MatrixLock::Reset() {
    if (file_)
        file_->Close();
    file_.reset();
    path_.clear();
    serial_ = 0;
    pending_.clear();
    failureReported_ = false;
}

bool MatrixLock::OpenFile(const LoadedMatrix& grid) {
    // Reset closes any earlier file and drops its pending cells before the new open, so a failed
    // open leaves no file open.
    Reset();
    file_ = opener_(grid.path, FileSizeFor(grid));
    if (!file_)
        return false;
    path_ = grid.path;
    serial_ = grid.serial;
    return true;
}

platform::FileStatus MatrixLock::CloseFile(const LoadedMatrix* grid) {
    if (!file_)
        return {};
    platform::FileStatus status;
    // Pending cells belong to the grid as it was when they failed; a replaced grid has its own file.
    if (!pending_.empty() && grid != nullptr && grid->path == path_ && grid->serial == serial_) {
        // An empty list makes WriteCells write only the pending cells.
        std::vector<std::uint32_t> none;
        status = WriteCells(*grid, none);
    }
    // The close runs even when writing the pending cells failed, and its own failure is added to
    // that status.
    if (!file_->Close())
        status.Then(platform::FileStatus::Failed());
    Reset();
    return status;
}

platform::FileStatus MatrixLock::Follow(const LoadedMatrix& grid) {
    if (!file_ || grid.path != path_)
        return platform::FileStatus::Failed();
    // The same serial means the open file is still the one this grid was loaded from.
    if (grid.serial == serial_)
        return {};
    // Loaded again or cleared: memory now matches the file at that path, not the one held open.
    if (!OpenFile(grid))
        return platform::FileStatus::Failed({kMatrixOpenFailedZh, kMatrixRecordOpenFailedEn});
    return {};
}

platform::FileStatus MatrixLock::Lock(int index, const LoadedMatrixList& list, bool recording) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return platform::FileStatus::Failed();
    // The index is stored before the recording branch, so it stays even when opening the new file
    // fails; that failure only adds messages to a status that still reports success.
    index_ = index;
    platform::FileStatus status;
    if (recording) {
        status.AddMessagesOf(Close(list));
        if (!OpenFile(list[static_cast<std::size_t>(index)]))
            status.AddMessagesOf(
                platform::FileStatus::Failed({kMatrixOpenFailedZh, kMatrixLockOpenFailedEn}));
    }
    return status;
}

platform::FileStatus MatrixLock::Unlock(const LoadedMatrixList& list) {
    index_ = -1;
    return Close(list);
}

MatrixLock::RecordingOpen MatrixLock::OpenForRecording(const LoadedMatrixList& list) {
    if (list.empty() || index_ < 0 || static_cast<std::size_t>(index_) >= list.size())
        return {OpenResult::NotLocked, {}};
    // A file that is already open is left as it is, together with its pending cells.
    if (file_)
        return {OpenResult::AlreadyOpen, {}};
    if (!OpenFile(list[static_cast<std::size_t>(index_)]))
        return {OpenResult::Failed,
                platform::FileStatus::Failed({kMatrixOpenFailedZh, kMatrixRecordOpenFailedEn})};
    return {OpenResult::Opened, {}};
}

platform::FileStatus MatrixLock::Close(const LoadedMatrixList& list) {
    // The grid is looked up by the open file's path. When it is no longer in the list, CloseFile
    // gets nullptr and the pending cells are dropped with the file.
    const int at = IndexOfMatrix(list, path_);
    return CloseFile(at >= 0 ? &list[static_cast<std::size_t>(at)] : nullptr);
}

LoadedMatrix* MatrixLock::Target(LoadedMatrixList& list, platform::FileStatus& status) {
    if (!file_)
        return nullptr;
    const int at = IndexOfMatrix(list, path_);
    if (at < 0)
        return nullptr;
    LoadedMatrix& grid = list[static_cast<std::size_t>(at)];
    // Follow may reopen the file of a grid that was reloaded or cleared; the entry is returned
    // only when that succeeds.
    status = Follow(grid);
    return status ? &grid : nullptr;
}

platform::FileStatus MatrixLock::WriteCells(const LoadedMatrix& entry, std::vector<std::uint32_t>& cells) {
    // Cells are written only into the file opened for this exact grid and load; any other pairing
    // fails before the pending cells are touched.
    if (!file_ || entry.serial != serial_ || entry.path != path_)
        return platform::FileStatus::Failed();
    const std::span<const MatrixCell> memory = entry.matrix.Cells();
    // Pending cells are merged in before sorting, so retries and new cells share runs, and the
    // sort followed by unique removes repeats.
    cells.insert(cells.end(), pending_.begin(), pending_.end());
    pending_.clear();
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    // Cell numbers come from the grid itself; anything beyond it is dropped rather than trusted.
    cells.erase(std::lower_bound(cells.begin(), cells.end(), memory.size()), cells.end());

    for (std::size_t i = 0; i < cells.size();) {
        std::size_t j = i;
        while (j + 1 < cells.size() && cells[j + 1] - cells[j] <= kRunGapCells + 1) ++j;
        const std::uint32_t first = cells[i];
        const std::uint32_t last = cells[j];
        ++writeCalls_;
        // The run is copied straight from the in-memory cell array at offset 256 + 8 × first. The
        // run 10…40, for instance, writes 31 cells, which is 248 bytes at offset 336.
        if (!file_->WriteAt(MatrixCellOffset(first), memory.data() + first,
                            (static_cast<std::size_t>(last - first) + 1) * kMatrixFileCellSize)) {
            // Only the requested cells of the failed run are kept pending, not the unchanged cells
            // between them.
            ++failedWrites_;
            pending_.insert(pending_.end(), cells.begin() + static_cast<std::ptrdiff_t>(i),
                            cells.begin() + static_cast<std::ptrdiff_t>(j) + 1);
        }
        i = j + 1;
    }
    if (!pending_.empty()) {
        // A failure already reported since the last success returns a failed status with no
        // message.
        if (failureReported_)
            return platform::FileStatus::Failed();
        failureReported_ = true;
        return platform::FileStatus::Failed({kMatrixWriteFailedZh, kMatrixWriteFailedEn});
    }
    // A full success allows the message to be reported again at the next failure.
    failureReported_ = false;
    return {};
}

}  // namespace marivane
