/*
 * Serialises a StateSnapshot into one JSON object with a fixed key order, built by plain string
 * appends. JsonString quotes each text: it passes valid UTF-8 through after Utf8SequenceLength
 * checks it byte by byte, and it escapes the rest. AppendNumber prints doubles in fixed notation
 * with three decimals through std::to_chars, independent of the locale.
 */
#include "marivane/shell/StateLog.h"

#include <charconv>
#include <cmath>

namespace marivane {
namespace {

// Length of the valid UTF-8 sequence that starts `text`, or 0 when it is not one (overlong forms,
// surrogates and values above U+10FFFF included).
std::size_t Utf8SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The text must not be empty, as the lead byte is read unchecked.
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // C0 and C1 could start only overlong forms and F5 to FF lie above U+10FFFF, so all of these
    // fall to the else branch. E0 and F0 raise the second byte's lower bound to exclude overlong
    // forms, ED lowers its upper bound to exclude surrogates, and F4 lowers it to stop at
    // U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The size is checked before byte(1) is read. For example, C3 A9 gives 2, while ED A0 80, a
    // surrogate, gives 0.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

// Fixed with three decimals; a value that rounds to zero is "0.000", never "-0.000"; a value that is
// not finite has no JSON form and is null.
void AppendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The fixed form of the largest doubles has over 300 digits before the point, and this buffer
    // holds any finite value.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    std::string_view text(buffer, ec == std::errc() ? static_cast<std::size_t>(end - buffer) : 0);
    // For example, -0.0004 prints as "-0.000" and is written as "0.000".
    if (text == "-0.000")
        text = "0.000";
    out += text;
}

void AppendOptionalString(std::string& out, const std::optional<std::string>& text) {
    out += text ? JsonString(*text) : std::string("null");
}

}  // namespace

// Checked from recording down to idle, so a state with several flags set takes the first of these.
std::string_view StateName(const SurveyState& state) {
    if (state.recording)
        return "recording";
    if (state.surveying)
        return "surveying";
    if (state.idle)
        return "idle";
    return "none";
}

std::string JsonString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // An invalid byte becomes one U+FFFD and only that byte is skipped, so the next byte
            // is tried as a new lead.
            const std::size_t length = Utf8SequenceLength(text.substr(i));
            if (length == 0) {
                out += "\\ufffd";
                ++i;
            } else {
                out += text.substr(i, length);
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string StateLogLine(const StateSnapshot& s) {
    std::string out = "{\"t\":";
    AppendNumber(out, s.t);
    out += ",\"state\":\"";
    out += StateName(s.state);
    out += "\",\"raw\":";
    AppendOptionalString(out, s.raw);
    out += ",\"track\":";
    AppendOptionalString(out, s.track);
    out += ",\"pings\":" + std::to_string(s.pings);
    out += ",\"soundings\":" + std::to_string(s.soundings);
    out += ",\"line\":";
    // Written as the array [file,line], or null without a current line.
    out += s.line ? "[" + std::to_string(s.line->file) + "," + std::to_string(s.line->line) + "]" : "null";
    out += ",\"direction\":" + std::to_string(s.direction);
    out += ",\"deviation\":";
    AppendNumber(out, s.deviation);
    out += ",\"left\":";
    out += s.left ? "true" : "false";
    out += ",\"panes\":[";
    for (std::size_t i = 0; i < s.panes.size(); ++i) {
        if (i > 0)
            out += ',';
        out += JsonString(s.panes[i]);
    }
    out += "]}";
    return out;
}

}  // namespace marivane
