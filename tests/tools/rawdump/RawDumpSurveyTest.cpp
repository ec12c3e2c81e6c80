// rawdump on surveys written by the simulator: the soundings it prints lie on the simulator's sea
// floor, and its counts of a damaged file agree with what the simulator says it put in.

#ifdef SONARSIM_PATH

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "RawDumpSupport.h"
#include "geodesy/ParaOfGeo.h"
#include "marivane/acquisition/RawFile.h"
#include "marivane/shell/DeviceSettings.h"
#include "platform/Profile.h"

namespace {

using dumptest::Lines;
using dumptest::Slurp;

// A velocity profile, a header line then depth and velocity pairs from 0 to 80; the same text goes
// to the simulator and to rawdump so both use one profile.
constexpr const char* kLayers = "FTP NEW 2\n0 1520\n5 1518\n12 1505\n20 1495\n30 1490\n45 1487\n80 1485\n";

// Absolute depth errors in metres; `median` and `max` stay NaN when no sounding could be compared.
struct Errors {
    std::size_t soundings = 0;
    std::size_t perHead[2] = {0, 0};
    double median = NAN;
    double max = NAN;
};

class RawDumpSurvey : public dumptest::DumpTest {
  protected:
    // Writes a survey with the simulator; extra options after the defaults.
    dumptest::fs::path Simulate(const std::string& name, std::vector<std::string> options) {
        const auto file = Path(name);
        // The write command, file and 60 s duration go first, so the caller's options follow them.
        options.insert(options.begin(), {"write", file.string(), "--duration", "60"});
        const auto r = Execute(SONARSIM_PATH, options);
        EXPECT_EQ(r.status, 0) << r.err;
        return file;
    }

    // rawdump --soundings with `options`, each depth compared with the simulator's floor at its place.
    Errors SoundingErrors(const dumptest::fs::path& file, std::vector<std::string> options) {
        options.insert(options.begin(), "--soundings");
        options.push_back(file.string());
        const auto dump = Dump(options);
        EXPECT_EQ(dump.status, 0) << dump.err;
        EXPECT_EQ(dump.err, "");
        std::string points;
        std::vector<double> depths;
        Errors e;
        for (const auto& line : Lines(dump.out)) {
            double t, east, north, depth;
            unsigned ping, head, beam;
            // A line must give all seven fields and a head of 0 or 1; anything else fails and is
            // skipped, which keeps `perHead[head]` in range.
            if (std::sscanf(line.c_str(), "%lf %u %u %u %lf %lf %lf", &t, &ping, &head, &beam, &east, &north,
                            &depth) != 7 ||
                head > 1) {
                ADD_FAILURE() << "not a sounding: " << line;
                continue;
            }
            ++e.perHead[head];
            depths.push_back(depth);
            // Keeps what follows the fourth space, the east, north and depth fields: "1.25 10 0 3
            // 500.0 600.0 20.1" becomes "500.0 600.0 20.1".
            points +=
                line.substr(line.find(' ', line.find(' ', line.find(' ', line.find(' ') + 1) + 1) + 1) + 1);
            points += '\n';
        }
        const auto pointFile = WriteText("points.txt", points);
        // The simulator's truth command reads these points from standard input and prints one
        // floor depth per point, matched to the soundings by position.
        const auto truth = Execute(SONARSIM_PATH, {"truth"}, pointFile);
        EXPECT_EQ(truth.status, 0) << truth.err;
        const auto truthLines = Lines(truth.out);
        EXPECT_EQ(truthLines.size(), depths.size());
        std::vector<double> errors;
        // Only the common length is compared, so a count mismatch shows in the check above and the
        // rest still yields errors.
        for (std::size_t i = 0; i < depths.size() && i < truthLines.size(); ++i)
            errors.push_back(std::fabs(depths[i] - std::stod(truthLines[i])));
        e.soundings = errors.size();
        if (!errors.empty()) {
            std::sort(errors.begin(), errors.end());
            // The element at size/2, the upper middle one when the count is even.
            e.median = errors[errors.size() / 2];
            e.max = errors.back();
        }
        std::printf("[ errors   ] %zu soundings: median %.4f m, max %.4f m\n", e.soundings, e.median, e.max);
        return e;
    }
};

TEST_F(RawDumpSurvey, OneVelocityWithMotionLiesOnTheFloor) {
    const auto file = Simulate("one.mbm", {});
    const Errors e = SoundingErrors(file, {});
    // 60 s at 4 pings a second with 512 beams; the first pings wait for motion data.
    EXPECT_GT(e.soundings, 230u * 512u);
    EXPECT_LT(e.median, 0.01);
}

TEST_F(RawDumpSurvey, LayeredProfileWithMotionLiesOnTheFloor) {
    const auto svp = WriteText("layers.vel", kLayers);
    const auto file = Simulate("layers.mbm", {"--svp", svp.string()});
    const Errors e = SoundingErrors(file, {"--svp", svp.string()});
    EXPECT_GT(e.soundings, 230u * 512u);
    EXPECT_LT(e.median, 0.05);
}

TEST_F(RawDumpSurvey, SecondHeadUsesItsOwnTransducer) {
    // The second head gets its own six-number transducer; both heads must give full counts and no
    // sounding may be off by 5 cm or more.
    const auto file = Simulate("dual.mbm", {"--dual-head", "--transducer2", "-0.8,1.0,2.6,-0.5,0.3,-0.2"});
    const Errors e = SoundingErrors(file, {});
    EXPECT_GT(e.perHead[0], 230u * 512u);
    EXPECT_GT(e.perHead[1], 230u * 512u);
    EXPECT_LT(e.median, 0.01);
    EXPECT_LT(e.max, 0.05);
}

// The header's installation and coordinate system written as project settings, with the profile named
// in them: the same soundings through the settings path.
TEST_F(RawDumpSurvey, ProjectSettingsGiveTheSameSoundings) {
    const auto svp = WriteText("layers.vel", kLayers);
    const auto file = Simulate("layers.mbm", {"--svp", svp.string()});
    // The preamble is the first kRawFilePreambleSize bytes of the survey; its coordinate system
    // and device become the settings.
    const std::string head = Slurp(file).substr(0, marivane::kRawFilePreambleSize);
    const auto preamble = marivane::ParseRawFilePreamble(
        std::span(reinterpret_cast<const std::uint8_t*>(head.data()), head.size()));
    ASSERT_TRUE(preamble.Ok()) << preamble.message;
    const auto settings = Path("Project.ini");
    const auto device = marivane::FromRawFileDevice(preamble.preamble.device);
    ASSERT_TRUE(geodesy::WriteParaOfGeo(preamble.preamble.geo, settings));
    ASSERT_TRUE(marivane::WriteDeviceModel(device, settings));
    ASSERT_TRUE(marivane::WriteDeviceLocation(device, settings));
    ASSERT_TRUE(platform::WriteProfileString(settings, "ShengPou", "SoundVelocitySource", "0"));
    // Only the file name is written; the profile sits in the same folder as Project.ini.
    ASSERT_TRUE(platform::WriteProfileString(settings, "ShengPou", "sAcousticVelFile", "layers.vel"));

    const Errors e = SoundingErrors(file, {"--settings", settings.string()});
    EXPECT_GT(e.soundings, 230u * 512u);
    EXPECT_LT(e.median, 0.05);
}

// "offset length type fate" lines of the simulator's manifest, counted by type and fate.
struct Manifest {
    // Manifest lines counted per (type, fate); lengths are kept only for garbage.
    std::map<std::pair<std::uint32_t, std::string>, std::uint64_t> all;
    std::uint64_t garbageBytes = 0;

