/*
 * Tests how the alarm record is kept in the [ParaOfAlarm] section of a settings file and edited
 * through its page. WriteAlarmSettings and ReadAlarmSettings carry an AlarmSettings to and from
 * the file. AlarmPageFor turns a record into a page, and AlarmPageResult turns a page back into a
 * record. ConfirmAlarmPage sets the record from the page, writes it when a settings file exists
 * and tells the user how it went. The fixture gives a temporary folder, file helpers and a
 * recording presenter, so each test can check the exact bytes written and every message box shown.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <string>
#include <vector>

#include "marivane/shell/AlarmSettings.h"
#include "platform/Message.h"
#include "platform/Profile.h"
#include "tests/support/SettingsFixture.h"

namespace {

namespace fs = std::filesystem;
using marivane::AlarmPage;
using marivane::AlarmSettings;

class AlarmSettingsTest : public testsupport::SettingsFixture {
  protected:
    // Settings always passes the name Survey.ini, so each call within a test targets the same file
    // name with new content.
    fs::path Settings(const std::string& content) { return File("Survey.ini", content); }
};

// Every field away from its default; the reals exact in "%.3f".
AlarmSettings Distinct() {
    // The values follow the key order written below. 12.5 and 7.25 are exact in binary, so they
    // print as 12.500 and 7.250 with no rounding.
    return AlarmSettings{0, 2, 0, 1, 3, 12.5f, 4, 7.25f};
}

TEST_F(AlarmSettingsTest, WritesEveryKeyInOrderAndReadsItBack) {
    const fs::path file = dir_ / "New.ini";
    ASSERT_TRUE(marivane::WriteAlarmSettings(Distinct(), file));
    EXPECT_EQ(Read(file),
              "[ParaOfAlarm]\n"
              "DeviceDataAlarm=0\n"
              "PPSLostAlarm=2\n"
              "GPSQualityAlarm=0\n"
              "GPSQualityValueForAlarm=1\n"
              "ShallowWatarAlarm=3\n"
              "ShallowDepthValueForAlarm=12.500\n"
              "VesselSpeedAlarm=4\n"
              "VesselSpeedValueForAlarm=7.250\n");

    // A good read gives back the same record and shows no message at all.
    AlarmSettings back;
    ASSERT_TRUE(marivane::ReadAlarmSettings(back, file));
    EXPECT_EQ(back, Distinct());
    EXPECT_TRUE(presenter_.Texts().empty());
}

// The file has CRLF line ends and a lower-case [paraofalarm]. That section counts as the alarm
// section, so the write fills it rather than adding a second one.
TEST_F(AlarmSettingsTest, WritingKeepsTheOtherLinesOfAHandEditedFile) {
    const std::string before =
        "; survey settings\r\n"
        "[DeviceModel]\r\n"
        "ModelNo=3\r\n"
        "\r\n"
        "[paraofalarm]\r\n"
        "  DeviceDataAlarm = 1 \r\n"
        "Note=kept by hand\r\n"
        "\r\n"
        "[ShengPou]\r\n"
        "dAverAcousticVel=1500.000000\r\n";
    const fs::path file = Settings(before);
    ASSERT_TRUE(marivane::WriteAlarmSettings(Distinct(), file));
    const std::string after = Read(file);

    // Each kept piece includes its CRLF ends. The unknown Note key survives inside the alarm
    // section, and the later [ShengPou] section survives after it.
    for (const char* kept : {"; survey settings\r\n[DeviceModel]\r\nModelNo=3\r\n\r\n[paraofalarm]\r\n",
                             "Note=kept by hand\r\n", "\r\n[ShengPou]\r\ndAverAcousticVel=1500.000000\r\n"}) {
        EXPECT_NE(after.find(kept), std::string::npos) << kept;
    }
    EXPECT_EQ(after.find("[ParaOfAlarm]"), std::string::npos);  // the existing section was used
    EXPECT_EQ(platform::ReadProfileValue(file, "DeviceModel", "ModelNo"), "3");
    AlarmSettings back;
    ASSERT_TRUE(marivane::ReadAlarmSettings(back, file));
    EXPECT_EQ(back, Distinct());
}

// Empty values and absent keys keep their defaults. In the expected record, only
// gnssQualityAlarm=0 differs from a default one.
TEST_F(AlarmSettingsTest, MissingKeysAndEmptyValuesKeepTheRecord) {
    const fs::path file = Settings(
        "[ParaOfAlarm]\n"
        "DeviceDataAlarm=\n"
        "GPSQualityAlarm=0\n"
        "ShallowDepthValueForAlarm=\n");
    AlarmSettings alarm;
    ASSERT_TRUE(marivane::ReadAlarmSettings(alarm, file));
    AlarmSettings expected;
    expected.gnssQualityAlarm = 0;
    EXPECT_EQ(alarm, expected);

    // Keys under another section are not read, and the read still succeeds. A non-default record
    // passes through unchanged.
    AlarmSettings kept = Distinct();
    ASSERT_TRUE(marivane::ReadAlarmSettings(kept, Settings("[Other]\nDeviceDataAlarm=1\n")));
    EXPECT_EQ(kept, Distinct());
}

// Integers take their leading digits and are clamped. For the threshold, 2abc gives 2, 7 gives 3,
// and 0 or the underflowing -2147483649 give 1. A switch with no digits reads as 0. Reals beyond
// float range saturate to plus or minus FLT_MAX, nan becomes 0, and " 3.5 m" keeps 3.5.
TEST_F(AlarmSettingsTest, ValuesFromTheFileAreBounded) {
    struct Case {
        const char* line;
        AlarmSettings expected;
    };
    auto with = [](auto set) {
        AlarmSettings a;
        set(a);
        return a;
    };
    const Case cases[] = {
        {"GPSQualityValueForAlarm=2abc", with([](AlarmSettings& a) { a.gnssQualityThreshold = 2; })},
        {"GPSQualityValueForAlarm=7", with([](AlarmSettings& a) { a.gnssQualityThreshold = 3; })},
        {"GPSQualityValueForAlarm=0", with([](AlarmSettings& a) { a.gnssQualityThreshold = 1; })},
        {"GPSQualityValueForAlarm=-2147483649", with([](AlarmSettings& a) { a.gnssQualityThreshold = 1; })},
        {"GPSQualityValueForAlarm=abc", with([](AlarmSettings& a) { a.gnssQualityThreshold = 1; })},
        {"DeviceDataAlarm=off", with([](AlarmSettings& a) { a.deviceDataAlarm = 0; })},
        {"ShallowDepthValueForAlarm=1e300", with([](AlarmSettings& a) { a.shallowDepth = FLT_MAX; })},
        {"VesselSpeedValueForAlarm=-1e300", with([](AlarmSettings& a) { a.vesselSpeed = -FLT_MAX; })},
        {"VesselSpeedValueForAlarm=nan", with([](AlarmSettings& a) { a.vesselSpeed = 0.0f; })},
        {"ShallowDepthValueForAlarm= 3.5 m", with([](AlarmSettings& a) { a.shallowDepth = 3.5f; })},
    };
    for (const Case& c : cases) {
        AlarmSettings alarm;
        ASSERT_TRUE(
            marivane::ReadAlarmSettings(alarm, Settings(std::string("[ParaOfAlarm]\n") + c.line + "\n")));
        EXPECT_EQ(alarm, c.expected) << c.line;
    }
}

// A missing file returns false and leaves the record untouched. It raises exactly one error box
// whose text contains the path.
TEST_F(AlarmSettingsTest, UnreadableFileShowsItsPathAndChangesNothing) {
    AlarmSettings alarm = Distinct();
    const fs::path missing = dir_ / "Gone.ini";
    EXPECT_FALSE(marivane::ReadAlarmSettings(alarm, missing));
    EXPECT_EQ(alarm, Distinct());
    ASSERT_EQ(presenter_.Size(), 1u);
    EXPECT_NE(presenter_.Texts()[0].find(missing.string()), std::string::npos);
    EXPECT_EQ(Boxes()[0], platform::kBoxError);
}

// The quality choice is the threshold minus one, clamped to 0..2. So 1 gives 0, 3 gives 2, 0 gives
// 0 and 9 gives 2.
TEST(AlarmPage, ShowsTheRecordAndHandsBackOnlyWhatItEdits) {
    struct Case {
        int threshold;
        int choice;
    };
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{0, 0}, Case{9, 2}}) {
        AlarmSettings alarm;
        alarm.gnssQualityThreshold = c.threshold;
        EXPECT_EQ(marivane::AlarmPageFor(alarm).qualityChoice, c.choice) << c.threshold;
    }
    // With the device and quality checks both off, the quality choices are disabled. A default
    // record has them enabled.
    AlarmSettings off;
    off.deviceDataAlarm = 0;
    off.gnssQualityAlarm = 0;
    const AlarmPage page = marivane::AlarmPageFor(off);
    EXPECT_FALSE(page.deviceDataCheck);
    EXPECT_FALSE(page.gnssQualityCheck);
    EXPECT_FALSE(page.QualityChoicesEnabled());
    EXPECT_TRUE(marivane::AlarmPageFor(AlarmSettings{}).QualityChoicesEnabled());

    // Stored-only entries are cleared whatever they were.
    EXPECT_EQ(marivane::AlarmPageResult(AlarmPage{true, false, 1}),
              (AlarmSettings{1, 0, 0, 2, 0, 0.0f, 0, 0.0f}));
    // A choice maps back to one more than itself as the threshold, so 0 gives 1. A set check gives
    // 1 in its field.
    EXPECT_EQ(marivane::AlarmPageResult(AlarmPage{false, true, 0}),
              (AlarmSettings{0, 0, 1, 1, 0, 0.0f, 0, 0.0f}));
}

// Confirm writes the whole page result into an existing file. So PPSLostAlarm=1 and a depth of
// 2.000 become 0 and 0.000, and one information box reports success.
TEST_F(AlarmSettingsTest, ConfirmWritesAnExistingSettingsFileAndReportsSuccess) {
    const fs::path file = Settings("[ParaOfAlarm]\nPPSLostAlarm=1\nShallowDepthValueForAlarm=2.000\n");
    AlarmSettings alarm;
    ASSERT_TRUE(marivane::ConfirmAlarmPage(alarm, AlarmPage{true, true, 1}, file));
    const AlarmSettings expected{1, 0, 1, 2, 0, 0.0f, 0, 0.0f};
    EXPECT_EQ(alarm, expected);
    EXPECT_EQ(platform::ReadProfileValue(file, "ParaOfAlarm", "PPSLostAlarm"), "0");
    EXPECT_EQ(platform::ReadProfileValue(file, "ParaOfAlarm", "ShallowDepthValueForAlarm"), "0.000");
    AlarmSettings back = Distinct();
    ASSERT_TRUE(marivane::ReadAlarmSettings(back, file));
    EXPECT_EQ(back, expected);
    EXPECT_EQ(presenter_.Texts(), std::vector<std::string>{"Alarm parameters set successfully!"});
    EXPECT_EQ(Boxes(), std::vector<unsigned>{platform::kBoxInformation});
}

// An empty path and a path to an absent file both mean there is no settings file. The record is
// still set, nothing is created and success is still reported.
TEST_F(AlarmSettingsTest, ConfirmWithoutASettingsFileOnlySetsTheRecord) {
    for (const fs::path& file : {fs::path(), dir_ / "NotCreated.ini"}) {
        presenter_.Clear();
        AlarmSettings alarm;
        ASSERT_TRUE(marivane::ConfirmAlarmPage(alarm, AlarmPage{false, false, 0}, file));
        EXPECT_EQ(alarm, (AlarmSettings{0, 0, 0, 1, 0, 0.0f, 0, 0.0f}));
        EXPECT_FALSE(fs::exists(dir_ / "NotCreated.ini"));
        EXPECT_EQ(presenter_.Texts(), std::vector<std::string>{"Alarm parameters set successfully!"});
    }
    // With English turned off, the same success message comes in Chinese.
    platform::SetMessageLanguageEnglish(false);
    presenter_.Clear();
    AlarmSettings alarm;
    marivane::ConfirmAlarmPage(alarm, AlarmPage{}, fs::path());
    EXPECT_EQ(presenter_.Texts(), std::vector<std::string>{"报警参数设置成功！"});
}

// A directory at the target path makes the write fail, so Confirm returns false. The record still
// takes the page's values (choice 0 gives threshold 1). The single error box names the path
// instead of reporting success.
TEST_F(AlarmSettingsTest, ConfirmThatCannotWriteSaysSoInsteadOfSuccess) {
    const fs::path notAFile = dir_ / "Folder.ini";
    fs::create_directories(notAFile);
    AlarmSettings alarm;
    EXPECT_FALSE(marivane::ConfirmAlarmPage(alarm, AlarmPage{true, true, 0}, notAFile));
    EXPECT_EQ(alarm.gnssQualityThreshold, 1);  // memory follows the page all the same
    ASSERT_EQ(presenter_.Size(), 1u);
    EXPECT_NE(presenter_.Texts()[0].find("Failed to save the alarm parameters"), std::string::npos);
    EXPECT_NE(presenter_.Texts()[0].find(notAFile.string()), std::string::npos);
    EXPECT_EQ(Boxes()[0], platform::kBoxError);
}

}  // namespace
