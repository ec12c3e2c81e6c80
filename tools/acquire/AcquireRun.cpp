/*
 * Runs a survey without a window. ParseArguments turns the command line into Options, and Run
 * builds the SurveyProgram from the current folder's settings, loads the project and checks with
 * MissingProjectPart that its files and folders exist. It then starts the survey and, if asked,
 * the recording, and drives the main window's timers in a 10 ms loop until the time limit or the
 * stop flag. HeadlessPrompts answers every question the program asks, and LoopSink replaces the
 * window message queue: it flags processed pings for draining and counts GNSS fixes. Once
 * everything has stopped, Run prints the counters and the written files to out and returns the
 * exit status.
 */
#include "tools/acquire/AcquireRun.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <iostream>
#include <ostream>
#include <system_error>
#include <thread>

#include "marivane/messages/WindowMessages.h"
#include "marivane/program/SurveyProgram.h"

namespace acquire {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Questions get the cautious answer; the only file asked for is the project.
class HeadlessPrompts final : public marivane::UserPrompts {
  public:
    explicit HeadlessPrompts(fs::path project) : project_(std::move(project)) {}
    // The low four bits of box select the buttons. A yes/no box is answered No, and any other box
    // gets Cancel.
    platform::MessageAnswer Ask(std::string_view, std::string_view, unsigned box) override {
        return (box & 0x0F) == platform::kBoxYesNo ? platform::MessageAnswer::No
                                                   : platform::MessageAnswer::Cancel;
    }
    // Only the first request gets the project path. Every later request gets an empty list.
    std::vector<fs::path> ChooseFiles(const marivane::FileDialogRequest&) override {
        if (given_)
            return {};
        given_ = true;
        return {project_};
    }
    // Cancel is always chosen, and the wizard never returns answers.
    marivane::ProjectOption ChooseProjectOption() override { return marivane::ProjectOption::Cancel; }
    std::optional<marivane::NewProjectAnswers> RunNewProjectWizard(
        const marivane::NewProjectWizardStart&) override {
        return std::nullopt;
    }

  private:
    fs::path project_;
    // Set by the first ChooseFiles call, so the project is handed out once per HeadlessPrompts.
    bool given_ = false;
};

// The windows' messages as the main loop sees them: what needs draining, and the GNSS fixes.
class LoopSink final : public platform::MessageSink {
  public:
    // Every other message id is ignored. Run's loop reads both fields while Post may be running,
    // which is why they are atomic.
    void Post(platform::MessageTarget, unsigned id, std::uintptr_t wParam, std::intptr_t) override {
        if (id == marivane::WM_PING_PROCESSED)
            pingsWaiting.store(true);
        else if (id == marivane::WM_DATA_UPDATE && wParam == marivane::kDataGnssFix)
            fixes.fetch_add(1);
    }
    // Post sets it and drain clears it before draining, so a ping posted during a drain leaves it
    // set for the next turn of the loop.
    std::atomic<bool> pingsWaiting{false};
    std::atomic<std::uint64_t> fixes{0};
};

// How long the link may be without a connection before acquire says so.
constexpr auto kNoConnectionWarning = 5s;

// The whole text must parse as a finite number from 0 to 1e9. For example, "2.5" gives 2.5. "2s"
// fails because the parse stops at 's', "-1" fails the lower bound, and "nan" and "inf" fail
// isfinite.
bool ParseSeconds(const std::string& text, double& seconds) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, seconds);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(seconds) && seconds >= 0.0 && seconds <= 1e9;
}

}  // namespace

// Checks the settings file, the file list, the raw data folder and the track folder in that order,
// and names the first one missing. An empty string means all four are present. Errors go into ec,
// so a path that cannot be examined counts as missing.
std::string MissingProjectPart(const marivane::ProjectState& project) {
    std::error_code ec;
    const auto settings = project.SettingsPath();
    if (!settings || !fs::is_regular_file(*settings, ec))
        return "its settings file " + project.settingsFile + " is missing";
    const auto list = project.FileListPath();
    if (!list || !fs::is_regular_file(*list, ec))
        return "its file list " + project.fileList + " is missing";
    const auto raw = project.FolderPath(marivane::DataFolder::Multibeam);
    if (!raw || !fs::is_directory(*raw, ec))
        return "its raw data folder " + project.FolderName(marivane::DataFolder::Multibeam) + " is missing";
    const auto track = project.FolderPath(marivane::DataFolder::Tracks);
    if (!track || !fs::is_directory(*track, ec))
        return "its track folder " + project.FolderName(marivane::DataFolder::Tracks) + " is missing";
    return {};
}

