// acquire run as a program: its command line, its exit statuses for projects it cannot use, and a
// survey of the simulated sonar recorded through the real link into a fresh project, checked byte for
// byte against the simulator's own stream.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Loopback.h"
#include "geodesy/CoordinateCal.h"
#include "marivane/acquisition/AcquisitionPipeline.h"
#include "marivane/acquisition/PacketFormat.h"
#include "marivane/acquisition/RawFile.h"
#include "marivane/acquisition/TrackFile.h"
#include "marivane/shell/ProjectSession.h"
#include "platform/Binary.h"
#include "platform/Profile.h"
#include "platform/Socket.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/SimulatedSurvey.h"
#include "tests/support/SimulatorProject.h"
#include "tests/support/TempFolder.h"
#include "tools/acquire/AcquireRun.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;
using testsupport::ReadFile;

using testsupport::Child;
using testsupport::Item;
using testsupport::ReadManifest;
using testsupport::SoundingsInGrid;
using testsupport::Span;
using testsupport::SplitPackets;
using testsupport::WriteEmptyGrid;

// Projects live under data; program is acquire's working directory, holding Marivane.ini and
// NetCfg.ini.
class Acquire : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "program");
        fs::create_directories(dir_ / "data");
    }

    // A fresh project made through the new-project flow, with the simulator's installation.
    fs::path CreateProject(const std::string& name) {
        // The device and coordinate settings the flow produced are kept for building the expected
        // raw-file preamble later. CreateSimulatorProject leaves ngn empty when the new-project
        // flow fails, hence the check.
        const testsupport::SimulatorProject project =
            testsupport::CreateSimulatorProject(dir_ / "program", dir_ / "data", name);
        EXPECT_FALSE(project.ngn.empty());
        device_ = project.device;
        geo_ = project.geo;
        return project.ngn;
    }
    // Overwrites NetCfg.ini with the main and spare addresses both on one loopback port.
    void WriteNetSettings(std::uint16_t port) {
        std::ofstream(dir_ / "program" / "NetCfg.ini")
            << "[Net]\nIP=127.0.0.1\nPORT=" << port << "\nIP_Spare=127.0.0.1\nPORT_Spare=" << port << "\n";
    }
    struct Result {
        std::optional<int> status;
        std::string out, err;
    };
    // acquire is started in the program folder with its output sent to files, and both files are
    // read back whole once Wait returns.
    Result RunAcquire(const std::vector<std::string>& args, std::chrono::seconds limit = 60s) {
        std::vector<std::string> argv = {ACQUIRE_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        Child child(argv, dir_ / "program", dir_ / "acquire.out", dir_ / "acquire.err");
        Result r;
        r.status = child.Wait(limit);
        r.out = ReadFile(dir_ / "acquire.out");
        r.err = ReadFile(dir_ / "acquire.err");
        return r;
    }

    testsupport::TempFolder temp_{"acquire"};
    const fs::path dir_ = temp_.Path();
    marivane::DeviceSettings device_;
    geodesy::ParaOfGeo geo_;
};

