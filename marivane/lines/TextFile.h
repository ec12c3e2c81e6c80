#pragma once
// Whole-file reading and replacing writes for the small text files of lines and borders, and the
// line splitting their readers share.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/WholeFile.h"

namespace marivane {

// Reading whole files and replacing them on disk are the platform's.
using platform::CopyFileReplacing;
using platform::ReadWholeFile;
using platform::ReplaceFileContent;
using platform::ReplaceResult;

// ReplaceFileContent that says what went wrong: "Failed to open the file!" when no file could be
// created, "Failed to write the file "<path>"!" when writing failed. True when written.
bool WriteTextFileReported(const std::filesystem::path& path, std::string_view content);

// ReadWholeFile that says "Failed to open the file "<path>"!" when the file cannot be read.
std::optional<std::string> ReadTextFileReported(const std::filesystem::path& path);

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
