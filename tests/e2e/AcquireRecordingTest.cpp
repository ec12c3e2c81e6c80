// acquire recording the simulated sonar through the real link, as an unattended logger would: into a
// disk that fills (a file size limit on the process gives the same failed write), and for a soak at
// the top data rate (two heads at 50 pings/s each), with its memory watched and its file checked
// byte for byte against the simulator's stream. SOAK_SECONDS lengthens the soak (scripts/soak).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "marivane/acquisition/PacketFormat.h"
#include "marivane/acquisition/RawFile.h"
#include "platform/Binary.h"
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
using testsupport::Span;

class AcquireRecording : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "program");
        fs::create_directories(dir_ / "data");
        project_ = testsupport::CreateSimulatorProject(dir_ / "program", dir_ / "data", "Sea");
        ASSERT_FALSE(project_.ngn.empty());
    }

    // The scene as a file (the stream the simulator will send), then served in real time; NetCfg.ini
    // points acquire at it.
    void StartSimulator(const std::vector<std::string>& scene) {
        std::vector<std::string> write = {SONARSIM_PATH, "write", (dir_ / "stream.mbm").string()};
        write.insert(write.end(), scene.begin(), scene.end());
        Child writer(write, dir_, dir_ / "write.out", dir_ / "write.err");
        ASSERT_EQ(writer.Wait(600s), 0) << ReadFile(dir_ / "write.err");

        std::vector<std::string> serve = {SONARSIM_PATH, "serve",   "--bind", "127.0.0.1",     "--port",
                                          "0",           "--speed", "1",      "--wait-client", "30"};
        serve.insert(serve.end(), scene.begin(), scene.end());
        sim_.emplace(serve, dir_, dir_ / "sim.out", dir_ / "sim.err");
        const auto port =
            testsupport::WaitForMatch(dir_ / "sim.err", std::regex(R"(listening on [0-9.]+:([0-9]+))"), 10s);
        ASSERT_TRUE(port) << ReadFile(dir_ / "sim.err");
        std::ofstream(dir_ / "program" / "NetCfg.ini")
            << "[Net]\nIP=127.0.0.1\nPORT=" << *port << "\nIP_Spare=127.0.0.1\nPORT_Spare=" << *port << "\n";
    }

    // The one file of a data folder of the project.
    fs::path OnlyFile(const char* folder) {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(project_.folder / folder)) files.push_back(e.path());
        EXPECT_EQ(files.size(), 1u) << folder;
        return files.empty() ? fs::path() : files[0];
    }

    static std::uint64_t SummaryNumber(const std::string& out, const std::string& pattern) {
        std::smatch m;
        if (!std::regex_search(out, m, std::regex(pattern)))
            return UINT64_MAX;
        return std::stoull(m[1]);
    }

    testsupport::TempFolder temp_{"acquire-recording"};
    const fs::path dir_ = temp_.Path();
    testsupport::SimulatorProject project_;
    std::optional<Child> sim_;
};

// The sonar's time of a GNSS packet in seconds of its month.
double FixTime(const std::string& bytes, const Span& s) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data()) + s.offset;
    namespace sn = marivane::packet::sensor;
    return p[sn::kMonth + 1] * 86400.0 + p[sn::kMonth + 2] * 3600.0 + p[sn::kMonth + 3] * 60.0 +
           p[sn::kMonth + 4] + platform::LoadLE<std::uint32_t>(p + sn::kMicroseconds) * 1e-6;
}