TEST(AcquireArguments, ProjectRecordAndSeconds) {
    // The same Options and error are reused across calls. The second call shows that options may
    // come before or after the project path.
    acquire::Options o;
    std::string error;
    ASSERT_TRUE(acquire::ParseArguments({"p.ngn"}, o, error));
    EXPECT_EQ(o.project, "p.ngn");
    EXPECT_FALSE(o.record);
    EXPECT_FALSE(o.seconds.has_value());
    ASSERT_TRUE(acquire::ParseArguments({"--seconds", "2.5", "p.ngn", "--record"}, o, error));
    EXPECT_TRUE(o.record);
    EXPECT_EQ(o.seconds, 2.5);
    // The refused cases are: no project, a second project, --seconds without a value or with a
    // negative, nan or trailing-junk value, and an unknown option. Each must also leave an error
    // message.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{},
                                               {"--record"},
                                               {"a.ngn", "b.ngn"},
                                               {"p.ngn", "--seconds"},
                                               {"p.ngn", "--seconds", "-1"},
                                               {"p.ngn", "--seconds", "nan"},
                                               {"p.ngn", "--seconds", "5x"},
                                               {"p.ngn", "--loud"}}) {
        EXPECT_FALSE(acquire::ParseArguments(bad, o, error)) << ::testing::PrintToString(bad);
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(Acquire, ExitStatusesForProjectsItCannotUse) {
    const auto usage = RunAcquire({"--record"});
    EXPECT_EQ(usage.status, acquire::kExitUsage);
    EXPECT_NE(usage.err.find("usage: acquire"), std::string::npos);

    const auto missing = RunAcquire({(dir_ / "data" / "none.ngn").string(), "--seconds", "1"});
    EXPECT_EQ(missing.status, acquire::kExitFailed);
    EXPECT_NE(missing.err.find("can not read project information file!"), std::string::npos) << missing.err;

    fs::create_directories(dir_ / "data" / "Bad");
    // A project file whose multibeam folder entry climbs two levels up.
    std::ofstream(dir_ / "data" / "Bad" / "Bad.ngn") << "[FileOfProject]\nMultipleBeamPath=..\\..\\\n";
    const auto damaged =
        RunAcquire({(dir_ / "data" / "Bad" / "Bad.ngn").string(), "--record", "--seconds", "1"});
    EXPECT_EQ(damaged.status, acquire::kExitFailed);
    EXPECT_NE(damaged.err.find("Failed to get multibeam data folder path"), std::string::npos) << damaged.err;
    // Nothing was recorded, least of all where the damaged folder name points.
    for (const auto& e : fs::recursive_directory_iterator(dir_))
        EXPECT_NE(e.path().extension(), ".mbm") << e.path();
}

// A project that opens but lacks what a survey needs is refused with status 1, as the README says,
// naming what is missing; nothing runs.
TEST_F(Acquire, ExitsOneWhenAPartOfTheProjectIsMissing) {
    struct Case {
        const char* remove;  // in the project folder
        const char* named;   // in the message
    };
    const Case cases[] = {{"Part.ini", "settings file"},
                          {"Part.flst", "file list"},
                          {"Track Line Files", "track folder"},
                          {"Multibeam Files", "raw data folder"}};
    for (const Case& c : cases) {
        // Each case starts from a fresh project of the same name and removes it at the end, so
        // only the one removed part is missing.
        const fs::path ngn = CreateProject("Part");
        fs::remove_all(dir_ / "data" / "Part" / c.remove);
        const auto r = RunAcquire({ngn.string(), "--record", "--seconds", "0.2"});
        EXPECT_EQ(r.status, acquire::kExitFailed) << c.remove << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << c.remove << "\n" << r.err;
        // The refusal shows on both streams: what is missing on standard error and "cannot be
        // loaded" on standard output.
        EXPECT_NE(r.out.find("cannot be loaded"), std::string::npos) << r.out;
        fs::remove_all(dir_ / "data" / "Part");
    }
}

TEST_F(Acquire, WithoutASonarItRunsItsTimeAndWritesNothing) {
    const fs::path ngn = CreateProject("Quiet");
    // Port 0 lets the system pick a free port, and closing the listener leaves nothing there, so
    // acquire points at a port with no sonar.
    auto listener = platform::ListeningSocket::Listen("127.0.0.1", 0, 1);
    WriteNetSettings(listener.Port());
    listener.Close();
    const auto start = SteadyClock::now();
    const auto r = RunAcquire({ngn.string(), "--seconds", "1.5"});
    EXPECT_EQ(r.status, acquire::kExitOk) << r.err;
    // The run still lasts the full 1.5 s even though no connection is ever made.
    EXPECT_GE(SteadyClock::now() - start, 1500ms);
    EXPECT_NE(r.out.find("acquire: packets 0 "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("acquire: no files written"), std::string::npos) << r.out;
    // ReadFile gives "" both for an empty list and for a missing one.
    EXPECT_EQ(ReadFile(dir_ / "data" / "Quiet" / "Quiet.flst"), "");
    // The program's last project follows, as after opening it.
    EXPECT_EQ(
        platform::GetProfileString(dir_ / "program" / "Marivane.ini", "PreProjectInfo", "StructionName", ""),
        ngn.string());
}

#ifdef SONARSIM_PATH

// The sonar's time in seconds from the day, hour, minute and second bytes after kMonth plus the
// microseconds field. For example, day 1 at 08:00:00.5 gives 86400 + 28800 + 0.5 = 115200.5.
double SensorTime(const std::string& bytes, const Span& s) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data()) + s.offset;
    namespace sn = marivane::packet::sensor;
    return p[sn::kMonth + 1] * 86400.0 + p[sn::kMonth + 2] * 3600.0 + p[sn::kMonth + 3] * 60.0 +
           p[sn::kMonth + 4] + platform::LoadLE<std::uint32_t>(p + sn::kMicroseconds) * 1e-6;
}

