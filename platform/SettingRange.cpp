/*
 * Takes the leading number of a settings text only when it is finite and inside a SettingRange,
 * and builds the two-language message that reports a rejected value and the one used instead.
 */
#include "platform/SettingRange.h"

#include <cmath>
#include <limits>

#include "platform/NumberText.h"

namespace platform {

SettingRange AnyFiniteNumber() {
    return {-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
}

std::optional<double> NumberInRange(std::string_view text, const SettingRange& range) {
    const std::optional<double> v = ParseLeadingDouble(text);
    if (!v || !std::isfinite(*v) || !range.Holds(*v))
        return std::nullopt;
    return v;
}

BilingualText OutOfRangeText(std::string_view file, std::string_view key, std::string_view found,
                             std::string_view used) {
    // Control characters of a damaged value would garble the message.
    std::string v(found);
    for (char& c : v) {
        // Bytes below 0x20 and DEL become '?'; bytes of 0x80 and up, as in UTF-8 text, are kept
        // unchanged.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    const std::string f(file), k(key), u(used);
    return {
        "文件\"" + f + "\"中" + k + "的值\"" + v + "\"不是有效数字或超出范围，改用" + u + "。",
        "\"" + f + "\": " + k + "=\"" + v + "\" is not a number or out of range; " + u + " is used instead."};
}

}  // namespace platform
