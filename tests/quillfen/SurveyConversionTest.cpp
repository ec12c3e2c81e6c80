// Simulated surveys converted to HSX and to both XTF flavours, every record checked against the
// survey's packets read here on their own: times (8 hours on), grid positions through the project's
// coordinate system, course and speed, ranges, refraction-corrected angles, interpolated heading and
// attitude, and the files that continue after midnight.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "ConverterTestSupport.h"
#include "geodesy/CoordinateCal.h"
#include "quillfen/HsxWriter.h"
#include "quillfen/RawReader.h"
#include "quillfen/XtfWriter.h"
#include "tests/support/CoordinateSettings.h"
#include "tools/sonarsim/SonarSimApp.h"

namespace {

using namespace qftest;

constexpr double kPi = std::numbers::pi;

// A project coordinate system that is not the default one.
using testsupport::ProjectCoordinateSystem;

// Everything one simulated survey needs: its temporary directory, the raw file and its bytes, the
// packets walked from them, and a coordinate calculator. Samples built by Merge point into the
// packets' byte buffers. The Survey is therefore handed out through unique_ptr so its address
// stays fixed, and it must outlive every Sample taken from it.
struct Survey {
    TempDir dir;
    std::filesystem::path raw;
    Bytes bytes;
    std::vector<RawPacket> packets;
    geodesy::CCoordinateCal coordinates;
};

// Writes a project.ini holding the non-default coordinate system, then runs the simulator's write
// command on survey.mbm with the given options appended. It reads the result back and walks its
// packets. EXPECT_EQ is used instead of ASSERT_EQ because gtest's ASSERT macros only work in
// functions returning void. A failed run is reported together with the simulator's error output.
std::unique_ptr<Survey> Simulate(std::vector<std::string> options) {
    auto s = std::make_unique<Survey>();
    const std::filesystem::path ini = s->dir / "project.ini";
    testsupport::WriteCoordinateSettings(ini, ProjectCoordinateSystem());
    s->raw = s->dir / "survey.mbm";
    std::vector<std::string> args = {"write", s->raw.string(), "--settings", ini.string()};
    args.insert(args.end(), options.begin(), options.end());
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(sonarsim::RunSonarSim(args, in, out, err), 0) << err.str();
    s->bytes = ReadAll(s->raw);
    s->packets = WalkPackets(s->bytes);
    // Loading the same coordinate system the project file names lets Grid project fixes as the
    // conversion does, so positions can be compared to millimetres.
    s->coordinates.Load(ProjectCoordinateSystem());
    return s;
}

// ---- What the outputs must hold, from the packets ----------------------------------------------

enum List { kAttitude = 0, kFix = 1, kPing = 2, kHeading = 3 };

// One timed entry from the four packet kinds the outputs carry; p points at the packet's bytes
// inside the Survey.
struct Sample {
    List list;
    double epoch;  // local
    const Bytes* p;
};

// Collects attitude, fix, ping and heading packets with their local epochs and orders them by
// time. Sensor packets carry the time at offsets 24 and 32, pings at 44 and 52. Equal times fall
// back to the List order, so an attitude, fix, ping and heading at the same instant come out in
// that order. stable_sort keeps file order among samples that tie on both.
std::vector<Sample> Merge(const std::vector<RawPacket>& packets) {
    std::vector<Sample> samples;
    for (const RawPacket& r : packets) {
        // Only packets whose flags are zero take part; the others are neither expected in the
        // outputs nor used for interpolation.
        if (r.flags != 0)
            continue;
        switch (r.type) {
            case 5005:
                samples.push_back({kAttitude, LocalEpoch(r.bytes, 24, 32), &r.bytes});
                break;
            case 5001:
                samples.push_back({kFix, LocalEpoch(r.bytes, 24, 32), &r.bytes});
                break;
            case 3000:
                samples.push_back({kPing, LocalEpoch(r.bytes, 44, 52), &r.bytes});
                break;
            case 5004:
                samples.push_back({kHeading, LocalEpoch(r.bytes, 24, 32), &r.bytes});
                break;
            default:
                break;
        }
    }
    std::stable_sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) {
        return a.epoch < b.epoch || (a.epoch == b.epoch && a.list < b.list);
    });
    return samples;
}