// With coverage output enabled in NetCfg.ini, acquire listens as the program does and an outside
// client receives the swath edges of the survey: whole messages, records numbered from 0 without a
// gap, port and starboard edges apart, positions on the globe.
TEST_F(Acquire, ServesTheCoverageOutputWhenEnabled) {
    const fs::path ngn = CreateProject("Cover");
    std::vector<std::string> serve = {SONARSIM_PATH,   "serve", "--bind",     "127.0.0.1", "--port",  "0",
                                      "--wait-client", "30",    "--duration", "30",        "--beams", "32",
                                      "--ping-rate",   "10"};
    Child sim(serve, dir_, dir_ / "sim.out", dir_ / "sim.err");
    // The simulator picks its own port and names it on standard error; WaitForMatch yields the
    // captured number.
    const auto simPort =
        testsupport::WaitForMatch(dir_ / "sim.err", std::regex(R"(listening on [0-9.]+:([0-9]+))"), 10s);
    ASSERT_TRUE(simPort) << ReadFile(dir_ / "sim.err");
    WriteNetSettings(static_cast<std::uint16_t>(std::stoi(*simPort)));
    // Port 0: the coverage output takes a free port and acquire names it.
    std::ofstream(dir_ / "program" / "NetCfg.ini", std::ios::app) << "[NetCoverage]\nCoverageOn=1\nPORT=0\n";

    Child run({ACQUIRE_PATH, ngn.string(), "--seconds", "8"}, dir_ / "program", dir_ / "acquire.out",
              dir_ / "acquire.err");
    const auto coveragePort = testsupport::WaitForMatch(
        dir_ / "acquire.out", std::regex(R"(coverage output on port ([0-9]+))"), 10s);
    ASSERT_TRUE(coveragePort) << ReadFile(dir_ / "acquire.out") << ReadFile(dir_ / "acquire.err");
    platform::Socket client = loopback::Connect(static_cast<std::uint16_t>(std::stoi(*coveragePort)));
    ASSERT_TRUE(client.Valid());

    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> chunk(64 * 1024);
    // Reads for up to 12 s, polling every 50 ms, and stops early when acquire closes the
    // connection or it fails.
    for (const auto end = SteadyClock::now() + 12s; SteadyClock::now() < end;) {
        if (!client.WaitReadable(50ms))
            continue;
        const platform::IoResult r = client.Receive(chunk.data(), chunk.size());
        if (r.status == platform::IoStatus::Closed || r.status == platform::IoStatus::Error)
            break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(r.bytes));
    }
    EXPECT_EQ(run.Wait(30s), acquire::kExitOk) << ReadFile(dir_ / "acquire.err");

    // Each message is 'Q','K', a little-endian 16-bit length, a byte that must be 1, a record
    // count k, k records of 44 bytes from offset 6, then 'V','R'. So length = 6 + 44k + 2; for
    // example, k = 3 gives 140.
    std::size_t at = 0, records = 0;
    while (at + 8 <= bytes.size()) {
        ASSERT_EQ(bytes[at], 'Q');
        ASSERT_EQ(bytes[at + 1], 'K');
        const std::size_t length = platform::LoadLE<std::uint16_t>(bytes.data() + at + 2);
        const std::size_t k = bytes[at + 5];
        ASSERT_EQ(bytes[at + 4], 1);
        ASSERT_EQ(length, 44 * k + 8);
        ASSERT_LE(at + length, bytes.size()) << "a message cut short";
        ASSERT_EQ(bytes[at + length - 2], 'V');
        ASSERT_EQ(bytes[at + length - 1], 'R');
        for (std::size_t i = 0; i < k; ++i) {
            const std::uint8_t* record = bytes.data() + at + 6 + 44 * i;
            // Each record is a 32-bit serial that continues across messages, then four 64-bit
            // coordinates (port lon, port lat, starboard lon, starboard lat) and a positive 64-bit
            // value at offset 36.
            EXPECT_EQ(platform::LoadLE<std::uint32_t>(record), records) << "records numbered in turn";
            const auto portLon = platform::LoadLE<std::int64_t>(record + 4);
            const auto portLat = platform::LoadLE<std::int64_t>(record + 12);
            const auto starLon = platform::LoadLE<std::int64_t>(record + 20);
            const auto starLat = platform::LoadLE<std::int64_t>(record + 28);
            // The bounds are ±90 and ±180 times 10^7.
            EXPECT_LE(std::abs(portLat), 900'000'000);
            EXPECT_LE(std::abs(portLon), 1'800'000'000);
            EXPECT_TRUE(portLon != starLon || portLat != starLat);
            EXPECT_LE(std::abs(starLat), 900'000'000);
            EXPECT_GT(platform::LoadLE<std::int64_t>(record + 36), 0);
            ++records;
        }
        at += length;
    }
    // Every received byte belongs to a whole message; any tail shorter than eight bytes would fail
    // here.
    EXPECT_EQ(at, bytes.size());
    EXPECT_GE(records, 4u) << "too few swath edges reached the client";
}

