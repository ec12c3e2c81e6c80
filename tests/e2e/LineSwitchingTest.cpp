// Automatic line switching through the whole program on the offscreen platform: the simulated vessel
// runs parallel lines joined by turns, the project holds a planned line laid on each of them, and the
// program, started on the first line with the survey on and automatic switching set, records every
// line by itself: from the capture circle before its start to just past its end, one raw and one track
// file per line, moving on to the next line after each. North-south lines (whose ends share an
// easting) are surveyed with the window minimised, where nothing is painted and guidance must still
// act. Then pictures of the chart: planned lines, live track, vessel and grid at three rotations in
// both languages, kept in the build folder to be looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "marivane/acquisition/RawFile.h"
#include "marivane/lines/SurveyLines.h"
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
using marivane::PlanPoint;
using marivane::SurveyLine;
using testsupport::Child;
using testsupport::ReadFile;

constexpr double kOriginEast = 500000.0, kOriginNorth = 3300000.0;
constexpr const char* kPlanFile = "plan.lnw";

// A simulated survey: `lines` lines of `length` metres from the origin, `spacing` apart, run at
// `speed` metres a second, `timeScale` times faster than real time; each planned line is the
// simulator's line without `inset` metres at either end, so the vessel comes to every planned start
// from outside the capture circle.
struct Layout {
    double heading = 30.0;  // of the first line, degrees clockwise from north
    int lines = 2;
    double length = 160.0;
    double spacing = 30.0;
    double speed = 6.0;
    double inset = 40.0;
    double timeScale = 6.0;
    double duration = 0.0;  // seconds of the simulator's clock; 0: every line
    double Planned() const { return length - 2 * inset; }
};

// The line switching surveys: short lines and a capture circle that holds three fixes or more.
constexpr double kCapture = 20.0;
Layout SwitchingLayout(double heading, int lines) {
    Layout layout;
    layout.heading = heading;
    layout.lines = lines;
    return layout;
}

std::string Number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// A port that was free a moment ago.
std::uint16_t FreePort() {
    platform::ListeningSocket listener = platform::ListeningSocket::Listen("127.0.0.1", 0, 1);
    return listener.Port();
}

PlanPoint Along(double headingDegrees, double along, double across) {
    const double h = headingDegrees * std::numbers::pi / 180.0;
    // Forward along the first line, and to its starboard side, as the simulator lays its lines.
    return {kOriginEast + along * std::sin(h) + across * std::cos(h),
            kOriginNorth + along * std::cos(h) - across * std::sin(h)};
}

// The planned lines over the simulator's lines. The first line is run from its last point (the
// direction the program starts with), so it is written against the vessel's way; every further line
// is written the way the vessel runs it, since after a switch the run starts at the nearer end.
std::vector<SurveyLine> PlannedLines(const Layout& layout, int count) {
    std::vector<SurveyLine> lines;
    for (int i = 0; i < count; ++i) {
        const double across = i * layout.spacing;
        PlanPoint near = Along(layout.heading, layout.inset, across);
        PlanPoint far = Along(layout.heading, layout.length - layout.inset, across);
        if (i % 2 == 1)
            std::swap(near, far);  // a return line starts at the far end
        SurveyLine line{std::to_string(i + 1), {near, far}};
        if (i == 0)
            std::swap(line.points[0], line.points[1]);
        lines.push_back(line);
    }
    return lines;
}

// One line of the state log.
struct LogEntry {
    double t = 0;
    std::string state;
    std::string raw;  // empty when null
    std::optional<std::pair<int, int>> line;
    int direction = -1;
};

