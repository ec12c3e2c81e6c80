/*
 * Builds the status-bar text for the cursor. Plan coordinates go first in fixed-width columns,
 * then latitude and longitude split into degrees, minutes and seconds, with the hemisphere letter
 * chosen by the value's sign and range. The overload that takes a calculator converts the plan
 * point with GridToGeo and then goes through the numeric overload, so both give the same layout.
 */
#include "marivane/chart/CursorReadout.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "geodesy/CoordinateCal.h"

namespace marivane {

namespace {

// Degrees, minutes and seconds of an angle whose whole degrees fit an int; seconds keep the rest.
struct Sexagesimal {
    int degrees;
    int minutes;
    double seconds;
};

// Each part is truncated toward zero, so a negative angle gives all three parts negative, and
// absolute flips them: −12.5 gives −12, −30, 0, or 12, 30, 0.
Sexagesimal Split(double value, bool absolute) {
    const int d = static_cast<int>(value);
    const int m = static_cast<int>((value - d) * 60.0);
    const double s = (value - d - m / 60.0) * 3600.0;
    if (absolute)
        return {std::abs(d), std::abs(m), std::fabs(s)};
    return {d, m, s};
}

std::string OutOfRange(bool english) {
    return english ? "Out of range" : "超出范围";
}

std::string LatitudeText(double b, bool english) {
    if (!std::isfinite(b))
        return OutOfRange(english);
    const double d = std::trunc(b);
    char text[64];
    // The 1e-07 threshold sends values from 0 up to 1e-07 to the south branch. Because trunc
    // rounds toward zero, 89.99 is accepted (d = 89) while 90.0 is refused.
    if (b > 1e-07 && d >= 0 && d < 90) {
        const Sexagesimal v = Split(b, false);
        std::snprintf(text, sizeof text, "%02d:%02d:%02.6fN", v.degrees, v.minutes, v.seconds);
        return text;
    }
    // Down to just above −90 is accepted here, since trunc(−89.9) is −89.
    if (d >= -89 && d <= 0) {
        const Sexagesimal v = Split(b, true);
        std::snprintf(text, sizeof text, "%02d:%02d:%02.6fS", v.degrees, v.minutes, v.seconds);
        return text;
    }
    return OutOfRange(english);
}

std::string LongitudeText(double l, bool english) {
    if (!std::isfinite(l))
        return OutOfRange(english);
    const double d = std::trunc(l);
    char text[64];
    // Values up to 179.999… pass because d is the truncated 179, and 180.0 is refused.
    if (l > 1e-07 && d <= 179) {
        const Sexagesimal v = Split(l, false);
        std::snprintf(text, sizeof text, "%03d:%02d:%02.6fE", v.degrees, v.minutes, v.seconds);
        return text;
    }
    // As with latitude, 0 and values at or below 1e-07 read W, and values down to just above −180
    // are accepted.
    if (d >= -179 && d <= 0) {
        const Sexagesimal v = Split(l, true);
        std::snprintf(text, sizeof text, "%03d:%02d:%02.6fW", v.degrees, v.minutes, v.seconds);
        return text;
    }
    return OutOfRange(english);
}

}  // namespace

std::string CursorReadoutText(PlanPoint plan, double latitude, double longitude, bool english) {
    char head[720];  // room for two of the largest doubles in full
    std::snprintf(head, sizeof head, "%12.2f X %12.2f Y   ", plan.easting, plan.northing);
    return head + LatitudeText(latitude, english) + " " + LongitudeText(longitude, english);
}

std::string CursorReadoutText(PlanPoint plan, const geodesy::CCoordinateCal& calculator, bool english) {
    double b = 0, l = 0, h = 0;
    // The height result h is not used. Only latitude b and longitude l reach the text.
    calculator.GridToGeo(plan.northing, plan.easting, 0.0, b, l, h);
    return CursorReadoutText(plan, b, l, english);
}

}  // namespace marivane