TEST_F(Acquire, RecordsTheSimulatedStreamByteForByte) {
    const fs::path ngn = CreateProject("Sim");
    // A locked depth grid over the survey area.
    const fs::path grid = dir_ / "data" / "Sim" / "Matrix Files" / "area.mtrx";
    WriteEmptyGrid(grid);
    std::ofstream(dir_ / "data" / "Sim" / "Sim.flst", std::ios::app) << "Matrix Files\\=area.mtrx\n";
    platform::WriteProfileString(ngn, "MatrixFolder", "area.mtrx", "true");
    platform::WriteProfileString(ngn, "MatrixFolder", "PosMatrixFileLocked", "0");
    // Shared by write and serve, with a fixed seed, so the file and the served stream carry the
    // same packets and faults.
    const std::vector<std::string> scene = {
        "--lines",     "1",  "--line-length", "300",          "--duration", "40",     "--beams", "64",
        "--ping-rate", "10", "--faults",      "--fault-rate", "0.12",       "--seed", "11"};
    // The simulator's stream as a file, with the fate of every packet.
    std::vector<std::string> write = {SONARSIM_PATH, "write", (dir_ / "stream.mbm").string(), "--manifest",
                                      (dir_ / "stream.txt").string()};
    write.insert(write.end(), scene.begin(), scene.end());
    Child writer(write, dir_, dir_ / "write.out", dir_ / "write.err");
    ASSERT_EQ(writer.Wait(60s), 0) << ReadFile(dir_ / "write.err");

    std::vector<std::string> serve = {SONARSIM_PATH, "serve",   "--bind", "127.0.0.1",     "--port",
                                      "0",           "--speed", "1",      "--wait-client", "30"};
    serve.insert(serve.end(), scene.begin(), scene.end());
    Child sim(serve, dir_, dir_ / "sim.out", dir_ / "sim.err");
    std::uint16_t port = 0;
    const std::regex listening(R"(listening on [0-9.]+:([0-9]+))");
    // Polls the simulator's log every 20 ms for up to 10 s until its port appears.
    for (const auto end = SteadyClock::now() + 10s; port == 0 && SteadyClock::now() < end;) {
        std::smatch m;
        const std::string log = ReadFile(dir_ / "sim.err");
        if (std::regex_search(log, m, listening))
            port = static_cast<std::uint16_t>(std::stoi(m[1]));
        else
            std::this_thread::sleep_for(20ms);
    }
    ASSERT_NE(port, 0) << ReadFile(dir_ / "sim.err");
    WriteNetSettings(port);

    const auto r = RunAcquire({ngn.string(), "--record", "--seconds", "8"});
    // The simulator is stopped only after acquire has run its 8 s.
    sim.Kill();
    ASSERT_EQ(r.status, acquire::kExitOk) << r.out << r.err;
    // The connection is said on standard error with its time.
    EXPECT_TRUE(
        std::regex_search(r.err, std::regex(R"(acquire: \d\d:\d\d:\d\d Sonar connected at 127\.0\.0\.1:)" +
                                            std::to_string(port) + "\n")))
        << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(pings positioned ([0-9]+))"))) << r.out;
    EXPECT_GT(std::stoi(m[1]), 10) << r.out;

    // The files of the recording, listed and keyed in the project.
    const fs::path folder = dir_ / "data" / "Sim";
    std::vector<fs::path> raws, tracks;
    for (const auto& e : fs::directory_iterator(folder / "Multibeam Files")) raws.push_back(e.path());
    for (const auto& e : fs::directory_iterator(folder / "Track Line Files")) tracks.push_back(e.path());
    // One recording gives exactly one raw file and one track file, with the same date_time stem.
    ASSERT_EQ(raws.size(), 1u);
    ASSERT_EQ(tracks.size(), 1u);
    const std::string rawName = raws[0].filename().string(), trackName = tracks[0].filename().string();
    EXPECT_EQ(raws[0].stem(), tracks[0].stem());
    EXPECT_TRUE(std::regex_match(rawName, std::regex(R"(\d{8}_\d{6}\.mbm)"))) << rawName;
    // The list keeps the test's grid line first, then the raw and track lines acquire appended.
    EXPECT_EQ(ReadFile(folder / "Sim.flst"), "Matrix Files\\=area.mtrx\nMultibeam Files\\=" + rawName +
                                                 "\nTrack Line Files\\=" + trackName + "\n");

    // Every sounding the summary counts is in the locked grid's file.
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(soundings added to the locked grid ([0-9]+))")))
        << r.out;
    const std::uint64_t soundings = std::stoull(m[1]);
    EXPECT_EQ(SoundingsInGrid(grid), soundings);
#ifdef ACQUIRE_WITH_GRID
    EXPECT_GT(soundings, 1000u) << r.out;
#endif
    // In the project file the new track file is keyed "false".
    EXPECT_EQ(platform::ReadProfileValue(ngn, "TrackLineFolder", trackName), "false");

    // Raw file: the preamble of the project's settings, then exactly the packets the framer took.
    const std::string raw = ReadFile(raws[0]);
    const auto preamble = marivane::MakeRawFilePreamble(marivane::ToRawFileDevice(device_), geo_);
    ASSERT_GE(raw.size(), preamble.size());
    EXPECT_EQ(std::memcmp(raw.data(), preamble.data(), preamble.size()), 0);
    std::vector<Span> recorded;
    ASSERT_TRUE(SplitPackets(raw, marivane::kRawFilePreambleSize, recorded));
    ASSERT_GT(recorded.size(), 100u);
    std::size_t n = 0;
    for (const Span& s : recorded) n += s.length;
    // The packets fill the file right after the 1832-byte head, with no gap and no trailing bytes.
    // For example, n = 500000 would mean a file of 501832 bytes.
    EXPECT_EQ(raw.size(), 1832 + n);

    // Each recorded packet is the next packet of the stream the framer accepts (good, duplicate or
    // flag 0), byte for byte; none is missing, bad tails notwithstanding; flag 1 never.
    const std::string stream = ReadFile(dir_ / "stream.mbm");
    const std::vector<Item> items = ReadManifest(dir_ / "stream.txt");
    ASSERT_FALSE(items.empty());
    const testsupport::StreamMatch match = testsupport::MatchRecordedPackets(stream, items, raw, recorded);
    const bool matched = match.matched;
    const std::size_t flag1Skipped = match.flag1Skipped;
    EXPECT_TRUE(matched) << "the raw file is not the simulator's stream";
    // The recording window must have spanned at least one flag 1 packet; otherwise the discard
    // path went untested.
    EXPECT_GT(flag1Skipped, 0u) << "no flag 1 packet went by while recording";
    RecordProperty("recorded_packets", static_cast<int>(recorded.size()));
    RecordProperty("recorded_bytes", static_cast<int>(n));

    // Track file: about one record per second of the sonar's time while recording.
    const std::string track = ReadFile(tracks[0]);
    // A track file is a 64-byte head followed by 32-byte records.
    ASSERT_GE(track.size(), 64u);
    EXPECT_EQ((track.size() - 64) % 32, 0u);
    const auto records = static_cast<double>((track.size() - 64) / 32);
    double firstFix = -1, lastFix = -1;
    // The span runs from the first to the last GNSS packet recorded, in sonar time.
    for (const Span& s : recorded) {
        const auto type = platform::LoadLE<std::uint32_t>(raw.data() + s.offset + marivane::packet::kOffType);
        if (type != marivane::packet::kTypeGnss)
            continue;
        const double t = SensorTime(raw, s);
        if (firstFix < 0)
            firstFix = t;
        lastFix = t;
    }
    const double span = lastFix - firstFix;
    EXPECT_GT(span, 4.0);
    // About one track record per second of fixes, within two records.
    EXPECT_NEAR(records, span, 2.0) << records << " track records over " << span << " s of fixes";
    RecordProperty("track_records", static_cast<int>(records));
    std::printf(
        "raw file %zu bytes = 1832 + %zu bytes of %zu packets; %g track records over %.1f s of fixes; "
        "%llu soundings in the locked grid\n",
        raw.size(), n, recorded.size(), records, span, static_cast<unsigned long long>(soundings));
    std::printf("%s", r.out.c_str());
}