    std::uint64_t Count(std::uint32_t type, const std::string& fate) const {
        const auto it = all.find({type, fate});
        return it == all.end() ? 0 : it->second;
    }
    std::uint64_t CountFate(const std::string& fate) const {
        std::uint64_t n = 0;
        for (const auto& [key, count] : all) n += key.second == fate ? count : 0;
        return n;
    }
};

Manifest ReadManifest(const std::string& text) {
    Manifest m;
    for (const auto& line : Lines(text)) {
        if (line.empty() || line[0] == '#')
            continue;
        unsigned long long offset = 0, length = 0;
        unsigned type = 0;
        char fate[32] = {};
        // %31s stops at 31 characters, leaving room in `fate` for its terminator; empty and '#'
        // lines are passed over above.
        if (std::sscanf(line.c_str(), "%llu %llu %u %31s", &offset, &length, &type, fate) != 4) {
            ADD_FAILURE() << "manifest line: " << line;
            continue;
        }
        ++m.all[{type, fate}];
        if (std::string(fate) == "garbage")
            m.garbageBytes += length;
    }
    return m;
}

// The first line starting with `prefix` gives the number after it; stoull stops at the first
// non-digit, so text after the number is ignored, and no such line is a failure returning 0.
std::uint64_t SummaryNumber(const std::string& summary, const std::string& prefix) {
    for (const auto& line : Lines(summary)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stoull(line.substr(prefix.size()));
    }
    ADD_FAILURE() << "no line \"" << prefix << "\" in\n" << summary;
    return 0;
}

TEST_F(RawDumpSurvey, FaultCountsMatchTheManifest) {
    const auto manifestFile = Path("faults.txt");
    // A fixed seed keeps the faults the same each run; every fate must occur at least once so the
    // equal counts below test something.
    const auto file =
        Simulate("faults.mbm", {"--faults", "--fault-rate", "0.002", "--seed", "3", "--ping-rate", "10",
                                "--beams", "128", "--manifest", manifestFile.string()});
    const Manifest m = ReadManifest(Slurp(manifestFile));
    for (const char* fate : {"garbage", "duplicate", "bad-tail", "flag0", "flag1"})
        ASSERT_GT(m.CountFate(fate), 0u) << fate;

    const auto r = Dump({file.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string& s = r.out;
    SCOPED_TRACE(s);
    // A bad tail costs its own packet only, so every count is exact. A type's packets taken by the
    // framer: good ones, duplicates and record-only ones.
    for (const std::uint32_t type : {3000u, 5000u, 5001u, 5004u, 5005u}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(SummaryNumber(s, "type " + std::to_string(type) + ": "),
                  m.Count(type, "good") + m.Count(type, "duplicate") + m.Count(type, "flag0"));
    }
    EXPECT_EQ(SummaryNumber(s, "flag bit 0 (recorded, not decoded): "), m.CountFate("flag0"));
    EXPECT_EQ(SummaryNumber(s, "flag bit 1 (discarded): "), m.CountFate("flag1"));
    EXPECT_EQ(SummaryNumber(s, "broken packets: "), m.CountFate("bad-tail"));
    EXPECT_EQ(SummaryNumber(s, "bytes skipped while searching for a header: "), m.garbageBytes);
    // At least the duplicates: other packets may be rejected too.
    EXPECT_GE(SummaryNumber(s, "packets rejected by the decoders: "), m.CountFate("duplicate"));
    EXPECT_EQ(SummaryNumber(s, "bytes left incomplete at the end: "), 0u);
    // Only good ping packets of type 3000 count as pings taken for head 0.
    EXPECT_EQ(SummaryNumber(s, "pings accepted: head 0 "), m.Count(3000, "good"));
}

}  // namespace

#endif  // SONARSIM_PATH
