/*
 * Holds the working copy of the depth colour bands for one DepthColourTable, together with its
 * legend entries and the fine-adjustment step. The text commands parse their fields with
 * ParseFiniteDecimal, check the result with CheckBandLayout, and take the new values only when no
 * problem is found. The table's legend is rebuilt at construction and by Ok, reversed in place by
 * Reverse and replaced by Open. The other edits change only the working copy and entries_. Save
 * writes the working settings together with the table's legend.
 */
#include "marivane/grid/ColourEditor.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "marivane/grid/ColourFile.h"
#include "platform/Message.h"
#include "platform/NumberText.h"

namespace marivane {
namespace {

// The error_code overload makes a filesystem failure count as a missing file instead of throwing.
bool ProjectFileExists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

// Accepts blanks around an optional sign and digits with at most one point and at least one digit.
// Examples: " -1.5 " gives -1.5 and ".5" gives 0.5, while "1e3", "." and "+" give nothing.
std::optional<double> ParseFiniteDecimal(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    bool digits = false, point = false;
    for (std::size_t k = i; k < text.size(); ++k) {
        const char c = text[k];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    // from_chars takes no '+'; the digits alone are converted and the sign applied after.
    const std::string_view body = text.substr(text[0] == '+' || text[0] == '-' ? 1 : 0);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // A digit string too long for a double fails here, so only finite values come back.
    if (ec != std::errc() || end != body.data() + body.size() || !std::isfinite(value))
        return std::nullopt;
    return text[0] == '-' ? -value : value;
}

platform::BilingualText BandLayoutMessage(BandLayoutProblem problem) {
    switch (problem) {
        case BandLayoutProblem::None:
            return {};
        case BandLayoutProblem::NotANumber:
            return {"最小值、最大值、步长和微调值必须是十进制数！数值未改变。",
                    "The minimum, the maximum, the step and the fine adjustment must be decimal numbers! "
                    "The values were not changed."};
        case BandLayoutProblem::StepNotPositive:
            return {"步长必须大于0！数值未改变。",
                    "The step must be greater than 0! The values were not changed."};
        case BandLayoutProblem::MaxNotAboveMin:
            return {"最大值必须大于最小值！数值未改变。",
                    "The maximum depth must be greater than the minimum depth! The values were not changed."};
        case BandLayoutProblem::TooManyBands:
            return {"色带超过1024个，请加大步长！数值未改变。",
                    "More than 1024 colour bands: choose a larger step! The values were not changed."};
    }
    // Reached only for a value outside the enumeration; it gives an empty text.
    return {};
}

// Returns true when there is nothing to report; otherwise it shows the warning and returns false.
bool ShowBandLayoutProblem(BandLayoutProblem problem) {
    if (problem == BandLayoutProblem::None)
        return true;
    platform::ShowBilingualMessage(BandLayoutMessage(problem), platform::kBoxWarning);
    return false;
}

ColourEditor::ColourEditor(DepthColourTable& table, const BandSettings& copy)
    : table_(table), values_(CheckBandLayout(copy) == BandLayoutProblem::None ? copy : table.Settings()) {
    table_.RebuildLegendFrom(values_);
    entries_ = MakeLegend(values_);
    // The depth texts are formatted to two decimals, so a minimum of 12.5 shows as "12.50".
    depthTexts_ = {platform::FormatDouble("%.2f", values_.minDepth),
                   platform::FormatDouble("%.2f", values_.maxDepth),
                   platform::FormatDouble("%.2f", values_.step)};
}

void ColourEditor::Regenerate() {
    entries_ = MakeLegend(values_);
}

// A rejected layout leaves the working values and entries unchanged; the problem is only returned.
BandLayoutProblem ColourEditor::Take(const BandSettings& values) {
    const BandLayoutProblem problem = CheckBandLayout(values);
    if (problem == BandLayoutProblem::None) {
        values_ = values;
        Regenerate();
    }
    return problem;
}

void ColourEditor::SetKeyColour(std::size_t index, platform::ColourRef colour) {
    // An index beyond the keys is ignored.
    if (index >= values_.keys.size())
        return;
    values_.keys[index] = colour;
    Regenerate();
}

BandLayoutProblem ColourEditor::Apply(std::string_view minText, std::string_view maxText,
                                      std::string_view stepText) {
    const auto minDepth = ParseFiniteDecimal(minText);
    const auto maxDepth = ParseFiniteDecimal(maxText);
    const auto step = ParseFiniteDecimal(stepText);
    // If any one of the three fields fails to parse, nothing changes. Otherwise the keys and every
    // other setting are kept from the working values.
    if (!minDepth || !maxDepth || !step)
        return BandLayoutProblem::NotANumber;
    BandSettings values = values_;
    values.minDepth = *minDepth;
    values.maxDepth = *maxDepth;
    values.step = *step;
    return Take(values);
}

BandLayoutProblem ColourEditor::FineUp(std::string_view fineText) {
    const auto fine = ParseFiniteDecimal(fineText);
    if (!fine)
        return BandLayoutProblem::NotANumber;
    // The step is kept even when the shifted range is then rejected. Both ends move by it, so the
    // range keeps its width.
    fine_ = *fine;
    BandSettings values = values_;
    values.minDepth += fine_;
    values.maxDepth += fine_;
    return Take(values);
}

BandLayoutProblem ColourEditor::FineDown(std::string_view fineText) {
    // A minimum of zero or below, or a minimum that is not a number, changes nothing and reports
    // no problem.
    if (!(values_.minDepth > 0.0))
        return BandLayoutProblem::None;
    const auto fine = ParseFiniteDecimal(fineText);
    if (!fine)
        return BandLayoutProblem::NotANumber;
    fine_ = *fine;
    BandSettings values = values_;
    if (fine_ < values.minDepth) {
        values.minDepth -= fine_;
        values.maxDepth -= fine_;
        return Take(values);
    }
    // A step at least as large as the minimum clamps the minimum to zero and lowers the maximum by
    // the old minimum: minimum 0.3, maximum 10 and step 0.5 give 0 and 9.7.
    values.maxDepth -= values.minDepth;
    values.minDepth = 0.0;
    const BandLayoutProblem problem = CheckBandLayout(values);
    if (problem == BandLayoutProblem::None)
        values_ = values;
    return problem;
}

void ColourEditor::Reverse() {
    // Swaps key 0 with key 4 and key 1 with key 3, leaving key 2 in place, so at least five keys
    // must exist. The table's legend and the editor's entries are reversed alike.
    std::swap(values_.keys[0], values_.keys[4]);
    std::swap(values_.keys[1], values_.keys[3]);
    ReverseLegendColours(table_.MutableLegend());
    ReverseLegendColours(entries_);
}

void ColourEditor::RestoreDefaults() {
    // Only the working copy is reset; the table keeps its legend until Ok.
    values_ = BandSettings{};
    fine_ = 0.1;
    Regenerate();
}

ColourEditor::OpenResult ColourEditor::Open(const std::filesystem::path& projectColourFile,
                                            const std::filesystem::path& chosen) {
    // The project's colour file must exist, but the file that is read is `chosen`. An unreadable
    // file shows nothing here; only a damaged one shows an error box.
    if (!ProjectFileExists(projectColourFile))
        return OpenResult::NoProjectFile;
    const auto text = ReadColourFileText(chosen);
    if (!text)
        return OpenResult::Unreadable;
    auto content = ParseColourFile(*text);
    if (!content) {
        platform::ShowBilingualMessage(kColourFileDamagedZh, kColourFileDamagedEn, platform::kBoxError);
        return OpenResult::Damaged;
    }
    values_ = content->settings;
    entries_ = content->legend;
    table_.MutableLegend() = std::move(content->legend);
    return OpenResult::Opened;
}

ColourEditor::SaveResult ColourEditor::Save(const std::filesystem::path& projectColourFile) const {
    if (!ProjectFileExists(projectColourFile))
        return SaveResult::NoProjectFile;
    // The table's legend is written, not the editor's entries.
    return WriteColourFile(projectColourFile, values_, table_.Legend()) ? SaveResult::Written
                                                                        : SaveResult::Failed;
}

BandSettings ColourEditor::Ok() {
    table_.RebuildLegendFrom(values_);
    return values_;
}

}  // namespace marivane
