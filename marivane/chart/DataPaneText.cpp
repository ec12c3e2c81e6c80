/*
 * Turns raw record values into the data pane's texts. It checks received date-times and moves them
 * eight hours on, and it builds date and time strings, trimmed rates, and sexagesimal latitude and
 * longitude. It also gives names for GNSS quality codes, device models and beam modes. Numbers are
 * printed through FormattedValue, which returns nothing for non-finite values and for magnitudes
 * of 1e12 or more, so callers show a placeholder.
 */
#include "marivane/chart/DataPaneText.h"

#include <cmath>
#include <cstdio>

#include "marivane/shell/DeviceSettings.h"
#include "platform/Calendar.h"
#include "platform/NumberText.h"

namespace marivane {

namespace {

// Beyond this size a value is not a reading of any sensor of the vessel.
constexpr double kLargestShownValue = 1e12;

std::string IntegerText(const char* format, long long value) {
    char buffer[32];
    // Thirty-two bytes hold any long long with its sign and terminator.
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Degrees, minutes and seconds of |value| with the degree width and the letters of its axis.
std::optional<std::string> DegreesText(double value, double limit, const char* degreeFormat, char positive,
                                       char negative) {
    // The limit is inclusive: 90.0 is accepted as a latitude and 90.0001 is refused.
    if (!std::isfinite(value) || std::fabs(value) > limit)
        return std::nullopt;
    const double absolute = std::fabs(value);
    const double degrees = std::trunc(absolute);
    const double minutesWithFraction = (absolute - degrees) * 60.0;
    const double minutes = std::trunc(minutesWithFraction);
    // For example, 12.5 gives 12 degrees, 30 minutes and 0 seconds, which reads "12:30:0.000000N".
    // Seconds are not zero-padded, and −0.0 takes the positive letter because it is not below
    // zero.
    const double seconds = (minutesWithFraction - minutes) * 60.0;
    return IntegerText(degreeFormat, static_cast<long long>(degrees)) + ":" +
           IntegerText("%02lld", static_cast<long long>(minutes)) + ":" +
           platform::FormatDouble("%.6f", seconds) + (value < 0.0 ? negative : positive);
}

}  // namespace

std::optional<ReceivedDateTime> ShiftedEightHours(const ReceivedDateTime& received) {
    ReceivedDateTime t = received;
    // A clock that was never set or a damaged record: no sensible date to show.
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > platform::DaysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || !std::isfinite(t.seconds) || t.seconds < 0.0 || t.seconds >= 61.0) {
        return std::nullopt;
    }
    t.hour += 8;
    // For example, 20:30 on the last day of a month becomes 04:30. Adding one day through the day
    // count also rolls the month and the year.
    if (t.hour >= 24) {  // at most one day on: the hour was at most 23
        t.hour -= 24;
        const platform::CivilDate next =
            platform::CivilFromDays(platform::DaysFromCivil(t.year, t.month, t.day) + 1);
        t.year = next.year;
        t.month = next.month;
        t.day = next.day;
    }
    return t;
}

std::string DateNumberText(const ReceivedDateTime& t) {
    // The sum year × 10000 + month × 100 + day is computed in int before widening, which is enough
    // for years up to 9999 as checked above.
    return IntegerText("%lld", static_cast<long long>(t.year * 10000 + t.month * 100 + t.day));
}

std::string TimeOfDayText(const ReceivedDateTime& t) {
    return IntegerText("%02lld", static_cast<long long>(t.hour)) + ":" +
           IntegerText("%02lld", static_cast<long long>(t.minute)) + ":" +
           platform::FormatDouble("%06.3f", t.seconds);
}

std::optional<std::string> TrimmedRateText(double rate) {
    std::optional<std::string> text = FormattedValue("%.2f", rate);
    if (!text)
        return std::nullopt;
    while (!text->empty() && text->back() == '0') text->pop_back();
    if (!text->empty() && text->back() == '.')
        text->pop_back();
    // A rate just below zero rounds to "-0.00", which trims to "-0": it is no rate.
    if (*text == "-0")
        *text = "0";
    return text;
}

std::optional<std::string> LatitudeText(double latitude) {
    return DegreesText(latitude, 90.0, "%02lld", 'N', 'S');
}

std::optional<std::string> LongitudeText(double longitude) {
    return DegreesText(longitude, 180.0, "%03lld", 'E', 'W');
}

platform::BilingualText GnssQualityText(std::uint32_t quality) {
    switch (quality) {
        // Code 3 is not listed and, like any unlisted code, falls to the default.
        case 0:
            return {"初始化", "Initializing"};
        case 1:
            return {"单点定位", "Stand Alone"};
        case 2:
            return {"码差分", "Differential"};
        case 4:
            return {"固定解", "RTK Fixed"};
        case 5:
            return {"浮点解", "RTK Float"};
        case 6:
            return {"正在估算", "Estimated"};
        case 7:
            return {"人工固定值", "Artificial Fixed"};
        case 8:
            return {"航位推算模式", "Dead reckoning"};
        case 9:
            return {"WAAS差分", "WAAS Differential"};
        default: {
            // The code as sent, unsigned (a large code is not shown as a negative number).
            const std::string number = IntegerText("%lld", static_cast<long long>(quality));
            return {"未知模式：" + number, "Unknown mode:" + number};
        }
    }
}

platform::BilingualText DeviceTypeText(int modelNo, int dualHead) {
    const std::string name(DeviceModelOf(modelNo).name);
    // Only a value of exactly 1 adds the dual-head suffix.
    if (dualHead == 1)
        return {name + " 双探头", name + " Dual Head"};
    return {name, name};
}

platform::BilingualText BeamModeText(std::uint8_t mode) {
    if (mode == 0)
        return {"等距模式", "Equi-Distant"};
    if (mode == 1)
        return {"等角模式", "Equi-Angle"};
    // Any other mode gives a default-constructed text for both languages.
    return {};
}

std::optional<std::string> FormattedValue(const char* format, double value) {
    // The limit excludes exactly 1e12, unlike the inclusive angle limits.
    if (!std::isfinite(value) || std::fabs(value) >= kLargestShownValue)
        return std::nullopt;
    return platform::FormatDouble(format, value);
}

std::optional<platform::BilingualText> FormattedValue(const char* chineseFormat, const char* englishFormat,
                                                      double value) {
    std::optional<std::string> chinese = FormattedValue(chineseFormat, value);
    if (!chinese)
        return std::nullopt;
    // Only the Chinese format is checked: the English text prints the same value, which has
    // already passed the finite and size check.
    return platform::BilingualText{std::move(*chinese), platform::FormatDouble(englishFormat, value)};
}

}  // namespace marivane
