/*
 * Checks how DeviceSettings is named, stored and handed on: a model number, a dual-head flag, and
 * seven offsets for each of five sensors. Tests write the [DeviceModel] and [DeviceLocation]
 * sections of an ini file, read them into a fresh record and compare the two. Malformed and
 * out-of-range text checks what is kept, what is zeroed and what is reported through presenter_.
 * Other tests push the offsets into three CBeamora objects and round-trip them through a raw-file
 * preamble. Most tests start from Distinct(), so a field that lands in the wrong place breaks an
 * equality.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "beamora/Beamora.h"
#include "geodesy/ParaOfGeo.h"
#include "marivane/acquisition/RawFile.h"
#include "marivane/shell/DeviceSettings.h"
#include "platform/Message.h"
#include "platform/Profile.h"
#include "tests/support/SettingsFixture.h"

namespace {

namespace fs = std::filesystem;
using marivane::DeviceSensor;
using marivane::DeviceSettings;

// The five sensors in one fixed order; every loop over keys uses it, and the warning order in
// HostileOffsetsTakeTheDefaultAndAreNamed matches it.
constexpr DeviceSensor kAllSensors[] = {DeviceSensor::Transducer, DeviceSensor::Transducer2,
                                        DeviceSensor::Gnss, DeviceSensor::Motion, DeviceSensor::Heading};

class DeviceSettingsTest : public testsupport::SettingsFixture {
  protected:
    // Has the fixture create Survey.ini holding content and returns its path.
    fs::path Settings(const std::string& content) { return File("Survey.ini", content); }
};

// Every value different: sensor s, field f holds s + 1 + f / 8 (exact in binary and in "%f").
DeviceSettings Distinct() {
    // Starts from a default record and overwrites every field, so later comparisons never depend
    // on the defaults.
    DeviceSettings d;
    d.modelNo = 4;
    d.dualHead = 1;
    // Worked value: the test below expects 3.375 for Gnss Forward, which is 3 + 3/8, so Gnss
    // counts as 2 and Forward as field 3.
    for (const DeviceSensor s : kAllSensors) {
        for (std::size_t f = 0; f < 7; ++f)
            d.Offsets(s)[f] = static_cast<double>(static_cast<int>(s) + 1) + static_cast<double>(f) / 8.0;
    }
    return d;
}

TEST(DeviceOffsetKey, SpellsEveryKeyOfTheSettingsFile) {
    // Pairs a sensor and a field index with the exact key that must appear in the file.
    struct Case {
        DeviceSensor sensor;
        std::size_t field;
        const char* key;
    };
    const Case cases[] = {
        {DeviceSensor::Transducer, marivane::kOffsetX, "dRMBOffSetX"},
        {DeviceSensor::Transducer, marivane::kOffsetForward, "dRMBOffSetForward"},
        {DeviceSensor::Transducer2, marivane::kOffsetY, "dRMBOffSetY2"},
        {DeviceSensor::Transducer2, marivane::kOffsetLatency, "dRMBOffSetLatency2"},
        {DeviceSensor::Gnss, marivane::kOffsetZ, "dGPSOffSetZ"},
        {DeviceSensor::Motion, marivane::kOffsetRoll, "dATTOffSetRoll"},
        {DeviceSensor::Heading, marivane::kOffsetPitch, "dCPSOffSetPitch"},
    };
    for (const Case& c : cases) EXPECT_EQ(marivane::DeviceOffsetKey(c.sensor, c.field), c.key);
    // Putting all 5 × 7 keys in a set shows that no two sensor/field pairs share a key; a
    // collision would leave fewer than 35.
    std::set<std::string> keys;
    for (const DeviceSensor s : kAllSensors) {
        for (std::size_t f = 0; f < 7; ++f) keys.insert(marivane::DeviceOffsetKey(s, f));
    }
    EXPECT_EQ(keys.size(), 35u);
}

// DeviceModels() is indexed by ModelNo, and each model's picture is its name plus .jpg.
TEST(DeviceModels, ListOrderIsTheModelIndex) {
    const char* names[] = {"TR240", "TR120", "TR240P", "TR240H", "TR9600"};
    ASSERT_EQ(marivane::DeviceModels().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(marivane::DeviceModels()[static_cast<std::size_t>(i)].name, names[i]);
        EXPECT_EQ(marivane::DeviceModelOf(i).picture, std::string(names[i]) + ".jpg");
    }
    // An index past the end or below zero falls back to the first model, TR240, rather than
    // failing.
    EXPECT_EQ(marivane::DeviceModelOf(5).name, "TR240");
    EXPECT_EQ(marivane::DeviceModelOf(-1).name, "TR240");
}

TEST_F(DeviceSettingsTest, WritesBothSectionsAndReadsThemBack) {
    const DeviceSettings written = Distinct();
    // The file already holds a [ParaOfGeo] section, which both writes must leave in place.
    const fs::path file = Settings("[ParaOfGeo]\nVersion=001.000\n");
    ASSERT_TRUE(marivane::WriteDeviceModel(written, file));
    ASSERT_TRUE(marivane::WriteDeviceLocation(written, file));

    const std::string text = Read(file);
    EXPECT_NE(text.find("Version=001.000"), std::string::npos) << "other sections stay";
    EXPECT_NE(text.find("ModelNo=4"), std::string::npos);
    EXPECT_NE(text.find("DualHead=1"), std::string::npos);
    // Offsets are written with six decimals; Distinct's eighths are exact, so the text is
    // predictable.
    EXPECT_NE(text.find("dGPSOffSetForward=3.375000"), std::string::npos) << text;
    EXPECT_NE(text.find("dRMBOffSetLatency2=2.750000"), std::string::npos) << text;
    // Parses the written text as a profile, to check that each of the 35 keys sits under
    // [DeviceLocation] and not just anywhere in the file.
    const auto location = platform::ProfileText(text);
    for (const DeviceSensor s : kAllSensors) {
        for (std::size_t f = 0; f < 7; ++f)
            EXPECT_TRUE(location.Value("DeviceLocation", marivane::DeviceOffsetKey(s, f)));
    }

    // Reading into a default record means equality with written proves every field came from the
    // file.
    DeviceSettings read;
    ASSERT_TRUE(marivane::ReadDeviceModel(read, file));
    ASSERT_TRUE(marivane::ReadDeviceLocation(read, file));
    EXPECT_EQ(read, written);
    // A clean round trip shows no message.
    EXPECT_TRUE(presenter_.Texts().empty());
}

TEST_F(DeviceSettingsTest, SecondTransducerIsWrittenWithOneHeadToo) {
    // With dualHead 0 the second transducer's offsets are still written and read back, so
    // switching to one head loses nothing.
    DeviceSettings d = Distinct();
    d.dualHead = 0;
    const fs::path file = Settings("");
    ASSERT_TRUE(marivane::WriteDeviceLocation(d, file));
    DeviceSettings read;
    ASSERT_TRUE(marivane::ReadDeviceLocation(read, file));
    EXPECT_EQ(read.transducer2, d.transducer2);
}

TEST_F(DeviceSettingsTest, ReadsLeadingNumbersAndKeepsWhatIsMissing) {
    DeviceSettings d = Distinct();
    // Each line tests one parsing rule: trailing junk after a number, an empty value, a leading
    // blank with an exponent, a lower-case key with no number, a quoted number, and an empty
    // offset.
    const fs::path file = Settings(
        "[DeviceModel]\n"
        "ModelNo=2abc\n"
        "DualHead=\n"
        "[DeviceLocation]\n"
        "dRMBOffSetX= -3.5e1xyz\n"
        "dgpsoffsetz=abc\n"
        "dATTOffSetLatency=\"0.25\"\n"
        "dCPSOffSetForward=\n");
    ASSERT_TRUE(marivane::ReadDeviceModel(d, file));
    ASSERT_TRUE(marivane::ReadDeviceLocation(d, file));
    // A fresh Distinct() gives the values d held before reading.
    const DeviceSettings before = Distinct();
    EXPECT_EQ(d.modelNo, 2);
    EXPECT_EQ(d.dualHead, before.dualHead) << "an empty value keeps the value";
    // " -3.5e1xyz" skips the blank, reads -3.5e1 = -35 and ignores xyz.
    EXPECT_EQ(d.transducer[marivane::kOffsetX], -35.0);
    EXPECT_EQ(d.gnss[marivane::kOffsetZ], 0.0) << "keys match whatever their case";
    // The quotes around the value are dropped before parsing.
    EXPECT_EQ(d.motion[marivane::kOffsetLatency], 0.25);
    EXPECT_EQ(d.heading[marivane::kOffsetForward], before.heading[marivane::kOffsetForward]);
    // Keys absent from the file, such as dRMBOffSetY and every Transducer2 key, leave the old
    // values.
    EXPECT_EQ(d.transducer[marivane::kOffsetY], before.transducer[marivane::kOffsetY]);
    EXPECT_EQ(d.transducer2, before.transducer2);
}

TEST_F(DeviceSettingsTest, HostileOffsetsTakeTheDefaultAndAreNamed) {
    // The warnings are compared below as English text.
    platform::SetMessageLanguageEnglish(true);
    DeviceSettings d = Distinct();
    // Lever arms are bounded by ±1000, angles by ±360 and latencies by ±10. A value exactly on a
    // bound is accepted; NaN, infinity and overflowing text such as 1e999 count as out of range.
    const fs::path file = Settings(
        "[DeviceLocation]\n"
        "dRMBOffSetX=1e308\n"  // lever arms within ±1 km
        "dRMBOffSetY=-1000\n"  // the edge is taken
        "dGPSOffSetZ=1000.5\n"
        "dATTOffSetRoll=nan\n"  // angles within one turn
        "dCPSOffSetForward=-360\n"
        "dRMBOffSetPitch2=inf\n"
        "dATTOffSetLatency=10.01\n"  // latencies within ±10 s
        "dCPSOffSetLatency=-10\n"
        "dGPSOffSetLatency=1e999\n");
    ASSERT_TRUE(marivane::ReadDeviceLocation(d, file));
    // A rejected value becomes 0.0 rather than keeping its Distinct() value, while -1000, -360 and
    // -10, each on its edge, are kept.
    EXPECT_EQ(d.transducer[marivane::kOffsetX], 0.0);
    EXPECT_EQ(d.transducer[marivane::kOffsetY], -1000.0);
    EXPECT_EQ(d.gnss[marivane::kOffsetZ], 0.0);
    EXPECT_EQ(d.motion[marivane::kOffsetRoll], 0.0);
    EXPECT_EQ(d.heading[marivane::kOffsetForward], -360.0);
    EXPECT_EQ(d.transducer2[marivane::kOffsetPitch], 0.0);
    EXPECT_EQ(d.motion[marivane::kOffsetLatency], 0.0);
    EXPECT_EQ(d.heading[marivane::kOffsetLatency], -10.0);
    EXPECT_EQ(d.gnss[marivane::kOffsetLatency], 0.0);
    // Builds the expected warning: the quoted path, the key, the raw value in quotes, and the
    // 0.000000 used in its place.
    const auto said = [&](const char* key, const char* value) {
        return "\"" + file.string() + "\": " + key + "=\"" + value +
               "\" is not a number or out of range; 0.000000 is used instead.";
    };
    // In the order of the keys the reader walks: sensor by sensor, field by field.
    EXPECT_EQ(presenter_.Texts(),
              (std::vector<std::string>{said("dRMBOffSetX", "1e308"), said("dRMBOffSetPitch2", "inf"),
                                        said("dGPSOffSetZ", "1000.5"), said("dGPSOffSetLatency", "1e999"),
                                        said("dATTOffSetRoll", "nan"), said("dATTOffSetLatency", "10.01")}));
}

TEST_F(DeviceSettingsTest, MissingFileShowsItsMessageAndChangesNothing) {
    // This file is never created, so both reads must fail without touching d.
    const fs::path missing = dir_ / "absent.ini";
    DeviceSettings d = Distinct();
    EXPECT_FALSE(marivane::ReadDeviceModel(d, missing));
    EXPECT_FALSE(marivane::ReadDeviceLocation(d, missing));
    EXPECT_EQ(d, Distinct());
    // One message per read, naming the path and the section that could not be read.
    ASSERT_EQ(presenter_.Size(), 2u);
    EXPECT_EQ(presenter_.Texts()[0],
              missing.string() + " file path error, can not read device model information!");
    EXPECT_EQ(presenter_.Texts()[1],
              missing.string() + " file path error, can not read device OffSet information!");
}

// Compares two CInstallPara values field by field with ==, so the float conversion must give
// exactly the same result.
bool Same(const CInstallPara& a, const CInstallPara& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.roll == b.roll && a.pitch == b.pitch &&
           a.yaw == b.yaw && a.latency == b.latency;
}

// Storage order X, Y, Z, Forward (yaw), Roll, Pitch, Latency; the library takes yaw after pitch.
CInstallPara Expected(const marivane::SensorOffsets& o) {
    // Converts each double to float and passes slots 4 and 5 before slot 3, because the library
    // takes yaw after pitch; storage {1,…,7} becomes (1,2,3,5,6,4,7).
    return CInstallPara(static_cast<float>(o[0]), static_cast<float>(o[1]), static_cast<float>(o[2]),
                        static_cast<float>(o[4]), static_cast<float>(o[5]), static_cast<float>(o[3]),
                        static_cast<float>(o[6]));
}

TEST(PushDeviceOffsets, StorageOrderBecomesCallOrder) {
    DeviceSettings d;
    d.gnss = {1, 2, 3, 4, 5, 6, 7};  // X Y Z yaw roll pitch latency
    CBeamora head1, head2, track;
    // The last argument tells whether a second head is fitted; the GNSS block reaches all three
    // objects either way.
    marivane::PushDeviceOffsets(d, head1, head2, track, true);
    const CInstallPara expected(1, 2, 3, 5, 6, 4, 7);
    for (CBeamora* o : {&head1, &head2, &track}) EXPECT_TRUE(Same(o->GetInstallGPS(), expected));
}

TEST(PushDeviceOffsets, EachBlockReachesItsObjects) {
    const DeviceSettings d = Distinct();
    const CInstallPara untouched(9, 9, 9, 9, 9, 9, 9);
    // Runs once with one head and once with two; SCOPED_TRACE labels each failure with its run.
    for (bool second : {false, true}) {
        SCOPED_TRACE(second);
        CBeamora head1, head2, track;
        // head2 is preloaded with nines, so an unwanted write to it shows.
        head2.SetInstallTransducer(untouched);
        marivane::PushDeviceOffsets(d, head1, head2, track, second);
        EXPECT_TRUE(Same(head1.GetInstallTransducer(), Expected(d.transducer)));
        EXPECT_TRUE(Same(track.GetInstallTransducer(), Expected(d.transducer)));
        // head2 gets the second transducer only when second is true; otherwise it keeps the nines.
        EXPECT_TRUE(Same(head2.GetInstallTransducer(), second ? Expected(d.transducer2) : untouched));
        // The GNSS, motion and heading offsets reach every object in both runs.
        for (CBeamora* o : {&head1, &head2, &track}) {
            EXPECT_TRUE(Same(o->GetInstallGPS(), Expected(d.gnss)));
            EXPECT_TRUE(Same(o->GetInstallMRU(), Expected(d.motion)));
            EXPECT_TRUE(Same(o->GetInstallCompass(), Expected(d.heading)));
        }
    }
}

TEST(PushDeviceOffsets, ValuesBeyondSinglePrecisionAreHeld) {
    DeviceSettings d;
    // ±1e300 does not fit in a float; it must arrive clamped to ±FLT_MAX rather than as infinity.
    d.transducer[marivane::kOffsetX] = 1e300;
    d.transducer[marivane::kOffsetZ] = -1e300;
    CBeamora head1, head2, track;
    marivane::PushDeviceOffsets(d, head1, head2, track, false);
    EXPECT_EQ(head1.GetInstallTransducer().x, FLT_MAX);
    EXPECT_EQ(head1.GetInstallTransducer().z, -FLT_MAX);
}

TEST(DeviceSettingsRawFile, HeaderCarriesTheRecord) {
    DeviceSettings d = Distinct();
    d.dualHead = 2;  // any set flag is a dual-head installation in the file
    // The raw-file record turns any non-zero flag into 1 and copies the motion and heading offsets
    // as attitude and compass.
    const marivane::RawFileDevice raw = marivane::ToRawFileDevice(d);
    EXPECT_EQ(raw.dualHead, 1);
    EXPECT_EQ(raw.attitude, d.motion);
    EXPECT_EQ(raw.compass, d.heading);

    // Builds a preamble with default geodesy parameters and parses it back, so the device record
    // must survive the header format.
    const auto parsed =
        marivane::ParseRawFilePreamble(marivane::MakeRawFilePreamble(raw, geodesy::ParaOfGeo{}));
    ASSERT_TRUE(parsed.Ok()) << parsed.message;
    DeviceSettings back = marivane::FromRawFileDevice(parsed.preamble.device);
    EXPECT_EQ(back.dualHead, 1);
    // Only the flag was normalised, so restoring it must make the whole record equal again.
    back.dualHead = d.dualHead;
    EXPECT_EQ(back, d);
}

}  // namespace
