/*
 * Tests how SoundVelocity loads sound velocity profiles, reads and writes its settings, and hands
 * a velocity to three CBeamora objects. Each test writes profile or settings files into a
 * temporary folder and makes a load, read, write or apply call. It then checks the profile kept,
 * the texts shown through the message recorder, and the depth each object computes for a vertical
 * beam. Parameterised suites cover loading, failed loading, settings and the three sources.
 * Separate tests cover clean-up, the dialog preview and axis rounding.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "beamora/Beamora.h"
#include "marivane/acquisition/AxisScale.h"
#include "marivane/acquisition/SoundVelocity.h"
#include "platform/Message.h"
#include "platform/Profile.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using marivane::AxisScale;
using marivane::SoundVelocity;
using marivane::SoundVelocitySource;
using marivane::SvpPoint;
using marivane::SvpPreviewStatus;
using Points = std::vector<SvpPoint>;

// Each test gets a fresh folder, recorder, three CBeamora objects and one SoundVelocity built over
// them.
class SoundVelocityTest : public ::testing::Test {
  protected:
    // Returns the full path of the file written in the test folder.
    fs::path Write(const std::string& name, const std::string& content) {
        return folder_.Write(name, content);
    }

    // Depth of a vertical beam of one-way time `time` from each of the three objects, transducer at the
    // surface.
    std::vector<double> VerticalDepths(double time) {
        std::vector<double> out;
        for (CBeamora* b : {&head1, &head2, &track}) {
            // All motion values and the transducer offset are zeroed, so the depth depends only on
            // the velocity the object holds: at a constant 1450 m/s, a one-way time of 0.01 s
            // gives 14.5 m.
            b->SetMotion(0.0, 0.0, 0.0, 0.0);
            b->PosGPSToTransducer(0.0, 0.0, 0.0);
            double e = 0, n = 0, d = 0, a = 0;
            // Only the depth d is kept; e, n and a are outputs the tests do not use.
            b->PotitonOneBeam(0.0, time, e, n, d, a);
            out.push_back(d);
        }
        return out;
    }
    // Removes what it returns, so each call sees only the texts shown since the last one.
    std::vector<std::string> TakeShown() { return presenter_->TakeTexts(); }

    // Declared before dir_, which is initialised from it.
    testsupport::TempFolder folder_{"svp"};
    fs::path dir_ = folder_.Path();
    testsupport::ScopedMessageRecorder presenter_;
    CBeamora head1, head2, track;
    // Must stay after head1, head2 and track, since it is built from them and members are
    // initialised in declaration order.
    SoundVelocity sv{head1, head2, track};
};

// ---- Loading profiles -------------------------------------------------------------------------------

struct LoadCase {
    const char* name;
    const char* file;
    std::string content;
    // The profile expected after sorting and clean-up.
    Points expected;
};

class LoadSvp : public SoundVelocityTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadSvp, OrdersCleansAndKeepsTheProfile) {
    const LoadCase& c = GetParam();
    // ShowMessages returns whether the load succeeded; a good load must also show no text.
    ASSERT_TRUE(sv.LoadSvpFile(Write(c.file, c.content)).ShowMessages());
    EXPECT_EQ(sv.Profile(), c.expected);
    EXPECT_TRUE(TakeShown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSvp,
    ::testing::Values(
        LoadCase{"Unordered",
                 "a.vel",
                 "FTP NEW 2\n10 1500\n0 1490\n5 1495\n5 1495\n20 1500\n",
                 {{0, 1490}, {5, 1495}, {10, 1500}, {20, 1500}}},
        LoadCase{
            "ConstantVelocity", "a.vel", "FTP NEW 2\n0 1500\n10 1500\n20 1500\n", {{0, 1500}, {20, 1500}}},
        LoadCase{"StartsBelowTheSurface",
                 "a.vel",
                 "FTP NEW 2\n3 1480\n40 1490\n",
                 {{0, 1480}, {3, 1480}, {40, 1490}}},
        // The first read of points at one depth stays; a point 0.00002 m below it stays too.
        LoadCase{"EqualDepthsKeepTheFirstRead",
                 "a.vel",
                 "FTP NEW 2\n0 1500\n5 1495\n5 1497\n5.000009 1499\n5.00002 1498\n9 1490\n",
                 {{0, 1500}, {5, 1495}, {5.00002, 1498}, {9, 1490}}},
        LoadCase{"OnePointBelowTheSurface", "a.vel", "FTP NEW 2\n10 1500\n", {{0, 1500}, {10, 1500}}},
        LoadCase{"VelocityWithinTolerance",
                 "a.vel",
                 "FTP NEW 2\n0 1500\n5 1500.000009\n10 1500\n",
                 {{0, 1500}, {10, 1500}}},
        LoadCase{"RangeLimitsIncluded",
                 "a.vel",
                 "FTP NEW 2\n0 1300\n-0.5 1500\n10000 1700\n10000.1 1500\n50 1299.9\n60 1700.1\n",
                 {{0, 1300}, {10000, 1700}}},
        LoadCase{"TextWithoutHeader", "a.txt", "0 1510\n50 1490\n", {{0, 1510}, {50, 1490}}},
        LoadCase{"ExtensionInAnyCase", "A.VeL", "FTP x y\n0 1510\n50 1490\n", {{0, 1510}, {50, 1490}}},
        LoadCase{"WindowsLinesBlanksAndExtraWords",
                 "a.vel",
                 "FTP NEW 2\r\n\r\n  0\t1510 extra\r\n\r\n50 1490m/s\r\n  \r\n7\r\n",
                 {{0, 1510}, {50, 1490}}},
        // Text that is no number reads as 0: a depth of 0 is fine, a velocity of 0 is not.
        LoadCase{"NotNumbers",
                 "a.vel",
                 "FTP NEW 2\nnan 1500\n5 nan\ninf 1490\n1e400 1480\n8 1e400\n10 1510\n",
                 {{0, 1500}, {10, 1510}}},
        LoadCase{"ByteOrderMark",
                 "a.vel",
                 "\xEF\xBB\xBF"
                 "FTP NEW 2\n0 1500\n9 1510\n",
                 {{0, 1500}, {9, 1510}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SoundVelocityTest, HugeLinesAreReadInBoundedPieces) {
    std::string content = "FTP NEW 2\n0 1500\n";
    content += std::string(3'000'000, '7') + " 1500\n";
    // The 3,000,000-digit line and the 100,000 trailing characters must not stop the 20 m point
    // from loading.
    content += "20 1510 " + std::string(100'000, 'x') + "\n";
    ASSERT_TRUE(sv.LoadSvpFile(Write("huge.vel", content)).ShowMessages());
    // Only the start of the line of digits is read, which has no second word.
    EXPECT_EQ(sv.Profile(), (Points{{0, 1500}, {20, 1510}}));
}

TEST_F(SoundVelocityTest, ALoadedProfileGoesToAllThreeObjects) {
    ASSERT_TRUE(sv.LoadSvpFile(Write("a.vel", "FTP NEW 2\n0 1450\n500 1450\n")).ShowMessages());
    // A constant 1450 m/s profile gives 1450 × 0.01 = 14.5 m in each of the three objects.
    for (double d : VerticalDepths(0.01)) EXPECT_NEAR(d, 14.5, 1e-9);
}

struct FailCase {
    const char* name;
    const char* file;  // nullptr: no file at all
    std::string content;
    std::string english;  // "%s" stands for the path
    // The same message in Chinese, also with "%s" for the path.
    std::string chinese;
};

class LoadSvpFails : public SoundVelocityTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(LoadSvpFails, WarnsInEitherLanguageAndKeepsThePreviousProfile) {
    const FailCase& c = GetParam();
    // A good profile is loaded first, so the test can show that a failed load keeps it.
    ASSERT_TRUE(sv.LoadSvpFile(Write("good.vel", "FTP NEW 2\n0 1450\n500 1450\n")).ShowMessages());
    const Points good = sv.Profile();
    // With no file given, the path points at a name never written.
    const fs::path path = c.file != nullptr ? Write(c.file, c.content) : dir_ / "missing.vel";

    for (const bool english : {true, false}) {
        // Each failing load is repeated in both languages; exactly one message per load must be
        // shown.
        platform::SetMessageLanguageEnglish(english);
        EXPECT_FALSE(sv.LoadSvpFile(path).ShowMessages());
        ASSERT_EQ(presenter_->Size(), 1u);
        EXPECT_EQ(presenter_->Shown()[0].text,
                  platform::FormatMessageText(english ? c.english : c.chinese, path.string()));
        EXPECT_EQ(presenter_->Shown()[0].boxType, 0x31u);
        presenter_->Clear();
    }
    // Both the kept profile and the velocity in the objects must be unchanged by the failures.
    EXPECT_EQ(sv.Profile(), good);
    for (double d : VerticalDepths(0.01)) EXPECT_NEAR(d, 14.5, 1e-9);
}

// The header check is case-sensitive, so "ftp" fails. A header with no points, or a .txt file with
// every point out of range, is a read failure. Fewer than two points after the range check or
// clean-up is an SVP format error. OneValidPoint loses 1800 to the range check and keeps only its
// 0 m point. OnePointAfterCleanUp loses 0.000001 m as too close to 0 m. A single point at 0 m gets
// no added surface point, unlike OnePointBelowTheSurface.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSvpFails,
    ::testing::Values(
        FailCase{"Missing", nullptr, "", "%s: File open failed!", "%s : 文件打开失败"},
        FailCase{"NotFtp", "a.vel", "XYZ NEW 2\n0 1500\n10 1500\n", "%s: File format error!",
                 "%s : 文件格式异常，读取失败！"},
        FailCase{"HeaderIsCaseSensitive", "a.vel", "ftp NEW 2\n0 1500\n10 1510\n", "%s: File format error!",
                 "%s : 文件格式异常，读取失败！"},
        FailCase{"EmptyVel", "a.vel", "", "%s: File format error!", "%s : 文件格式异常，读取失败！"},
        FailCase{"HeaderOnly", "a.vel", "FTP NEW 2\n", "Failed to read the file", "数据文件读取异常"},
        FailCase{"NoPointInRange", "a.txt", "0 1200\n-1 1500\n", "Failed to read the file",
                 "数据文件读取异常"},
        FailCase{"OneValidPoint", "a.vel", "FTP NEW 2\n0 1500\n20 1800\n", "SVP File format error!",
                 "声速剖面文件异常,读取失败!"},
        FailCase{"OnePointAfterCleanUp", "a.txt", "0 1500\n0.000001 1510\n", "SVP File format error!",
                 "声速剖面文件异常,读取失败!"},
        FailCase{"BinaryJunk", "a.txt", std::string("\0\x01\xff\xfe\n\x7f", 6), "Failed to read the file",
                 "数据文件读取异常"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SoundVelocityTest, LoadingADirectoryIsAnOpenFailure) {
    // A directory fails as "File open failed", not as a format error, and the message carries its
    // path.
    EXPECT_FALSE(sv.LoadSvpFile(dir_).ShowMessages());
    EXPECT_EQ(TakeShown(), std::vector<std::string>{dir_.string() + ": File open failed!"});
}

// Profiles are counted after clean-up: 1024 points load, 1025 do not, however many lines the file has.
TEST_F(SoundVelocityTest, AtMost1024PointsAfterCleanUp) {
    // Depths 0, 1, 2 … with velocities alternating 1500 and 1501, so run clean-up removes nothing.
    // The first `duplicates` lines are written twice, and clean-up drops those copies.
    // profile(1024, 300) therefore has 1324 data lines but 1024 points.
    const auto profile = [](int points, int duplicates) {
        std::string text = "FTP NEW 2\n";
        for (int i = 0; i < points; ++i) {
            const std::string line = std::to_string(i) + " " + (i % 2 == 0 ? "1500" : "1501") + "\n";
            text += line;
            if (i < duplicates)
                text += line;
        }
        return text;
    };
    ASSERT_TRUE(sv.LoadSvpFile(Write("a.vel", "FTP NEW 2\n0 1450\n500 1450\n")).ShowMessages());

    EXPECT_TRUE(sv.LoadSvpFile(Write("b.vel", profile(1024, 300))).ShowMessages());
    EXPECT_EQ(sv.Profile().size(), 1024u);
    EXPECT_EQ(sv.Profile().back(), (SvpPoint{1023, 1501}));
    EXPECT_TRUE(TakeShown().empty());

    // 1025 distinct points fail even with no duplicates, and the 1024-point profile stays both in
    // memory and in the objects.
    EXPECT_FALSE(sv.LoadSvpFile(Write("c.vel", profile(1025, 0))).ShowMessages());
    EXPECT_EQ(TakeShown(), std::vector<std::string>{"SVP File format error!"});
    EXPECT_EQ(sv.Profile().size(), 1024u);
    // The objects still trace through the 1024-point profile: about 1500.5 m/s.
    for (double d : VerticalDepths(0.1)) EXPECT_NEAR(d, 150.05, 0.01);
}

TEST(SvpCleanUp, ComparesWithThePointsKeptSoFar) {
    // 0.000006 is too close to 0 and goes; 0.000012 is then 0.000012 below the point kept before it.
    Points points{{0, 1500}, {0.000006, 1501}, {0.000012, 1502}, {0.000015, 1503}};
    // The 0.000015 point is within tolerance of 0.000012, so it goes too.
    marivane::CleanSvpPoints(points);
    EXPECT_EQ(points, (Points{{0, 1500}, {0.000012, 1502}}));

    // Runs of one velocity keep only their ends; the comparison is with the neighbours as they are.
    points = {{0, 1500}, {1, 1500}, {2, 1500}, {3, 1500}, {4, 1510}, {5, 1510}};
    marivane::CleanSvpPoints(points);
    EXPECT_EQ(points, (Points{{0, 1500}, {3, 1500}, {4, 1510}, {5, 1510}}));
    // A slow drift: once 1 m is gone, 2 m differs from 0 m by 0.000012 m/s and stays.
    points = {{0, 1500}, {1, 1500.000006}, {2, 1500.000012}, {3, 1500.000018}};
    marivane::CleanSvpPoints(points);
    EXPECT_EQ(points, (Points{{0, 1500}, {2, 1500.000012}, {3, 1500.000018}}));
}

// ---- Settings -----------------------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    std::string ini;
    SoundVelocitySource source;
    std::string fileName;
    double velocity;
};

class ReadSettings : public SoundVelocityTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadSettings, ReadsTheSourceAndOnlyItsOwnKey) {
    // A known state is set first: "before.vel" or 1234 in a result means that key was not applied.
    const ReadCase& c = GetParam();
    sv.SetSource(SoundVelocitySource::AverageVelocity);
    sv.SetProfileFileName("before.vel");
    sv.SetAverageVelocity(1234.0);
    ASSERT_TRUE(sv.ReadSettings(Write("p.ini", c.ini)).ShowMessages());
    EXPECT_EQ(sv.Source(), c.source);
    EXPECT_EQ(sv.ProfileFileName(), c.fileName);
    EXPECT_EQ(sv.AverageVelocity(), c.velocity);
    EXPECT_TRUE(TakeShown().empty());
}

// Both keys are present in most cases, so each case shows that only the key of the chosen source
// is read.
const std::string kKeys = "sAcousticVelFile=deep.vel\ndAverAcousticVel=1487.25\n";

// A missing, empty, out-of-range, huge or absent-section source falls back to Sonar, which reads
// neither key. "abc" reads as 0 and selects the profile file. "1x" reads its leading 1. An empty
// file name keeps the name already held, and 1300 and 1700 are accepted as they stand.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadSettings,
    ::testing::Values(
        ReadCase{"File", "[ShengPou]\nSoundVelocitySource=0\n" + kKeys, SoundVelocitySource::ProfileFile,
                 "deep.vel", 1234.0},
        ReadCase{"Average", "[ShengPou]\nSoundVelocitySource=1\n" + kKeys,
                 SoundVelocitySource::AverageVelocity, "before.vel", 1487.25},
        ReadCase{"Sonar", "[ShengPou]\nSoundVelocitySource=2\n" + kKeys, SoundVelocitySource::Sonar,
                 "before.vel", 1234.0},
        ReadCase{"Missing", "[ShengPou]\n" + kKeys, SoundVelocitySource::Sonar, "before.vel", 1234.0},
        ReadCase{"NoSection", "[Other]\nSoundVelocitySource=1\n", SoundVelocitySource::Sonar, "before.vel",
                 1234.0},
        ReadCase{"Empty", "[ShengPou]\nSoundVelocitySource=\n" + kKeys, SoundVelocitySource::Sonar,
                 "before.vel", 1234.0},
        ReadCase{"AboveRange", "[ShengPou]\nSoundVelocitySource=3\n" + kKeys, SoundVelocitySource::Sonar,
                 "before.vel", 1234.0},
        ReadCase{"BelowRange", "[ShengPou]\nSoundVelocitySource=-1\n" + kKeys, SoundVelocitySource::Sonar,
                 "before.vel", 1234.0},
        ReadCase{"Huge", "[ShengPou]\nSoundVelocitySource=99999999999\n" + kKeys, SoundVelocitySource::Sonar,
                 "before.vel", 1234.0},
        ReadCase{"NotANumberIsZero", "[ShengPou]\nSoundVelocitySource=abc\n" + kKeys,
                 SoundVelocitySource::ProfileFile, "deep.vel", 1234.0},
        ReadCase{"LeadingNumber", "[ShengPou]\nSoundVelocitySource=1x\n" + kKeys,
                 SoundVelocitySource::AverageVelocity, "before.vel", 1487.25},
        ReadCase{"EmptyKeysKeepMemory", "[ShengPou]\nSoundVelocitySource=0\nsAcousticVelFile=\n",
                 SoundVelocitySource::ProfileFile, "before.vel", 1234.0},
        ReadCase{"VelocityAtTheLowEnd", "[ShengPou]\nSoundVelocitySource=1\ndAverAcousticVel=1300\n",
                 SoundVelocitySource::AverageVelocity, "before.vel", 1300.0},
        ReadCase{"VelocityAtTheHighEnd", "[ShengPou]\nSoundVelocitySource=1\ndAverAcousticVel=1700.0\n",
                 SoundVelocitySource::AverageVelocity, "before.vel", 1700.0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SoundVelocityTest, AHostileAverageVelocityIsReplacedByTheDefaultAndNamed) {
    platform::SetMessageLanguageEnglish(true);
    for (const char* value : {"fast", "nan", "inf", "1e999", "0", "-1e308", "1299.99", "1700.01", "1e308"}) {
        SCOPED_TRACE(value);
        // Reset each time, so the expected 1500 can only come from the fallback and not from the
        // previous value.
        sv.SetAverageVelocity(1234.0);
        const fs::path ini = Write(
            "p.ini", std::string("[ShengPou]\nSoundVelocitySource=1\ndAverAcousticVel=") + value + "\n");
        // The read still succeeds; the bad value only produces one message naming the file, the
        // raw value and the 1500.00 used.
        EXPECT_TRUE(sv.ReadSettings(ini).ShowMessages());
        EXPECT_EQ(sv.Source(), SoundVelocitySource::AverageVelocity);
        EXPECT_EQ(sv.AverageVelocity(), 1500.0);
        EXPECT_EQ(TakeShown(),
                  std::vector<std::string>{"\"" + ini.string() + "\": dAverAcousticVel=\"" + value +
                                           "\" is not a number or out of range; 1500.00 is used "
                                           "instead."});
    }
}

TEST_F(SoundVelocityTest, AMissingSettingsFileIsReportedWithItsPath) {
    sv.SetSource(SoundVelocitySource::AverageVelocity);
    const fs::path path = dir_ / "none.ini";
    // A missing settings file fails and leaves the source as it was; the message is shown once in
    // each language.
    EXPECT_FALSE(sv.ReadSettings(path).ShowMessages());
    EXPECT_EQ(sv.Source(), SoundVelocitySource::AverageVelocity);
    platform::SetMessageLanguageEnglish(false);
    EXPECT_FALSE(sv.ReadSettings(path).ShowMessages());
    EXPECT_EQ(TakeShown(),
              (std::vector<std::string>{
                  path.string() + " file path error, can not read the sound velocity profile information!",
                  path.string() + "文件路径错误，无法读取声速剖面信息！"}));
}

TEST_F(SoundVelocityTest, WritesTheSourceAndTheKeyOfThatSource) {
    const fs::path ini = Write("p.ini", "[ShengPou]\nsAcousticVelFile=old.vel\n");
    sv.SetSource(SoundVelocitySource::AverageVelocity);
    sv.SetAverageVelocity(1487.5);
    // Only the key of the current source is written: with the average source, sAcousticVelFile
    // keeps "old.vel".
    ASSERT_TRUE(sv.WriteSettings(ini));
    EXPECT_EQ(platform::ReadProfileValue(ini, "ShengPou", "SoundVelocitySource"), "1");
    // The velocity is written with six decimals.
    EXPECT_EQ(platform::ReadProfileValue(ini, "ShengPou", "dAverAcousticVel"), "1487.500000");
    EXPECT_EQ(platform::ReadProfileValue(ini, "ShengPou", "sAcousticVelFile"), "old.vel");

    sv.SetSource(SoundVelocitySource::ProfileFile);
    sv.SetProfileFileName("new.vel");
    sv.SetAverageVelocity(1400.0);
    ASSERT_TRUE(sv.WriteSettings(ini));
    EXPECT_EQ(platform::ReadProfileValue(ini, "ShengPou", "SoundVelocitySource"), "0");
    EXPECT_EQ(platform::ReadProfileValue(ini, "ShengPou", "sAcousticVelFile"), "new.vel");
    // After the switch to the file source, dAverAcousticVel keeps 1487.5 rather than the 1400 set
    // in memory.
    EXPECT_EQ(platform::ReadProfileValue(ini, "ShengPou", "dAverAcousticVel"), "1487.500000");

    CBeamora a, b, c;
    // A fresh object built over other CBeamora objects shows the written settings read back.
    SoundVelocity reread(a, b, c);
    ASSERT_TRUE(reread.ReadSettings(ini).ShowMessages());
    EXPECT_EQ(reread.Source(), SoundVelocitySource::ProfileFile);
    EXPECT_EQ(reread.ProfileFileName(), "new.vel");
}

struct ApplyCase {
    const char* name;
    SoundVelocitySource source;
    double velocity;  // that a vertical beam then travels at
};

class ApplySource : public SoundVelocityTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplySource, GivesEachObjectTheVelocityOfTheSource) {
    const ApplyCase& c = GetParam();
    // The profile is written under dir_ and named relatively, and ApplySoundVelocity is given
    // dir_, so the name is found there.
    Write("profile.vel", "FTP NEW 2\n0 1440\n900 1440\n");
    sv.SetProfileFileName("profile.vel");
    sv.SetAverageVelocity(1520.0);
    // Whatever the objects held before is replaced.
    for (CBeamora* o : {&head1, &head2, &track}) o->SetAsv(1600.0);
    sv.SetSource(c.source);
    sv.ApplySoundVelocity(dir_).ShowMessages();
    // Each depth is the source velocity times 0.01 s, for example 1440 × 0.01 = 14.4 m for the
    // file source, and 1500 × 0.01 = 15 m for Sonar even though 1600 was set before.
    for (double d : VerticalDepths(0.01)) EXPECT_NEAR(d, c.velocity * 0.01, 1e-9);
    EXPECT_TRUE(TakeShown().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplySource,
                         ::testing::Values(ApplyCase{"File", SoundVelocitySource::ProfileFile, 1440.0},
                                           ApplyCase{"Average", SoundVelocitySource::AverageVelocity, 1520.0},
                                           ApplyCase{"Sonar", SoundVelocitySource::Sonar, 1500.0}),
                         [](const auto& p) { return std::string(p.param.name); });

// ---- Dialog helpers -----------------------------------------------------------------------------------

TEST_F(SoundVelocityTest, PreviewReadsWithoutRangeChecks) {
    // The preview does no range checks: -5 m, 1200 and 1800 stay, the points are sorted by depth,
    // and the minima and maxima are taken over them.
    auto preview = marivane::ReadSvpPreview(Write("a.vel", "FTP NEW 2\n30 1200\n-5 1800\n10 1500\n"));
    EXPECT_EQ(preview.status, SvpPreviewStatus::Ok);
    EXPECT_EQ(preview.points, (Points{{-5, 1800}, {10, 1500}, {30, 1200}}));
    EXPECT_EQ(preview.minDepth, -5.0);
    EXPECT_EQ(preview.maxDepth, 30.0);
    EXPECT_EQ(preview.minVelocity, 1200.0);
    EXPECT_EQ(preview.maxVelocity, 1800.0);

    preview = marivane::ReadSvpPreview(Write("a.txt", "5 1490\n0 1480\n"));
    EXPECT_EQ(preview.points, (Points{{0, 1480}, {5, 1490}}));

    // A .vel file whose first word is not "FTP" gives FormatError with no points.
    preview = marivane::ReadSvpPreview(Write("b.vel", "NEW 2\n5 1490\n"));
    EXPECT_EQ(preview.status, SvpPreviewStatus::FormatError);
    EXPECT_TRUE(preview.points.empty());

    preview = marivane::ReadSvpPreview(dir_ / "none.vel");
    EXPECT_EQ(preview.status, SvpPreviewStatus::OpenFailed);
    // The preview only reports a status and shows nothing itself.
    EXPECT_TRUE(TakeShown().empty());
}

TEST_F(SoundVelocityTest, PreviewMessages) {
    // Ok has no message. The other statuses give a message that the caller shows, and its text
    // follows the language set at the time of showing.
    EXPECT_TRUE(marivane::SvpPreviewMessage(SvpPreviewStatus::Ok).Empty());
    platform::ShowBilingualMessage(marivane::SvpPreviewMessage(SvpPreviewStatus::OpenFailed),
                                   platform::kBoxError);
    platform::ShowBilingualMessage(marivane::SvpPreviewMessage(SvpPreviewStatus::FormatError),
                                   platform::kBoxError);
    platform::SetMessageLanguageEnglish(false);
    platform::ShowBilingualMessage(marivane::SvpPreviewMessage(SvpPreviewStatus::OpenFailed),
                                   platform::kBoxError);
    platform::ShowBilingualMessage(marivane::SvpPreviewMessage(SvpPreviewStatus::FormatError),
                                   platform::kBoxError);
    EXPECT_EQ(TakeShown(), (std::vector<std::string>{"Failed to read the SVP file", "File format error!",
                                                     "读取声速文件失败", "数据文件读取异常"}));
}

struct AxisCase {
    double min, max;
    AxisScale expected;
};

class RoundAxis : public ::testing::TestWithParam<AxisCase> {};

TEST_P(RoundAxis, UsesRoundStepsOfOneTwoOrFive) {
    const AxisCase& c = GetParam();
    // The cases fit this rule: the range over 5 gives a first step f × 10^e. For 1450 to 1550,
    // that is 100 / 5 = 20, so f = 2 and e = 1, giving a step of 20. 1440 and 1560 are the
    // multiples of 20 around the ends, six steps apart.
    const AxisScale a = marivane::RoundAxis(c.min, c.max);
    // Start, end and step are compared with rounding tolerance, and the interval count exactly.
    EXPECT_DOUBLE_EQ(a.start, c.expected.start);
    EXPECT_DOUBLE_EQ(a.end, c.expected.end);
    EXPECT_DOUBLE_EQ(a.step, c.expected.step);
    EXPECT_EQ(a.intervals, c.expected.intervals);
}

// Between f = 7.4 and f = 7.6 the step moves from 5 to 10, so 0 to 37 gets eight steps of 5 and 0
// to 38 gets four steps of 10. Ranges of 1 or less come back unchanged with one interval and a
// step equal to the range, which is 0 when the ends are equal.
INSTANTIATE_TEST_SUITE_P(Cases, RoundAxis,
                         ::testing::Values(AxisCase{1450, 1550, {1440, 1560, 20, 6}},  // f = 2
                                           AxisCase{1, 60, {0, 60, 10, 6}},            // f = 1.18
                                           AxisCase{0, 75, {0, 80, 10, 8}},            // f = 1.5: still 1
                                           AxisCase{0, 175, {0, 180, 20, 9}},          // f = 3.5: still 2
                                           AxisCase{0, 37, {0, 40, 5, 8}},             // f = 7.4
                                           AxisCase{0, 38, {0, 40, 10, 4}},            // f = 7.6
                                           AxisCase{1490, 1500, {1490, 1500, 2, 5}},   // e = 0
                                           AxisCase{0, 1.1, {0, 2, 1, 2}},             // step0 below 1: e = 0
                                           AxisCase{3.7, 3612.4, {0, 4000, 500, 8}},
                                           AxisCase{2, 3, {2, 3, 1, 1}},  // range 1: unchanged
                                           AxisCase{5, 5.5, {5, 5.5, 0.5, 1}}, AxisCase{7, 7, {7, 7, 0, 1}}));

}  // namespace
