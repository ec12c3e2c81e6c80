// The data pane's rows: their texts at creation in both languages, each kind of update with its
// formats and the 8-hour shift of the sonar's clock, the speed from the fix history and its unit,
// the overlay values for the chart, and what a value that cannot be printed shows.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "marivane/chart/DataPaneModel.h"

namespace {

using marivane::DataPaneChange;
using marivane::DataPaneModel;
using marivane::GnssFix;
using marivane::OverlayValue;
using marivane::PingRecord;
using namespace std::string_literals;

// Non-finite inputs for the tests of values that cannot be printed.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Every model is created at 10:00 on 7 May 2024 local time, and its initial sonar and GPS dates
// read that day; the speed unit defaults to knots.
DataPaneModel NewModel(int speedUnit = marivane::kSpeedKnots) {
    return DataPaneModel(platform::LocalDateTime{2024, 5, 7, 10, 0, 0, 0}, speedUnit);
}

// Sets only the sonar clock; every other ping field keeps its default.
PingRecord PingAt(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, float second) {
    PingRecord ping;
    ping.year = year;
    ping.month = month;
    ping.day = day;
    ping.hour = hour;
    ping.minute = minute;
    ping.second = second;
    return ping;
}

// time is the value the speed history measures intervals with. The date is fixed at 7 May 2024,
// and hour, minute and seconds are left for the tests to set.
GnssFix FixAt(double time, double easting, double northing) {
    GnssFix fix;
    fix.year = 2024;
    fix.month = 5;
    fix.day = 7;
    fix.time = time;
    fix.easting = easting;
    fix.northing = northing;
    return fix;
}

std::string English(const DataPaneModel& m, int row) {
    return m.ValueText(row, true);
}
std::string Chinese(const DataPaneModel& m, int row) {
    return m.ValueText(row, false);
}

// Checks every listed row in both languages; index 0 of item and value is Chinese, so the loop's
// english counter doubles as the array index.
TEST(DataPaneModel, CreatedWithTheItemsAndInitialValuesOfBothLanguages) {
    const DataPaneModel m = NewModel();
    EXPECT_EQ(DataPaneModel::ColumnTitle(0), (platform::BilingualText{"信息项目", "Information"}));
    EXPECT_EQ(DataPaneModel::ColumnTitle(1), (platform::BilingualText{"项目数据", "Data"}));

    struct Row {
        int row;
        const char* item[2];   // Chinese, English
        const char* value[2];  // Chinese, English
    };
    const Row rows[] = {
        {marivane::kRowDeviceType, {"设备型号:", "Devie Type:"}, {"TR240", "TR240"}},
        {marivane::kRowOperatorMode, {"工作模式:", "Operator Mode:"}, {"测量模式", "Realtime"}},
        {marivane::kRowPingRate, {"Ping   率:", "Ping Rate:"}, {"1", "1"}},
        {marivane::kRowSonarDate, {"声纳日期:", "Sonar Date:"}, {"20240507", "20240507"}},
        {marivane::kRowSonarTime, {"声纳时间:", "Sonar Time:"}, {"08:00:00", "08:00:00"}},
        {marivane::kRowBeamNumber, {"波束数目:", "Beam Number:"}, {"512", "512"}},
        {marivane::kRowBeamMode, {"波束模式:", "Beam Mode:"}, {"等距模式", "Equi-Distant"}},
        {marivane::kRowDepth, {"垂直深度:", "Depth:"}, {"00.00米", "00.00 m"}},
        {marivane::kRowGpsDate, {"GPS 日期:", "GPS Date:"}, {"20240507", "20240507"}},
        {marivane::kRowGpsQuality, {"定位状态:", "GPS Quality:"}, {"未知状态", "Unknown state"}},
        {marivane::kRowHdop, {"H D O P:", "HDOP:"}, {"0.0", "0.0"}},
        {marivane::kRowLatitude, {"纬      度:", "Latitude:"}, {" 00:00:00.000000N", " 00:00:00.000000N"}},
        {marivane::kRowLongitude, {"经      度:", "Longitude:"}, {"000:00:00.000000E", "000:00:00.000000E"}},
        {marivane::kRowEllipsoidHeight, {"椭 球 高:", "Ellipsoid Height:"}, {"0.00", "0.00"}},
        {marivane::kRowEasting, {"东坐标X:", "East X:"}, {"0.000", "0.000"}},
        {marivane::kRowGridHeight, {"高程 h:", "height h:"}, {"0.00", "0.00"}},
        {marivane::kRowSpeed, {"航      速:", "Speed:"}, {"00.00节", "00.00 knot"}},
        {marivane::kRowRoll, {"横      摇:", "Roll:"}, {"00.00°", "00.00 deg"}},
        {marivane::kRowHeave, {"升      沉:", "Heave:"}, {"00.00米", "00.00 m"}},
        {marivane::kRowSoundVelocity, {"声纳声速:", "Sound velocity:"}, {"1500.00米/秒", "1500.00 m/s"}},
    };
    for (const Row& r : rows) {
        for (int english = 0; english < 2; ++english) {
            EXPECT_EQ(DataPaneModel::ItemText(r.row, english != 0), r.item[english]) << "row " << r.row;
            EXPECT_EQ(m.ValueText(r.row, english != 0), r.value[english]) << "row " << r.row;
        }
    }
    // Rows missing from the table, such as the ping number, must still have an item text in each
    // language.
    for (int row = 0; row < marivane::kDataPaneRowCount; ++row) {
        EXPECT_FALSE(DataPaneModel::ItemText(row, false).empty()) << row;
        EXPECT_FALSE(DataPaneModel::ItemText(row, true).empty()) << row;
    }
    // No speed or depth has arrived yet, so neither overlay has a value.
    EXPECT_FALSE(m.SpeedOverlay());
    EXPECT_FALSE(m.DepthOverlay());
}

// The sonar's clock shown 8 hours ahead, with the date rolled over.
TEST(DataPaneModel, PingTimesAreShownEightHoursAhead) {
    struct Case {
        PingRecord ping;
        const char* date;
        const char* time;
    };
    // Worked: 18:30 on 31 Dec 2023 plus 8 h is 02:30 on 1 Jan 2024. 1900 is divisible by 100 but
    // not by 400, so 28 Feb rolls to 1 Mar. 2000 is divisible by 400, so it rolls to 29 Feb. After
    // an update the time shows milliseconds, which the initial text lacks.
    const Case cases[] = {
        {PingAt(2023, 12, 31, 18, 30, 0.0f), "20240101", "02:30:00.000"},
        {PingAt(2024, 2, 28, 20, 0, 0.0f), "20240229", "04:00:00.000"},
        {PingAt(2023, 2, 28, 20, 0, 0.0f), "20230301", "04:00:00.000"},
        {PingAt(1900, 2, 28, 16, 0, 0.0f), "19000301", "00:00:00.000"},  // not a leap year
        {PingAt(2000, 2, 28, 16, 0, 0.0f), "20000229", "00:00:00.000"},  // a leap year
        {PingAt(2024, 4, 30, 15, 59, 59.25f), "20240430", "23:59:59.250"},
        {PingAt(2024, 4, 30, 16, 5, 7.5f), "20240501", "00:05:07.500"},
        {PingAt(2024, 1, 2, 3, 4, 5.0f), "20240102", "11:04:05.000"},
    };
    for (const Case& c : cases) {
        DataPaneModel m = NewModel();
        m.UpdatePing(c.ping);
        EXPECT_EQ(English(m, marivane::kRowSonarDate), c.date) << c.date;
        EXPECT_EQ(English(m, marivane::kRowSonarTime), c.time) << c.date;
        // The time text is the same in Chinese.
        EXPECT_EQ(Chinese(m, marivane::kRowSonarTime), c.time);
    }
}

TEST(DataPaneModel, PingFillsItsRowsAndReportsOnlyTheChangedOnes) {
    DataPaneModel m = NewModel();
    PingRecord ping = PingAt(2024, 5, 7, 1, 2, 3.0f);
    ping.pingNumber = 4000000000u;  // counters are unsigned
    ping.pingRate = 12.5f;
    ping.beamCount = 256;
    ping.beamSpacingMode = 1;
    ping.openingAngle = 140.4f;
    ping.surfaceSoundVelocity = 1498.456;
    // 01:02:03 on 7 May plus 8 h is 09:02:03 on the same day, so the sonar date stays 20240507.
    const DataPaneChange change = m.UpdatePing(ping);
    // 4000000000 is above the largest signed 32-bit value and still prints whole.
    EXPECT_EQ(English(m, marivane::kRowPingNumber), "4000000000");
    EXPECT_EQ(English(m, marivane::kRowPingRate), "12.5");
    EXPECT_EQ(English(m, marivane::kRowSonarDate), "20240507");
    EXPECT_EQ(English(m, marivane::kRowSonarTime), "09:02:03.000");
    EXPECT_EQ(English(m, marivane::kRowBeamNumber), "256");
    // beamSpacingMode 1 reads Equi-Angle, where the initial row read Equi-Distant.
    EXPECT_EQ(English(m, marivane::kRowBeamMode), "Equi-Angle");
    EXPECT_EQ(Chinese(m, marivane::kRowBeamMode), "等角模式");
    // The opening angle is shown without decimals, so 140.4 gives 140; the sound velocity keeps
    // two, so 1498.456 gives 1498.46.
    EXPECT_EQ(English(m, marivane::kRowOpenAngle), "140");
    EXPECT_EQ(English(m, marivane::kRowSoundVelocity), "1498.46 m/s");
    EXPECT_EQ(Chinese(m, marivane::kRowSoundVelocity), "1498.46米/秒");
    // The date is the one shown at creation, so its row did not change.
    marivane::DataPaneRows expected;
    for (int row :
         {marivane::kRowPingNumber, marivane::kRowPingRate, marivane::kRowSonarTime, marivane::kRowBeamNumber,
          marivane::kRowBeamMode, marivane::kRowOpenAngle, marivane::kRowSoundVelocity}) {
        expected.set(static_cast<std::size_t>(row));
    }
    // change.rows flags exactly the rows whose text changed, and a ping touches neither overlay.
    EXPECT_EQ(change.rows, expected);
    EXPECT_FALSE(change.speedOverlay || change.depthOverlay);
    EXPECT_FALSE(m.UpdatePing(ping).Any());  // the same ping again changes nothing

    // A spacing mode with no name empties both language texts instead of keeping Equi-Angle.
    ping.beamSpacingMode = 7;
    m.UpdatePing(ping);
    EXPECT_EQ(m.Value(marivane::kRowBeamMode), (platform::BilingualText{"", ""}));
}

TEST(DataPaneModel, PingRateDropsTrailingZerosAndPoint) {
    // The rate shows up to two decimals, then drops trailing zeros and a bare point: 10.0 gives 10
    // and 3.333 gives 3.33.
    const std::pair<float, const char*> cases[] = {{1.0f, "1"},   {2.5f, "2.5"}, {0.25f, "0.25"},
                                                   {10.0f, "10"}, {0.0f, "0"},   {3.333f, "3.33"}};
    for (const auto& [rate, text] : cases) {
        DataPaneModel m = NewModel();
        PingRecord ping = PingAt(2024, 5, 7, 0, 0, 0.0f);
        ping.pingRate = rate;
        m.UpdatePing(ping);
        EXPECT_EQ(English(m, marivane::kRowPingRate), text) << rate;
    }
}

TEST(DataPaneModel, FixFillsTheGnssRows) {
    DataPaneModel m = NewModel();
    // 23:59:30.125 plus 8 h crosses midnight, so the GPS date becomes 20240508 and the time
    // 07:59:30.125.
    GnssFix fix = FixAt(100.0, 500123.4567, 3456789.0124);
    fix.hour = 23;
    fix.minute = 59;
    fix.seconds = 30.125;
    fix.quality = 4;
    fix.satellites = 17;
    fix.hdop = 0.86;
    fix.latitude = -33.5;
    fix.longitude = 121.25;
    fix.height = 12.346;
    fix.gridHeight = -3.456;
    const DataPaneChange change = m.UpdateFixes(std::vector{fix});
    EXPECT_EQ(English(m, marivane::kRowGpsDate), "20240508");
    EXPECT_EQ(English(m, marivane::kRowGpsTime), "07:59:30.125");
    EXPECT_EQ(English(m, marivane::kRowGpsQuality), "RTK Fixed");
    EXPECT_EQ(Chinese(m, marivane::kRowGpsQuality), "固定解");
    EXPECT_EQ(English(m, marivane::kRowSatellites), "17");
    // HDOP keeps one decimal, so 0.86 rounds to 0.9. Easting and northing keep three decimals and
    // the heights two.
    EXPECT_EQ(English(m, marivane::kRowHdop), "0.9");
    // After a fix the latitude has no leading space; minutes are padded to two digits and seconds
    // are not.
    EXPECT_EQ(English(m, marivane::kRowLatitude), "33:30:0.000000S");
    EXPECT_EQ(English(m, marivane::kRowLongitude), "121:15:0.000000E");
    EXPECT_EQ(English(m, marivane::kRowEllipsoidHeight), "12.35");
    EXPECT_EQ(English(m, marivane::kRowEasting), "500123.457");
    EXPECT_EQ(English(m, marivane::kRowNorthing), "3456789.012");
    EXPECT_EQ(English(m, marivane::kRowGridHeight), "-3.46");
    // One fix: speed 0, shown and handed to the overlay in knots.
    EXPECT_EQ(English(m, marivane::kRowSpeed), "0.00 knot");
    // Once a fix has arrived the speed reads 0.00 rather than the initial 00.00, and the Chinese
    // text puts a space before the unit.
    EXPECT_EQ(Chinese(m, marivane::kRowSpeed), "0.00 节");
    EXPECT_TRUE(change.rows.test(marivane::kRowSpeed));
    EXPECT_TRUE(change.speedOverlay);
    EXPECT_EQ(m.SpeedOverlay(), (OverlayValue{0.0, marivane::kOverlayKnots}));
}

TEST(DataPaneModel, DegreesMinutesSecondsOfTheAbsoluteValue) {
    struct Case {
        double latitude, longitude;
        const char* latitudeText;
        const char* longitudeText;
    };
    // The hemisphere comes from the sign and the digits from the absolute value. Exactly 0 reads N
    // and E here, where the cursor readout says S and W. 5.0125 degrees is 0.75 minutes, which
    // reads as 0 minutes 45 seconds.
    const Case cases[] = {
        {-33.5, -0.5, "33:30:0.000000S", "000:30:0.000000W"},
        {5.0125, 7.75, "05:00:45.000000N", "007:45:0.000000E"},
        {90.0, -180.0, "90:00:0.000000N", "180:00:0.000000W"},
        {0.0, 0.0, "00:00:0.000000N", "000:00:0.000000E"},
    };
    for (const Case& c : cases) {
        DataPaneModel m = NewModel();
        GnssFix fix = FixAt(1.0, 0.0, 0.0);
        fix.latitude = c.latitude;
        fix.longitude = c.longitude;
        m.UpdateFixes(std::vector{fix});
        EXPECT_EQ(English(m, marivane::kRowLatitude), c.latitudeText);
        EXPECT_EQ(English(m, marivane::kRowLongitude), c.longitudeText);
    }
}

TEST(DataPaneModel, QualityTexts) {
    // Quality 4 is checked in FixFillsTheGnssRows. 3, 10 and anything higher give an unknown-mode
    // text that carries the number, up to the largest unsigned 32-bit value.
    const std::tuple<unsigned, const char*, const char*> cases[] = {
        {0, "初始化", "Initializing"},
        {1, "单点定位", "Stand Alone"},
        {2, "码差分", "Differential"},
        {3, "未知模式：3", "Unknown mode:3"},
        {5, "浮点解", "RTK Float"},
        {6, "正在估算", "Estimated"},
        {7, "人工固定值", "Artificial Fixed"},
        {8, "航位推算模式", "Dead reckoning"},
        {9, "WAAS差分", "WAAS Differential"},
        {10, "未知模式：10", "Unknown mode:10"},
        {4294967295u, "未知模式：4294967295", "Unknown mode:4294967295"},
    };
    for (const auto& [quality, chinese, english] : cases) {
        DataPaneModel m = NewModel();
        GnssFix fix = FixAt(1.0, 0.0, 0.0);
        fix.quality = quality;
        m.UpdateFixes(std::vector{fix});
        EXPECT_EQ(m.Value(marivane::kRowGpsQuality), (platform::BilingualText{chinese, english})) << quality;
    }
}

// Two fixes 1 s and 10 m apart in each unit; the overlay carries the unit's kind.
TEST(DataPaneModel, SpeedFromTwoFixesInEachUnit) {
    struct Case {
        int unit;
        const char* english;
        const char* chinese;
        int kind;
    };
    // 6 m east and 8 m north is 10 m in 1 s: 10 m/s, 36 km/h, and 10 × 3600 / 1852 ≈ 19.44 knots.
    const Case cases[] = {
        {marivane::kSpeedKnots, "19.44 knot", "19.44 节", marivane::kOverlayKnots},
        {marivane::kSpeedMetresPerSecond, "10.00 m/s", "10.00 米/秒", marivane::kOverlayMetresPerSecond},
        {marivane::kSpeedKilometresPerHour, "36.00 km/h", "36.00 千米/小时",
         marivane::kOverlayKilometresPerHour},
    };
    for (const Case& c : cases) {
        DataPaneModel m = NewModel(c.unit);
        m.UpdateFixes(std::vector{FixAt(100.0, 0.0, 0.0)});
        const DataPaneChange change = m.UpdateFixes(std::vector{FixAt(101.0, 6.0, 8.0)});
        EXPECT_EQ(English(m, marivane::kRowSpeed), c.english);
        EXPECT_EQ(Chinese(m, marivane::kRowSpeed), c.chinese);
        EXPECT_TRUE(change.rows.test(marivane::kRowSpeed));
        EXPECT_TRUE(change.speedOverlay);
        ASSERT_TRUE(m.SpeedOverlay());
        EXPECT_EQ(m.SpeedOverlay()->kind, c.kind);
        // The overlay value equals Speed(), the speed already in the chosen unit.
        EXPECT_DOUBLE_EQ(m.SpeedOverlay()->value, m.Speed());
    }
}

TEST(DataPaneModel, SpeedComparesWithTheNewestFixMoreThanASecondOlder) {
    DataPaneModel m = NewModel(marivane::kSpeedMetresPerSecond);
    // Fixes 0.5 s apart: the newest is compared with the one 1.0 s before it, not 0.5 s.
    m.UpdateFixes(std::vector{FixAt(10.0, 0.0, 0.0), FixAt(10.5, 100.0, 0.0), FixAt(11.0, 4.0, 0.0)});
    EXPECT_EQ(English(m, marivane::kRowSpeed), "4.00 m/s");
    // Exactly 0.999 s is not enough: the fix 1.999 s back is taken (2 m: 1.00 m/s, not 1.50).
    DataPaneModel boundary = NewModel(marivane::kSpeedMetresPerSecond);
    // 0.999 − 0.0 is under a second, so the pair is 0.999 and −1.0: 2 m over 1.999 s ≈ 1.0005 m/s,
    // shown as 1.00.
    boundary.UpdateFixes(std::vector{FixAt(-1.0, 0.0, 0.0), FixAt(0.0, 0.5, 0.0), FixAt(0.999, 2.0, 0.0)});
    EXPECT_EQ(English(boundary, marivane::kRowSpeed), "1.00 m/s");
}

TEST(DataPaneModel, FixesCloserThanTheIntervalKeepTheSpeed) {
    DataPaneModel m = NewModel(marivane::kSpeedMetresPerSecond);
    // Fixes exactly 1 s apart already count: 5 m over 1 s.
    m.UpdateFixes(std::vector{FixAt(100.0, 0.0, 0.0), FixAt(101.0, 5.0, 0.0)});
    ASSERT_EQ(English(m, marivane::kRowSpeed), "5.00 m/s");

    DataPaneModel fresh = NewModel(marivane::kSpeedMetresPerSecond);
    // The 50 m jump comes half a second after the only earlier fix, which is too close to count.
    fresh.UpdateFixes(std::vector{FixAt(100.0, 0.0, 0.0), FixAt(100.5, 50.0, 0.0)});
    EXPECT_EQ(English(fresh, marivane::kRowSpeed), "0.00 m/s");  // never computed: the first 0 stays
    EXPECT_DOUBLE_EQ(fresh.Speed(), 0.0);
}

TEST(DataPaneModel, SpeedAtTheUnitsLimitIsNeitherShownNorKept) {
    struct Case {
        int unit;
        double metresPerSecond;  // over one second
        bool shown;
    };
    // The limit for knots lies between 99.9 and 100.1, for m/s between 59.99 and 60, and for km/h
    // between 159.84 and 160.2.
    const Case cases[] = {
        {marivane::kSpeedKnots, 51.4, true},   // 99.9 knots
        {marivane::kSpeedKnots, 51.5, false},  // 100.1 knots
        {marivane::kSpeedMetresPerSecond, 59.99, true},
        {marivane::kSpeedMetresPerSecond, 60.0, false},
        {marivane::kSpeedKilometresPerHour, 44.4, true},   // 159.84 km/h
        {marivane::kSpeedKilometresPerHour, 44.5, false},  // 160.2 km/h
    };
    for (const Case& c : cases) {
        DataPaneModel m = NewModel(c.unit);
        // Two fixes 2 m apart over 1 s give a speed every unit can show, before the third fix adds
        // the jump.
        m.UpdateFixes(std::vector{FixAt(0.0, 0.0, 0.0), FixAt(1.0, 2.0, 0.0)});
        const std::string before = English(m, marivane::kRowSpeed);
        const std::optional<OverlayValue> overlayBefore = m.SpeedOverlay();
        // The third fix comes 1 s after the second, so c.metresPerSecond is the speed in metres
        // per second.
        const DataPaneChange change = m.UpdateFixes(std::vector{FixAt(2.0, 2.0 + c.metresPerSecond, 0.0)});
        EXPECT_EQ(change.rows.test(marivane::kRowSpeed), c.shown) << c.unit << " " << c.metresPerSecond;
        EXPECT_EQ(change.speedOverlay, c.shown);
        if (!c.shown) {
            EXPECT_EQ(English(m, marivane::kRowSpeed), before);
            EXPECT_EQ(m.SpeedOverlay(), overlayBefore);
            // A unit change shows the last speed shown again, not the jump.
            m.ChangeSpeedUnit(c.unit);
            EXPECT_EQ(English(m, marivane::kRowSpeed), before);
        }
    }
}

TEST(DataPaneModel, UnitChangeShowsTheStoredSpeedUnconverted) {
    DataPaneModel m = NewModel(marivane::kSpeedKnots);
    m.UpdateFixes(std::vector{FixAt(0.0, 0.0, 0.0), FixAt(1.0, 10.0, 0.0)});
    const std::optional<OverlayValue> overlay = m.SpeedOverlay();

    // 10 m over 1 s in knots is 19.44; switching to km/h relabels that stored 19.44 instead of
    // converting it to 36.
    DataPaneChange change = m.ChangeSpeedUnit(marivane::kSpeedKilometresPerHour);
    EXPECT_EQ(English(m, marivane::kRowSpeed), "19.44 km/h");
    EXPECT_EQ(Chinese(m, marivane::kRowSpeed), "19.44 千米/小时");
    // Only the speed row changes, and the overlay keeps its knots value until the next fix.
    EXPECT_EQ(change.rows, marivane::DataPaneRows().set(marivane::kRowSpeed));
    EXPECT_FALSE(change.speedOverlay);
    EXPECT_EQ(m.SpeedOverlay(), overlay);

    // The next fix computes the speed in the new unit.
    change = m.UpdateFixes(std::vector{FixAt(2.0, 20.0, 0.0)});
    EXPECT_EQ(English(m, marivane::kRowSpeed), "36.00 km/h");
    ASSERT_TRUE(m.SpeedOverlay());
    EXPECT_EQ(m.SpeedOverlay()->kind, marivane::kOverlayKilometresPerHour);
    EXPECT_NEAR(m.SpeedOverlay()->value, 36.0, 1e-9);

    // A unit outside the three is knots; before any fix the stored speed is 0.
    DataPaneModel fresh = NewModel();
    // 9 is none of the three units, so knots is chosen.
    fresh.ChangeSpeedUnit(9);
    EXPECT_EQ(fresh.SpeedUnit(), marivane::kSpeedKnots);
    EXPECT_EQ(English(fresh, marivane::kRowSpeed), "0.00 knot");
}

TEST(DataPaneModel, HistoryKeepsTheNewest128Fixes) {
    DataPaneModel m = NewModel();
    std::vector<GnssFix> fixes;
    // Times and eastings both run from 0 to 199; splitting them over two calls of 100 shows the
    // history carries across calls.
    for (int i = 0; i < 200; ++i) fixes.push_back(FixAt(i, i, 0.0));
    m.UpdateFixes(std::span(fixes).first(100));
    m.UpdateFixes(std::span(fixes).subspan(100));
    const auto& kept = m.History().Fixes();
    // Of 200 fixes the newest 128 stay, so the oldest one kept is 200 − 128 = 72.
    ASSERT_EQ(kept.size(), marivane::FixSpeedHistory::kCapacity);
    EXPECT_DOUBLE_EQ(kept.front().time, 72.0);
    EXPECT_DOUBLE_EQ(kept.back().time, 199.0);
    // An update that brings no new fix shows the newest fix again: nothing changes.
    EXPECT_FALSE(m.UpdateFixes({}).Any());
    EXPECT_FALSE(NewModel().UpdateFixes({}).Any());
}

TEST(DataPaneModel, HeadingAttitudeDepthAndDevice) {
    DataPaneModel m = NewModel();
    // The heading shows two decimals, so 271.456 gives 271.46, while Heading() still returns the
    // raw value.
    DataPaneChange change = m.UpdateHeading(271.456);
    EXPECT_EQ(m.Value(marivane::kRowHeading), (platform::BilingualText{"271.46°", "271.46 deg"}));
    EXPECT_EQ(change.rows, marivane::DataPaneRows().set(marivane::kRowHeading));
    EXPECT_DOUBLE_EQ(m.Heading(), 271.456);

    // Roll, pitch and heave come from the second to fourth values. English roll and pitch put two
    // spaces before deg, where the heading has one, and -0.125 shows as -0.12.
    m.UpdateAttitude({5.0, -1.234, 2.5, -0.125});
    EXPECT_EQ(m.Value(marivane::kRowRoll), (platform::BilingualText{"-1.23°", "-1.23  deg"}));
    EXPECT_EQ(m.Value(marivane::kRowPitch), (platform::BilingualText{"2.50°", "2.50  deg"}));
    EXPECT_EQ(m.Value(marivane::kRowHeave), (platform::BilingualText{"-0.12米", "-0.12 m"}));

    change = m.UpdateNadirDepth(23.456);
    EXPECT_EQ(m.Value(marivane::kRowDepth), (platform::BilingualText{"23.46米", "23.46 m"}));
    EXPECT_TRUE(change.depthOverlay);
    EXPECT_FALSE(change.speedOverlay);
    EXPECT_EQ(m.DepthOverlay(), (OverlayValue{23.456, marivane::kOverlayDepth}));
    // The same depth sent again does not flag the depth overlay.
    EXPECT_FALSE(m.UpdateNadirDepth(23.456).depthOverlay);

    marivane::DeviceSettings device;
    // Models 2 and 4 name the dual head when dualHead is 1. 0, 17 and -1 fall back to the text
    // shown at creation, -1 even with dualHead 2.
    const std::tuple<int, int, const char*, const char*> devices[] = {
        {1, 0, "TR120", "TR120"},   {2, 1, "TR240P 双探头", "TR240P Dual Head"},
        {3, 0, "TR240H", "TR240H"}, {4, 1, "TR9600 双探头", "TR9600 Dual Head"},
        {0, 0, "TR240", "TR240"},   {17, 0, "TR240", "TR240"},
        {-1, 2, "TR240", "TR240"},
    };
    for (const auto& [model, dual, chinese, english] : devices) {
        device.modelNo = model;
        device.dualHead = dual;
        m.UpdateDevice(device);
        EXPECT_EQ(m.Value(marivane::kRowDeviceType), (platform::BilingualText{chinese, english})) << model;
    }
}

// Values that cannot be printed sensibly show the placeholder; the speed and the overlays keep the
// last value that made sense.
TEST(DataPaneModel, HostileValuesShowThePlaceholder) {
    const std::string placeholder(marivane::kDataPanePlaceholder);
    DataPaneModel m = NewModel();
    // A depth, a heading and a 1 m/s speed are set first, so each hostile update has a sensible
    // value to keep.
    m.UpdateNadirDepth(12.0);
    m.UpdateHeading(90.0);
    m.UpdateFixes(std::vector{FixAt(0.0, 0.0, 0.0), FixAt(1.0, 1.0, 0.0)});
    const std::optional<OverlayValue> speed = m.SpeedOverlay();
    const std::string speedText = English(m, marivane::kRowSpeed);

    // NaN shows the placeholder in both languages, but the depth overlay keeps 12 and is not
    // flagged.
    DataPaneChange change = m.UpdateNadirDepth(kNaN);
    EXPECT_EQ(English(m, marivane::kRowDepth), placeholder);
    EXPECT_EQ(Chinese(m, marivane::kRowDepth), placeholder);
    EXPECT_FALSE(change.depthOverlay);
    EXPECT_EQ(m.DepthOverlay(), (OverlayValue{12.0, marivane::kOverlayDepth}));
    // A finite but absurd depth also gets the placeholder.
    m.UpdateNadirDepth(1e300);
    EXPECT_EQ(English(m, marivane::kRowDepth), placeholder);

    // An infinite heading puts the placeholder in the row while Heading() keeps 90.
    m.UpdateHeading(kInf);
    EXPECT_EQ(English(m, marivane::kRowHeading), placeholder);
    EXPECT_DOUBLE_EQ(m.Heading(), 90.0);
    m.UpdateAttitude({0.0, kNaN, -kInf, kNaN});
    for (int row : {marivane::kRowRoll, marivane::kRowPitch, marivane::kRowHeave}) {
        EXPECT_EQ(English(m, row), placeholder) << row;
    }

    // A NaN easting, a latitude beyond 90, a NaN longitude, an infinite HDOP and month 13 each put
    // the placeholder in their rows, and the date and time rows both read it.
    GnssFix fix = FixAt(2.0, kNaN, 0.0);
    fix.latitude = 91.0;
    fix.longitude = kNaN;
    fix.hdop = kInf;
    fix.month = 13;
    change = m.UpdateFixes(std::vector{fix});
    for (int row : {marivane::kRowGpsDate, marivane::kRowGpsTime, marivane::kRowLatitude,
                    marivane::kRowLongitude, marivane::kRowHdop, marivane::kRowEasting}) {
        EXPECT_EQ(English(m, row), placeholder) << row;
    }
    EXPECT_EQ(English(m, marivane::kRowSpeed), speedText);  // no finite speed from a NaN position
    EXPECT_EQ(m.SpeedOverlay(), speed);
    EXPECT_FALSE(change.speedOverlay);
}

TEST(DataPaneModel, ImpossibleSonarTimesShowThePlaceholder) {
    // Each ping breaks one part of the sonar clock: unset, month 13, 31 April, 29 February of a
    // non-leap year, hour 24, minute 60, negative, 61 or NaN seconds, and a year out of range.
    const PingRecord pings[] = {
        PingAt(0, 0, 0, 0, 0, 0.0f),  // a clock never set
        PingAt(2024, 13, 1, 0, 0, 0.0f),
        PingAt(2024, 4, 31, 0, 0, 0.0f),
        PingAt(2023, 2, 29, 0, 0, 0.0f),
        PingAt(2024, 1, 1, 24, 0, 0.0f),
        PingAt(2024, 1, 1, 0, 60, 0.0f),
        PingAt(2024, 1, 1, 0, 0, -1.0f),
        PingAt(2024, 1, 1, 0, 0, 61.0f),
        PingAt(2024, 1, 1, 0, 0, std::numeric_limits<float>::quiet_NaN()),
        PingAt(4000000000u, 1, 1, 0, 0, 0.0f),
    };
    const std::string placeholder(marivane::kDataPanePlaceholder);
    for (const PingRecord& ping : pings) {
        DataPaneModel m = NewModel();
        PingRecord hostile = ping;
        // Rate, angle and velocity are made non-finite as well, so every ping also checks those
        // rows.
        hostile.pingRate = std::numeric_limits<float>::infinity();
        hostile.openingAngle = std::numeric_limits<float>::quiet_NaN();
        hostile.surfaceSoundVelocity = kNaN;
        m.UpdatePing(hostile);
        for (int row : {marivane::kRowSonarDate, marivane::kRowSonarTime, marivane::kRowPingRate,
                        marivane::kRowOpenAngle, marivane::kRowSoundVelocity}) {
            EXPECT_EQ(English(m, row), placeholder) << ping.year << "-" << ping.month << " row " << row;
        }
    }
    // A leap second is a time that exists.
    DataPaneModel m = NewModel();
    // Second 60.5 at 23:59 on 31 Dec 2016 is accepted, and plus 8 h it reads 07:59:60.500 on 1 Jan
    // 2017.
    m.UpdatePing(PingAt(2016, 12, 31, 23, 59, 60.5f));
    EXPECT_EQ(English(m, marivane::kRowSonarTime), "07:59:60.500");
    EXPECT_EQ(English(m, marivane::kRowSonarDate), "20170101");
}

// The numbers keep their decimal point whatever the process locale is.
TEST(DataPaneModel, FormatsIgnoreTheProcessLocale) {
    // The current numeric locale is saved first, falling back to C if none is reported.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    // setlocale returns null and changes nothing when the locale is missing, so the test can skip
    // without restoring anything.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no German locale here";
    DataPaneModel m = NewModel();
    // The text is formatted here, while the German locale with its decimal comma is in force.
    m.UpdateNadirDepth(3.25);
    // The locale is restored before the check, so a failed expectation still leaves the process in
    // its earlier locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(English(m, marivane::kRowDepth), "3.25 m");
}

}  // namespace
