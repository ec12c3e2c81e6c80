/*
 * Writes and reads the depth colour file and applies it to the program-wide DepthColourTable.
 * FormatColourFile and WriteColourFile turn the values and a legend into text. Tokens splits that
 * text for two readers: ParseColourFileSettings is lenient and reads only the header for project
 * open, and ParseColourFile checks every token and reads the legend pairs for the editor.
 * LoadColourFile makes the read values current and rebuilds the legend. ConfirmColourSettings
 * makes the dialog's copy current, moves legend colours into the bands, writes the file and
 * empties the legend, in that order.
 */
#include "marivane/grid/ColourFile.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/NumberText.h"
#include "platform/WholeFile.h"

namespace marivane {
namespace {

// Count, maximum, minimum, step and the five key colours: the tokens before the first legend pair.
constexpr std::size_t kHeaderTokens = 9;

// The six characters the C locale's isspace accepts, so a line feed separates tokens just as a
// space does.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Runs of blanks never yield empty tokens: " 3\n1.00  2" gives "3", "1.00", "2". The views point
// into `text`, so it must outlive the result.
std::vector<std::string_view> Tokens(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        // When the text ends in blanks, the inner loops stop with i equal to start and nothing is
        // pushed.
        if (i > start)
            out.push_back(text.substr(start, i - start));
    }
    return out;
}

// An int token as "%d" reads it (saturated to the int range), or nothing.
std::optional<std::int32_t> IntToken(std::string_view token) {
    // Values beyond 32 bits are clamped instead of wrapped: "99999999999" gives 2147483647.
    const auto v = platform::ParseLeadingInteger(token);
    if (!v)
        return std::nullopt;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(*v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Written as a signed 32-bit decimal, the form IntToken reads back before the cast restores the
// colour.
std::string ColourText(platform::ColourRef c) {
    return std::to_string(static_cast<std::int32_t>(c));
}

}  // namespace

std::optional<std::string> ReadColourFileText(const std::filesystem::path& path) {
    return platform::ReadWholeFile(path, kMaxColourFileSize);
}

std::string FormatColourFile(const BandSettings& s, std::span<const LegendEntry> legend) {
    // The count comes first; ParseColourFile compares it with the number of pairs it reads.
    std::string out = std::to_string(legend.size()) + "\n";
    // Maximum before minimum, the order in which both readers take t[1] and t[2].
    out += platform::FormatDouble("%.2f", s.maxDepth) + "\n";
    out += platform::FormatDouble("%.2f", s.minDepth) + "\n";
    out += platform::FormatDouble("%.2f", s.step) + "\n";
    // All five keys go on one line separated by blanks; the last is followed by a line feed.
    for (std::size_t k = 0; k < s.keys.size(); ++k)
        out += ColourText(s.keys[k]) + (k + 1 < s.keys.size() ? " " : "\n");
    // Line feeds only go between entries, so the last entry has none, and an empty legend ends the
    // file after the key line.
    for (std::size_t i = 0; i < legend.size(); ++i) {
        if (i > 0)
            out += "\n";
        out += legend[i].label + " " + ColourText(legend[i].colour);
    }
    return out;
}

bool WriteColourFile(const std::filesystem::path& path, const BandSettings& settings,
                     std::span<const LegendEntry> legend) {
    const std::string text = FormatColourFile(settings, legend);
    // Any replace result other than Written becomes false.
    return platform::ReplaceFileContent(path, text) == platform::ReplaceResult::Written;
}

// Lenient: t[0] is never read, and pairs after the header are not looked at.
std::optional<BandSettings> ParseColourFileSettings(std::string_view text) {
    const auto t = Tokens(text);
    if (t.size() < kHeaderTokens)
        return std::nullopt;
    BandSettings s;
    // Per the header, a token with no leading number reads as 0; a maximum of "abc" with a minimum
    // of 1 then fails as MaxNotAboveMin.
    s.maxDepth = platform::LeadingDouble(t[1]);
    s.minDepth = platform::LeadingDouble(t[2]);
    s.step = platform::LeadingDouble(t[3]);
    for (std::size_t k = 0; k < 5; ++k)
        s.keys[k] = static_cast<platform::ColourRef>(platform::LeadingInt(t[4 + k]));
    // The same check SetSettings makes, so LoadColourFile's SetSettings takes these values.
    if (CheckBandLayout(s) != BandLayoutProblem::None)
        return std::nullopt;
    return s;
}

std::optional<ColourFileContent> ParseColourFile(std::string_view text) {
    const auto t = Tokens(text);
    if (t.size() < kHeaderTokens)
        return std::nullopt;
    // Unlike the lenient reader, every header token must parse.
    const auto count = IntToken(t[0]);
    const auto maxDepth = platform::ParseLeadingDouble(t[1]);
    const auto minDepth = platform::ParseLeadingDouble(t[2]);
    const auto step = platform::ParseLeadingDouble(t[3]);
    if (!count || !maxDepth || !minDepth || !step)
        return std::nullopt;
    ColourFileContent content;
    content.settings.maxDepth = *maxDepth;
    content.settings.minDepth = *minDepth;
    content.settings.step = *step;
    for (std::size_t k = 0; k < 5; ++k) {
        const auto colour = IntToken(t[4 + k]);
        if (!colour)
            return std::nullopt;
        content.settings.keys[k] = static_cast<platform::ColourRef>(*colour);
    }
    if (CheckBandLayout(content.settings) != BandLayoutProblem::None)
        return std::nullopt;
    // Tokens after the header must pair as label and colour. For example, 14 tokens leave 5, so a
    // label is without its colour and the file is refused.
    const std::size_t rest = t.size() - kHeaderTokens;
    // Checked before the pairs are read, so no more than kMaxBandCount entries are ever pushed.
    if (rest % 2 != 0 || rest / 2 > static_cast<std::size_t>(kMaxBandCount))
        return std::nullopt;
    for (std::size_t i = kHeaderTokens; i < t.size(); i += 2) {
        const auto colour = IntToken(t[i + 1]);
        if (!colour)
            return std::nullopt;
        content.legend.push_back(
            {static_cast<platform::ColourRef>(*colour), std::string(t[i].substr(0, kLegendLabelLength))});
    }
    // Checked once every pair has parsed; a negative count is refused before the size_t
    // conversion, which would wrap it.
    if (*count < 0 || static_cast<std::size_t>(*count) != content.legend.size())
        return std::nullopt;
    return content;
}

bool LoadColourFile(DepthColourTable& table, const std::filesystem::path& path) {
    const auto text = ReadColourFileText(path);
    // An empty file counts as a failure, and the table stays as it was.
    if (!text || text->empty())
        return false;
    const auto settings = ParseColourFileSettings(*text);
    if (!settings)
        return false;
    table.SetSettings(*settings);
    // Built from the generated colours of the new values, not from any legend read from the file.
    table.RebuildLegend();
    return true;
}

ColourFileWrite ConfirmColourSettings(DepthColourTable& table, const BandSettings& copy,
                                      const std::filesystem::path& projectColourFile) {
    // SetSettings regenerates the bands from the copy. UseLegendColours then overwrites them when
    // a legend exists, so the legend's colours win.
    table.SetSettings(copy);
    table.UseLegendColours();
    ColourFileWrite result = ColourFileWrite::NoFile;
    std::error_code ec;
    // The error_code form reports a failed check as "not a regular file" instead of throwing, so
    // result stays NoFile.
    if (std::filesystem::is_regular_file(projectColourFile, ec)) {
        // Written after the settings change and before the legend is cleared, so the file holds
        // the new values and the legend just applied.
        result = WriteColourFile(projectColourFile, table.Settings(), table.Legend())
                     ? ColourFileWrite::Written
                     : ColourFileWrite::Failed;
    }
    // Emptied whatever the write returned.
    table.ClearLegend();
    return result;
}

}  // namespace marivane
