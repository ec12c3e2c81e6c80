#pragma once
// A file that stays open while recording, appended to by the receiving thread and closed by the
// user-interface thread, every access under one lock. Every record goes to the file as it is
// appended (no buffering in the program), so what was appended is in the file even if the program
// ends abruptly. The first write that fails (a full disk, a file size limit) ends the file: it is cut
// back to its last whole record, closed, and the fault is kept for the user-interface thread, which
// stops recording and says so. Nothing is retried.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>

namespace marivane {

enum class RecordingOpenResult {
    Opened,             // opened and its header written
    AlreadyOpen,        // a file was open already; nothing changed
    OpenFailed,         // could not be opened; nothing is open
    HeaderWriteFailed,  // opened, but the header was not fully written; the file stays open
};

// What a failed write left behind.
struct RecordingWriteFault {
    std::filesystem::path path;     // the file that could not be written
    int error = 0;                  // errno of the failed write
    std::uint64_t keptBytes = 0;    // the file's length after the cut: header and whole records
    std::uint64_t keptRecords = 0;  // whole records in the file
    bool cut = true;                // false when the file could not be cut back (a part record may trail)

    // The system's text for `error`.
    std::string ErrorText() const;
};

// The first write fault of a recording, shared by its raw data file and its track file: once either
// has failed, neither writes again, so the two files end together.
class RecordingFault {
  public:
    // Keeps `fault` unless a fault is kept already.
    void Trip(const RecordingWriteFault& fault);
    bool Tripped() const { return tripped_.load(std::memory_order_acquire); }
    // The kept fault, which is forgotten: files opened after this record again.
    std::optional<RecordingWriteFault> Take();

  private:
    std::atomic<bool> tripped_{false};
    mutable std::mutex mutex_;
    std::optional<RecordingWriteFault> fault_;
};

class LockedAppendFile {
  public:
    LockedAppendFile() = default;
    ~LockedAppendFile();
    LockedAppendFile(const LockedAppendFile&) = delete;
    LockedAppendFile& operator=(const LockedAppendFile&) = delete;

    // Where a write fault is kept and looked at before each append; nullptr: this file's own
    // failures end only this file. Set before the file is shared between threads.
    void SetFault(RecordingFault* fault) { fault_ = fault; }

    // Opens `path` for appending in binary mode, unless a file is open already, and writes `header`.
    RecordingOpenResult Open(const std::filesystem::path& path, std::span<const std::uint8_t> header);

    // Appends one record while a file is open. True when written, and when no file is open (or the
    // shared fault has tripped, which closes this file untouched). False when the write failed or
    // was short: counted in WriteErrors, the file cut back to its last whole record and closed, the
    // fault kept.
    bool Append(const void* bytes, std::size_t length);

    // Closes the open file. False when closing failed; true otherwise, including when nothing was open.
    bool Close();

    bool IsOpen() const;
    std::filesystem::path Path() const;  // of the open file, empty when none
    std::uint64_t WriteErrors() const;   // since construction
    std::uint64_t Appended() const;      // whole records in the current (or last) file
    std::uint64_t Size() const;          // length of the current (or last) file as written

  private:
    bool CloseLocked();

    mutable std::mutex mutex_;
    int fd_ = -1;
    std::filesystem::path path_;
    RecordingFault* fault_ = nullptr;
    std::uint64_t writeErrors_ = 0;
    std::uint64_t appended_ = 0;
    std::uint64_t size_ = 0;
};

}  // namespace marivane
