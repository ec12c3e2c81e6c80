// The geodetic parameter record: its block form in raw data files and its INI section.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "geodesy/ParaOfGeo.h"
#include "platform/Message.h"
#include "platform/Profile.h"
#include "tests/support/CoordinateSettings.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempFolder.h"

namespace geodesy {
namespace {

// Gives each test its own temporary folder. WriteText and ReadText move whole files as raw bytes,
// so line endings are compared exactly.
class TempDir : public ::testing::Test {
  protected:
    std::filesystem::path File(const std::string& name) const { return folder_ / name; }
    static void WriteText(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string ReadText(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    testsupport::TempFolder folder_{"geodesy"};
};

using testsupport::SetGeoText;

// A record in which every field differs from its default, with texts of full width and a rotation
// that starts with a blank.
ParaOfGeo EveryFieldChanged() {
    ParaOfGeo r;
    SetGeoText(r.Version, "002.345");
    r.SourceEllipsoid = 2;
    SetGeoText(r.SourceSemimajor, "6378245.0");
    SetGeoText(r.SourceFlattening, "298.3");
    r.TargetEllipsoid = 0;
    SetGeoText(r.TargetSemimajor, "6378206.400");
    // At 31 characters this fills the text field and leaves only its terminator, testing the width
    // limit in both formats.
    SetGeoText(r.TargetFlattening,
               "1234567890123456789012345678901");  // 31 characters, the most a field holds
    r.ProjectionType = 2;
    r.AddBandnumber = 1;
    r.PositiveSouth = 1;
    r.PositiveWest = 1;
    SetGeoText(r.CentralMeridian, "120300000000W");
    SetGeoText(r.NorthConst, "-10000000.0");
    SetGeoText(r.EastConst, "250000.5");
    SetGeoText(r.ScaleRadio, "0.9996");
    SetGeoText(r.ProjectonAltitude, "-12.5");
    SetGeoText(r.DatumLatitude, "22300000000S");
    SetGeoText(r.NorthParallel, "25000000000N");
    SetGeoText(r.SouthParallel, "20000000000N");
    SetGeoText(r.SkewAzimuth, "45");
    r.ETransType = 1;
    SetGeoText(r.ETransDx, "-15.415");
    SetGeoText(r.ETransDy, "157.025");
    SetGeoText(r.ETransDz, "94.74");
    SetGeoText(r.ETransRx, "1.465");
    SetGeoText(r.ETransRy, "-0.312");
    SetGeoText(r.ETransRz, "-0.08");
    SetGeoText(r.ETransSc, "-0.838");
    r.PTransType = 1;
    r.PTransNorthDR = 1;
    r.PTransEastDR = 1;
    SetGeoText(r.PTransDx, "1.5");
    SetGeoText(r.PTransDy, "-2.5");
    // The leading blank is the rotation's sign slot; it must survive both the block and the INI
    // quoting.
    SetGeoText(r.PTransRa, " 001020300000");
    SetGeoText(r.PTransSc, "1.0001");
    SetGeoText(r.PTransONorth, "3000000");
    r.HFittingType = 3;
    SetGeoText(r.HFittingA, "1.1");
    SetGeoText(r.HFittingB, "2.2e-3");
    SetGeoText(r.HFittingC, "-3.3e-3");
    SetGeoText(r.HFittingD, "4.4e-9");
    SetGeoText(r.HFittingE, "5.5e-9");
    SetGeoText(r.HFittingF, "-6.6e-9");
    SetGeoText(r.HFittingX0, "2500000");
    SetGeoText(r.HFittingY0, "500000");
    SetGeoText(r.CTransDx, "10");
    SetGeoText(r.CTransDy, "20");
    SetGeoText(r.CTransDz, "30");
    return r;
}

// --- Block form -------------------------------------------------------------------------------------

TEST(ParaOfGeoBlock, FieldsSitAtTheirFileOffsetsLittleEndianWithZeroPaddingAndTail) {
    ParaOfGeo r = EveryFieldChanged();
    // Four distinct bytes make the byte order visible: offsets 8..11 holding 4, 3, 2, 1 show
    // little-endian.
    r.SourceEllipsoid = 0x01020304;
    const ParaOfGeoBlock block = ToBlock(r);

    // Version takes offsets 0..7, seven characters and then a zero terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()), 8), std::string("002.345\0", 8));
    EXPECT_EQ((std::vector<int>{block[8], block[9], block[10], block[11]}), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(block[144], 2);  // ProjectionType
    EXPECT_EQ(block[148], 1);  // AddBandnumber
    // Building a std::string from a char pointer stops at the first zero, so this also checks that
    // the text is terminated.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()) + 151), "120300000000W");
    EXPECT_EQ(block[439], 0);  // padding before ETransType
    EXPECT_EQ(block[440], 1);  // ETransType
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()) + 738), " 001020300000");
    EXPECT_EQ(block[834], 0);  // padding before HFittingType
    EXPECT_EQ(block[835], 0);
    EXPECT_EQ(block[836], 3);  // HFittingType
    // CTransDz starts at 1160, which makes it the last text in the record.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()) + 1160), "30");
    // Bytes from the record size up to the block size form the tail, which must be all zero.
    for (std::size_t i = kParaOfGeoRecordSize; i < kParaOfGeoBlockSize; ++i) ASSERT_EQ(block[i], 0) << i;
}

TEST(ParaOfGeoBlock, RoundTripReproducesTheBlockByteForByte) {
    for (const ParaOfGeo& r : {DefaultParaOfGeo(), EveryFieldChanged()}) {
        const ParaOfGeoBlock block = ToBlock(r);
        ParaOfGeo back;
        // Writing the read record back must reproduce every byte, padding and tail included.
        ASSERT_TRUE(FromBlock(block, back));
        EXPECT_EQ(ToBlock(back), block);
    }
}

TEST(ParaOfGeoBlock, HostileBytesGiveTerminatedTextsAndZeroOrOneFlags) {
    // A full-size block of 0xFF bytes, with no terminator anywhere and no valid flag value.
    std::vector<std::uint8_t> bytes(kParaOfGeoBlockSize, 0xFF);
    ParaOfGeo r;
    ASSERT_TRUE(FromBlock(bytes, r));

    // Texts are cut so the last byte of each field is a terminator: the 8-byte Version keeps 7
    // characters and each 32-byte field keeps 31.
    EXPECT_EQ(FieldText(r.Version).size(), 7u);
    EXPECT_EQ(FieldText(r.CentralMeridian).size(), 31u);
    EXPECT_EQ(FieldText(r.CTransDz).size(), 31u);
    EXPECT_EQ(r.Version[7], '\0');
    EXPECT_EQ(r.PTransRa[31], '\0');
    // Each non-zero flag byte becomes 1.
    for (std::uint8_t flag :
         {r.AddBandnumber, r.PositiveSouth, r.PositiveWest, r.PTransNorthDR, r.PTransEastDR}) {
        EXPECT_EQ(flag, 1);
    }
    // Ints are not limited: four 0xFF bytes read as -1 in two's complement.
    EXPECT_EQ(r.ProjectionType, -1);
    // Read back, the cleaned record is stable.
    ParaOfGeo again;
    // The cleaned record must give back the same block, so it is stable after one pass.
    ASSERT_TRUE(FromBlock(ToBlock(r), again));
    EXPECT_EQ(ToBlock(again), ToBlock(r));
}

TEST(ParaOfGeoBlock, ShortBlockIsRefusedAndLeavesTheRecord) {
    const ParaOfGeo original = EveryFieldChanged();
    const ParaOfGeoBlock block = ToBlock(DefaultParaOfGeo());
    ParaOfGeo r = original;
    // A block one byte short is refused, and the record must keep every original field rather than
    // take a partial copy.
    EXPECT_FALSE(FromBlock(std::span<const std::uint8_t>(block.data(), kParaOfGeoBlockSize - 1), r));
    EXPECT_EQ(ToBlock(r), ToBlock(original));
}

// --- INI section ------------------------------------------------------------------------------------

using ParaOfGeoIni = TempDir;

// Defaults give exactly one [ParaOfGeo] section with one key per field in record order and "\n"
// line endings. PTransRa is quoted so its leading blank survives.
TEST_F(ParaOfGeoIni, DefaultsAreWrittenKeyByKeyInRecordOrder) {
    const auto path = File("settings.ini");
    ASSERT_TRUE(WriteParaOfGeo(DefaultParaOfGeo(), path));
    const std::string expected =
        "[ParaOfGeo]\nVersion=001.000\nSourceEllipsoid=1\nSourceSemimajor=6378137.0\n"
        "SourceFlattening=298.257223563\nTargetEllipsoid=1\nTargetSemimajor=6378137.0\n"
        "TargetFlattening=298.257223563\nProjectionType=1\nAddBandnumber=0\nPositiveSouth=0\nPositiveWest=0\n"
        "CentralMeridian=117000000000E\nNorthConst=0.0\nEastConst=500000.0\nScaleRadio=1.0\n"
        "ProjectonAltitude=0.0\nDatumLatitude=00000000000N\nNorthParallel=00000000000N\n"
        "SouthParallel=00000000000N\nSkewAzimuth=0\nETransType=0\nETransDx=0.0\nETransDy=0.0\nETransDz=0.0\n"
        "ETransRx=0.0\nETransRy=0.0\nETransRz=0.0\nETransSc=0.0\nPTransType=0\nPTransNorthDR=0\n"
        "PTransEastDR=0\nPTransDx=0.0\nPTransDy=0.0\nPTransRa=' 000000000000'\nPTransSc=1.0\n"
        "PTransONorth=0.0\nHFittingType=0\nHFittingA=0.0\nHFittingB=0.0\nHFittingC=0.0\nHFittingD=0.0\n"
        "HFittingE=0.0\nHFittingF=0.0\nHFittingX0=0.0\nHFittingY0=0.0\nCTransDx=0.0\nCTransDy=0.0\n"
        "CTransDz=0.0\n";
    EXPECT_EQ(ReadText(path), expected);
}

TEST_F(ParaOfGeoIni, WriteThenReadReproducesEveryField) {
    const auto path = File("settings.ini");
    // A foreign section written first must survive the write.
    WriteText(path, "[Other]\nkey=value\n");
    const ParaOfGeo written = EveryFieldChanged();
    ASSERT_TRUE(WriteParaOfGeo(written, path));

    // Reading into the defaults makes any field the reader skipped show up as a difference.
    ParaOfGeo read = DefaultParaOfGeo();
    ASSERT_TRUE(ReadParaOfGeo(read, path).Ok());
    EXPECT_EQ(ToBlock(read), ToBlock(written));
    EXPECT_EQ(FieldText(read.PTransRa), " 001020300000");
    EXPECT_EQ(platform::ReadProfileValue(path, "Other", "key"), "value");

    // Written over, the section keeps one key per field.
    ASSERT_TRUE(WriteParaOfGeo(DefaultParaOfGeo(), path));
    // Reading after the overwrite gives back the defaults, so no key left from the first write
    // wins.
    ASSERT_TRUE(ReadParaOfGeo(read, path).Ok());
    EXPECT_EQ(ToBlock(read), ToBlock(DefaultParaOfGeo()));
}

// One parameterised read: the section lines to write, and the change they should make to
// EveryFieldChanged.
struct ReadCase {
    const char* name;
    const char* lines;                       // lines of section ParaOfGeo
    std::function<void(ParaOfGeo&)> expect;  // the change to the starting record, if any
};

// gtest prints each case by its name instead of dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ParaOfGeoReadRules : public TempDir, public ::testing::WithParamInterface<ReadCase> {};

// Each case writes its lines under [ParaOfGeo], reads into EveryFieldChanged, and compares blocks.
// Fields that expect leaves alone must keep their values.
TEST_P(ParaOfGeoReadRules, ChangesOnlyWhatTheRulesAllow) {
    const ReadCase& c = GetParam();
    const auto path = File("settings.ini");
    WriteText(path, std::string("[ParaOfGeo]\n") + c.lines);
    const ParaOfGeo start = EveryFieldChanged();
    ParaOfGeo expected = start;
    if (c.expect)
        c.expect(expected);

    ParaOfGeo read = start;
    ASSERT_TRUE(ReadParaOfGeo(read, path).Ok());
    EXPECT_EQ(ToBlock(read), ToBlock(expected));
}

// 31 characters that make a false northing within range.
const std::string k31 = "1234567." + std::string(23, '0');

INSTANTIATE_TEST_SUITE_P(
    Cases, ParaOfGeoReadRules,
    ::testing::Values(
        ReadCase{"EmptyValuesKeepEveryKind", "Version=\nSourceEllipsoid=\nAddBandnumber=\nSourceSemimajor=\n",
                 nullptr},
        ReadCase{"FortyCharacterTextIsIgnored", "SourceSemimajor=6666666666666666666666666666666666666666\n",
                 nullptr},
        ReadCase{"ThirtyOneCharactersFit", "NorthConst=1234567.00000000000000000000000\n",
                 [](ParaOfGeo& r) { SetGeoText(r.NorthConst, k31.c_str()); }},
        ReadCase{"ThirtyTwoCharactersDoNot", "NorthConst=77777777777777777777777777777777\n", nullptr},
        ReadCase{"VersionTakesSevenCharacters", "Version=003.100\n",
                 [](ParaOfGeo& r) { SetGeoText(r.Version, "003.100"); }},
        ReadCase{"VersionRefusesEight", "Version=0003.100\n", nullptr},
        ReadCase{"IntTakesTheLeadingNumber", "ProjectionType=0abc\nETransType=-3\n",
                 [](ParaOfGeo& r) {
                     r.ProjectionType = 0;
                     r.ETransType = -3;
                 }},
        ReadCase{"IntWithoutNumberIsZero", "HFittingType=none\n", [](ParaOfGeo& r) { r.HFittingType = 0; }},
        ReadCase{"FlagIsOneForAnyNonZero", "AddBandnumber=0\nPositiveSouth=2\nPTransEastDR=-1\n",
                 [](ParaOfGeo& r) {
                     r.AddBandnumber = 0;
                     r.PositiveSouth = 1;
                     r.PTransEastDR = 1;
                 }},
        ReadCase{"QuotedRotationKeepsItsLeadingBlank", "PTransRa=' 000001000000'\n",
                 [](ParaOfGeo& r) { SetGeoText(r.PTransRa, " 000001000000"); }},
        ReadCase{"KeysOfOtherSectionsAreNotRead", "[Other]\nScaleRadio=2.0\n", nullptr}),
    [](const ::testing::TestParamInfo<ReadCase>& param) { return std::string(param.param.name); });

TEST_F(ParaOfGeoIni, MissingFileIsReportedAndLeavesTheRecord) {
    // The recorder catches messages shown directly, which must stay at zero here.
    testsupport::ScopedMessageRecorder recorder;
    const auto path = File("absent.ini");
    const ParaOfGeo original = EveryFieldChanged();
    ParaOfGeo r = original;
    const platform::FileStatus absent = ReadParaOfGeo(r, path);
    // File("") is the temporary folder itself, a path that exists but is not a file.
    const platform::FileStatus folder = ReadParaOfGeo(r, File(""));  // the folder itself is no settings file

    // Neither failed read may change any field.
    EXPECT_EQ(ToBlock(r), ToBlock(original));
    EXPECT_FALSE(absent.Ok());
    ASSERT_EQ(absent.Messages().size(), 1u);
    // The error names the path given and goes in an error box.
    EXPECT_EQ(absent.Messages()[0].text.english,
              path.string() + " file path error, can not read the ellipsoid parameter information!");
    EXPECT_EQ(absent.Messages()[0].text.chinese, path.string() + "文件路径错误，无法读取椭球参数信息！");
    EXPECT_EQ(absent.Messages()[0].box, platform::kBoxError);
    EXPECT_FALSE(folder.Ok());
    ASSERT_EQ(folder.Messages().size(), 1u);
    EXPECT_EQ(folder.Messages()[0].text.chinese, File("").string() + "文件路径错误，无法读取椭球参数信息！");
    EXPECT_EQ(recorder->Size(), 0u);  // the caller shows it, not the reader
}

// --- Ranges -----------------------------------------------------------------------------------------

TEST_F(ParaOfGeoIni, HostileNumbersTakeTheDefaultAndAreNamed) {
    // key, hostile value, default text that replaces it
    const struct {
        const char* key;
        const char* value;
        const char* used;
    } cases[] = {
        {"EastConst", "1e308", "500000.0"},
        {"EastConst", "10000000.5", "500000.0"},
        {"NorthConst", "nan", "0.0"},
        {"NorthConst", "-1e999", "0.0"},
        {"ScaleRadio", "inf", "1.0"},
        {"ScaleRadio", "0", "1.0"},
        {"ScaleRadio", "2.01", "1.0"},
        {"PTransSc", "0.49", "1.0"},
        {"SourceSemimajor", "-6378137", "6378137.0"},
        {"TargetFlattening", "0", "298.257223563"},
        {"PTransDx", "1e20", "0.0"},
        {"HFittingA", "abc", "0.0"},
        {"CTransDz", "1e999", "0.0"},
    };
    // Each case pairs one hostile value with a good ETransDx. The read still succeeds and returns
    // one warning naming the file, key, value found and default used.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        const auto path = File("settings.ini");
        WriteText(path, std::string("[ParaOfGeo]\n") + c.key + "=" + c.value + "\nETransDx=12.5\n");
        ParaOfGeo read = EveryFieldChanged();
        const platform::FileStatus status = ReadParaOfGeo(read, path);
        EXPECT_TRUE(status.Ok());
        ASSERT_EQ(status.Messages().size(), 1u);
        EXPECT_EQ(status.Messages()[0].box, platform::kBoxWarning);
        EXPECT_EQ(status.Messages()[0].text.english, "\"" + path.string() + "\": " + c.key + "=\"" + c.value +
                                                         "\" is not a number or out of range; " + c.used +
                                                         " is used instead.");
        EXPECT_NE(status.Messages()[0].text.chinese.find(c.key), std::string::npos);
        // The replaced field holds the default; the good key beside it is taken.
        ParaOfGeo expected = EveryFieldChanged();
        // ProfileText gives the section from memory, so the expected record passes through the
        // same reader with the default typed in place of the hostile value.
        ReadParaOfGeo(expected, platform::ProfileText(std::string("[ParaOfGeo]\n") + c.key + "=" + c.used +
                                                      "\nETransDx=12.5\n"));
        EXPECT_EQ(ToBlock(read), ToBlock(expected));
    }
}

// Values at the range edges, such as -10000000 easting and 0.5 scale, are taken, so no field is
// listed and the record stays as it was.
TEST(ParaOfGeoRanges, EdgesOfTheRangesAreTaken) {
    ParaOfGeo r = DefaultParaOfGeo();
    SetGeoText(r.EastConst, "-10000000");
    SetGeoText(r.NorthConst, "10000000.0");
    SetGeoText(r.ScaleRadio, "0.5");
    SetGeoText(r.PTransSc, "2");
    SetGeoText(r.TargetFlattening, "0.001");
    const ParaOfGeo before = r;
    EXPECT_TRUE(CheckParaOfGeoRanges(r).empty());
    EXPECT_EQ(ToBlock(r), ToBlock(before));

    // A block from a file: an empty text is no number either, and every replaced field is listed.
    SetGeoText(r.EastConst, "1e43");
    // An empty text, possible in a block from a file, counts as no number.
    r.ScaleRadio[0] = '\0';
    // Each replaced field is listed with its key, the text found and the default used, and the
    // record is fixed in place; here the list is EastConst then ScaleRadio.
    const std::vector<ReplacedGeoField> replaced = CheckParaOfGeoRanges(r);
    ASSERT_EQ(replaced.size(), 2u);
    EXPECT_EQ(replaced[0].key, "EastConst");
    EXPECT_EQ(replaced[0].found, "1e43");
    EXPECT_EQ(replaced[0].used, "500000.0");
    EXPECT_EQ(replaced[1].key, "ScaleRadio");
    EXPECT_EQ(replaced[1].found, "");
    EXPECT_STREQ(r.EastConst, "500000.0");
    EXPECT_STREQ(r.ScaleRadio, "1.0");
}

// --- Ellipsoid table --------------------------------------------------------------------------------

TEST(EllipsoidTable, EntriesAndOutOfRangeIndices) {
    // The six entries have indices 0..5, index 0 is "User Defined", and FindEllipsoid gives null
    // outside that range.
    ASSERT_EQ(EllipsoidTable().size(), 6u);
    const EllipsoidEntry* beijing = FindEllipsoid(2);
    ASSERT_NE(beijing, nullptr);
    EXPECT_STREQ(beijing->name, "Beijing54");
    EXPECT_STREQ(beijing->semimajor, "6378245.0");
    EXPECT_STREQ(beijing->inverseFlattening, "298.3");
    EXPECT_STREQ(FindEllipsoid(5)->semimajor, "6378206.400");
    EXPECT_STREQ(FindEllipsoid(0)->name, "User Defined");
    EXPECT_EQ(FindEllipsoid(-1), nullptr);
    EXPECT_EQ(FindEllipsoid(6), nullptr);
}

}  // namespace
}  // namespace geodesy
