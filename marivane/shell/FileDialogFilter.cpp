/*
 * Splits a bar-separated filter string of description and pattern pairs into entries, and formats
 * an entry back as display text. The string is first cut into fields at each bar, stopping at the
 * empty field that would start a pair after "||". The fields are then paired; each description
 * loses a trailing pattern list, patterns are split at semicolons and trimmed, and pairs with no
 * pattern are dropped.
 */
#include "marivane/shell/FileDialogFilter.h"

namespace marivane {
namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The description without a pattern list in parentheses at its end ("Project File(*.ngn)").
std::string_view WithoutPatternList(std::string_view description) {
    description = Trimmed(description);
    // Only a description ending in ')' whose last '(' is followed by a '*' loses that part.
    // "Project File(*.ngn)" becomes "Project File", while "Notes (old)" stays as it is.
    if (description.empty() || description.back() != ')')
        return description;
    const std::size_t open = description.rfind('(');
    if (open == std::string_view::npos || description.find('*', open) == std::string_view::npos)
        return description;
    return Trimmed(description.substr(0, open));
}

}  // namespace

std::vector<FileDialogFilter> ParseFileDialogFilter(std::string_view filter) {
    std::vector<FileDialogFilter> out;
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at <= filter.size()) {
        const std::size_t bar = filter.find('|', at);
        const std::string_view field =
            filter.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at);
        if (bar == std::string_view::npos) {
            if (!Trimmed(field).empty())
                fields.push_back(field);  // a last pair written without its closing bars
            break;
        }
        // An empty field at an even count is where a new description would start, so it ends the
        // list; at > 0 keeps a leading bar from ending it. Example: "A|*.a||" yields the fields A
        // and *.a.
        if (field.empty() && fields.size() % 2 == 0 && at > 0)
            break;  // "||": the end of the list
        fields.push_back(field);
        at = bar + 1;
    }
    // A last field without a partner is ignored.
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
        FileDialogFilter entry;
        entry.description = std::string(WithoutPatternList(fields[i]));
        std::string_view patterns = fields[i + 1];
        std::size_t from = 0;
        while (from <= patterns.size()) {
            const std::size_t semicolon = patterns.find(';', from);
            const std::string_view one = Trimmed(patterns.substr(
                from, semicolon == std::string_view::npos ? std::string_view::npos : semicolon - from));
            if (!one.empty())
                entry.patterns.emplace_back(one);
            if (semicolon == std::string_view::npos)
                break;
            from = semicolon + 1;
        }
        if (entry.patterns.empty())
            continue;
        // An empty description takes the first pattern: "|*.txt" gives the description "*.txt".
        if (entry.description.empty())
            entry.description = entry.patterns.front();
        out.push_back(std::move(entry));
    }
    return out;
}

std::string DialogFilterText(const FileDialogFilter& filter) {
    // Example: "Project File" with patterns *.ngn and *.bak gives "Project File (*.ngn *.bak)".
    std::string text = filter.description + " (";
    for (std::size_t i = 0; i < filter.patterns.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += filter.patterns[i];
    }
    text += ')';
    return text;
}

}  // namespace marivane