// Seconds since local midnight. Flooring keeps the result in [0, 86400) even for negative epochs:
// 86405 gives 5 and -10 gives 86390.
double SecondsOfDay(double epoch) {
    return epoch - std::floor(epoch / 86400.0) * 86400.0;
}

// The beam data of one ping as read straight from the packet, for comparison with what the writers
// put out.
struct PingFields {
    std::size_t n = 0;
    // Kept as float so the flavour 1 check can compare the writer's 2 × one-way time for exact
    // equality.
    std::vector<float> oneWay;  // as the sonar's fields give it, in single precision
    std::vector<double> degrees;
    float velocity = 0;
    std::uint32_t number = 0;
};

// Reads the beam count at 122, the velocity at 92 and the ping number at 40. It then reads n range
// counts from 144, and n signed angle counts placed 6 × even bytes after them, each multiplied by
// its scale. Range counts are halved into one-way times: a count of 4000 with a scale of 1e-5
// gives 0.02 s.
PingFields ReadPing(const Bytes& p) {
    PingFields f;
    f.n = Get<std::uint16_t>(p, 122);
    // Rounds the beam count up to even, 3 to 4 and 4 to 4; the arrays ahead of the angles take
    // even × 2 bytes each.
    const std::size_t even = (f.n + 1) & ~std::size_t{1};
    const float rangeScale = Get<float>(p, 132), angleScale = Get<float>(p, 136);
    for (std::size_t i = 0; i < f.n; ++i) {
        f.oneWay.push_back(Get<std::uint16_t>(p, 144 + 2 * i) * rangeScale * 0.5f);
        f.degrees.push_back(static_cast<double>(Get<std::int16_t>(p, 144 + 6 * even + 2 * i) * angleScale));
    }
    f.velocity = Get<float>(p, 92);
    f.number = Get<std::uint32_t>(p, 40);
    return f;
}

// The chosen velocity over the ping's, with the adjustment added in thousandths to the array
// constant. With c = 1525, cp = 1490, constant 1.875 and adjustment -40 this is 1525 × 1.875 /
// (1490 × 1.835) ≈ 1.046. With no surface velocity and no adjustment it is exactly 1.
double Ratio(double c, double cp, double arrayConstant, int adjustment) {
    return c * arrayConstant / (cp * (arrayConstant + adjustment * 0.001));
}

// Bends an angle in degrees by scaling its sine and returns radians. The clamp keeps asin defined
// when the ratio pushes the sine past ±1. With a ratio of 1 it is a plain conversion to radians.
double Refracted(double degrees, double ratio) {
    return std::asin(std::clamp(std::sin(degrees * kPi / 180.0) * ratio, -1.0, 1.0));
}

// Projects a fix to grid coordinates. The height is the sum of the two floats at 60 and 64, formed
// in double just as the XTF check forms it. GeoToGrid fills north before east, and its output
// height is discarded.
void Grid(const Survey& s, const Bytes& fix, double& east, double& north) {
    const double height = static_cast<double>(Get<float>(fix, 60)) + static_cast<double>(Get<float>(fix, 64));
    double h = 0;
    s.coordinates.GeoToGrid(Get<double>(fix, 36), Get<double>(fix, 44), height, north, east, h);
}

// ---- HSX ----------------------------------------------------------------------------------------

struct HsxRun {
    // 0 keeps each ping's own velocity; a positive value replaces it for ranges and for the ratio.
    double surface = 0;  // 0: off
    // Added to the array constant in thousandths, as Ratio shows.
    int adjustment = 0;
};

