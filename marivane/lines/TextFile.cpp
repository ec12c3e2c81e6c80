#include "marivane/lines/TextFile.h"

#include "marivane/lines/Texts.h"
#include "platform/Message.h"

#include <string>

namespace marivane {

std::optional<std::string_view> TextLines::Next() {
    if (pos_ >= text_.size())
        return std::nullopt;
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

}  // namespace marivane

namespace marivane {

bool WriteTextFileReported(const std::filesystem::path& path, std::string_view content) {
    switch (ReplaceFileContent(path, content)) {
        case ReplaceResult::Written:
            return true;
        case ReplaceResult::CannotCreate:
            platform::ShowBilingualMessage("打开文件失败！", "Failed to open the file!", platform::kBoxError);
            return false;
        case ReplaceResult::WriteFailed:
            break;
    }
    const std::string shown = path.string();
    platform::ShowBilingualMessage(lines_detail::ReplaceFirst("写入文件\"%s\"失败！", "%s", shown),
                                   lines_detail::ReplaceFirst("Failed to write the file \"%s\"!", "%s", shown),
                                   platform::kBoxError);
    return false;
}

std::optional<std::string> ReadTextFileReported(const std::filesystem::path& path) {
    std::optional<std::string> text = ReadWholeFile(path);
    if (!text) {
        const std::string shown = path.string();
        platform::ShowBilingualMessage(lines_detail::ReplaceFirst("打开文件\"%s\"失败！", "%s", shown),
                                       lines_detail::ReplaceFirst("Failed to open the file \"%s\"!", "%s", shown),
                                       platform::kBoxError);
    }
    return text;
}

}  // namespace marivane
