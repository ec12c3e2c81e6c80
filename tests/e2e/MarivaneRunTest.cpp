// The survey program run as a surveyor's script runs it, on the offscreen platform: against the
// simulated sonar it opens the project, surveys, records and closes by itself; the raw file is the
// stream the sonar sent, byte for byte, the track file, the file list and the locked grid are written as
// acquire writes them, the coverage output is served, the state log follows the run and the window's
// picture is left behind. A second copy started beside it is refused.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "Loopback.h"
#include "marivane/acquisition/RawFile.h"
#include "platform/Binary.h"
#include "platform/Profile.h"
#include "platform/Socket.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SimulatedSurvey.h"
#include "tests/support/SimulatorProject.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;
using testsupport::Child;
using testsupport::ReadFile;

// A port that was free a moment ago.
std::uint16_t FreePort() {
    platform::ListeningSocket listener = platform::ListeningSocket::Listen("127.0.0.1", 0, 1);
    return listener.Port();
}

// Reads what the coverage output sends until it closes or `limit` passes.
std::vector<std::uint8_t> ReadCoverage(std::uint16_t port, std::chrono::seconds limit) {
    std::vector<std::uint8_t> bytes;
    platform::Socket client;
    const auto end = SteadyClock::now() + limit;
    while (!client.Valid() && SteadyClock::now() < end) {
        client = loopback::Connect(port);
        if (!client.Valid())
            std::this_thread::sleep_for(100ms);
    }
    std::vector<std::uint8_t> chunk(64 * 1024);
    while (client.Valid() && SteadyClock::now() < end) {
        if (!client.WaitReadable(50ms))
            continue;
        const platform::IoResult r = client.Receive(chunk.data(), chunk.size());
        if (r.status == platform::IoStatus::Closed || r.status == platform::IoStatus::Error)
            break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(r.bytes));
    }
    return bytes;
}

// The records of whole coverage messages; -1 when the bytes are not whole messages.
long CoverageRecords(const std::vector<std::uint8_t>& bytes) {
    std::size_t at = 0;
    long records = 0;
    while (at + 8 <= bytes.size()) {
        const std::size_t length = platform::LoadLE<std::uint16_t>(bytes.data() + at + 2);
        if (bytes[at] != 'Q' || bytes[at + 1] != 'K' || length != 44u * bytes[at + 5] + 8 ||
            at + length > bytes.size() || bytes[at + length - 2] != 'V' || bytes[at + length - 1] != 'R')
            return -1;
        for (std::size_t i = 0; i < bytes[at + 5]; ++i, ++records)
            if (platform::LoadLE<std::uint32_t>(bytes.data() + at + 6 + 44 * i) !=
                static_cast<std::uint32_t>(records))
                return -1;
        at += length;
    }
    return at == bytes.size() ? records : -1;
}

class MarivaneRun : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "program");
        fs::create_directories(dir_ / "data");
        fs::create_directories(dir_ / "home" / "runtime");
        fs::permissions(dir_ / "home" / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        // The programs run offscreen with a home of their own: the single-instance lock lives there.
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("HOME", (dir_ / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir_ / "home").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (dir_ / "home" / "runtime").c_str(), 1);
    }

    testsupport::TempFolder temp_{"marivane-run"};
    const fs::path dir_ = temp_.Path();
};