std::string UsageText() {
    return "usage: acquire PROJECT.ngn [--record] [--seconds N]\n"
           "Runs a survey into PROJECT from the current folder (its NetCfg.ini and Marivane.ini): starts "
           "the\n"
           "sonar link, records raw data and track files with --record, and stops after N seconds or on\n"
           "SIGINT/SIGTERM. Messages go to standard error, the summary to standard output. With coverage\n"
           "output enabled in NetCfg.ini its server listens as the program's does.\n"
           "Exit status: 0 clean run; 1 the project cannot be loaded or used (its settings file, file\n"
           "list, raw data or track folder missing), recording cannot start, or recording stopped on a\n"
           "failed write (disk full, file size limit); 2 bad usage.\n";
}

// Options is reset first, so nothing survives from an earlier call. For example, {"p.ngn",
// "--seconds", "30", "--record"} gives project p.ngn, seconds 30 and record on. "--seconds" as the
// last argument, any other "--" word, an empty argument or a second project is an error.
bool ParseArguments(const std::vector<std::string>& args, Options& options, std::string& error) {
    options = Options{};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--record") {
            options.record = true;
        } else if (a == "--seconds") {
            double seconds = 0.0;
            if (i + 1 >= args.size() || !ParseSeconds(args[i + 1], seconds)) {
                error = "--seconds needs a number of seconds";
                return false;
            }
            options.seconds = seconds;
            // Skips the number that was just used as the value of --seconds.
            ++i;
        } else if (a.rfind("--", 0) == 0 || a.empty()) {
            error = "unknown option " + a;
            return false;
        } else if (!options.project.empty()) {
            error = "one project only";
            return false;
        } else {
            options.project = a;
        }
    }
    if (options.project.empty()) {
        error = "no project given";
        return false;
    }
    return true;
}