// Records from all files are flattened in order with FIX records left out, and each merged sample
// consumes the next record. Every fix after the first consumes a GPS record as well. Times are
// checked against seconds of day to half a millisecond. At the end every record must have been
// consumed and more than ten pings seen, so the check cannot pass on an empty run.
void CheckHsx(const Survey& s, const std::vector<HsxFile>& files, const HsxRun& run) {
    std::vector<const HsxRecord*> records;
    for (const HsxFile& f : files)
        for (const HsxRecord& r : f.records)
            if (r.name != "FIX")
                records.push_back(&r);
    // Parses field k as a double; at() throws on a missing field, which gtest reports as a
    // failure.
    const auto num = [](const HsxRecord* r, std::size_t k) { return std::stod(r->fields.at(k)); };

    std::size_t at = 0;
    int fixes = 0;
    double lastE = 0, lastN = 0, lastT = 0;
    std::size_t pings = 0;
    for (const Sample& sample : Merge(s.packets)) {
        ASSERT_LT(at, records.size());
        const HsxRecord* r = records[at++];
        const Bytes& p = *sample.p;
        const double sod = SecondsOfDay(sample.epoch);
        // The record holds three decimals of seconds, so it may differ by half a millisecond plus
        // a little floating-point slack.
        ASSERT_NEAR(num(r, 1), sod, 0.0005 + 1e-6) << r->line;
        switch (sample.list) {
            case kAttitude:
                ASSERT_EQ(r->name, "HCP");
                // The HCP fields hold the raw values at 44, 36 and 40 in that order, which the XTF
                // checks show to be heave, roll and pitch. Two decimals are written, hence the
                // 0.005 bound.
                EXPECT_NEAR(num(r, 2), Get<float>(p, 44), 0.005 + 1e-9);
                EXPECT_NEAR(num(r, 3), Get<float>(p, 36), 0.005 + 1e-9);
                EXPECT_NEAR(num(r, 4), Get<float>(p, 40), 0.005 + 1e-9);
                break;
            case kHeading:
                ASSERT_EQ(r->name, "GYR");
                EXPECT_NEAR(num(r, 2), Get<float>(p, 36), 0.005 + 1e-9);
                break;
            case kFix: {
                ASSERT_EQ(r->name, "POS");
                double east = 0, north = 0;
                Grid(s, p, east, north);
                EXPECT_NEAR(num(r, 2), east, 0.005 + 1e-6);
                EXPECT_NEAR(num(r, 3), north, 0.005 + 1e-6);
                // The first fix has no earlier one to take course and speed from, so only later
                // fixes are followed by a GPS record.
                if (fixes++ > 0) {
                    const HsxRecord* g = records[at++];
                    ASSERT_EQ(g->name, "GPS");
                    // Bearing clockwise from grid north: a step of 1 m east and 0 north gives 90,
                    // and 1 m west gives -90, which becomes 270.
                    double course = std::atan2(east - lastE, north - lastN) * 180.0 / kPi;
                    if (course < 0)
                        course += 360.0;
                    EXPECT_NEAR(num(g, 2), course, 0.01);
                    // Distance over elapsed seconds times 1.944 gives knots: 5 m in 1 s is 9.72.
                    EXPECT_NEAR(num(g, 3),
                                std::hypot(east - lastE, north - lastN) * 1.944 / (sample.epoch - lastT),
                                0.01);
                    // The GPS record's seventh field must be the decimal text of byte 53 of the
                    // fix packet.
                    EXPECT_EQ(g->fields.at(6), std::to_string(p[53]));
                }
                lastE = east;
                lastN = north;
                lastT = sample.epoch;
                break;
            }
            case kPing: {
                ASSERT_EQ(r->name, "RMB");
                const PingFields f = ReadPing(p);
                // Ranges and the ratio use the surface velocity when the run sets one, else the
                // ping's.
                const double c = run.surface > 0 ? run.surface : f.velocity;
                const double ratio = Ratio(c, f.velocity, 1.875, run.adjustment);
                EXPECT_EQ(r->fields.at(5), "512");
                EXPECT_NEAR(num(r, 6), c, 0.005 + 1e-9);
                EXPECT_EQ(r->fields.at(7), std::to_string(f.number));
                ASSERT_EQ(r->values.at(0).size(), 512u);
                for (std::size_t i = 0; i < 512; ++i) {
                    // Slots past the ping's beam count must be zero. A beam's range is its one-way
                    // time times the chosen velocity: 0.02 s × 1500 gives 30 m.
                    const double range = i < f.n ? static_cast<double>(f.oneWay[i]) * c : 0.0;
                    // HSX angles are the sonar's with the sign flipped, refracted with the run's
                    // ratio and turned back into degrees.
                    const double angle = i < f.n ? Refracted(-f.degrees[i], ratio) * 180.0 / kPi : 0.0;
                    ASSERT_NEAR(r->values[0][i], range, 0.0005 + 1e-7)
                        << "ping " << f.number << " beam " << i;
                    ASSERT_NEAR(r->values[1][i], angle, 0.0005 + 1e-5)
                        << "ping " << f.number << " beam " << i;
                    // The third array holds 3.0 in all 512 slots, empty ones included.
                    ASSERT_EQ(r->values[2][i], 3.0);
                }
                ++pings;
                break;
            }
        }
    }
    EXPECT_EQ(at, records.size());
    EXPECT_GT(pings, 10u);
}

