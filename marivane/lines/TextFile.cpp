/*
 * Splits file text into lines for the line file reader, and turns the platform's whole-file read
 * and replace results into the bilingual failures the editors show.
 */
#include "marivane/lines/TextFile.h"

#include "platform/WholeFile.h"

#include <string>

namespace marivane {

std::optional<std::string_view> TextLines::Next() {
    if (pos_ >= text_.size())
        return std::nullopt;
    // Only LF ends a line and one CR before it is dropped, so "A\r\nB\n" gives "A" and "B" and
    // then nothing: a final line break adds no empty line.
    std::size_t end = text_.find('\n', pos_);
    std::string_view line;
    if (end == std::string_view::npos) {
        line = text_.substr(pos_);
        pos_ = text_.size();
    } else {
        line = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
    }
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

platform::FileStatus WriteTextFile(const std::filesystem::path& path, std::string_view content) {
    // Only CannotCreate has its own message; WriteFailed gives the failure that names the path.
    switch (platform::ReplaceFileContent(path, content)) {
        case platform::ReplaceResult::Written:
            return {};
        case platform::ReplaceResult::CannotCreate:
            return platform::FileStatus::Failed({"打开文件失败！", "Failed to open the file!"});
        case platform::ReplaceResult::WriteFailed:
            break;
    }
    return platform::FileStatus::Failed(
        platform::WithValue({"写入文件\"%s\"失败！", "Failed to write the file \"%s\"!"}, path.string()));
}

platform::FileResult<std::string> ReadTextFile(const std::filesystem::path& path) {
    std::optional<std::string> text = platform::ReadWholeFile(path);
    if (!text)
        return platform::FileStatus::Failed(
            platform::WithValue({"打开文件\"%s\"失败！", "Failed to open the file \"%s\"!"}, path.string()));
    return std::move(*text);
}

}  // namespace marivane
