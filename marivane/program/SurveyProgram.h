#pragma once
// The survey program without its windows: everything the application object and the main frame own
// and do that is not drawing. The desktop program builds one after its application object; the
// headless `acquire` tool builds the same one, so both start the same way (language, network
// settings, default colour table, coverage output), keep the link alive the same way and stop in the
// same order.
//
// The windows call the timer and message entries below from their QTimers and posted-message
// handlers and paint what they return. Everything here runs on the user-interface thread; the
// acquisition threads meet it only through the engine's queues and the posted messages.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geodesy/CoordinateCal.h"
#include "marivane/acquisition/AcquisitionEngine.h"
#include "marivane/acquisition/AcquisitionPipeline.h"
#include "marivane/acquisition/CoverageServer.h"
#include "marivane/acquisition/NetSettings.h"
#include "marivane/chart/ChartState.h"
#include "marivane/messages/UserPrompts.h"
#include "marivane/session/BackgroundPlugin.h"
#include "marivane/session/GridPlugin.h"
#include "marivane/session/LinePlugin.h"
#include "marivane/shell/ProjectSession.h"
#include "marivane/shell/StateLog.h"
#include "marivane/shell/StatusMonitor.h"
#include "platform/Clock.h"
#include "platform/MessageSink.h"

namespace marivane {

// The language file of the program folder and its key.
inline constexpr const char* kLanguageFileName = "MultiLangSet.lang";

// The language the program starts in: `override` when given (the command line's "0" or "1"), else
// key bEnglish of section English of MultiLangSet.lang in `programFolder` (non-zero: English); a
// missing file is Chinese, without a message.
bool ReadLanguageSetting(const std::filesystem::path& programFolder, std::optional<bool> override = {});
// The language switch: writes bEnglish ("0" or "1") for the next start. False when it cannot be
// written.
bool WriteLanguageSetting(const std::filesystem::path& programFolder, bool english);

// What the program reads from its folder before anything else.
struct StartupSettings {
    std::filesystem::path programFolder;  // the current folder at start
    bool english = false;
    NetSettings net;
};
StartupSettings ReadStartupSettings(const std::filesystem::path& programFolder,
                                    std::optional<bool> englishOverride = {});

// What the program works with and does not own; all of it outlives the program object.
struct SurveyProgramEnvironment {
    StartupSettings settings;
    platform::MessageSink& sink;
    UserPrompts& prompts;
    const platform::Clock& clock = platform::SystemClock();
};

class SurveyProgram {
  public:
    // Builds the acquisition side, the project session with its plug-ins (the default depth colour
    // table among them) and, when the network settings enable it, the coverage output (not yet
    // listening: see StartCoverageServer). Sets the message caption and language.
    explicit SurveyProgram(const SurveyProgramEnvironment& environment);
    // Shutdown() when it has not run.
    ~SurveyProgram();
    SurveyProgram(const SurveyProgram&) = delete;
    SurveyProgram& operator=(const SurveyProgram&) = delete;

    // Last start-up step: the coverage output listens when enabled. Its faults ("Creat Error",
    // "Bind Error") are shown; start-up goes on. False when enabled and it could not listen.
    bool StartCoverageServer();

    // ---- The main frame's timers ---------------------------------------------------------------

    // Every 500 ms: a keep-alive to the sonar; sets the link-alive flag and the time of the last
    // good keep-alive, or clears the flag (a failed send makes the link reconnect).
    void OnKeepAliveTimer();
    // Every second: the status and alarm panes 2 to 7, with the beeps to sound. The texts of all
    // eight panes are kept for the state log (pane 0 empty, pane 1 the sound velocity status).
    StatusPanes OnStatusTimer();
    // Every 10 s: the free-disk check, and while recording the check of the recording time left at
    // the data rate of the last 10 s (said once per recording); true when a warning was shown.
    bool OnFreeDiskTimer();
    static constexpr double kFreeDiskTimerSeconds = 10.0;
    // Every second: the coverage client looked at (a closed client restarts the server).
    void OnCoverageTimer();

    // ---- Posted messages -----------------------------------------------------------------------

    // WM_PING_PROCESSED: swath edges to the chart's list and the coverage output, soundings into
    // the locked grid with write-through, the positioned pings counted.
    void OnPingProcessed();
    // WM_REFRESH_VIEWS with lParam 1: the pending track points appended to the live track; then,
    // when any came, the chart follows the vessel and guidance acts (GuideVessel). Returns how many
    // were added.
    std::size_t MergeTrackPoints();
    const std::vector<TrackPoint>& LiveTrack() const { return liveTrack_; }
    void ClearLiveTrack() { liveTrack_.clear(); }

    // ---- The chart and line guidance -------------------------------------------------------------