// The surface velocity goes into the reader's options as well as the writer's settings. The reader
// must report no damage. It writes survey.HSX and commits the outputs before parsing each final
// file. When names is given, it receives the final file names in output order.
std::vector<HsxFile> ConvertHsx(const Survey& s, const quillfen::ConversionSettings& settings,
                                std::vector<std::string>* names = nullptr) {
    quillfen::RawDataReader reader;
    quillfen::ReaderOptions options;
    options.surfaceSoundVelocity = settings.surfaceSoundVelocity;
    options.surfaceSoundVelocityValue = settings.surfaceSoundVelocityValue;
    EXPECT_TRUE(reader.OpenRawFile(s.raw, options).Ok());
    EXPECT_FALSE(reader.Damage().Any());
    const quillfen::WriteOutcome out = quillfen::WriteHsx(reader, s.dir / "survey.HSX", settings);
    std::string error;
    EXPECT_TRUE(quillfen::CommitOutputs(out.outputs, error));
    std::vector<HsxFile> files;
    for (const auto& o : out.outputs) {
        files.push_back(ParseHsx(ReadText(o.final)));
        if (names != nullptr)
            names->push_back(o.final.filename().string());
    }
    return files;
}

TEST(SurveyConversion, HsxRecordsMatchThePackets) {
    const auto survey = Simulate({"--duration", "12", "--stabilisation", "8"});
    // Default settings mean no surface velocity and no adjustment, matching the empty HsxRun.
    const std::vector<HsxFile> files = ConvertHsx(*survey, {});
    ASSERT_EQ(files.size(), 1u);
    CheckHsx(*survey, files, {});
    // Roll compensation (bit 3 of the ping flags) reaches the header and every ping's record.
    EXPECT_EQ(files[0].header[12], "MBI 1 2 1 1081 512 0 0 0");
    // The simulated lines start at grid 500000, 3300000: the positions come back there through the
    // project's coordinate system.
    const HsxRecord* pos = nullptr;
    // Takes the first POS record only.
    for (const HsxRecord& r : files[0].records)
        if (r.name == "POS" && pos == nullptr)
            pos = &r;
    ASSERT_NE(pos, nullptr);
    EXPECT_NEAR(std::stod(pos->fields[2]), 500000.0, 30.0);
    EXPECT_NEAR(std::stod(pos->fields[3]), 3300000.0, 30.0);
}

TEST(SurveyConversion, HsxWithSurfaceSoundVelocityAndAdjustment) {
    // The ping velocity of 1490 differs from the 1525 given as surface velocity. Both the ranges
    // and the ratio (about 1.046 with the -40 adjustment) therefore differ from a plain
    // conversion.
    const auto survey = Simulate({"--duration", "6", "--velocity", "1490"});
    quillfen::ConversionSettings settings;
    settings.surfaceSoundVelocity = true;
    settings.surfaceSoundVelocityValue = 1525.0;
    settings.adjustment = -40;
    CheckHsx(*survey, ConvertHsx(*survey, settings), {1525.0, -40});
}

TEST(SurveyConversion, HsxContinuesAfterMidnight) {
    // 15:59:52 on the sonar's clock is 23:59:52 local.
    const auto survey = Simulate({"--duration", "16", "--start", "2026-06-01 15:59:52"});
    std::vector<std::string> names;
    const std::vector<HsxFile> files = ConvertHsx(*survey, {}, &names);
    ASSERT_EQ(names, (std::vector<std::string>{"survey.HSX", "survey_NewDay1.HSX"}));
    CheckHsx(*survey, files, {});
    // The header's third line carries the file's date from character 13 on; the first file keeps
    // the start day.
    EXPECT_EQ(files[0].header[2].substr(13), "06/01/2026");
    EXPECT_EQ(files[1].header[2].substr(0, 13), "TND 00:00:00 ");
    EXPECT_EQ(files[1].header[2].substr(13), "06/02/2026");
    // Every record of the first file lies in the last seconds of the day, and every record of the
    // second within its first 100 seconds, so no record went to the wrong file.
    for (const HsxRecord& r : files[0].records) ASSERT_GT(std::stod(r.fields.at(1)), 86000.0) << r.line;
    for (const HsxRecord& r : files[1].records) ASSERT_LT(std::stod(r.fields.at(1)), 100.0) << r.line;
}

