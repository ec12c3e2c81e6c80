/*
 * Calendar helpers for packet clocks: validation, the shift 8 hours ahead to local time, and the
 * step one day back. Each converts the civil date to a day count and back, so ends of month and
 * year and leap days follow from that arithmetic.
 */
#include "quillfen/LocalTime.h"

#include <cstring>

#include "marivane/acquisition/PacketFields.h"
#include "platform/Calendar.h"

namespace quillfen {
namespace {

constexpr std::int64_t kLocalShiftHours = 8;

using platform::DaysFromCivil;
using platform::DaysInMonth;

}  // namespace

// The model field may lack a terminating zero; strnlen stops at the field's size.
std::string ModelOf(const RawPing& ping) {
    return std::string(ping.model, strnlen(ping.model, sizeof ping.model));
}

// Days since 1 January plus one, e.g. 1 March 2024 gives 31 + 29 + 1 = 61.
int TimeHead::DayOfYear() const {
    return static_cast<int>(DaysFromCivil(year, month, day) - DaysFromCivil(year, 1, 1)) + 1;
}

bool ClockValid(const ClockReading& c) {
    return c.year >= 2000 && c.year <= 2220 && c.month >= 1 && c.month <= 12 && c.day >= 1 &&
           c.day <= DaysInMonth(c.year, c.month) && c.hour >= 0 && c.hour <= 23 && c.minute >= 0 &&
           c.minute <= 59 && c.secondMicros >= 0 && c.secondMicros <= 60'000'000;
}

double SecondsOfDay(const ClockReading& c) {
    return static_cast<double>(c.hour * 3600 + c.minute * 60) + static_cast<double>(c.secondMicros) * 1e-6;
}

TimeHead ShiftToLocal(const ClockReading& c) {
    std::int64_t days = DaysFromCivil(c.year, c.month, c.day);
    // A valid hour (at most 23) plus 8 stays below 32, so one rollover suffices: 31 Dec 2023 20:00
    // becomes 1 Jan 2024 04:00.
    std::int64_t hour = c.hour + kLocalShiftHours;
    if (hour >= 24) {
        hour -= 24;
        ++days;
    }
    const auto [year, month, day] = platform::CivilFromDays(days);

    TimeHead t;
    t.year = static_cast<int>(year);
    t.month = static_cast<int>(month);
    t.day = static_cast<int>(day);
    t.hour = static_cast<int>(hour);
    t.minute = static_cast<int>(c.minute);
    t.secondMicros = c.secondMicros;
    t.secondsOfDay =
        static_cast<double>(hour * 3600 + c.minute * 60) + static_cast<double>(c.secondMicros) * 1e-6;
    t.dayNumber = days;
    // Seconds since 1970 of the shifted local date and time, not of the clock as read.
    t.absolute =
        marivane::SecondsSince1970(static_cast<std::uint32_t>(year), static_cast<std::uint32_t>(month),
                                   static_cast<std::uint32_t>(day), t.secondsOfDay);
    return t;
}

ClockReading PreviousDay(const ClockReading& c) {
    // The range check comes before the day arithmetic; out-of-range dates come back unchanged.
    if (c.year < 1 || c.year > 100000 || c.month < 1 || c.month > 12 || c.day < 1 ||
        c.day > DaysInMonth(c.year, c.month))
        return c;
    ClockReading out = c;
    const platform::CivilDate previous = platform::CivilFromDays(DaysFromCivil(c.year, c.month, c.day) - 1);
    out.year = previous.year;
    out.month = previous.month;
    out.day = previous.day;
    return out;
}

}  // namespace quillfen
