#pragma once
// Appends the state log's lines to its file, each flushed as it is written so that a script reading
// the file sees every line at once. A failed open or write is reported, never hidden: the caller
// decides whether the run goes on.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

#include "marivane/shell/StateLog.h"
#include "platform/FileStatus.h"

namespace marivane {

class StateLogWriter {
  public:
    // Opens `path` for appending (created when missing); the lines already in it stay.
    platform::FileStatus Open(const std::filesystem::path& path);
    bool IsOpen() const { return file_ != nullptr; }
    const std::filesystem::path& Path() const { return path_; }

    // Writes `line` and a line feed and flushes them. Fails when the log is not open or the
    // system refuses the write (a full disk, a removed device).
    platform::FileStatus Append(std::string_view line);
    platform::FileStatus Append(const StateSnapshot& snapshot) { return Append(StateLogLine(snapshot)); }

    void Close() { file_.reset(); }

  private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    platform::FileStatus WriteFailed() const;

    std::unique_ptr<std::FILE, FileCloser> file_;
    std::filesystem::path path_;
};

}  // namespace marivane
