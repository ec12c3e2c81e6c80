/*
 * Writes one output file under a temporary name beside its final one, using a small pool of writer
 * threads. Create opens the temporary file and starts kWriters threads. Write, or Room followed by
 * Advance, fills the current piece. When the piece is full, Flush queues it with its file offset,
 * moves to the next of kPieces buffers and blocks until that buffer is free. Each writer pops a
 * queued piece and pwrites it at its own offset, so pieces may finish out of order but each lands
 * in its place. Close drains and joins the writers, closes the file and hands back a
 * PendingOutput, which CommitOutputs renames into place. Abandon and DiscardOutputs remove
 * temporaries, and the first error is kept and halts further writes.
 */
#include "quillfen/OutputFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace quillfen {

std::filesystem::path TemporaryNameFor(const std::filesystem::path& final) {
    // The counter is shared by every call in the process; together with the process id it keeps
    // two temporaries for the same final name apart, even when they are made from different
    // threads.
    static std::atomic<std::uint64_t> counter{0};
    // Beside the final name, so that the rename stays within one file system; the name is kept short
    // enough that the suffix never makes it too long for the file system.
    std::string name = final.filename().string().substr(0, 160);
    // For example, "out.bin" on the third call in process 4211 becomes "out.bin.4211-2.part",
    // since counter++ yields 2 on that call.
    name += "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
    return final.parent_path() / name;
}

OutputFile::~OutputFile() {
    Abandon();
}

bool OutputFile::Create(const std::filesystem::path& final) {
    // Releases any file and threads from an earlier use, so one OutputFile can produce successive
    // outputs.
    Abandon();
    failed_.store(false);
    error_.clear();
    final_ = final;
    temporary_ = TemporaryNameFor(final);
    // O_TRUNC empties a leftover file with the same name.
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        Fail(errno);
        // Cleared so that a later Abandon does not remove a file this call never created.
        temporary_.clear();
        return false;
    }
    // The writers are not running at this point, so pieces are reset without the lock. Each piece
    // gets back exactly kBufferSize bytes, undoing any growth from Room.
    for (Piece& piece : pieces_) {
        piece.bytes.resize(kBufferSize);
        piece.busy = false;
    }
    current_ = 0;
    fill_ = 0;
    offset_ = 0;
    stop_ = false;
    queue_.clear();
    // Threads start only after queue_ and stop_ are reset, because WriterLoop reads both at once.
    for (std::size_t k = 0; k < kWriters; ++k) writers_.emplace_back([this] { WriterLoop(); });
    return true;
}

// Only the first error's text is kept; later errors are dropped.
void OutputFile::Fail(int err) {
    std::lock_guard lock(mutex_);
    if (!failed_.load()) {
        error_ = std::strerror(err);
        failed_.store(true);
    }
}

std::string OutputFile::Error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void OutputFile::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Sleeps until a piece is queued or Stop is called; queued pieces are still written before
        // a stop ends the loop.
        changed_.wait(lock, [this] { return !queue_.empty() || stop_; });
        if (queue_.empty())
            return;  // stopping, and nothing left to write
        Piece& piece = pieces_[queue_.front()];
        queue_.pop_front();
        // The lock is released during the write so the other writer and the filling thread can
        // proceed; the piece stays busy, so Flush will not hand it out for filling.
        lock.unlock();
        WriteAt(piece.offset, piece.bytes.data(), piece.size);
        lock.lock();
        piece.busy = false;
        // Wakes both Flush, which waits for its next piece, and WaitIdle, which waits for all
        // pieces.
        changed_.notify_all();
    }
}

// pwrite takes the offset explicitly, so writer threads and direct callers never share a file
// position.
void OutputFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    // Stops as soon as any failure is recorded, including one from another thread. A short write
    // resumes at offset + done: for example, 4 MiB at offset 8 MiB with 1 MiB written continues
    // with 3 MiB at 9 MiB.
    while (done < size && !failed_.load()) {
        const ssize_t n = ::pwrite(fd_, p + done, size - done, static_cast<off_t>(offset + done));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // A return of 0 makes no progress, so it is recorded as EIO rather than retried.
            Fail(n < 0 ? errno : EIO);
        }
    }
}

