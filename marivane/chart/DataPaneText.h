#pragma once
// The value texts of the data pane, in both languages, built from the records the sonar and the
// sensors report. Every number is printed in the C locale, whatever the process locale is.
//
// A value that cannot be printed sensibly (not finite, of an absurd size, a date or time that does
// not exist) gives no text (std::nullopt); the pane then shows kDataPanePlaceholder in its row rather
// than "nan", a negative hour or a number hundreds of digits long.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/BilingualText.h"

namespace marivane {

// What a row shows when the value received cannot be printed (same in both languages).
inline constexpr std::string_view kDataPanePlaceholder = "--";

// A date and time of the sonar's clock as the records carry them.
struct ReceivedDateTime {
    std::int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double seconds = 0.0;
};

// The time 8 hours ahead: the hour plus 8, a day carried past midnight, a month past its last day
// (February by the Gregorian rule), a year past December. Nothing for a date or time that does not
// exist (year outside 1..9999, month 0, 31 April, hour 24, minute 60, seconds negative, not finite or
// 61 and more; a leap second, 60.x, is accepted).
std::optional<ReceivedDateTime> ShiftedEightHours(const ReceivedDateTime& received);

// year × 10000 + month × 100 + day as "%d", e.g. "20240101".
std::string DateNumberText(const ReceivedDateTime& t);
// "%02d:%02d:%06.3f", e.g. "02:30:00.000".
std::string TimeOfDayText(const ReceivedDateTime& t);

// "%.2f" with trailing zeros and then a trailing point removed: 1.50 -> "1.5", 2.00 -> "2".
std::optional<std::string> TrimmedRateText(double rate);

// Degrees, minutes and seconds of the absolute value: degrees and minutes truncated, seconds "%.6f",
// then the hemisphere letter from the sign. Latitude with "%02d" degrees and N/S (nothing beyond
// ±90), longitude with "%03d" degrees and E/W (nothing beyond ±180).
std::optional<std::string> LatitudeText(double latitude);
std::optional<std::string> LongitudeText(double longitude);

// The fix quality texts; 3 and every code without a text give the unknown-mode text and the number.
platform::BilingualText GnssQualityText(std::uint32_t quality);

// The model name of ModelNo (as the device settings list it, any other number the first model),
// followed by the dual-head text when `dualHead` is 1.
platform::BilingualText DeviceTypeText(int modelNo, int dualHead);

// The beam spacing mode: 0 equi-distant, 1 equi-angle, anything else an empty text.
platform::BilingualText BeamModeText(std::uint8_t mode);

// `format` (one double conversion, C locale), or nothing for a value that is not finite or whose
// size makes no sense for the pane (1e12 and beyond).
std::optional<std::string> FormattedValue(const char* format, double value);

// The same value in each language's format; nothing when the value cannot be printed.
std::optional<platform::BilingualText> FormattedValue(const char* chineseFormat, const char* englishFormat,
                                                      double value);

}  // namespace marivane
