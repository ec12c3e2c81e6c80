/*
 * Fills and joins both language forms of a text together.
 */
#include "platform/BilingualText.h"

namespace platform {

std::string FormatMessageText(std::string_view text, std::string_view value) {
    const std::size_t at = text.find("%s");
    if (at == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size() + value.size());
    out.append(text.substr(0, at)).append(value).append(text.substr(at + 2));
    return out;
}

BilingualText WithValue(const BilingualText& text, std::string_view value) {
    return {FormatMessageText(text.chinese, value), FormatMessageText(text.english, value)};
}

BilingualText Joined(const BilingualText& a, const BilingualText& b, std::string_view separator) {
    // An empty side returns the other one as it is, so no stray separator appears.
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    return {a.chinese + std::string(separator) + b.chinese, a.english + std::string(separator) + b.english};
}

}  // namespace platform