void OutputFile::WaitIdle() {
    std::unique_lock lock(mutex_);
    // Satisfied only when no piece is queued or being written.
    changed_.wait(lock, [this] {
        for (const Piece& piece : pieces_)
            if (piece.busy)
                return false;
        return true;
    });
}

void OutputFile::Flush() {
    // There is nothing to hand over when the current piece is empty or no file is open.
    if (fill_ == 0 || fd_ < 0)
        return;
    std::unique_lock lock(mutex_);
    Piece& filled = pieces_[current_];
    filled.size = fill_;
    filled.offset = offset_;
    filled.busy = true;
    queue_.push_back(current_);
    changed_.notify_all();
    // The next piece starts where this one ends: after two full 4 MiB pieces, offset_ is 8 MiB.
    offset_ += fill_;
    fill_ = 0;
    // With kPieces = 3 the buffers cycle 0, 1, 2, 0; the wait below blocks while the next buffer
    // is still being written.
    current_ = (current_ + 1) % kPieces;
    changed_.wait(lock, [this] { return !pieces_[current_].busy; });
}

void OutputFile::Stop() {
    // Returns at once if no writer was started, as after a failed Create or a repeated call.
    if (writers_.empty())
        return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    // Writers drain the queue before returning, so joining them also waits for every queued piece.
    for (std::thread& writer : writers_) writer.join();
    writers_.clear();
}

std::uint8_t* OutputFile::Room(std::size_t size) {
    std::vector<std::uint8_t>& b = pieces_[current_].bytes;
    // A request larger than the space left flushes first, so the returned pointer is at the start
    // of a free piece and fill_ is 0.
    if (fill_ + size > b.size()) {
        Flush();
        std::vector<std::uint8_t>& next = pieces_[current_].bytes;
        // A piece can grow past kBufferSize here for a single large request; Create shrinks it
        // back.
        if (size > next.size())
            next.resize(size);  // a free piece: no writer holds it
        return next.data();
    }
    return b.data() + fill_;
}

void OutputFile::Write(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        // Copies in chunks of at most kBufferSize so each chunk fits an empty piece; 10 MiB goes
        // as 4, 4 and 2 MiB.
        const std::size_t take = std::min(size, kBufferSize);
        std::memcpy(Room(take), p, take);
        fill_ += take;
        p += take;
        size -= take;
    }
}

// The order matters: Flush queues the last partial piece, WaitIdle lets the writers finish it,
// Stop joins them, and only then is the descriptor closed.
bool OutputFile::Close(PendingOutput& out) {
    if (fd_ < 0)
        return false;
    Flush();
    WaitIdle();
    Stop();
    // A failed close counts as a failed write.
    if (::close(fd_) != 0)
        Fail(errno);
    fd_ = -1;
    // out is filled even on failure, but in that case the temporary is removed below.
    out = {temporary_, final_};
    if (Failed()) {
        std::error_code ec;
        std::filesystem::remove(temporary_, ec);
        temporary_.clear();
        return false;
    }
    // Cleared so the destructor's Abandon leaves the finished temporary for CommitOutputs.
    temporary_.clear();
    return true;
}

// Each step checks whether there is anything left to undo, so calling this again does nothing
// more.
void OutputFile::Abandon() {
    Stop();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        std::error_code ec;
        std::filesystem::remove(temporary_, ec);
        temporary_.clear();
    }
    fill_ = 0;
}

// If the rename at index i fails, outputs i and later are still temporaries and are discarded,
// while outputs 0 to i-1 already carry final names and are removed.
bool CommitOutputs(const std::vector<PendingOutput>& outputs, std::string& error) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        std::error_code ec;
        std::filesystem::rename(outputs[i].temporary, outputs[i].final, ec);
        if (ec) {
            error = outputs[i].final.string() + ": " + ec.message();
            DiscardOutputs(
                std::vector<PendingOutput>(outputs.begin() + static_cast<std::ptrdiff_t>(i), outputs.end()));
            // A failed run leaves none of its files, not even those already in place.
            for (std::size_t k = 0; k < i; ++k) std::filesystem::remove(outputs[k].final, ec);
            return false;
        }
    }
    return true;
}

void DiscardOutputs(const std::vector<PendingOutput>& outputs) {
    for (const PendingOutput& o : outputs) {
        std::error_code ec;
        std::filesystem::remove(o.temporary, ec);
    }
}

}  // namespace quillfen
