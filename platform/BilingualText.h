#pragma once
// A text the suite shows or writes in its two languages. Loaders, readers and writers return one
// (usually as the error of a status); the flows that own the user's attention decide whether and
// how it is shown, through ShowBilingualMessage or a window of their own.

#include <string>
#include <string_view>

namespace platform {

struct BilingualText {
    std::string chinese;
    std::string english;

    bool Empty() const { return chinese.empty() && english.empty(); }
    const std::string& In(bool englishLanguage) const { return englishLanguage ? english : chinese; }
    friend bool operator==(const BilingualText&, const BilingualText&) = default;
};

// Replaces the first "%s" of `text` with `value` (the suite's messages carry at most one).
std::string FormatMessageText(std::string_view text, std::string_view value);

// Replaces the first "%s" of both forms with `value`.
BilingualText WithValue(const BilingualText& text, std::string_view value);

// Both forms of `a` followed by both forms of `b`, joined by `separator`.
BilingualText Joined(const BilingualText& a, const BilingualText& b, std::string_view separator = "\n");

}  // namespace platform
