/*
 * Splits a text body that arrives in pieces into records, and passes each one to the parser that
 * its marker tag and the input settings select. Feed keeps the pending text in text_ and cuts out
 * every complete record, meaning the payload before a "$MARKTIME" line plus that line. It hands
 * both to HandleRecord, which calls one sentence parser or the SonarRecordParser. The sentence
 * parsers read GGA, HDT, $HEAPP, $PASHR, column and sound velocity text and add fixes, headings,
 * attitudes and velocities to lists_, stamped with the marker's time or the sentence's own. Feed
 * is called for each piece and Finish once at the end.
 */
#include "quillfen/TextBody.h"

#include <cmath>
#include <vector>

#include "platform/Binary.h"
#include "platform/NumberText.h"
#include "quillfen/TextFields.h"

namespace quillfen {
namespace {

using platform::LeadingDouble;
using platform::LeadingInt;

constexpr std::string_view kMarker = "$MARKTIME";

// The five-character integer at `at`.
double Column(std::string_view text, std::size_t at) {
    // Reads the five characters as an integer number of hundredths: a field reading 1234 gives
    // 12.34.
    return LeadingInt(text.substr(at, 5)) * 0.01;
}

}  // namespace

InputSettings ReadInputSettings(std::span<const std::uint8_t, 512> block) {
    const auto at = [&](std::size_t offset) {
        // Each value is a little-endian 32-bit integer at 240 plus the offset; the last read ends
        // at byte 284, inside the 512-byte block.
        return platform::LoadLE<std::int32_t>(block.data() + kInputSettingsOffset + offset);
    };
    InputSettings s;
    s.gnssPort = at(0);
    s.gnssFormat = at(4);
    // Offsets 8, 20, 32 and 44, the third value of each group, are never read.
    s.motionPort = at(12);
    s.motionFormat = at(16);
    s.headingSource = at(24);
    s.headingFormat = at(28);
    s.velocityPort = at(36);
    s.velocityFormat = at(40);
    return s;
}

Marker ParseMarker(std::string_view line) {
    const std::vector<std::string_view> f = SplitFields(line);
    Marker m;
    // f[0] is "$MARKTIME", so the tag is field 1, and absent fields read as empty. The tag views
    // the line, so a Marker stays valid only as long as the text it came from.
    m.tag = FieldOr(f, 1);
    m.clock.year = LeadingInt(FieldOr(f, 2));
    m.clock.month = LeadingInt(FieldOr(f, 3));
    m.clock.day = LeadingInt(FieldOr(f, 4));
    m.clock.hour = LeadingInt(FieldOr(f, 5));
    m.clock.minute = LeadingInt(FieldOr(f, 6));
    // Whole seconds and the microseconds field combine: 7 and 250000 give 7250000.
    m.clock.secondMicros =
        static_cast<std::int64_t>(LeadingInt(FieldOr(f, 7))) * 1000000 + LeadingInt(FieldOr(f, 8));
    return m;
}

void ParseTimeOfDay(std::string_view field, ClockReading& clock) {
    const double v = LeadingDouble(field);
    // The negated test refuses NaN as well as negative values and values of 1e6 or more.
    if (!(v >= 0.0 && v < 1e6)) {
        clock.hour = 99;
        return;
    }
    // "123456.78" gives 123456780000 µs, hhmmss 123456, hour 12, minute 34 and secondMicros
    // 56780000. Rounding to whole microseconds keeps .78 from becoming .779999.
    const auto micros = static_cast<std::int64_t>(std::llround(v * 1e6));
    const std::int64_t hhmmss = micros / 1000000;
    clock.hour = hhmmss / 10000;
    clock.minute = hhmmss / 100 % 100;
    clock.secondMicros = hhmmss % 100 * 1000000 + micros % 1000000;
}

ClockReading SentenceClock(std::string_view timeField, const ClockReading& marker) {
    ClockReading c = marker;
    ParseTimeOfDay(timeField, c);
    const bool sentenceBeforeMidnight =
        c.hour == 23 && c.minute == 59 && c.secondMicros > 54'000'000 && c.secondMicros < 60'000'000;
    const bool markerAfterMidnight =
        marker.hour == 0 && marker.minute == 0 && marker.secondMicros < 5'000'000;
    // Example: a sentence stamped 23:59:58 with a marker at 00:00:01 on the 2nd takes the date of
    // the 1st, because the sentence was made before the marker's day began.
    if (sentenceBeforeMidnight && markerAfterMidnight &&
        std::fabs(SecondsOfDay(c) - SecondsOfDay(marker)) > 10.0) {
        const ClockReading before = PreviousDay(marker);
        c.year = before.year;
        c.month = before.month;
        c.day = before.day;
    }
    return c;
}

double DegreesMinutes(std::string_view field) {
    const double v = LeadingDouble(field);
    // "4807.038" gives 48 degrees plus 7.038 / 60, or 48.1173; trunc keeps the sign of a negative
    // value.
    const double degrees = std::trunc(v / 100.0);
    return degrees + (v - degrees * 100.0) / 60.0;
}

void TextBodyReader::Feed(std::string_view piece) {
    text_.append(piece);
    std::size_t begin = 0;
    for (;;) {
        // Records are searched from `begin`, and text_ is erased once after the loop. The views
        // passed to HandleRecord therefore stay valid while it runs, and each piece costs a single
        // shift.
        const std::string_view rest(text_.data() + begin, text_.size() - begin);
        const std::size_t marker = rest.find(kMarker);
        if (marker == std::string_view::npos) {
            // When more than kMaxTextWithoutMarker bytes hold no marker, the whole remainder is
            // dropped and counted; a shorter remainder waits for the next piece.
            if (rest.size() > kMaxTextWithoutMarker) {
                bytesDropped_ += rest.size();
                begin = text_.size();
            }
            break;
        }
        const std::size_t lineFeed = rest.find('\n', marker);
        if (lineFeed == std::string_view::npos) {
            // A marker line that has run past kMaxOpenMarker characters without a line feed is
            // taken as broken, and everything pending, payload included, is dropped.
            if (rest.size() - marker > kMaxOpenMarker) {
                bytesDropped_ += rest.size();
                begin = text_.size();
            }
            break;
        }
        // The payload is everything since the previous record's line feed, and the marker line
        // stops before its own line feed.
        HandleRecord(rest.substr(0, marker), ParseMarker(rest.substr(marker, lineFeed - marker)));
        begin += lineFeed + 1;
    }
    text_.erase(0, begin);
}

void TextBodyReader::Finish() {
    // Line ends and blanks after the last record are no loss.
    std::size_t meaningful = 0;
    // Only characters other than line ends, blanks, tabs and NULs count, and a single one of them
    // makes the whole remainder trailing bytes.
    for (const char c : text_)
        meaningful += (c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == '\0') ? 0 : 1;
    if (meaningful > 0)
        trailingBytes_ += text_.size();
    text_.clear();
}

void TextBodyReader::HandleRecord(std::string_view payload, const Marker& marker) {
    // Counted before any check, so records that are then ignored are counted too.
    ++records_;
    const std::string_view tag = marker.tag;
    const auto has = [&](std::string_view what) { return payload.find(what) != std::string_view::npos; };

    // A sensor's messages are taken only from the tag its port setting names. Once tag and port
    // match, the return skips all later checks, even when the format or the payload does not fit.
    if (tag == "GPSI" && settings_.gnssPort == 0) {
        if (settings_.gnssFormat == 0 && has("GGA"))
            Position(payload, marker);
        return;
    }
    if (tag == "GPSO" && settings_.gnssPort == 1) {
        if (has("GGA"))
            Position(payload, marker);
        return;
    }
    if ((tag == "SVPO" || tag == "SVPI") && settings_.velocityPort == 1) {
        if (settings_.velocityFormat == 0 && has("$"))
            SoundVelocity(payload, marker);
        return;
    }
    if (tag == "ATTI" && settings_.motionPort == 0) {
        if (has(":"))
            MotionWithHeading(payload, marker);
        return;
    }
    if (tag == "ATTO" && settings_.motionPort == 1) {
        switch (settings_.motionFormat) {
            case 0:
                MotionColumns(payload, marker);
                break;
            case 1:
                MotionWithHeading(payload, marker);
                break;
            case 2:
                // Format 2 carries column text and heading sentences on one tag, told apart by the
                // colon.
                if (has(":")) {
                    MotionColumns(payload, marker);
                } else if (has("HDT")) {
                    HeadingSentence(payload, marker);
                }
                break;
            case 3:
                Heapp(payload, marker);
                break;
            case 4:
                Pashr(payload, marker);
                break;
            default:
                break;
        }
        return;
    }
    if (tag == "HEADO" && settings_.headingSource == 3) {
        if (settings_.headingFormat == 0 && has("HDT"))
            HeadingSentence(payload, marker);
        return;
    }
    // One DEPTH payload may hold more than one record kind, and every anchor present is parsed,
    // TR2400 first.
    if (tag == "DEPTH") {
        std::string_view record;
        if (From(payload, "$TR2400", record))
            sonar_.Tr2400(record);
        if (From(payload, "$TR1200", record))
            sonar_.Tr1200(record, false);
        if (From(payload, "$TR2401", record))
            sonar_.Tr1200(record, true);
    }
}

void TextBodyReader::Position(std::string_view payload, const Marker& marker) {
    std::string_view s;
    // GGA fields: time, latitude, N/S, longitude, E/W, quality, satellites, HDOP, altitude, its
    // unit and geoid separation. Requiring 14 commas makes fields 1 to 14 exist.
    if (!From(payload, "GGA", s) || CountOf(s, ',') < 14)
        return;
    const std::vector<std::string_view> f = SplitFields(s);
    const std::string_view ns = f[3], ew = f[5];
    if (f[2].empty() || f[4].empty() || ns.empty() || ew.empty())
        return;
    if ((ns[0] != 'N' && ns[0] != 'S') || (ew[0] != 'E' && ew[0] != 'W'))
        return;
    FixReading fix;
    fix.latitude = DegreesMinutes(f[2]) * (ns[0] == 'S' ? -1.0 : 1.0);
    fix.longitude = DegreesMinutes(f[4]) * (ew[0] == 'W' ? -1.0 : 1.0);
    // A position within 1e-7 degrees of 0,0 on both axes is dropped.
    if (std::fabs(fix.latitude) < 1e-7 && std::fabs(fix.longitude) < 1e-7)
        return;
    fix.quality = LeadingInt(f[6]);
    fix.satellites = LeadingInt(f[7]);
    fix.hdop = FiniteFloat(LeadingDouble(f[8]));
    // Altitude plus geoid separation gives the height above the ellipsoid.
    fix.height = LeadingDouble(f[9]) + LeadingDouble(f[11]);
    // The fix takes the sentence's own time of day, with the marker's date.
    lists_.AddFix(SentenceClock(f[1], marker.clock), fix);
}

void TextBodyReader::SoundVelocity(std::string_view payload, const Marker& marker) {
    std::string_view s;
    if (!From(payload, "$", s))
        return;
    const std::size_t first = s.find(' ');
    if (first == std::string_view::npos)
        return;
    const std::size_t second = s.find(' ', first + 1);
    // The value is the text between the first and second spaces after the "$", or up to the end
    // when there is no second space: "$X 1495.2 M" gives 1495.2.
    const std::string_view value =
        second == std::string_view::npos ? s.substr(first + 1) : s.substr(first + 1, second - first - 1);
    const double v = LeadingDouble(value);
    // Velocities outside 1300 to 1700 are dropped.
    if (v >= 1300.0 && v <= 1700.0)
        lists_.AddSoundVelocity(marker.clock, v);
}

void TextBodyReader::MotionColumns(std::string_view payload, const Marker& marker) {
    std::string_view s;
    // Column 20 needs characters 20 to 24 after the colon, hence at least 25.
    if (!From(payload, ":", s) || s.size() < 25)
        return;
    lists_.AddAttitude(marker.clock, Column(s, 20), Column(s, 14), Column(s, 8));
}

void TextBodyReader::MotionWithHeading(std::string_view payload, const Marker& marker) {
    std::string_view s;
    if (!From(payload, ":", s) || s.size() < 24)
        return;
    // The columns start at 1, 7, 13 and 19; the last ends at character 23, hence at least 24.
    lists_.AddAttitudeAndHeading(marker.clock, Column(s, 19), Column(s, 13), Column(s, 7), Column(s, 1));
}

void TextBodyReader::HeadingSentence(std::string_view payload, const Marker& marker) {
    std::string_view s;
    if (!From(payload, "HDT", s))
        return;
    const std::vector<std::string_view> f = SplitFields(s);
    if (f.size() < 2)
        return;
    lists_.AddHeading(marker.clock, LeadingDouble(f[1]));
}

void TextBodyReader::Heapp(std::string_view payload, const Marker& marker) {
    std::string_view s;
    if (!From(payload, "$HEAPP", s))
        return;
    const std::vector<std::string_view> f = SplitFields(s);
    if (f.size() < 9)
        return;
    // Stamped with the sentence time from field 2, with field 6 negated.
    lists_.AddAttitudeAndHeading(SentenceClock(f[2], marker.clock), -LeadingDouble(f[6]), LeadingDouble(f[5]),
                                 LeadingDouble(f[8]), LeadingDouble(f[4]));
}

void TextBodyReader::Pashr(std::string_view payload, const Marker& marker) {
    std::string_view s;
    if (!From(payload, "$PASHR", s))
        return;
    const std::vector<std::string_view> f = SplitFields(s);
    if (f.size() < 12)
        return;
    // A "*" after the eleventh comma: in the fields from the eleventh on.
    bool star = false;
    // The "*" must lie in field 11 or later, so a sentence cut off before its checksum is refused
    // even when it has 12 fields.
    for (std::size_t k = 11; k < f.size() && !star; ++k) star = f[k].find('*') != std::string_view::npos;
    if (!star)
        return;
    lists_.AddAttitudeAndHeading(marker.clock, LeadingDouble(f[5]), LeadingDouble(f[4]), LeadingDouble(f[6]),
                                 LeadingDouble(f[2]));
}

}  // namespace quillfen