    // What the chart shows and where the vessel runs; kept here so that a hidden or minimised chart
    // still follows the vessel and switches lines.
    ChartState& Chart() { return chart_; }
    const ChartState& Chart() const { return chart_; }
    // After new live track points: the track mode recentres the chart on the vessel, the deviation
    // follows it, and the automatic line mode starts or stops recording (a failed start or stop is
    // not asked again until the vessel has left that capture circle). True when the chart moved or
    // the deviation changed.
    bool GuideVessel();
    // WM_RECORDING_STOPPED: in the automatic line mode the next line becomes current. True: redraw.
    bool OnRecordingStopped();
    // WM_SET_TRACK_MODE.
    void OnSetTrackMode(int mode) { chart_.geometry.SetTrackMode(mode); }
    // Reverse, previous and next line. True: redraw.
    bool ApplyLineCommand(ChartCommand command);
    // The planned line files of the session as guidance reads them, with the current line.
    LoadedLineFiles PlannedLines() const;
    // The same into `lines`, reusing what it holds (for callers that ask at every update).
    void PlannedLines(LoadedLineFiles& lines) const;
    // Makes line `index` (from 0) of the planned line file listed as `fileName` (compared exactly)
    // the current line, as checking its node in the project tree does; the run starts from the
    // line's last point. A file that is not listed or an index out of range is said and refused.
    bool SelectLine(const std::string& fileName, int index);

    // ---- Survey and recording ------------------------------------------------------------------

    // The session's commands with the link's endpoints set from the network settings first.
    bool StartSurvey();
    bool StopSurvey();
    bool StartRecording();
    bool StopRecording();
    // The orderly stop of a close forced by a signal or a script: recording stopped, then the survey,
    // then the last results drained (every file flushed and closed).
    void StopEverything();
    // A recording file that could not be written (a full disk, a file size limit): the receiving
    // thread has cut it back to its last whole record and ended both files; here recording stops
    // (state back to surveying), the fault is said once in a message and the recording alarm stands
    // until recording starts again. Called by the status timer (and before a recording starts);
    // true when a fault was handled now.
    bool CheckRecordingFault();
    // Recordings stopped by a failed write since the program started.
    std::uint64_t RecordingFaults() const { return recordingFaults_; }
    bool RecordingAlarm() const { return recordingAlarm_; }

    // ---- Reporting -----------------------------------------------------------------------------

    std::uint64_t PingsPositioned() const { return pingsPositioned_; }
    std::uint64_t SoundingsWritten() const;
    bool LinkAlive() const { return linkAlive_; }
    // What the link reported since the last call: connections made and lost, the sonar's clock
    // going back. Each is "HH:MM:SS text" (the computer's local time) in the program's language,
    // for the status bar and the log; the last one is also kept.
    std::vector<std::string> TakeLinkReports();
    const std::string& LastLinkReport() const { return lastLinkReport_; }
    // The eight status pane texts as last shown (pane 1 is refreshed at each call).
    std::array<std::string, 8> PaneTexts() const;
    // The state log's line for `secondsSinceStart`; the current line and the guidance come from the
    // chart once it exists (none until then).
    StateSnapshot Snapshot(double secondsSinceStart) const;

    // ---- Shut-down -----------------------------------------------------------------------------

    // In order: recording and survey stopped, the coverage output stopped, every loaded list
    // emptied. Safe to call twice.
    void Shutdown();

    // ---- Parts ----------------------------------------------------------------------------------

    const StartupSettings& Settings() const { return settings_; }
    bool English() const { return settings_.english; }
    AcquisitionEngine& Engine() { return engine_; }
    geodesy::CCoordinateCal& Coordinates() { return coordinates_; }
    AcquisitionPipeline& Pipeline() { return pipeline_; }
    ProjectSession& Session() { return session_; }
    const ProjectSession& Session() const { return session_; }
    GridPlugin& Grids() { return grids_; }
    // nullptr when coverage output is off.
    CoverageServer* Coverage() { return coverage_.get(); }
    const platform::Clock& Clock() const { return clock_; }
    platform::MessageSink& Sink() { return sink_; }

  private:
    class PingCounter;

    StartupSettings settings_;
    platform::MessageSink& sink_;
    const platform::Clock& clock_;
    AcquisitionEngine engine_;
    geodesy::CCoordinateCal coordinates_;
    AcquisitionPipeline pipeline_;
    ProjectSession session_;
    GridPlugin grids_;
    LinePlugin lines_;
    BackgroundPlugin backgrounds_;
    std::unique_ptr<CoverageServer> coverage_;
    std::unique_ptr<CoverageFeed> coverageFeed_;
    std::unique_ptr<PingCounter> pingCounter_;
    // The current line after guidance changed it, written back to the session.
    void StoreCurrentLine(const LoadedLineFiles& lines);

    ChartState chart_;
    LoadedLineFiles guidanceLines_;  // the planned lines as the guidance last read them
    // The recording time left on the disk (OnFreeDiskTimer): the raw file it was measured on, the
    // bytes recorded at the last check, and whether the warning was said for this recording.
    bool CheckRecordingSpace();
    std::filesystem::path spaceFile_;
    std::optional<std::uint64_t> recordedBytes_;
    bool spaceWarned_ = false;
    bool recordingAlarm_ = false;
    std::uint64_t recordingFaults_ = 0;

    StatusMonitor monitor_;
    StatusPanes lastPanes_;
    std::vector<TrackPoint> liveTrack_;
    std::uint64_t pingsPositioned_ = 0;
    bool linkAlive_ = false;
    std::string lastLinkReport_;
    std::uint32_t lastKeepAlive_ = 0;
    bool shutDown_ = false;
};

}  // namespace marivane
