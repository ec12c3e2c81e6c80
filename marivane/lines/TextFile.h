#pragma once
// Reading and replacing the small text files of lines and borders with the messages their editors
// show, and the line splitting their readers share. The reading and replacing themselves are the
// platform's (platform/WholeFile.h).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileStatus.h"

namespace marivane {

// platform::ReplaceFileContent with what went wrong: "Failed to open the file!" when no file could be
// created, "Failed to write the file "<path>"!" when writing failed.
platform::FileStatus WriteTextFile(const std::filesystem::path& path, std::string_view content);

// platform::ReadWholeFile with "Failed to open the file "<path>"!" when the file cannot be read.
platform::FileResult<std::string> ReadTextFile(const std::filesystem::path& path);

// Hands out the text lines of a file one at a time. A line ends at a line feed; one carriage return
// before it is dropped, so CR LF and LF files read alike. The text after the last line feed is a
// line when it is not empty.
class TextLines {
  public:
    explicit TextLines(std::string_view text) : text_(text) {}
    // The next line, or nothing at the end of the text.
    std::optional<std::string_view> Next();
    bool AtEnd() const { return pos_ >= text_.size(); }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace marivane