// ---- XTF ----------------------------------------------------------------------------------------

double ExpectedHeading(const std::vector<Sample>& headings, double t) {
    // Heading at time t from sorted heading samples. Before the first sample it is the first
    // value; at a sample or after the last it is the value held; otherwise it is linear between
    // the two around t. Across north the higher side is shifted by 360 first. For 359 and 1 at
    // halfway: -1 + 0.5 × 2 = 0. For 1 then 359 at three quarters: 1 + 0.75 × (-2) = -0.5,
    // returned as 359.5. No samples give 0.
    if (headings.empty())
        return 0;
    const auto value = [](const Sample& s) { return static_cast<double>(Get<float>(*s.p, 36)); };
    std::size_t j = 0;
    while (j < headings.size() && headings[j].epoch <= t) ++j;
    // j is now the first sample later than t.
    if (j == 0)
        return value(headings.front());
    if (j == headings.size() || headings[j - 1].epoch == t)
        return value(headings[j - 1]);
    double h1 = value(headings[j - 1]), h2 = value(headings[j]);
    // Unwrapping happens only when one value is above 270 and the other below 90; a pair such as
    // 200 and 10 is interpolated straight.
    if (h1 > 270 && h2 < 90)
        h1 -= 360;
    if (h1 < 90 && h2 > 270)
        h2 -= 360;
    double h = h1 + (t - headings[j - 1].epoch) / (headings[j].epoch - headings[j - 1].epoch) * (h2 - h1);
    return h < 0 ? h + 360 : h;
}