// Waits until `path` holds `text`; false after `limit`.
bool WaitForText(const fs::path& path, const std::string& text, std::chrono::seconds limit) {
    // Re-reads the whole file every 20 ms until the text shows or the limit passes.
    for (const auto end = SteadyClock::now() + limit; SteadyClock::now() < end;
         std::this_thread::sleep_for(20ms)) {
        if (ReadFile(path).find(text) != std::string::npos)
            return true;
    }
    return false;
}

TEST_F(Acquire, ASonarRestartedWithItsClockSetBackIsRecordedDecodedAndPositionedIntoTheGrid) {
    const fs::path ngn = CreateProject("Sim");
    const fs::path grid = dir_ / "data" / "Sim" / "Matrix Files" / "area.mtrx";
    WriteEmptyGrid(grid);
    std::ofstream(dir_ / "data" / "Sim" / "Sim.flst", std::ios::app) << "Matrix Files\\=area.mtrx\n";
    platform::WriteProfileString(ngn, "MatrixFolder", "area.mtrx", "true");
    platform::WriteProfileString(ngn, "MatrixFolder", "PosMatrixFileLocked", "0");
    const std::vector<std::string> scene = {"--lines", "1",  "--line-length", "300",
                                            "--beams", "64", "--ping-rate",   "10"};
    // Takes the arguments by value and returns them with the scene appended, so each caller's list
    // is left untouched.
    const auto withScene = [&](std::vector<std::string> args) {
        args.insert(args.end(), scene.begin(), scene.end());
        return args;
    };

    // Before: a sonar at 08:00 in real time. After its restart: its clock an hour behind, sending 20 s
    // of survey as fast as it is read; the same stream is written to a file to compare with.
    const std::vector<std::string> after = {"--start", "2026-06-01 07:00:00", "--duration", "20"};
    // The restarted sonar's stream is written to a file first so the recording can be compared
    // with it packet for packet.
    std::vector<std::string> write = {SONARSIM_PATH, "write", (dir_ / "after.mbm").string()};
    write.insert(write.end(), after.begin(), after.end());
    Child writer(withScene(write), dir_, dir_ / "write.out", dir_ / "write.err");
    ASSERT_EQ(writer.Wait(60s), 0) << ReadFile(dir_ / "write.err");

    // The first simulator loops with a 60 s cap, so it keeps sending until it is killed.
    auto sim = std::make_unique<Child>(
        withScene({SONARSIM_PATH, "serve", "--bind", "127.0.0.1", "--port", "0", "--speed", "1", "--loop",
                   "--max-runtime", "60", "--start", "2026-06-01 08:00:00"}),
        dir_, dir_ / "sim1.out", dir_ / "sim1.err");
    std::uint16_t port = 0;
    const std::regex listening(R"(listening on [0-9.]+:([0-9]+))");
    for (const auto end = SteadyClock::now() + 10s; port == 0 && SteadyClock::now() < end;) {
        std::smatch m;
        const std::string log = ReadFile(dir_ / "sim1.err");
        if (std::regex_search(log, m, listening))
            port = static_cast<std::uint16_t>(std::stoi(m[1]));
        else
            std::this_thread::sleep_for(20ms);
    }
    ASSERT_NE(port, 0) << ReadFile(dir_ / "sim1.err");
    WriteNetSettings(port);

    Child acquire({ACQUIRE_PATH, ngn.string(), "--record", "--seconds", "14"}, dir_ / "program",
                  dir_ / "acquire.out", dir_ / "acquire.err");
    ASSERT_TRUE(WaitForText(dir_ / "acquire.err", "Sonar connected at", 10s))
        << ReadFile(dir_ / "acquire.err");
    // About 4 s of the first stream are recorded before the sonar is killed.
    std::this_thread::sleep_for(4s);
    sim->Kill();
    // The second simulator is started only after acquire reports the drop, and on the same port,
    // so acquire reconnects to it.
    ASSERT_TRUE(WaitForText(dir_ / "acquire.err", "lost; reconnecting", 5s))
        << ReadFile(dir_ / "acquire.err");
    // Speed 0 sends as fast as it is read, and the simulator waits up to 20 s for acquire to
    // reconnect.
    std::vector<std::string> serve = {SONARSIM_PATH,        "serve",   "--bind", "127.0.0.1",     "--port",
                                      std::to_string(port), "--speed", "0",      "--wait-client", "20"};
    serve.insert(serve.end(), after.begin(), after.end());
    sim = std::make_unique<Child>(withScene(serve), dir_, dir_ / "sim2.out", dir_ / "sim2.err");
    const std::optional<int> status = acquire.Wait(60s);
    sim->Kill();
    const std::string out = ReadFile(dir_ / "acquire.out"), err = ReadFile(dir_ / "acquire.err");
    ASSERT_EQ(status, acquire::kExitOk) << out << err;

    // Said on standard error with times: the drop, the reconnect and the clock that went back.
    const std::string at = "127\\.0\\.0\\.1:" + std::to_string(port);
    EXPECT_TRUE(
        std::regex_search(err, std::regex(R"(acquire: \d\d:\d\d:\d\d Sonar link to )" + at + " lost")))
        << err;
    EXPECT_TRUE(std::regex_search(
        err, std::regex(R"(acquire: \d\d:\d\d:\d\d Sonar reconnected at )" + at + R"( \(connection 2\))")))
        << err;
    // The first sonar started at 08:00 and ran some seconds, and the second starts at 07:00, so
    // the step back is 3600 s plus that run, which the regex allows as 36xx.xxx.
    EXPECT_TRUE(std::regex_search(
        err, std::regex(R"(acquire: \d\d:\d\d:\d\d Sonar clock went back 36\d\d\.\d{3} s)")))
        << err;

    // Every packet the restarted sonar sent was recorded, in order, byte for byte: the raw file ends
    // with its whole stream.
    std::vector<fs::path> raws;
    for (const auto& e : fs::directory_iterator(dir_ / "data" / "Sim" / "Multibeam Files"))
        raws.push_back(e.path());
    ASSERT_EQ(raws.size(), 1u);
    const std::string raw = ReadFile(raws[0]);
    const std::string stream = ReadFile(dir_ / "after.mbm");
    std::vector<Span> recorded, sent;
    ASSERT_TRUE(SplitPackets(raw, marivane::kRawFilePreambleSize, recorded));
    ASSERT_TRUE(SplitPackets(stream, marivane::kRawFilePreambleSize, sent));
    ASSERT_GT(sent.size(), 1000u);
    // The raw file holds the first connection's packets followed by the whole second stream, so it
    // must have more packets than the second stream.
    ASSERT_GT(recorded.size(), sent.size());
    // The first connection's packets come first in the file, so the second stream is compared
    // against the last sent.size() recorded packets.
    const std::size_t before = recorded.size() - sent.size();
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const Span& r = recorded[before + i];
        ASSERT_EQ(raw.compare(r.offset, r.length, stream, sent[i].offset, sent[i].length), 0)
            << "packet " << i;
    }

    // ... decoded, and its pings positioned into the locked grid: all pings of both streams but the
    // few at the ends that wait for motion data or come before the first fix.
    std::size_t pings = 0;
    // Counts the first ping-head packets across both streams as the number of pings sent.
    for (const Span& s : recorded)
        pings += platform::LoadLE<std::uint32_t>(raw.data() + s.offset + marivane::packet::kOffType) ==
                         marivane::packet::kTypePingHead1
                     ? 1
                     : 0;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(pings positioned ([0-9]+))"))) << out;
    // Up to 20 pings may go unpositioned: those at the ends waiting for motion data or preceding
    // the first fix.
    EXPECT_GE(std::stoul(m[1]) + 20, pings) << out;
    ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(soundings added to the locked grid ([0-9]+))")))
        << out;
    EXPECT_EQ(SoundingsInGrid(grid), std::stoull(m[1]));
}

#endif

}  // namespace
