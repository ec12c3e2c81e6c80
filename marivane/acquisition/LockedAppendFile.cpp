/*
 * Writes recording files through POSIX calls, each file's Open, Append and Close under that file's
 * mutex. Append writes each record synchronously through WriteAll. On a failed write it cuts the
 * file back to the size counted before the record, closes it, and then trips the shared
 * RecordingFault once its own lock is released. RecordingFault keeps the first fault under its
 * mutex and mirrors it in an atomic flag, which Append reads before every write; Take clears both.
 */
#include "marivane/acquisition/LockedAppendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace marivane {
namespace {

// Writes all of `bytes`, going on after a short write; 0 when done, else the errno of the write
// that failed (a write that took nothing at all counts as a full disk).
int WriteAll(int fd, const std::uint8_t* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, bytes, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write that takes nothing for a non-zero length would loop forever, so it ends the loop
        // as a full disk.
        if (n == 0)
            return ENOSPC;
        // After a short write the rest of the bytes is written by the next pass.
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

std::string RecordingWriteFault::ErrorText() const {
    return std::strerror(error);
}

void RecordingFault::Trip(const RecordingWriteFault& fault) {
    std::lock_guard lock(mutex_);
    // Only the first fault is kept; a later trip leaves it and only sets the flag again.
    if (!fault_)
        fault_ = fault;
    // The flag is set after the fault is stored and is read with acquire in Tripped.
    tripped_.store(true, std::memory_order_release);
}

std::optional<RecordingWriteFault> RecordingFault::Take() {
    std::lock_guard lock(mutex_);
    std::optional<RecordingWriteFault> fault = std::move(fault_);
    // After Take the flag is cleared too, so the files of the next recording write again.
    fault_.reset();
    tripped_.store(false, std::memory_order_release);
    return fault;
}

LockedAppendFile::~LockedAppendFile() {
    Close();
}

RecordingOpenResult LockedAppendFile::Open(const std::filesystem::path& path,
                                           std::span<const std::uint8_t> header) {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0)
        return RecordingOpenResult::AlreadyOpen;
    // O_APPEND makes every write land at the end, including when the file existed already; the
    // mode 0666 is reduced by the process umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        return RecordingOpenResult::OpenFailed;
    struct stat st {};
    fd_ = fd;
    path_ = path;
    appended_ = 0;
    // The size starts at the existing length, so a cut never removes what was in the file before.
    // Something other than a regular file starts from 0.
    size_ = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    if (!header.empty()) {
        // A failed header leaves the file open with `size_` not advanced over it, so a later cut
        // goes back to before the header part.
        if (WriteAll(fd, header.data(), header.size()) != 0) {
            ++writeErrors_;
            return RecordingOpenResult::HeaderWriteFailed;
        }
        size_ += header.size();
    }
    return RecordingOpenResult::Opened;
}

bool LockedAppendFile::Append(const void* bytes, std::size_t length) {
    RecordingWriteFault fault;
    {
        std::lock_guard lock(mutex_);
        if (fd_ < 0)
            return true;
        // The shared flag is checked before writing, so once the other file has failed this one
        // closes without another write.
        if (fault_ != nullptr && fault_->Tripped()) {
            // The other file of this recording failed: this one ends with it, as it stands.
            CloseLocked();
            return true;
        }
        const int error = WriteAll(fd_, static_cast<const std::uint8_t*>(bytes), length);
        if (error == 0) {
            size_ += length;
            ++appended_;
            return true;
        }
        ++writeErrors_;
        fault.path = path_;
        fault.error = error;
        // `size_` does not yet include this record: with 1000 bytes kept and a 200-byte record
        // that stopped after 150, the file is cut back to 1000.
        fault.keptBytes = size_;
        fault.keptRecords = appended_;
        // Whatever part of the record reached the file goes again, so that the file ends on a whole
        // record that every reader takes.
        fault.cut = ::ftruncate(fd_, static_cast<off_t>(size_)) == 0;
        CloseLocked();
    }
    // The fault's mutex is taken only after this file's mutex is released, so this code never
    // holds both locks at once.
    if (fault_ != nullptr)
        fault_->Trip(fault);
    return false;
}

bool LockedAppendFile::CloseLocked() {
    if (fd_ < 0)
        return true;
    const bool closed = ::close(fd_) == 0;
    // The descriptor is dropped even when close fails; `size_` and `appended_` are kept and
    // describe the last file.
    fd_ = -1;
    path_.clear();
    if (!closed)
        ++writeErrors_;
    return closed;
}

bool LockedAppendFile::Close() {
    std::lock_guard lock(mutex_);
    return CloseLocked();
}

bool LockedAppendFile::IsOpen() const {
    std::lock_guard lock(mutex_);
    return fd_ >= 0;
}

std::filesystem::path LockedAppendFile::Path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

std::uint64_t LockedAppendFile::WriteErrors() const {
    std::lock_guard lock(mutex_);
    return writeErrors_;
}

std::uint64_t LockedAppendFile::Appended() const {
    std::lock_guard lock(mutex_);
    return appended_;
}

std::uint64_t LockedAppendFile::Size() const {
    std::lock_guard lock(mutex_);
    return size_;
}

}  // namespace marivane