TEST_F(MarivaneRun, ScriptedSurveyRecordsTheStreamServesCoverageAndLogsItsStates) {
    const testsupport::SimulatorProject project =
        testsupport::CreateSimulatorProject(dir_ / "program", dir_ / "data", "Run", true);
    ASSERT_FALSE(project.ngn.empty());

    const std::vector<std::string> scene = {
        "--lines",     "1",  "--line-length", "300",          "--duration", "40",     "--beams", "64",
        "--ping-rate", "10", "--faults",      "--fault-rate", "0.12",       "--seed", "11"};
    std::vector<std::string> write = {SONARSIM_PATH, "write", (dir_ / "stream.mbm").string(), "--manifest",
                                      (dir_ / "stream.txt").string()};
    write.insert(write.end(), scene.begin(), scene.end());
    Child writer(write, dir_, dir_ / "write.out", dir_ / "write.err");
    ASSERT_EQ(writer.Wait(60s), 0) << ReadFile(dir_ / "write.err");
    std::vector<std::string> serve = {SONARSIM_PATH, "serve",   "--bind", "127.0.0.1",     "--port",
                                      "0",           "--speed", "1",      "--wait-client", "30"};
    serve.insert(serve.end(), scene.begin(), scene.end());
    Child sim(serve, dir_, dir_ / "sim.out", dir_ / "sim.err");
    const auto simPort =
        testsupport::WaitForMatch(dir_ / "sim.err", std::regex(R"(listening on [0-9.]+:([0-9]+))"), 10s);
    ASSERT_TRUE(simPort) << ReadFile(dir_ / "sim.err");
    const std::uint16_t coveragePort = FreePort();
    std::ofstream(dir_ / "program" / "NetCfg.ini")
        << "[Net]\nIP=127.0.0.1\nPORT=" << *simPort << "\nIP_Spare=127.0.0.1\nPORT_Spare=" << *simPort
        << "\n[NetCoverage]\nCoverageOn=1\nPORT=" << coveragePort << "\n";

    const fs::path log = dir_ / "states.jsonl";
    // The window's picture of a real survey stays in the build folder to be looked at.
    const fs::path picture = fs::path(SCREENSHOT_DIR) / "marivane_survey_run.png";
    fs::create_directories(picture.parent_path());
    fs::remove(picture);
    Child run({MARIVANE_PATH, "1", "--project", project.ngn.string(), "--survey", "--record", "--exit-after",
               "12", "--state-log", log.string(), "--screenshot", picture.string()},
              dir_ / "program", dir_ / "run.out", dir_ / "run.err");
    ASSERT_TRUE(testsupport::WaitForMatch(log, std::regex("\"state\":\"recording\""), 20s))
        << ReadFile(dir_ / "run.err");

    // A second copy is refused with the built-in text, whatever the language asked for.
    Child second({MARIVANE_PATH, "1", "--batch"}, dir_ / "program", dir_ / "second.out", dir_ / "second.err");
    EXPECT_EQ(second.Wait(30s), 1);
    EXPECT_NE(ReadFile(dir_ / "second.err").find("Marivane 已运行！"), std::string::npos)
        << ReadFile(dir_ / "second.err");

    const std::vector<std::uint8_t> coverage = ReadCoverage(coveragePort, 20s);
    ASSERT_EQ(run.Wait(60s), 0) << ReadFile(dir_ / "run.err");
    // The link's connection went to the log with its time.
    EXPECT_TRUE(std::regex_search(
        ReadFile(dir_ / "run.err"),
        std::regex(R"(Marivane: \d\d:\d\d:\d\d Sonar connected at 127\.0\.0\.1:)" + *simPort + "\n")))
        << ReadFile(dir_ / "run.err");
    sim.Kill();
    EXPECT_GE(CoverageRecords(coverage), 4) << coverage.size() << " bytes of coverage output";

    // The recording: one raw and one track file, listed in the project.
    std::vector<fs::path> raws, tracks;
    for (const auto& e : fs::directory_iterator(project.folder / "Multibeam Files")) raws.push_back(e.path());
    for (const auto& e : fs::directory_iterator(project.folder / "Track Line Files"))
        tracks.push_back(e.path());
    ASSERT_EQ(raws.size(), 1u);
    ASSERT_EQ(tracks.size(), 1u);
    const std::string list = ReadFile(project.folder / "Run.flst");
    EXPECT_NE(list.find("Multibeam Files\\=" + raws[0].filename().string()), std::string::npos) << list;
    EXPECT_NE(list.find("Track Line Files\\=" + tracks[0].filename().string()), std::string::npos) << list;

    // Raw file: the preamble of the project's settings, then the simulator's packets byte for byte.
    const std::string raw = ReadFile(raws[0]);
    const auto preamble =
        marivane::MakeRawFilePreamble(marivane::ToRawFileDevice(project.device), project.geo);
    ASSERT_GE(raw.size(), preamble.size());
    EXPECT_EQ(std::memcmp(raw.data(), preamble.data(), preamble.size()), 0);
    std::vector<testsupport::Span> recorded;
    ASSERT_TRUE(testsupport::SplitPackets(raw, marivane::kRawFilePreambleSize, recorded));
    ASSERT_GT(recorded.size(), 100u);
    const auto match = testsupport::MatchRecordedPackets(
        ReadFile(dir_ / "stream.mbm"), testsupport::ReadManifest(dir_ / "stream.txt"), raw, recorded);
    EXPECT_TRUE(match.matched) << "the raw file is not the simulator's stream";
    const std::string track = ReadFile(tracks[0]);
    ASSERT_GT(track.size(), 64u);
    EXPECT_EQ((track.size() - 64) % 32, 0u);

    // The state log: recording with the files being written, then surveying and idle after the stop;
    // its last count of soundings is what the locked grid holds.
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_GE(lines.size(), 5u);
    bool recordingWithFiles = false;
    for (const std::string& line : lines) {
        EXPECT_TRUE(line.front() == '{' && line.back() == '}') << line;
        if (line.find("\"state\":\"recording\"") != std::string::npos &&
            line.find(raws[0].filename().string()) != std::string::npos)
            recordingWithFiles = true;
    }
    EXPECT_TRUE(recordingWithFiles);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(lines.back(), m, std::regex(R"("soundings":([0-9]+))"))) << lines.back();
    EXPECT_EQ(testsupport::SoundingsInGrid(project.lockedGrid), std::stoull(m[1]));
    EXPECT_GT(std::stoull(m[1]), 1000u);
    EXPECT_NE(lines.back().find("\"state\":\"idle\""), std::string::npos) << lines.back();

    // The window's picture.
    const std::string png = ReadFile(picture);
    ASSERT_GT(png.size(), 1000u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

}  // namespace