// The returned status goes from kExitOk to kExitFailed on a recording that cannot start or on any
// recording fault. A project that cannot be loaded or used, or a survey that cannot start, returns
// kExitFailed at once, without the summary.
int Run(const Options& options, std::ostream& out, const std::atomic<bool>& stop) {
    std::error_code ec;
    const fs::path programFolder = fs::current_path(ec);
    // The language of the program when its language file says so; English otherwise.
    const bool languageFile = fs::exists(programFolder / marivane::kLanguageFileName, ec);
    LoopSink sink;
    // Made absolute because the prompts hand this path back to the program as the chosen project
    // file.
    HeadlessPrompts prompts(fs::absolute(options.project, ec));
    // The program's own start-up: network settings, the session with its plug-ins, the coverage output.
    marivane::SurveyProgram program(marivane::SurveyProgramEnvironment{
        marivane::ReadStartupSettings(programFolder, languageFile ? std::nullopt : std::optional<bool>(true)),
        sink, prompts});
    marivane::ProjectSession& session = program.Session();
    marivane::AcquisitionPipeline& pipeline = program.Pipeline();
    // Started before the project is loaded. Coverage() is null when no server is running, and then
    // no port is printed.
    program.StartCoverageServer();
    if (program.Coverage() != nullptr)
        out << "acquire: coverage output on port " << program.Coverage()->Port() << "\n" << std::flush;

    // A project that fails to load and one that loads but cannot be recorded both end the run.
    if (!session.OpenProject() || !session.LastLoad().Recordable()) {
        out << "acquire: the project " << options.project.string() << " cannot be loaded\n";
        return kExitFailed;
    }
    // The reason goes to standard error. Standard output gets the same line as a failed load.
    if (const std::string missing = MissingProjectPart(session.Project()); !missing.empty()) {
        std::cerr << "acquire: the project " << options.project.string() << " cannot be used: " << missing
                  << "\n";
        out << "acquire: the project " << options.project.string() << " cannot be loaded\n";
        return kExitFailed;
    }
    if (!program.StartSurvey()) {
        out << "acquire: the survey cannot start\n";
        return kExitFailed;
    }
    int status = kExitOk;
    std::uint64_t trackPoints = 0;
    // The link's connections, losses and clock jumps, with their times, as they happen.
    const auto reportLink = [&] {
        for (const std::string& line : program.TakeLinkReports()) std::cerr << "acquire: " << line << "\n";
    };
    // No chart here: the track points are counted and let go.
    const auto drain = [&] {
        sink.pingsWaiting.store(false);
        program.OnPingProcessed();
        trackPoints += program.MergeTrackPoints();
        program.ClearLiveTrack();
    };
    // If recording cannot start, the loop is skipped, but the stop and the summary below still
    // run.
    if (options.record && !program.StartRecording()) {
        out << "acquire: recording cannot start\n";
        status = kExitFailed;
    }
    if (status == kExitOk) {
        // The main window's timers: the keep-alive every 500 ms, the coverage client looked at every
        // second, the processed pings drained as they come.
        const auto start = std::chrono::steady_clock::now();
        // The double number of seconds is converted to the clock's own ticks. Without --seconds
        // the end is the latest time point, so only the stop flag ends the loop.
        const auto end = options.seconds
                             ? start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                           std::chrono::duration<double>(*options.seconds))
                             : std::chrono::steady_clock::time_point::max();
        auto keepAlive = start;
        auto coverageProbe = start + 1s;
        auto diskCheck = start + 10s;
        // Since when the link has been without a connection, and whether that was said.
        auto unconnectedSince = start;
        bool unconnectedSaid = false;
        while (!stop.load() && std::chrono::steady_clock::now() < end) {
            const auto now = std::chrono::steady_clock::now();
            // A warning is printed once per outage. For example, with no connection since start it
            // comes after 5 s, and a later connection resets both the time and the flag, so the
            // next outage is reported again.
            if (pipeline.Link().Connected()) {
                unconnectedSince = now;
                unconnectedSaid = false;
            } else if (!unconnectedSaid && now - unconnectedSince >= kNoConnectionWarning) {
                std::cerr << "acquire: no connection to the sonar for "
                          << std::chrono::duration_cast<std::chrono::seconds>(now - unconnectedSince).count()
                          << " s; trying " << program.Settings().net.EndpointsText() << "\n"
                          << std::flush;
                unconnectedSaid = true;
            }
            if (now >= keepAlive) {
                program.OnKeepAliveTimer();
                // Stepping by 500 ms keeps an even pace. If the loop has fallen a whole period
                // behind, the next tick is moved to now + 500 ms instead of firing repeatedly:
                // with keepAlive at 1000 ms and now at 2300 ms, 1500 is still behind, so the next
                // tick is 2800.
                keepAlive += 500ms;
                if (keepAlive < now)
                    keepAlive = now + 500ms;
            }
            if (now >= coverageProbe) {
                program.OnCoverageTimer();
                coverageProbe = now + 1s;
            }
            if (now >= diskCheck) {
                program.OnFreeDiskTimer();
                diskCheck = now + 10s;
            }
            // A failed write ends the recording at once; the survey runs on.
            program.CheckRecordingFault();
            if (sink.pingsWaiting.load())
                drain();
            reportLink();
            // This sleep sets how quickly the loop reacts to timers, pings and the stop flag.
            std::this_thread::sleep_for(10ms);
        }
    }
    // Pings are drained before the stop, and again after it to take any processed while stopping.
    drain();
    program.StopEverything();
    drain();
    reportLink();
    // A final check catches a write failure that happened during the stop.
    program.CheckRecordingFault();
    if (program.RecordingFaults() > 0)
        status = kExitFailed;
    const std::uint64_t soundings = program.SoundingsWritten();

    // Read after the stop: the receiving thread has ended.
    const marivane::FramerCounters& c = pipeline.Frames().Counters();
    // The total is the per-type counts plus the packets of types not in that list.
    std::uint64_t packets = c.unlistedTypePackets;
    for (const auto& [type, n] : c.packetsByType) packets += n;
    out << "acquire: project " << session.Project().projectFile.string() << "\n";
    out << "acquire: packets " << packets << " (recorded " << pipeline.Raw().PacketsRecorded()
        << ", discarded " << c.discardedPackets << ", broken " << c.brokenPackets << ", rejected "
        << c.rejectedPackets << ")\n";
    out << "acquire: pings positioned " << program.PingsPositioned() << "\n";
    out << "acquire: fixes " << sink.fixes.load() << " (track points " << trackPoints << ")\n";
    out << "acquire: soundings added to the locked grid " << soundings << "\n";
    const marivane::RecordingFiles& files = session.LastRecording();
    if (!files.raw.empty())
        out << "acquire: wrote " << files.raw.string() << " (" << fs::file_size(files.raw, ec) << " bytes)\n";
    if (!files.track.empty()) {
        const std::uintmax_t size = fs::file_size(files.track, ec);
        // Records are counted as (size − 64) / 32. For example, 384 bytes give 10 records, and
        // anything under 64 bytes gives 0.
        out << "acquire: wrote " << files.track.string() << " (" << (size >= 64 ? (size - 64) / 32 : 0)
            << " track records)\n";
    }
    if (files.raw.empty() && files.track.empty())
        out << "acquire: no files written\n";
    if (program.RecordingFaults() > 0)
        out << "acquire: recording stopped on a write failure\n";
    return status;
}

}  // namespace acquire