std::vector<LogEntry> ReadStateLog(const fs::path& path) {
    std::vector<LogEntry> entries;
    std::ifstream in(path);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        LogEntry e;
        if (!std::regex_search(text, m, std::regex(R"re(^\{"t":([0-9.eE+-]+),"state":"([a-z]+)")re")))
            continue;  // a line being written
        e.t = std::stod(m[1]);
        e.state = m[2];
        if (std::regex_search(text, m, std::regex(R"re("raw":"([^"]*)")re")))
            e.raw = m[1];
        if (std::regex_search(text, m, std::regex(R"re("line":\[(-?[0-9]+),(-?[0-9]+)\])re")))
            e.line = std::pair{std::stoi(m[1]), std::stoi(m[2])};
        if (std::regex_search(text, m, std::regex(R"re("direction":([0-9]+))re")))
            e.direction = std::stoi(m[1]);
        entries.push_back(e);
    }
    return entries;
}

// A stretch of recording in the log: one raw file, one line; then the stop, logged on that line, and
// the switch to another line, logged after it.
struct Recording {
    std::string raw;
    std::pair<int, int> line;
    int direction = -1;
    double from = 0, to = 0;  // seconds of the log: the first entry recording, the first after it
    std::optional<std::pair<int, int>> lineAtStop;
    std::optional<std::pair<int, int>> lineAfter;
    int directionAfter = -1;
};

std::vector<Recording> Recordings(const std::vector<LogEntry>& log) {
    std::vector<Recording> out;
    bool recording = false;
    for (const LogEntry& e : log) {
        if (e.state == "recording") {
            if (!recording || out.back().raw != e.raw)
                out.push_back({e.raw, e.line.value_or(std::pair{-1, -1}), e.direction, e.t, e.t, {}, {}, -1});
            recording = true;
        } else if (recording) {
            out.back().to = e.t;
            out.back().lineAtStop = e.line;
            recording = false;
        }
        if (!recording && !out.empty() && !out.back().lineAfter && e.line != out.back().line) {
            out.back().lineAfter = e.line;
            out.back().directionAfter = e.direction;
        }
    }
    return out;
}

std::vector<PlanPoint> TransducerTrack(const fs::path& path) {
    const std::string bytes = ReadFile(path);
    std::vector<PlanPoint> points;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    for (std::size_t at = 64; at + 32 <= bytes.size(); at += 32)
        points.push_back({platform::LoadLE<double>(p + at + 16), platform::LoadLE<double>(p + at + 24)});
    return points;
}

double Dot(PlanPoint a, PlanPoint b) {
    return a.easting * b.easting + a.northing * b.northing;
}
PlanPoint Minus(PlanPoint a, PlanPoint b) {
    return {a.easting - b.easting, a.northing - b.northing};
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

class LineSwitching : public ::testing::Test {
  protected:
    void SetUp() override { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }

    // A program folder, a data folder and a home of its own for one run (the single-instance lock
    // lives in the home), with the simulator's project and the planned lines in it.
    struct Run {
        fs::path dir;
        testsupport::SimulatorProject project;
    };
    Run MakeRun(const std::string& name, const Layout& layout, int plannedLines, bool lockedGrid) {
        Run run{dir_ / name, {}};
        fs::create_directories(run.dir / "program");
        fs::create_directories(run.dir / "data");
        fs::create_directories(run.dir / "home" / "runtime");
        fs::permissions(run.dir / "home" / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        run.project =
            testsupport::CreateSimulatorProject(run.dir / "program", run.dir / "data", "Lines", lockedGrid);
        const std::vector<SurveyLine> lines = PlannedLines(layout, plannedLines);
        if (!run.project.ngn.empty() && !testsupport::AddPlannedLineFile(run.project, kPlanFile, lines))
            run.project.ngn.clear();
        return run;
    }

    // The simulator serving the survey of `layout`.
    static std::optional<std::uint16_t> Serve(const Run& run, std::optional<Child>& sim,
                                              const Layout& layout) {
        sim.emplace(
            std::vector<std::string>{SONARSIM_PATH,    "serve",
                                     "--bind",         "127.0.0.1",
                                     "--port",         "0",
                                     "--wait-client",  "60",
                                     "--speed",        Number(layout.timeScale),
                                     "--duration",     Number(layout.duration),
                                     "--lines",        std::to_string(layout.lines),
                                     "--line-length",  Number(layout.length),
                                     "--line-spacing", Number(layout.spacing),
                                     "--line-heading", Number(layout.heading),
                                     "--origin",       Number(kOriginEast) + "," + Number(kOriginNorth),
                                     "--vessel-speed", Number(layout.speed),
                                     "--ping-rate",    "2",
                                     "--beams",        "32"},
            run.dir, run.dir / "sim.out", run.dir / "sim.err");
        const auto port = testsupport::WaitForMatch(run.dir / "sim.err",
                                                    std::regex(R"(listening on [0-9.]+:([0-9]+))"), 10s);
        if (!port)
            return std::nullopt;
        std::ofstream(run.dir / "program" / "NetCfg.ini")
            << "[Net]\nIP=127.0.0.1\nPORT=" << *port << "\nIP_Spare=127.0.0.1\nPORT_Spare=" << *port
            << "\n[NetCoverage]\nCoverageOn=0\nPORT=" << FreePort() << "\n";
        return static_cast<std::uint16_t>(std::stoi(*port));
    }

    // Marivane for `run` with the home of the run (taken by the child when it starts).
    static void Start(const Run& run, std::optional<Child>& marivane, std::vector<std::string> args) {
        ::setenv("HOME", (run.dir / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (run.dir / "home").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (run.dir / "home" / "runtime").c_str(), 1);
        args.insert(args.begin(), MARIVANE_PATH);
        marivane.emplace(args, run.dir / "program", run.dir / "run.out", run.dir / "run.err");
    }

    testsupport::TempFolder temp_{"line-switching"};
    const fs::path dir_ = temp_.Path();
};

struct SurveyCase {
    const char* name;
    double heading;  // of the simulator's first line
    int lines;
    bool minimized;
    int finalDirection;  // after the last line, back on the first: from the vessel's end position
};

TEST_F(LineSwitching, EveryLineIsRecordedFromItsCaptureCircleToItsEndAndTheNextBecomesCurrent) {
    const SurveyCase cases[] = {
        // Oblique lines: the last line ends 60 m across from the first line's first point.
        {"oblique", 30.0, 3, false, 1},
        // North-south lines, nothing painted: the last line ends 30 m across from the first line's
        // last point.
        {"north-south minimised", 0.0, 2, true, 0},
    };
    for (const SurveyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Layout layout = SwitchingLayout(c.heading, c.lines);
        const Run run = MakeRun(c.minimized ? "ns" : "oblique", layout, c.lines, false);
        ASSERT_FALSE(run.project.ngn.empty());
        // Automatic switching to the next line, the transducer as the vessel point.
        for (const auto& [key, value] : {std::pair<const char*, std::string>{"ShiftLineMode", "1"},
                                         {"ShiftLineIncreCount", "1"},
                                         {"ShiftLineCapDist", Number(kCapture)},
                                         {"TrackPointMode", "1"}})
            ASSERT_TRUE(platform::WriteProfileString(run.project.ngn, "DisplaySet", key, value)) << key;

        std::optional<Child> sim;
        ASSERT_TRUE(Serve(run, sim, layout)) << ReadFile(run.dir / "sim.err");
        const fs::path log = run.dir / "states.jsonl";
        std::vector<std::string> args = {
            "1",           "--project",  run.project.ngn.string(), "--line", "plan.lnw:0", "--survey",
            "--state-log", log.string(), "--exit-after",           "120"};
        if (c.minimized)
            args.push_back("--minimized");
        std::optional<Child> marivane;
        Start(run, marivane, args);

        // The survey is over once every line has been recorded and the first line is current again.
        const auto end = std::chrono::steady_clock::now() + 60s;
        std::vector<Recording> recordings;
        while (std::chrono::steady_clock::now() < end) {
            recordings = Recordings(ReadStateLog(log));
            if (static_cast<int>(recordings.size()) >= c.lines && recordings.back().lineAfter)
                break;
            std::this_thread::sleep_for(200ms);
        }
        marivane->Signal(SIGTERM);
        ASSERT_EQ(marivane->Wait(60s), 0) << ReadFile(run.dir / "run.err");
        sim->Kill();
        const std::vector<LogEntry> entries = ReadStateLog(log);
        recordings = Recordings(entries);
        ASSERT_EQ(recordings.size(), static_cast<std::size_t>(c.lines)) << ReadFile(log);
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.front().line, (std::pair{0, 0}));
        EXPECT_EQ(entries.front().direction, 0);

        // One raw and one track file per line, named in the log.
        const std::vector<fs::path> raws = FilesIn(run.project.folder / "Multibeam Files");
        const std::vector<fs::path> tracks = FilesIn(run.project.folder / "Track Line Files");
        ASSERT_EQ(raws.size(), static_cast<std::size_t>(c.lines));
        ASSERT_EQ(tracks.size(), static_cast<std::size_t>(c.lines));
        const std::vector<SurveyLine> plan = PlannedLines(layout, c.lines);
        for (int k = 0; k < c.lines; ++k) {
            SCOPED_TRACE("line " + std::to_string(k));
            const Recording& r = recordings[static_cast<std::size_t>(k)];
            EXPECT_EQ(fs::path(r.raw).filename(), raws[static_cast<std::size_t>(k)].filename());
            EXPECT_EQ(r.line, (std::pair{0, k}));
            // The first line is run from its last point; every further one from the end the vessel
            // came to, which is its first point.
            EXPECT_EQ(r.direction, k == 0 ? 0 : 1);
            // The stop is logged as it happens, still on the line; then the switch to the next line
            // round the file, the run starting at its nearer end.
            EXPECT_EQ(r.lineAtStop, (std::pair{0, k}));
            EXPECT_EQ(r.lineAfter, (std::pair{0, (k + 1) % c.lines}));
            EXPECT_EQ(r.directionAfter, k + 1 < c.lines ? 1 : c.finalDirection);

            std::vector<testsupport::Span> packets;
            const std::string raw = ReadFile(raws[static_cast<std::size_t>(k)]);
            EXPECT_TRUE(testsupport::SplitPackets(raw, marivane::kRawFilePreambleSize, packets));
            EXPECT_GT(packets.size(), 100u);

            // The track of the recording runs from the capture circle before the start to just past
            // the end: every point but the first few (written while the start was being made) lies
            // on the line, the last within the capture distance past the end.
            const SurveyLine& line = plan[static_cast<std::size_t>(k)];
            const PlanPoint start = k == 0 ? line.points[1] : line.points[0];
            const PlanPoint stop = k == 0 ? line.points[0] : line.points[1];
            const double planned = layout.Planned();
            const PlanPoint way = {(stop.easting - start.easting) / planned,
                                   (stop.northing - start.northing) / planned};
            const std::vector<PlanPoint> track = TransducerTrack(tracks[static_cast<std::size_t>(k)]);
            ASSERT_GE(track.size(), 5u);
            const double slack = 3 * layout.speed;  // three fixes: the start is made while they come in
            const double first = Dot(Minus(track.front(), start), way);
            const double last = Dot(Minus(track.back(), stop), way);
            EXPECT_GT(first, -kCapture);
            EXPECT_LT(first, slack);
            EXPECT_GT(last, 0.0);
            EXPECT_LT(last, kCapture + slack);
            // About one point a second of the simulator's clock.
            const double seconds = (planned + last - first) / layout.speed;
            EXPECT_NEAR(static_cast<double>(track.size()), seconds, 2.0);
            // In the log's own time the recording lasted at least the run along the line.
            const double wallSpeed = layout.speed * layout.timeScale;
            EXPECT_GT(r.to - r.from, 0.8 * planned / wallSpeed);
            EXPECT_LT(r.to - r.from, 3.0 * (planned + 2 * kCapture) / wallSpeed + 1.0);
        }
    }
}

// Pictures of the chart after a short survey with recording into a coloured depth grid, the line
// ahead current, in each language at three rotations; the survey runs faster than real time so each
// run is short.
TEST_F(LineSwitching, ChartPicturesAtThreeRotationsInBothLanguages) {
    const fs::path pictures(SCREENSHOT_DIR);
    fs::create_directories(pictures);
    // Lines that fill much of the window at the chart's starting scale; the picture is taken halfway
    // along the second line, with the third still ahead.
    Layout layout;
    layout.length = 700.0;
    layout.spacing = 120.0;
    layout.speed = 20.0;
    layout.inset = 50.0;
    layout.timeScale = 25.0;
    layout.duration = (1.5 * layout.length + std::numbers::pi * layout.spacing / 2) / layout.speed;
    for (const bool english : {true, false}) {
        // The three rotations at once, each with its own simulator, project and home.
        struct Job {
            Run run;
            std::optional<Child> sim;
            std::optional<Child> marivane;
            fs::path picture;
        };
        std::vector<std::unique_ptr<Job>> jobs;
        for (const int rotation : {0, 33, 90}) {
            const std::string tag = std::string(english ? "en" : "zh") + "_rot" + std::to_string(rotation);
            auto job = std::make_unique<Job>();
            job->run = MakeRun(tag, layout, 3, true);
            job->picture = pictures / ("chart_" + tag + ".png");
            ASSERT_FALSE(job->run.project.ngn.empty());
            // A depth colour table for the grid and its legend: 30 to 50 m in 1 m bands, from blue
            // through cyan, green and yellow to red (colours as 0x00BBGGRR).
            const auto colours =
                platform::ReadProfileValue(job->run.project.ngn, "FileOfProject", "ColorFile");
            ASSERT_TRUE(colours && !colours->empty());
            std::ofstream(job->run.project.folder / *colours)
                << "0\n50.00\n30.00\n1.00\n16711680 16776960 65280 65535 255\n";
            ASSERT_TRUE(Serve(job->run, job->sim, layout)) << ReadFile(job->run.dir / "sim.err");
            fs::remove(job->picture);
            Start(job->run, job->marivane,
                  {english ? "1" : "0", "--project", job->run.project.ngn.string(), "--line", "plan.lnw:2",
                   "--survey", "--record", "--rotation", std::to_string(rotation), "--exit-after", "6",
                   "--screenshot", job->picture.string()});
            jobs.push_back(std::move(job));
        }
        for (const auto& owned : jobs) {
            Job& job = *owned;
            SCOPED_TRACE(job.picture.string());
            ASSERT_EQ(job.marivane->Wait(60s), 0) << ReadFile(job.run.dir / "run.err");
            job.sim->Kill();
            // A PNG of the whole window, 1600 by 1000 pixels.
            const std::string png = ReadFile(job.picture);
            ASSERT_GT(png.size(), 1000u);
            EXPECT_EQ(png.substr(1, 3), "PNG");
            const auto bigEndian = [&png](std::size_t at) {
                std::uint32_t v = 0;
                for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<std::uint8_t>(png[at + i]);
                return v;
            };
            EXPECT_EQ(bigEndian(16), 1600u);
            EXPECT_EQ(bigEndian(20), 1000u);
        }
    }
}

}  // namespace
