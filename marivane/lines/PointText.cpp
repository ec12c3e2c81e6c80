/*
 * Converts points between plan coordinates and the text of the editors' point cells. X,Y mode
 * formats and reads the two plan numbers directly. L,B mode goes through the coordinate
 * calculator, GridToGeo for display and GeoToGrid for input, with height 0 both ways. Decoding
 * reports the first failing cell, or a position that cannot be converted, as a PointTextError that
 * PointTextErrorText turns into a message.
 */
#include "marivane/lines/PointText.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "geodesy/CoordinateCal.h"
#include "platform/NumberText.h"

namespace marivane {
namespace {

std::string FormatDegrees(double value, const char* degreeFormat, char positive, char negative) {
    // The letter comes from the sign alone, so -0.5 gives "00 -30 0.000000 S": degrees truncate to
    // 0 and only the minutes show the sign.
    const std::string hemisphere = std::string(" ") + (value < 0 ? negative : positive);
    // Whole degrees must fit an int; anything else is shown as the plain number.
    if (!std::isfinite(value) || std::fabs(value) > 1.0e6)
        return platform::FormatDouble("%.6f", value) + hemisphere;
    // The casts truncate toward zero, so every part keeps the value's sign; 4.5 gives degrees 4,
    // minutes 30, seconds 0 and the text "04 30 0.000000 N".
    const int degrees = static_cast<int>(value);
    const double fraction = value - degrees;
    const int minutes = static_cast<int>(fraction * 60.0);
    const double seconds = (fraction - minutes / 60.0) * 3600.0;
    char head[32];
    std::snprintf(head, sizeof head, degreeFormat, degrees);
    char minuteText[16];
    std::snprintf(minuteText, sizeof minuteText, "%02d", minutes);
    return std::string(head) + ' ' + minuteText + ' ' + platform::FormatDouble("%02.6f", seconds) +
           hemisphere;
}

std::vector<std::string_view> SplitAtBlanks(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    // Blanks and tabs both separate parts, and a run of them counts as one separator.
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        if (i > start)
            parts.push_back(text.substr(start, i - start));
        // Splitting stops at a fifth part, which is enough for the caller to refuse the text
        // without scanning the rest.
        if (parts.size() > 4)
            break;
    }
    return parts;
}

}  // namespace

std::string FormatLatitude(double degrees) {
    return FormatDegrees(degrees, "%02d", 'N', 'S');
}
std::string FormatLongitude(double degrees) {
    return FormatDegrees(degrees, "%03d", 'E', 'W');
}

std::optional<double> ParseDegreesText(std::string_view text) {
    const std::vector<std::string_view> parts = SplitAtBlanks(text);
    if (parts.size() != 4)
        return std::nullopt;
    // The fourth part is never read, so "10 30 0 S" gives 10.5, the same as with N; only a minus
    // sign in the numbers makes the value negative.
    const int degrees = platform::LeadingInt(parts[0]);
    const int minutes = platform::LeadingInt(parts[1]);
    const double seconds = platform::LeadingDouble(parts[2]);
    return static_cast<double>(degrees) + minutes / 60.0 + seconds / 3600.0;
}

PointTexts FormatPointTexts(const PlanPoint& point, InputMode mode, const geodesy::CCoordinateCal& cal,
                            const char* planFormat) {
    if (mode == InputMode::PlanXY)
        return {platform::FormatDouble(planFormat, point.easting),
                platform::FormatDouble(planFormat, point.northing)};
    double latitude = 0, longitude = 0, height = 0;
    // GridToGeo takes the northing first and the easting second, the same x,y order that GeoToGrid
    // gives back in decoding.
    cal.GridToGeo(point.northing, point.easting, 0.0, latitude, longitude, height);
    return {FormatLatitude(latitude), FormatLongitude(longitude)};
}

DecodedPoint DecodePointTexts(std::string_view first, std::string_view second, InputMode mode,
                              const geodesy::CCoordinateCal& cal) {
    if (mode == InputMode::PlanXY)
        return {PointTextError::None,
                PlanPoint{platform::LeadingDouble(first), platform::LeadingDouble(second)}};
    const std::optional<double> latitude = ParseDegreesText(first);
    if (!latitude)
        return {PointTextError::Latitude, {}};
    const std::optional<double> longitude = ParseDegreesText(second);
    if (!longitude)
        return {PointTextError::Longitude, {}};
    double x = 0, y = 0, h = 0;
    cal.GeoToGrid(*latitude, *longitude, 0.0, x, y, h);
    // A position the calculator cannot map yields values that are not finite, and it is refused
    // instead of being stored as a point.
    if (!std::isfinite(x) || !std::isfinite(y))
        return {PointTextError::NotConvertible, {}};
    // GeoToGrid's x is the northing and its y the easting, so the pair is swapped into PlanPoint's
    // easting-first order.
    return {PointTextError::None, PlanPoint{y, x}};
}

platform::BilingualText PointTextErrorText(PointTextError error) {
    switch (error) {
        case PointTextError::None:
            break;
        case PointTextError::Latitude:
            return {"纬度数据输入错误！", "Latitude data input error!"};
        case PointTextError::Longitude:
            return {"经度数据输入错误！", "Longitude data input error!"};
        case PointTextError::NotConvertible:
            return {"该位置无法换算为平面坐标！", "The position cannot be converted to grid coordinates!"};
    }
    // None and any unlisted value give an empty text.
    return {};
}

}  // namespace marivane
