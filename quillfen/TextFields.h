#pragma once
// Fields of the sentences and records of a text body, shared by its parsers.

#include <cstddef>
#include <string_view>
#include <vector>

namespace quillfen {

// Comma fields; field 0 is the sentence name.
inline std::vector<std::string_view> SplitFields(std::string_view text, char separator = ',') {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

inline std::string_view FieldOr(const std::vector<std::string_view>& fields, std::size_t k) {
    return k < fields.size() ? fields[k] : std::string_view();
}

inline std::size_t CountOf(std::string_view text, char c) {
    std::size_t n = 0;
    for (const char ch : text) n += ch == c ? 1 : 0;
    return n;
}

// The text from `anchor` to the end, or nothing when the anchor is absent.
inline bool From(std::string_view payload, std::string_view anchor, std::string_view& out) {
    const std::size_t at = payload.find(anchor);
    if (at == std::string_view::npos)
        return false;
    out = payload.substr(at);
    return true;
}

}  // namespace quillfen
