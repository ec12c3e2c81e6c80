// rawdump on small files made here from the packet layout.

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "RawDumpSupport.h"
#include "geodesy/ParaOfGeo.h"
#include "marivane/acquisition/RawFile.h"
#include "tests/acquisition/decode/TestPackets.h"

namespace {

using dumptest::Lines;
using testpackets::Bytes;
using testpackets::Stamp;

constexpr double kT0 = testpackets::kMarch1st2024 + 12 * 3600;  // 2024-03-01 12:00:00

// Builds a clock stamp at 12 o'clock plus the given seconds: the whole seconds go into second and
// the rounded rest into microseconds, so 1.5 gives second 1 and 500000 µs, and 0.75 gives second 0
// and 750000 µs.
Stamp At(double secondsAfterNoon) {
    Stamp s;
    s.hour = 12;
    s.second = static_cast<std::uint8_t>(secondsAfterNoon);
    s.microseconds = static_cast<std::uint32_t>(std::lround((secondsAfterNoon - s.second) * 1e6));
    return s;
}

// Three beams at -30, 0 and +30 degrees, each 0.05 s one way.
Bytes Ping(std::uint32_t type, double at, std::uint32_t number, std::uint32_t flags = 0) {
    testpackets::FullPing p;
    p.type = type;
    p.stamp = At(at);
    p.pingNumber = number;
    p.pingFlags = 0;
    p.samples = {1000, 1000, 1000};
    p.counts = {-3000, 0, 3000};
    Bytes b = testpackets::Build(p);
    // The flags are written into bytes 12 to 15 of the finished packet, the header's flags word
    // that the sonarsim tests also read at offset 12. This happens after Build, so a flagged ping
    // differs from a plain one only there.
    std::memcpy(b.data() + 12, &flags, 4);
    return b;
}

// Position, heading north, level: the sensors at one moment.
Bytes Sensors(double at) {
    testpackets::Gnss g;
    g.stamp = At(at);
    // The three sensor packets share one stamp, so each call yields a GNSS, a heading and an
    // attitude record at the same time.
    return testpackets::Concat({testpackets::Build(g), testpackets::Heading(At(at), 0.0f),
                                testpackets::Attitude(At(at), 0.0f, 0.0f, 0.0f)});
}

// Dual-head device block whose offsets are what the "header" soundings case expects: x of 1 and
// -1, z of 2 and 3.
marivane::RawFileDevice HeaderDevice() {
    marivane::RawFileDevice d;
    d.dualHead = 1;
    d.transducer = {1.0, 0.0, 2.0, 0, 0, 0, 0};    // 1 m to starboard, 2 m down
    d.transducer2 = {-1.0, 0.0, 3.0, 0, 0, 0, 0};  // 1 m to port, 3 m down
    return d;
}

// Every file in these tests starts with this preamble of device and default geodetic blocks; the
// refusal test patches its format text at byte 28.
Bytes Preamble() {
    return marivane::MakeRawFilePreamble(HeaderDevice(), geodesy::DefaultParaOfGeo());
}

// A file with one of each thing the summary counts. Padding packets first, so that the reads of
// 64 KiB cut packets in two.
Bytes SurveyBytes() {
    Bytes file = Preamble();
    const auto add = [&](const Bytes& b) { file.insert(file.end(), b.begin(), b.end()); };
    // These 100 packets are what the summary reports as "type 3001: 100 packets".
    for (int i = 0; i < 100; ++i) add(testpackets::Plain(3001, 1000));
    add(Bytes(37, 0x11));  // garbage: skipped while searching for a header
    add(testpackets::TimeSignal(At(0)));
    add(Sensors(0));
    // Type 3000 is head 0 and 3300 is head 1, as the record lines show; both carry ping number 77
    // at 0.5 s and give the six positioned soundings.
    add(Ping(3000, 0.5, 77));
    add(Ping(3300, 0.5, 77));
    add(Ping(3000, 0.5, 77));              // retransmission: rejected
    add(Ping(3000, 0.75, 78, 1));          // flag bit 0: recorded, not decoded
    add(testpackets::Plain(4242));         // unknown type: taken, no record
    add(testpackets::Plain(5000, 12, 2));  // flag bit 1: discarded
    add(Sensors(1));
    add(Ping(3000, 1.5, 79));                 // makes the processing position the pings at 0.5 s
    Bytes broken = testpackets::Plain(5004);  // bad tail, last: drops only itself
    // Zeroing the last byte spoils the tail, so the framer counts this packet as broken.
    broken.back() = 0;
    add(broken);
    return file;
}

// Matches a whole line, either after a newline or at the very start, and requires a newline after
// it, so "type 300" does not match inside "type 3000: 4 packets".
bool Has(const std::string& text, const std::string& line) {
    return text.find("\n" + line + "\n") != std::string::npos || text.rfind(line + "\n", 0) == 0;
}

class RawDumpTool : public dumptest::DumpTest {};

// Type 3000 counts 4 packets: pings 77, the repeated 77, 78 and 79. Head 0 accepts 2 of them,
// because the repeat is rejected and the flagged 78 is not decoded. That gives 10 decoded records:
// the time signal, 2×3 sensor records and 3 pings.
TEST_F(RawDumpTool, SummaryCountsWhatTheFramerTook) {
    const Bytes bytes = SurveyBytes();
    const auto file = WriteFile("survey.mbm", bytes);
    const auto r = Dump({file.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string& s = r.out;
    const std::vector<std::string> expected = {
        "bytes " + std::to_string(bytes.size()),
        "header format 1.2.0 model TR240 dual-head 1",
        "type 3000: 4 packets",
        "type 3001: 100 packets",
        "type 3300: 1 packets",
        "type 4242: 1 packets",
        "type 5000: 1 packets",
        "type 5001: 2 packets",
        "type 5004: 2 packets",
        "type 5005: 2 packets",
        "flag bit 0 (recorded, not decoded): 1 packets",
        "flag bit 1 (discarded): 1 packets",
        // The broken packet ends the file: the search behind its first byte keeps its last 23 bytes
        // as the possible start of a header, which the end of the file leaves incomplete.
        "broken packets: 1 (13 bytes dropped)",
        "bytes skipped while searching for a header: 37",
        "bytes left incomplete at the end: 23",
        "packets rejected by the decoders: 1",
        "records decoded: 10",
        "first record: 2024-03-01 12:00:00.000000 (epoch 1709294400.000000)",
        "last record: 2024-03-01 12:00:01.500000 (epoch 1709294401.500000)",
        "pings accepted: head 0 2, head 1 1",
        "pings positioned: 2 (6 valid soundings)",
    };
    // Only presence is checked here; the order of the lines is checked only for the type counts
    // below.
    for (const std::string& line : expected) EXPECT_TRUE(Has(s, line)) << line << "\nin:\n" << s;
    // Types in ascending order, each once.
    EXPECT_LT(s.find("type 3000:"), s.find("type 3001:"));
    EXPECT_LT(s.find("type 3300:"), s.find("type 4242:"));
}

TEST_F(RawDumpTool, RecordsOneLinePerDecodedRecordInFileOrder) {
    const auto file = WriteFile("survey.mbm", SurveyBytes());
    const auto r = Dump({"--records", file.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = Lines(r.out);
    std::vector<std::string> kinds;
    // The record kind is the first word of each line, up to the first space.
    for (const auto& l : lines) kinds.push_back(l.substr(0, l.find(' ')));
    EXPECT_EQ(kinds, (std::vector<std::string>{"time", "gnss", "heading", "attitude", "ping", "ping", "gnss",
                                               "heading", "attitude", "ping"}));
    // Ten lines, one per record in the summary's "records decoded: 10".
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "time 1709294400.000000");
    EXPECT_EQ(
        lines[1].rfind("gnss 1709294400.000000 lat 22.500000000 lon 114.250000000 height 7.500 east ", 0), 0u)
        << lines[1];
    EXPECT_NE(lines[1].find(" quality 4 sats 12 hdop 0.80"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "heading 1709294400.000000 heading 0.000");
    EXPECT_EQ(lines[3], "attitude 1709294400.000000 roll 0.000 pitch 0.000 heave 0.000");
    EXPECT_EQ(lines[4],
              "ping 1709294400.500000 head 0 number 77 beams 3 ssv 1510.50 rate 4.000 stab 0 tilt 0 "
              "opening 128.00 model TR240");
    // Only the first 44 characters are compared, enough for the time, head, number and the start
    // of "beams".
    EXPECT_EQ(lines[5].substr(0, 44), "ping 1709294400.500000 head 1 number 77 beam");
    EXPECT_EQ(lines[9].substr(0, 44), "ping 1709294401.500000 head 0 number 79 beam");
}

// One line of the --soundings output, in column order: time, ping, head, beam, easting, northing,
// depth.
struct Sounding {
    double time;
    unsigned ping, head, beam;
    double easting, northing, depth;
};

// Lines that do not yield all seven fields are dropped, so any heading or other text in the output
// falls out.
std::vector<Sounding> ParseSoundings(const std::string& text) {
    std::vector<Sounding> out;
    for (const auto& line : Lines(text)) {
        Sounding s{};
        if (std::sscanf(line.c_str(), "%lf %u %u %u %lf %lf %lf", &s.time, &s.ping, &s.head, &s.beam,
                        &s.easting, &s.northing, &s.depth) == 7)
            out.push_back(s);
    }
    return out;
}

// Easting and northing of the fixes, from the records.
std::pair<double, double> FixPosition(const std::string& records) {
    // Takes the first GNSS line that has east and north; with none it returns NaN, which the
    // isfinite check then rejects.
    for (const auto& line : Lines(records)) {
        double e = 0, n = 0;
        const auto at = line.find(" east ");
        if (line.rfind("gnss ", 0) == 0 && at != std::string::npos &&
            std::sscanf(line.c_str() + at, " east %lf north %lf", &e, &n) == 2)
            return {e, n};
    }
    return {NAN, NAN};
}

TEST_F(RawDumpTool, SoundingsUseTheHeaderOrTheSettings) {
    const auto file = WriteFile("survey.mbm", SurveyBytes());
    const auto records = Dump({"--records", file.string()});
    ASSERT_EQ(records.status, 0);
    const auto [east, north] = FixPosition(records.out);
    ASSERT_TRUE(std::isfinite(east));

    // Offsets 5 m and 6 m down, 2 m to starboard and port; the second transducer is handed over even
    // though the settings say one head. The average velocity replaces the pings' surface velocity.
    const auto settings = WriteText("Project.ini",
                                    "[DeviceModel]\nModelNo=0\nDualHead=0\n"
                                    "[DeviceLocation]\ndRMBOffSetX=2\ndRMBOffSetZ=5\n"
                                    "dRMBOffSetX2=-2\ndRMBOffSetZ2=6\n"
                                    "[ShengPou]\nSoundVelocitySource=1\ndAverAcousticVel=1480\n");
    // Two profile points at 1450 m/s, so the velocity is 1450 at every depth the rays reach.
    const auto svp = WriteText("water.vel", "FTP NEW 2\n0 1450\n200 1450\n");

    struct Case {
        const char* name;
        std::vector<std::string> options;
        double velocity;    // m/s along the rays
        double x[2], z[2];  // transducer offsets of each head
    };
    // The header case uses each ping's surface velocity of 1510.5 (the ssv in the ping record).
    // Settings with source 1 use the average 1480. A profile overrides both, while the offsets
    // still come from the header or the settings.
    const Case cases[] = {
        {"header, surface velocity of each ping", {}, 1510.5, {1, -1}, {2, 3}},
        {"settings", {"--settings", settings.string()}, 1480.0, {2, -2}, {5, 6}},
        {"header and a profile", {"--svp", svp.string()}, 1450.0, {1, -1}, {2, 3}},
        {"settings and a profile",
         {"--settings", settings.string(), "--svp", svp.string()},
         1450.0,
         {2, -2},
         {5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.options;
        args.insert(args.begin(), "--soundings");
        args.push_back(file.string());
        const auto r = Dump(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto soundings = ParseSoundings(r.out);
        ASSERT_EQ(soundings.size(), 6u) << r.out;
        for (std::size_t i = 0; i < soundings.size(); ++i) {
            const Sounding& s = soundings[i];
            // Soundings come head by head, three beams each: entries 0 to 2 are head 0 and 3 to 5
            // are head 1.
            const unsigned head = i < 3 ? 0 : 1;
            // Beam 0, 1, 2 map to -30°, 0° and +30°.
            const double angle = (static_cast<double>(s.beam) - 1.0) * 30.0 * M_PI / 180.0;
            // One-way travel of 0.05 s. In the header case the path is 1510.5×0.05 = 75.525 m, so
            // head 0 beam 1 lies 2 + 75.525 = 77.525 m deep, and beam 0 lies 1 − 37.7625 m east of
            // the fix.
            const double path = c.velocity * 0.05;
            EXPECT_EQ(s.time, 1709294400.5);
            EXPECT_EQ(s.ping, 77u);
            EXPECT_EQ(s.head, head);
            EXPECT_EQ(s.beam, i % 3);
            EXPECT_NEAR(s.depth, c.z[head] + path * std::cos(angle), 0.0015) << "beam " << s.beam;
            // With heading north and the vessel level, starboard offsets and the beams' sideways
            // reach add straight to easting, and northing stays at the fix.
            EXPECT_NEAR(s.easting, east + c.x[head] + path * std::sin(angle), 0.0015) << "beam " << s.beam;
            EXPECT_NEAR(s.northing, north, 0.0015);
        }
    }
}

TEST_F(RawDumpTool, TruncatedLastPacketIsLeftOver) {
    Bytes bytes = Preamble();
    const Bytes ping = Ping(3000, 0.5, 1);
    // Only the first 100 bytes of a ping follow the preamble, so all of them are reported as
    // incomplete and nothing is decoded.
    bytes.insert(bytes.end(), ping.begin(), ping.begin() + 100);
    const auto r = Dump({WriteFile("cut.mbm", bytes).string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "bytes left incomplete at the end: 100")) << r.out;
    EXPECT_TRUE(Has(r.out, "first record: none")) << r.out;
    EXPECT_TRUE(Has(r.out, "pings positioned: 0 (0 valid soundings)")) << r.out;
}

TEST_F(RawDumpTool, RefusesFilesThatAreNoBinaryRawFile) {
    const Bytes preamble = Preamble();
    Bytes textFormat = preamble;
    // Overwrites the format text that the summary prints as "1.2.0", so the file claims the text
    // format.
    std::memcpy(textFormat.data() + 28, "1.1.0", 5);
    const struct {
        const char* name;
        Bytes bytes;
        const char* says;
    } cases[] = {
        {"empty", {}, "too short"},
        {"cut preamble", Bytes(preamble.begin(), preamble.begin() + 1000), "too short"},
        {"text format", textFormat, "not a binary 1.2.0 raw data file"},
        {"packets without a header", testpackets::Plain(5000, 2000), "not a raw data file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = WriteFile("bad.mbm", c.bytes);
        // Both output modes refuse the same files with status 1. They write nothing to standard
        // output, and the message starts with the file's path.
        for (const char* mode : {"--records", "--soundings"}) {
            const auto r = Dump({mode, file.string()});
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find(file.string() + ": "), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        }
    }
    // A path that was never written gives status 1 and "cannot open".
    const auto missing = Dump({Path("absent.mbm").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos) << missing.err;
}

TEST_F(RawDumpTool, UnreadableSettingsOrProfileFail) {
    const auto file = WriteFile("survey.mbm", SurveyBytes());
    const auto absentSvp = Path("absent.vel").string();
    const auto noSvp = Dump({"--svp", absentSvp, file.string()});
    EXPECT_EQ(noSvp.status, 1);
    // The message of the survey program's own code, in English.
    EXPECT_NE(noSvp.err.find(absentSvp + ": File open failed!"), std::string::npos) << noSvp.err;

    const auto noSettings = Dump({"--settings", Path("absent.ini").string(), file.string()});
    EXPECT_EQ(noSettings.status, 1);
    EXPECT_NE(noSettings.err.find("absent.ini"), std::string::npos) << noSettings.err;

    // Source 0 takes the profile named in the settings; the named file does not exist, so
    // --soundings fails before printing anything.
    const auto named =
        WriteText("Named.ini", "[ShengPou]\nSoundVelocitySource=0\nsAcousticVelFile=gone.vel\n");
    const auto noProfile = Dump({"--soundings", "--settings", named.string(), file.string()});
    EXPECT_EQ(noProfile.status, 1);
    EXPECT_EQ(noProfile.out, "");
    EXPECT_NE(noProfile.err.find("gone.vel"), std::string::npos) << noProfile.err;
}

TEST_F(RawDumpTool, ProfileNamedInTheSettingsComesFromTheirFolder) {
    const auto file = WriteFile("survey.mbm", SurveyBytes());
    // The profile is written next to the settings and named there without a folder, so it must be
    // found relative to the settings file.
    WriteText("deep.vel", "FTP NEW 2\n0 1400\n300 1400\n");
    const auto settings =
        WriteText("Named.ini", "[ShengPou]\nSoundVelocitySource=0\nsAcousticVelFile=deep.vel\n");
    const auto r = Dump({"--soundings", "--settings", settings.string(), file.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto soundings = ParseSoundings(r.out);
    ASSERT_EQ(soundings.size(), 6u);
    // soundings[1] is head 0 beam 1, straight down. With no offsets in these settings its depth is
    // 0.05×1400 = 70 m.
    EXPECT_NEAR(soundings[1].depth, 0.05 * 1400.0, 0.0015) << "no offsets in these settings";
}

TEST_F(RawDumpTool, UsageErrors) {
    const auto file = WriteFile("survey.mbm", Preamble()).string();
    // An empty argument list, two modes, an unknown option, two files, and options lacking their
    // value all count as usage errors.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--records", "--soundings", file},
        {"--frobnicate", file},
        {file, file},
        {file, "--settings"},
        {"--svp"},
    };
    for (const auto& args : cases) {
        const auto r = Dump(args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find("usage: rawdump"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // --help alone succeeds and prints the usage on standard output instead of standard error.
    const auto help = Dump({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: rawdump"), std::string::npos);
}

}  // namespace
