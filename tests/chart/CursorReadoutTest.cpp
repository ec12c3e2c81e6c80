// The cursor's position in the status bar: plan coordinates, then latitude and longitude.

#include <gtest/gtest.h>

#include <cmath>

#include "marivane/chart/CursorReadout.h"

namespace marivane {
namespace {

// head is the plan part: each coordinate is right-aligned in 12 characters with two decimals and
// followed by X or Y, then three spaces. Latitude and longitude follow, with degrees padded to two
// and three digits and seconds unpadded with six decimals.
TEST(CursorReadout, HemispheresAndRangesInBothLanguages) {
    const std::string head = "     1234.50 X      6789.25 Y   ";
    struct Case {
        double latitude, longitude;
        const char* english;
        const char* chinese;
    };
    // 22.2575 degrees is 15.45 minutes, which reads as 15 minutes 27 seconds. Exactly ±90 and
    // ±180, NaN, huge and infinite values read out of range, each coordinate on its own, and only
    // that phrase differs between the languages.
    const Case cases[] = {
        {30.5, 120.25, "30:30:0.000000N 120:15:0.000000E", "30:30:0.000000N 120:15:0.000000E"},
        {22.2575, 113.5, "22:15:27.000000N 113:30:0.000000E", "22:15:27.000000N 113:30:0.000000E"},
        {-12.5, -75.5, "12:30:0.000000S 075:30:0.000000W", "12:30:0.000000S 075:30:0.000000W"},
        // Exactly 0 reads south and west.
        {0.0, 0.0, "00:00:0.000000S 000:00:0.000000W", "00:00:0.000000S 000:00:0.000000W"},
        {89.99, 179.5, "89:59:24.000000N 179:30:0.000000E", "89:59:24.000000N 179:30:0.000000E"},
        {90.0, 180.0, "Out of range Out of range", "超出范围 超出范围"},
        {-90.0, -180.0, "Out of range Out of range", "超出范围 超出范围"},
        {45.0, 200.0, "45:00:0.000000N Out of range", "45:00:0.000000N 超出范围"},
        {NAN, 10.5, "Out of range 010:30:0.000000E", "超出范围 010:30:0.000000E"},
        {1e300, -INFINITY, "Out of range Out of range", "超出范围 超出范围"},
    };
    for (const Case& c : cases) {
        // The last argument picks English when true.
        EXPECT_EQ(head + c.english, CursorReadoutText({1234.5, 6789.25}, c.latitude, c.longitude, true));
        EXPECT_EQ(head + c.chinese, CursorReadoutText({1234.5, 6789.25}, c.latitude, c.longitude, false));
    }
}

}  // namespace
}  // namespace marivane