// The disk fills while recording: the raw file is a valid raw file holding a prefix of the stream in
// whole packets, the track file holds the points made until then, a message says so, the summary's
// count is the file's, the survey runs on to its end, and the exit status is 1. (Without SIGXFSZ
// ignored the limit would kill the program; without the checks recording would go on silently.)
TEST_F(AcquireRecording, AFullDiskStopsRecordingOnAWholePacketAndExitsOne) {
    ASSERT_NO_FATAL_FAILURE(StartSimulator(
        {"--lines", "1", "--line-length", "300", "--duration", "25", "--ping-rate", "10", "--seed", "5"}));
    constexpr rlim_t kLimit = 256 * 1024;
    Child run({ACQUIRE_PATH, project_.ngn.string(), "--record", "--seconds", "16"}, dir_ / "program",
              dir_ / "acquire.out", dir_ / "acquire.err", kLimit);
    const std::optional<int> status = run.Wait(60s);
    const std::string out = ReadFile(dir_ / "acquire.out"), err = ReadFile(dir_ / "acquire.err");
    EXPECT_EQ(status, 1) << out << err;
    EXPECT_NE(err.find("File too large"), std::string::npos) << err;
    EXPECT_NE(err.find("recording stopped"), std::string::npos) << err;
    EXPECT_NE(out.find("acquire: recording stopped on a write failure"), std::string::npos) << out;
    EXPECT_GT(SummaryNumber(out, R"(pings positioned ([0-9]+))"), 60u) << "the survey ran on";

    const fs::path rawPath = OnlyFile("Multibeam Files");
    const std::string raw = ReadFile(rawPath);
    ASSERT_LE(raw.size(), kLimit);
    EXPECT_GT(raw.size(), kLimit - 16 * 1024) << "recording ended before the disk was full";
    ASSERT_TRUE(
        marivane::ParseRawFilePreamble({reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()}).Ok());
    std::vector<Span> packets;
    ASSERT_TRUE(testsupport::SplitPackets(raw, marivane::kRawFilePreambleSize, packets))
        << "the file does not end on a whole packet";
    EXPECT_EQ(SummaryNumber(out, R"(\(recorded ([0-9]+),)"), packets.size()) << out;
    EXPECT_EQ(SummaryNumber(out, R"(\.mbm \(([0-9]+) bytes\))"), raw.size()) << out;
    const std::string stream = ReadFile(dir_ / "stream.mbm");
    ASSERT_GE(stream.size(), raw.size());
    EXPECT_TRUE(std::equal(raw.begin() + marivane::kRawFilePreambleSize, raw.end(),
                           stream.begin() + marivane::kRawFilePreambleSize))
        << "the file is not a prefix of the stream";

    // About one track point a second of the sonar's time, up to the failure, all in the file.
    const std::string track = ReadFile(OnlyFile("Track Line Files"));
    ASSERT_GE(track.size(), 64u);
    EXPECT_EQ((track.size() - 64) % 32, 0u);
    const auto points = static_cast<double>((track.size() - 64) / 32);
    std::optional<double> first, last;
    for (const Span& s : packets) {
        if (platform::LoadLE<std::uint32_t>(raw.data() + s.offset + marivane::packet::kOffType) !=
            marivane::packet::kTypeGnss)
            continue;
        const double t = FixTime(raw, s);
        first = first.value_or(t);
        last = t;
    }
    ASSERT_TRUE(first && last);
    EXPECT_GE(points, 2.0);
    EXPECT_NEAR(points, *last - *first, 2.0) << "track points against the recorded fixes' time span";
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif

// Resident memory of a process in KiB, 0 once it is gone.
std::uint64_t ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtoull(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

// Processor seconds (user and system) a process has used so far, 0 once it is gone.
double ProcessorSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            user = std::stoull(field);
        else if (i == 15)
            system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Whole packets of a raw file, walked by their length fields without reading the file into memory;
// nothing when the file does not hold whole packets to its end.
std::optional<std::uint64_t> CountPackets(const fs::path& path) {
    namespace pk = marivane::packet;
    std::ifstream in(path, std::ios::binary);
    const std::uint64_t size = fs::file_size(path);
    std::uint64_t at = marivane::kRawFilePreambleSize, count = 0;
    std::uint8_t header[pk::kHeaderSize];
    while (at < size) {
        in.seekg(static_cast<std::streamoff>(at));
        if (size - at < pk::kMinPacketLength || !in.read(reinterpret_cast<char*>(header), sizeof header) ||
            platform::LoadLE<std::uint32_t>(header) != pk::kMagic)
            return std::nullopt;
        const std::uint32_t length = platform::LoadLE<std::uint32_t>(header + pk::kOffLength);
        if (length < pk::kMinPacketLength || length > size - at)
            return std::nullopt;
        at += length;
        ++count;
    }
    return count;
}

// The packets of two raw files are the same bytes (their preambles may differ).
bool SameBody(const fs::path& a, const fs::path& b) {
    if (fs::file_size(a) != fs::file_size(b))
        return false;
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    x.seekg(marivane::kRawFilePreambleSize);
    y.seekg(marivane::kRawFilePreambleSize);
    std::vector<char> p(1 << 20), q(1 << 20);
    while (x && y) {
        x.read(p.data(), static_cast<std::streamsize>(p.size()));
        y.read(q.data(), static_cast<std::streamsize>(q.size()));
        if (x.gcount() != y.gcount() || !std::equal(p.begin(), p.begin() + x.gcount(), q.begin()))
            return false;
    }
    return true;
}

// The top data rate for a minute (SOAK_SECONDS: longer): every byte the sonar sent is recorded, the
// summary counts exactly the file's packets, and acquire's memory stays flat once the survey runs.
TEST_F(AcquireRecording, SoakAtTheTopRate) {
    // The top rate and flat memory are properties of the optimised programs: a sanitizer's
    // instrumentation slows the simulator below the rate and its quarantine holds freed memory.
    if (kSanitizedBuild)
        GTEST_SKIP() << "the soak runs in the optimised build (scripts/test's first pass, scripts/soak)";
    int seconds = 60;
    if (const char* given = std::getenv("SOAK_SECONDS"))
        seconds = std::max(10, std::atoi(given));
    ASSERT_NO_FATAL_FAILURE(StartSimulator(
        {"--duration", std::to_string(seconds), "--ping-rate", "50", "--dual-head", "--seed", "3"}));
    Child run({ACQUIRE_PATH, project_.ngn.string(), "--record", "--seconds", std::to_string(seconds + 8)},
              dir_ / "program", dir_ / "acquire.out", dir_ / "acquire.err");
    const pid_t pid = run.Pid();
    ASSERT_GT(pid, 0);
    // Resident memory once a second while the survey runs; the first 10 s (buffers, tables and the
    // first queues filling) are the baseline.
    std::vector<std::uint64_t> rss;
    const auto start = SteadyClock::now();
    for (auto next = start + 1s; SteadyClock::now() < start + std::chrono::seconds(seconds); next += 1s) {
        std::this_thread::sleep_until(next);
        rss.push_back(ResidentKiB(pid));
    }
    const double processor = ProcessorSeconds(pid);
    const std::optional<int> status = run.Wait(std::chrono::seconds(60));
    const std::string out = ReadFile(dir_ / "acquire.out"), err = ReadFile(dir_ / "acquire.err");
    ASSERT_EQ(status, 0) << out << err;

    ASSERT_GT(rss.size(), 12u);
    const std::uint64_t baseline = *std::max_element(rss.begin(), rss.begin() + 10);
    const std::uint64_t peak = *std::max_element(rss.begin() + 10, rss.end());
    RecordProperty("rss_baseline_kib", static_cast<int>(baseline));
    RecordProperty("rss_peak_kib", static_cast<int>(peak));
    EXPECT_GT(baseline, 0u);
    EXPECT_LT(peak, baseline + 8 * 1024)
        << "resident memory grew from " << baseline << " KiB to " << peak << " KiB while recording";

    const fs::path rawPath = OnlyFile("Multibeam Files");
    const std::optional<std::uint64_t> packets = CountPackets(rawPath);
    ASSERT_TRUE(packets) << "the raw file does not hold whole packets";
    const std::uint64_t bytes = fs::file_size(rawPath);
    RecordProperty("recorded_bytes", std::to_string(bytes));
    RecordProperty("recorded_packets", std::to_string(*packets));
    EXPECT_EQ(SummaryNumber(out, R"(\(recorded ([0-9]+),)"), *packets) << out;
    EXPECT_TRUE(SameBody(rawPath, dir_ / "stream.mbm"))
        << "recorded " << bytes << " bytes of a stream of " << fs::file_size(dir_ / "stream.mbm");
    EXPECT_GT(SummaryNumber(out, R"(pings positioned ([0-9]+))"), static_cast<std::uint64_t>(seconds) * 40u)
        << out;
    std::printf(
        "soak: %d s, %llu bytes in %llu packets recorded, resident memory %llu KiB after 10 s, "
        "at most %llu KiB after, %.1f processor seconds\n",
        seconds, static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(*packets),
        static_cast<unsigned long long>(baseline), static_cast<unsigned long long>(peak), processor);
}

}  // namespace