// Compares every XTF packet, across all files in order, with the merged samples minus headings.
// Headings produce no packets and serve only for interpolation, as attitude samples do for fixes.
// The packet count must equal the number of other samples, so a missing or extra packet fails
// before any field is compared.
void CheckXtf(const Survey& s, const std::vector<XtfFile>& files, int flavour) {
    std::vector<Sample> all = Merge(s.packets), headings, attitudes, walk;
    for (const Sample& x : all) {
        if (x.list == kHeading) {
            headings.push_back(x);
        } else {
            walk.push_back(x);
            if (x.list == kAttitude)
                attitudes.push_back(x);
        }
    }
    std::vector<const XtfPacket*> packets;
    for (const XtfFile& f : files) {
        ASSERT_TRUE(f.wellFormed);
        for (const XtfPacket& p : f.packets) packets.push_back(&p);
    }
    ASSERT_EQ(packets.size(), walk.size());
    std::size_t pings = 0;
    for (std::size_t k = 0; k < walk.size(); ++k) {
        const Bytes& raw = *walk[k].p;
        const Bytes& x = packets[k]->bytes;
        const double t = walk[k].epoch;
        // The writer truncates milliseconds of day, so the checks allow a difference of one.
        const double millisOfDay = SecondsOfDay(t) * 1000.0;  // the written value is this, truncated
        switch (walk[k].list) {
            case kAttitude:
                ASSERT_EQ(packets[k]->type, 3);
                // Attitude values are copied bit for bit: pitch from 40, roll from 36, heave from
                // 44.
                EXPECT_EQ(Get<float>(x, 30), Get<float>(raw, 40));
                EXPECT_EQ(Get<float>(x, 34), Get<float>(raw, 36));
                EXPECT_EQ(Get<float>(x, 38), Get<float>(raw, 44));
                EXPECT_NEAR(Get<std::uint32_t>(x, 46), millisOfDay, 1.0);
                // Heading at the attitude's own time, interpolated from the heading samples.
                EXPECT_NEAR(Get<float>(x, 50), ExpectedHeading(headings, t), 2e-4);
                break;
            case kFix: {
                ASSERT_EQ(packets[k]->type, 107);
                // The doubles at 36 and 44 are copied unchanged, and the height is the same float
                // sum Grid uses.
                EXPECT_EQ(Get<double>(x, 23), Get<double>(raw, 36));
                EXPECT_EQ(Get<double>(x, 31), Get<double>(raw, 44));
                EXPECT_EQ(Get<double>(x, 39), static_cast<double>(Get<float>(raw, 60)) + Get<float>(raw, 64));
                // Attitude at the fix, linear between the samples around it (the last beyond the end).
                std::size_t j = 0;
                while (j < attitudes.size() && attitudes[j].epoch <= t) ++j;
                // A fix earlier than every attitude sample has nothing to take attitude from, so
                // the survey must start with attitude.
                ASSERT_GT(j, 0u);
                const Sample& a = attitudes[j - 1];
                const Sample& b = j < attitudes.size() ? attitudes[j] : a;
                // Fraction of the way from a to b; beyond the last sample it is 0 and the last
                // values are used.
                const double f = j < attitudes.size() ? (t - a.epoch) / (b.epoch - a.epoch) : 0.0;
                for (const auto& [xAt, rawAt] :
                     {std::pair<std::size_t, std::size_t>{47, 40}, {51, 36}, {55, 44}}) {
                    const double va = Get<float>(*a.p, rawAt), vb = Get<float>(*b.p, rawAt);
                    EXPECT_NEAR(Get<float>(x, xAt), va + f * (vb - va), 1e-4);
                }
                EXPECT_NEAR(Get<float>(x, 59), ExpectedHeading(headings, t), 2e-4);
                break;
            }
            default: {
                // Flavour 1 writes type 61 ping packets and flavour 2 type 65.
                ASSERT_EQ(packets[k]->type, flavour == 1 ? 61 : 65);
                const PingFields f = ReadPing(raw);
                EXPECT_EQ(Get<std::uint32_t>(x, 28), f.number);
                EXPECT_NEAR(Get<std::uint32_t>(x, 224), millisOfDay, 1.0);
                // Exactly half the ping's velocity under default settings: 1500 gives 750.
                EXPECT_EQ(Get<float>(x, 32), f.velocity * 0.5f);
                std::vector<double> angles(512, 0.0);
                // With default settings XTF angles keep the sonar's sign and are only converted to
                // radians; unused slots stay 0.
                for (std::size_t i = 0; i < f.n; ++i) angles[i] = Refracted(f.degrees[i], 1.0);
                if (flavour == 1) {
                    for (std::size_t i = 0; i < 512; ++i) {
                        // Flavour 1 payload: two-way times as floats from payload offset 88, and
                        // angles in radians from 10856, both zero past the beam count.
                        ASSERT_EQ(Get<float>(x, 256 + 88 + 4 * i), i < f.n ? 2.0f * f.oneWay[i] : 0.0f) << i;
                        ASSERT_NEAR(Get<float>(x, 256 + 10856 + 4 * i), angles[i], 2e-6) << i;
                    }
                } else {
                    // Flavour 2 is big-endian. Ranges are 16-bit counts of the scale at 132, so
                    // each may fall short by up to one scale step. Angles start from the float at
                    // 1164, and each later beam adds a 16-bit count of the scale at 1168 to the
                    // one before.
                    const float rangeScale = GetBE<float>(x, 256 + 132),
                                angleScale = GetBE<float>(x, 256 + 1168);
                    double angle = GetBE<float>(x, 256 + 1164);
                    for (std::size_t i = 0; i < f.n; ++i) {
                        const double twoWay =
                            GetBE<std::uint16_t>(x, 256 + 136 + 2 * i) * static_cast<double>(rangeScale);
                        ASSERT_NEAR(twoWay, 2.0 * f.oneWay[i], rangeScale) << i;
                        // Beam 0's count is never added, since the absolute first angle already
                        // stands for it. Rounding builds up over the sum, hence the wider 1.2e-4
                        // bound.
                        if (i > 0)
                            angle +=
                                GetBE<std::uint16_t>(x, 256 + 1196 + 2 * i) * static_cast<double>(angleScale);
                        ASSERT_NEAR(angle, angles[i], 1.2e-4) << i;
                    }
                }
                ++pings;
                break;
            }
        }
    }
    EXPECT_GT(pings, 10u);
}

