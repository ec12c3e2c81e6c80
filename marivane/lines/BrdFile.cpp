/*
 * Turns border points into .brd text and back, and keeps the list of border files loaded for
 * display. The editor path reads with ReadTextFile and parses with trimming. The display path
 * reads with ReadWholeFile, parses without trimming and replaces any earlier entry of the same
 * path.
 */
#include "marivane/lines/BrdFile.h"

#include "marivane/lines/TextFile.h"
#include "marivane/lines/Texts.h"
#include "platform/NumberText.h"
#include "platform/WholeFile.h"

namespace marivane {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

PlanPoint SplitAtFirstBlank(std::string_view line) {
    // Only a space splits the two values. A line whose values are separated by a tab stays one
    // part and reads as 0 and the leading number of the line.
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return PlanPoint{0.0, platform::LeadingDouble(line)};
    return PlanPoint{platform::LeadingDouble(line.substr(0, blank)),
                     platform::LeadingDouble(line.substr(blank + 1))};
}

template <bool kTrim>
std::vector<PlanPoint> ParseBrd(std::string_view text) {
    std::vector<PlanPoint> points;
    TextLines reader(text);
    while (const std::optional<std::string_view> raw = reader.Next()) {
        // The blank test always uses the trimmed line, so both readers skip lines that hold only
        // whitespace.
        if (Trim(*raw).empty())
            continue;
        points.push_back(SplitAtFirstBlank(kTrim ? Trim(*raw) : *raw));
    }
    return points;
}

}  // namespace

std::string FormatBrd(std::span<const PlanPoint> border) {
    std::string out;
    for (const PlanPoint& p : border) {
        // Each value is written with two decimals: the point (1.234, 5) becomes "1.23 5.00"
        // followed by CR LF, so a read-back keeps only two decimals.
        out += platform::FormatDouble("%.2f", p.easting);
        out += ' ';
        out += platform::FormatDouble("%.2f", p.northing);
        out += "\r\n";
    }
    return out;
}

std::vector<PlanPoint> ParseBrdForEditor(std::string_view text) {
    return ParseBrd<true>(text);
}
std::vector<PlanPoint> ParseBrdForDisplay(std::string_view text) {
    return ParseBrd<false>(text);
}

platform::FileStatus WriteBrd(const std::filesystem::path& path, std::span<const PlanPoint> border) {
    return WriteTextFile(path, FormatBrd(border));
}

platform::FileResult<std::vector<PlanPoint>> ReadBrdIntoEditor(const std::filesystem::path& path) {
    const platform::FileResult<std::string> text = ReadTextFile(path);
    if (!text)
        return text.Status();
    return ParseBrdForEditor(*text);
}

int FindBorderFile(const LoadedBorderFiles& loaded, const std::filesystem::path& path) {
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        // Paths match only by their exact native spelling, so two spellings of one file are
        // different entries. The result is -1 when no entry matches.
        if (loaded[i].path.native() == path.native())
            return static_cast<int>(i);
    }
    return -1;
}

bool RemoveBorderFile(LoadedBorderFiles& loaded, const std::filesystem::path& path) {
    return std::erase_if(loaded, [&](const BorderFileEntry& e) { return e.path.native() == path.native(); }) >
           0;
}

platform::FileStatus LoadBorderFileForDisplay(LoadedBorderFiles& loaded, const std::filesystem::path& path,
                                              bool shown) {
    // Removing first keeps one entry per path and moves a reloaded file to the end of the load
    // order.
    RemoveBorderFile(loaded, path);
    const std::optional<std::string> text = platform::ReadWholeFile(path);
    if (!text)
        return platform::FileStatus::Failed(
            platform::WithValue(lines_detail::kDisplayReadFailed, path.string()));
    loaded.push_back(BorderFileEntry{path, shown, ParseBrdForDisplay(*text)});
    return {};
}

}  // namespace marivane
