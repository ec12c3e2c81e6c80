/*
 * Holds one append-mode C stream and its path. Open must come before Append, and each failure
 * comes back as a FileStatus naming the path.
 */
#include "marivane/shell/StateLogWriter.h"

#include "platform/BilingualText.h"

namespace marivane {

platform::FileStatus StateLogWriter::Open(const std::filesystem::path& path) {
    // Stored before opening, so both the open failure and later write failures name this path.
    // Reopening closes the earlier stream.
    path_ = path;
    file_.reset(std::fopen(path.c_str(), "ab"));
    if (!file_) {
        return platform::FileStatus::Failed(
            platform::WithValue({"无法打开状态日志文件 %s", "Cannot open the state log %s"}, path.string()));
    }
    return {};
}

platform::FileStatus StateLogWriter::Append(std::string_view line) {
    if (!file_)
        return WriteFailed();
    const bool written = std::fwrite(line.data(), 1, line.size(), file_.get()) == line.size() &&
                         std::fputc('\n', file_.get()) != EOF;
    // Flushed even after a failed write, so that the buffer does not carry the failure into the next line.
    const bool flushed = std::fflush(file_.get()) == 0;
    if (!written || !flushed) {
        // Clears the stream's error flag, so that later lines are judged on their own writes.
        std::clearerr(file_.get());
        return WriteFailed();
    }
    return {};
}

platform::FileStatus StateLogWriter::WriteFailed() const {
    return platform::FileStatus::Failed(
        platform::WithValue({"无法写入状态日志文件 %s", "Cannot write the state log %s"}, path_.string()));
}

}  // namespace marivane