// Like ConvertHsx but with default reader options and default conversion settings, reading outputs
// as binary.
std::vector<XtfFile> ConvertXtf(const Survey& s, int flavour, std::vector<std::string>* names = nullptr) {
    quillfen::RawDataReader reader;
    EXPECT_TRUE(reader.OpenRawFile(s.raw).Ok());
    const quillfen::WriteOutcome out = quillfen::WriteXtf(reader, s.dir / "survey.xtf", flavour, {});
    std::string error;
    EXPECT_TRUE(quillfen::CommitOutputs(out.outputs, error));
    std::vector<XtfFile> files;
    for (const auto& o : out.outputs) {
        files.push_back(ParseXtf(ReadAll(o.final)));
        if (names != nullptr)
            names->push_back(o.final.filename().string());
    }
    return files;
}

TEST(SurveyConversion, XtfFlavour1PacketsMatchThePackets) {
    const auto survey = Simulate({"--duration", "8"});
    CheckXtf(*survey, ConvertXtf(*survey, 1), 1);
}

TEST(SurveyConversion, XtfFlavour2PacketsMatchThePackets) {
    const auto survey = Simulate({"--duration", "8", "--spacing", "equiangle"});
    CheckXtf(*survey, ConvertXtf(*survey, 2), 2);
}

TEST(SurveyConversion, XtfContinuesAfterMidnight) {
    // 10 seconds from 23:59:55 local on 31 December, so the second file belongs to 1 January 2027.
    const auto survey = Simulate({"--duration", "10", "--start", "2026-12-31 15:59:55"});
    std::vector<std::string> names;
    const std::vector<XtfFile> files = ConvertXtf(*survey, 2, &names);
    ASSERT_EQ(names, (std::vector<std::string>{"survey.xtf", "survey_NewDay1.xtf"}));
    CheckXtf(*survey, files, 2);
    // The new day is the new year.
    const XtfPacket& first = files[1].packets.front();
    // The year sits at 54 in attitude packets and at 14 in the other packet types written.
    const std::size_t yearAt = first.type == 3 ? 54 : 14;
    EXPECT_EQ(Get<std::uint16_t>(first.bytes, yearAt), 2027);
}

// Large files are written in parts by several threads at once; however a file is cut into parts, the
// files are the same, and the progress rises to the number of pings.
TEST(SurveyConversion, XtfWrittenInPartsIsTheSame) {
    // 20 seconds across midnight give two output files. Each must come out identical whether
    // written in 1, 3 or 64 parts.
    const auto survey = Simulate({"--duration", "20", "--start", "2026-12-31 15:59:45"});
    for (const int flavour : {1, 2}) {
        std::vector<std::vector<Bytes>> results;
        for (const std::size_t parts : {1u, 3u, 64u}) {
            quillfen::RawDataReader reader;
            ASSERT_TRUE(reader.OpenRawFile(survey->raw).Ok());
            const std::size_t pings = reader.Pings().size();
            std::size_t last = 0;
            bool rising = true;
            // Every call must report a larger count than the last, and a total equal to the
            // reader's ping count. Once a call breaks this, rising stays false.
            const quillfen::PingProgress progress = [&](std::size_t done, std::size_t total) {
                rising = rising && done > last && total == pings;
                last = done;
            };
            const quillfen::WriteOutcome out =
                quillfen::WriteXtfInParts(reader, survey->dir / "parts.xtf", flavour, {}, progress, parts);
            std::string error;
            ASSERT_TRUE(quillfen::CommitOutputs(out.outputs, error)) << error;
            ASSERT_EQ(out.files, 2);
            EXPECT_TRUE(rising);
            EXPECT_EQ(last, pings);
            std::vector<Bytes> files;
            for (const auto& o : out.outputs) {
                files.push_back(ReadAll(o.final));
                // Outputs are removed after reading, so the next run writes into a directory
                // without them.
                std::filesystem::remove(o.final);
            }
            results.push_back(files);
        }
        // Parts begin at most every 64 KiB: this is enough for three.
        EXPECT_GT(results[0][0].size(), 3 * 65536u) << "too small to be cut into parts";
        // Byte-for-byte comparison of both files.
        EXPECT_TRUE(results[1] == results[0]) << "flavour " << flavour;
        EXPECT_TRUE(results[2] == results[0]) << "flavour " << flavour;
    }
}

}  // namespace
