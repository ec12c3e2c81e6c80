/*
 * Reads and writes survey line files for two users: the line editor, which gets the lines or a
 * failure status, and the project's display list, which swaps any entry of the same path for the
 * freshly read file. Both readers share ParseLnw, which checks only the header keyword and count
 * and then walks the text by position. FormatLnw builds the text that WriteLnw puts on disk after
 * the size check.
 */
#include "marivane/lines/LnwFile.h"

#include <string>

#include "marivane/lines/TextFile.h"
#include "marivane/lines/Texts.h"
#include "platform/NumberText.h"
#include "platform/WholeFile.h"

namespace marivane {
namespace {

// The keyword and count texts serve both readers; the display reader pairs the Chinese ones with
// its own English text.
constexpr std::string_view kKeywordErrorChinese = "测线数目标志错误！";
constexpr std::string_view kKeywordErrorEnglish = "Error of line number flag!";
constexpr std::string_view kCountErrorChinese = "测线数目错误";
constexpr std::string_view kCountErrorEnglish = "Error of the number of lines";
constexpr std::string_view kDisplayFormatErrorEnglish = "Line file format error";

// Text after the first blank; without a blank the whole line.
std::string_view AfterFirstBlank(std::string_view line) {
    const std::size_t blank = line.find(' ');
    return blank == std::string_view::npos ? line : line.substr(blank + 1);
}

PlanPoint ParsePointLine(std::string_view line) {
    const std::size_t first = line.find(' ');
    // With no blank the whole text is read as the northing, and the easting is 0.
    if (first == std::string_view::npos)
        return PlanPoint{0.0, platform::LeadingDouble(line)};
    const std::size_t last = line.rfind(' ');
    // Easting: from just after the first blank up to and including the last blank.
    const std::string_view easting = line.substr(first + 1, last - first);
    // Northing: from the last blank to the end.
    const std::string_view northing = line.substr(last);
    return PlanPoint{platform::LeadingDouble(easting), platform::LeadingDouble(northing)};
}

void AppendName(std::string& out, std::string_view name) {
    for (const char c : name) out.push_back(c == '\r' || c == '\n' ? ' ' : c);
}

}  // namespace

LnwContent ParseLnw(std::string_view text) {
    TextLines reader(text);
    // Past the end of the text every read gives an empty view, so the steps below need no end
    // checks of their own.
    auto next = [&reader]() { return reader.Next().value_or(std::string_view{}); };

    LnwContent content;
    const std::string_view header = next();
    const std::size_t blank = header.find(' ');
    // "LNS" without a following blank, or any other first word, is BadKeyword; an empty text gives
    // an empty header and also ends here.
    if (blank == std::string_view::npos || header.substr(0, blank) != "LNS") {
        content.status = LnwStatus::BadKeyword;
        return content;
    }
    const int count = platform::LeadingInt(header.substr(blank + 1));
    // The upper bound also keeps the reserve below from growing with a large header value.
    if (count < 1 || count > kMaxLinesPerLnwFile) {
        content.status = LnwStatus::BadCount;
        return content;
    }
    content.lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        SurveyLine line;
        const int points = platform::LeadingInt(AfterFirstBlank(next()));
        // Reading stops at the end of text, so the points never include the empty views that
        // next() gives past the end.
        for (int k = 0; k < points && !reader.AtEnd(); ++k) line.points.push_back(ParsePointLine(next()));
        line.name = std::string(AfterFirstBlank(next()));
        // The EOL line is consumed without checking its text.
        next();  // EOL
        content.lines.push_back(std::move(line));
    }
    return content;
}

std::string FormatLnw(std::span<const SurveyLine> lines) {
    std::string out = "LNS " + std::to_string(lines.size()) + "\r\n";
    for (const SurveyLine& line : lines) {
        out += "LIN " + std::to_string(line.points.size()) + "\r\n";
        for (const PlanPoint& p : line.points) {
            out += "PTS ";
            out += platform::FormatDouble("%.6f", p.easting);
            out += ' ';
            out += platform::FormatDouble("%.6f", p.northing);
            out += "\r\n";
        }
        out += "LNN ";
        AppendName(out, line.name);
        out += "\r\nEOL\r\n";
    }
    return out;
}

platform::FileStatus WriteLnw(const std::filesystem::path& path, std::span<const SurveyLine> lines) {
    // Checked before formatting, so an oversized list neither builds the text nor touches the
    // file.
    if (lines.size() > static_cast<std::size_t>(kMaxLinesPerLnwFile))
        return platform::FileStatus::Failed(
            {"测线数目超过65535条，文件未保存！",
             "A line file holds at most 65535 lines; the file was not saved!"});
    return WriteTextFile(path, FormatLnw(lines));
}

platform::FileResult<std::vector<SurveyLine>> ReadLnwIntoEditor(const std::filesystem::path& path) {
    const platform::FileResult<std::string> text = ReadTextFile(path);
    if (!text)
        return text.Status();
    LnwContent content = ParseLnw(*text);
    // Ok breaks out to hand the parsed lines to the caller; the two bad statuses become the
    // editor's bilingual messages.
    switch (content.status) {
        case LnwStatus::Ok:
            break;
        case LnwStatus::BadKeyword:
            return platform::FileStatus::Failed(
                {std::string(kKeywordErrorChinese), std::string(kKeywordErrorEnglish)});
        case LnwStatus::BadCount:
            return platform::FileStatus::Failed(
                {std::string(kCountErrorChinese), std::string(kCountErrorEnglish)});
    }
    return std::move(content.lines);
}

platform::FileStatus LoadLineFileForDisplay(LoadedLineFiles& loaded, const std::filesystem::path& path,
                                            bool shown) {
    // The current line follows its file to the end of the list when that file is reloaded.
    const int previous = FindLineFile(loaded, path);
    const bool carriesCurrent = previous >= 0 && loaded.current.file == previous;
    const int currentLine = loaded.current.line;
    RemoveLineFile(loaded, path);

    const std::optional<std::string> text = platform::ReadWholeFile(path);
    if (!text)
        return platform::FileStatus::Failed(
            platform::WithValue(lines_detail::kDisplayReadFailed, path.string()));
    LnwContent content = ParseLnw(*text);
    if (content.status != LnwStatus::Ok)
        return platform::FileStatus::Failed(
            {std::string(content.status == LnwStatus::BadKeyword ? kKeywordErrorChinese : kCountErrorChinese),
             std::string(kDisplayFormatErrorEnglish)});
    const int lineCount = static_cast<int>(content.lines.size());
    loaded.files.push_back(LineFileEntry{path, shown, std::move(content.lines)});
    if (carriesCurrent) {
        loaded.current.file = static_cast<int>(loaded.files.size()) - 1;
        loaded.current.line = currentLine < lineCount ? currentLine : -1;
    }
    return {};
}

}  // namespace marivane
