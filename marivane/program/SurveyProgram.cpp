/*
 * Reads the start-up language and network settings, and runs SurveyProgram, which wires the
 * acquisition pipeline, project session, plug-ins, optional coverage server and a ping counter
 * together at construction and unhooks them again in Shutdown. The window timers and posted
 * messages call the entry points here: they drain the engine's queues (link reports, positioned
 * pings, track points), check recording faults and disk space, and build the status panes. New
 * track points drive line guidance, which may start or stop recording and change the current line;
 * that line is written back to the session and announced to the project pane.
 */
#include "marivane/program/SurveyProgram.h"

#include <csignal>
#include <system_error>
#include <utility>

#include "marivane/acquisition/ProcessedPingHandler.h"
#include "marivane/chart/GuidanceMaths.h"
#include "marivane/messages/MessageTargets.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/shell/ProjectTree.h"
#include "platform/Message.h"
#include "platform/Profile.h"

namespace marivane {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMessageCaption = "Marivane";
// ReadLanguageSetting and WriteLanguageSetting use the same section and key, so a value written
// now is the one read at the next start.
constexpr const char* kLanguageSection = "English";
constexpr const char* kLanguageKey = "bEnglish";

}  // namespace

// An override wins even when it is false; the file is then not looked at.
bool ReadLanguageSetting(const fs::path& programFolder, std::optional<bool> override) {
    if (override)
        return *override;
    const fs::path file = programFolder / kLanguageFileName;
    std::error_code error;
    // The error_code overload does not throw, so a missing file and a failed status check both
    // give Chinese.
    if (!fs::is_regular_file(file, error))
        return false;
    // A missing key reads as 0 (Chinese); any non-zero value, 2 as well as 1, is English.
    return platform::GetProfileInt(file, kLanguageSection, kLanguageKey, 0) != 0;
}

bool WriteLanguageSetting(const fs::path& programFolder, bool english) {
    return platform::WriteProfileString(programFolder / kLanguageFileName, kLanguageSection, kLanguageKey,
                                        english ? "1" : "0");
}

// Language and network settings come from the same folder, which is kept for the session's
// environment.
StartupSettings ReadStartupSettings(const fs::path& programFolder, std::optional<bool> englishOverride) {
    StartupSettings settings;
    settings.programFolder = programFolder;
    settings.english = ReadLanguageSetting(programFolder, englishOverride);
    settings.net = ReadNetSettings(programFolder);
    return settings;
}

// Counts the positioned pings and hands them to the locked grid while one is open for update.
class SurveyProgram::PingCounter final : public PositionedPingConsumer {
  public:
    explicit PingCounter(SurveyProgram& program) : program_(program) {}
    // The whole batch is counted whether or not a grid takes it, so a batch of 3 pings adds 3 even
    // with no grid open.
    void ConsumePositionedPings(std::span<const PositionedPing> pings) override {
        program_.pingsPositioned_ += pings.size();
        // The grid is asked for at each batch, so a grid opened or closed between batches is
        // followed.
        if (PositionedPingConsumer* grid = program_.session_.SoundingConsumer())
            grid->ConsumePositionedPings(pings);
    }

  private:
    SurveyProgram& program_;
};

// Members are built in their declaration order: engine_ and coordinates_ before pipeline_, which
// takes them, and session_ before the plug-ins, which take it. Reordering the declarations would
// hand out references to objects not yet built.
SurveyProgram::SurveyProgram(const SurveyProgramEnvironment& environment)
    : settings_(environment.settings),
      sink_(environment.sink),
      clock_(environment.clock),
      pipeline_(engine_, coordinates_, sink_, clock_),
      session_(SessionEnvironment{settings_.programFolder, pipeline_, coordinates_, sink_, clock_,
                                  environment.prompts}),
      grids_(session_),
      lines_(session_),
      backgrounds_(session_) {
    // A file that reaches the process's size limit must fail its write (EFBIG), which recording
    // handles as it handles a full disk, rather than end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // Caption and language are set before the refused-settings messages below are shown.
    platform::SetMessageCaption(kMessageCaption);
    platform::SetMessageLanguageEnglish(settings_.english);
    // No project until the start-up load (or a script's project) opens one: neither the survey nor the
    // settings commands are offered before that.
    engine_.surveyState.Set(SurveyState::NoProject());
    // Values of NetCfg.ini that were refused are said once, at start-up.
    for (const platform::BilingualText& refused : settings_.net.refused)
        platform::ShowBilingualMessage(refused, platform::kBoxWarning);
    pipeline_.Link().SetEndpoints(settings_.net.MainEndpoint(), settings_.net.SpareEndpoint());
    if (settings_.net.coverageOn) {
        CoverageServerOptions options;
        options.coverageOn = true;
        options.port = settings_.net.coveragePort;
        // The lambda captures this and uses coordinates_; Shutdown stops the server before the
        // object goes. The height output of GridToGeo is not used.
        coverage_ = std::make_unique<CoverageServer>(options, [this](double northing, double easting) {
            GeoPoint point;
            double height = 0.0;
            coordinates_.GridToGeo(northing, easting, 0.0, point.latitude, point.longitude, height);
            return point;
        });
        coverageFeed_ = std::make_unique<CoverageFeedOf<CoverageServer>>(*coverage_);
        // The results side holds only a raw pointer to the feed; Shutdown sets it back to null.
        pipeline_.Results().SetCoverageFeed(coverageFeed_.get());
    }
    pingCounter_ = std::make_unique<PingCounter>(*this);
    // Same raw-pointer registration as the coverage feed; Shutdown clears it.
    pipeline_.Results().SetPositionedPingConsumer(pingCounter_.get());
    // A project's data released (another project opened, the program closing): the live track goes too.
    session_.SetReleaseHook([this] { liveTrack_.clear(); });
}

SurveyProgram::~SurveyProgram() {
    Shutdown();
}

// With coverage output off there is nothing to listen on, which counts as success.
bool SurveyProgram::StartCoverageServer() {
    if (!coverage_)
        return true;
    const bool listening = coverage_->Start();
    // Every queued fault is shown, one message each; start-up goes on whatever they say.
    while (const std::optional<platform::BilingualText> fault = coverage_->TakeFault())
        platform::ShowBilingualMessage(*fault);
    return listening;
}

void SurveyProgram::OnKeepAliveTimer() {
    // The flag follows each send, but the time is updated only on success, so it stays at the last
    // good keep-alive.
    linkAlive_ = pipeline_.Link().SendKeepAlive();
    if (linkAlive_)
        lastKeepAlive_ = platform::SecondsOfDay(clock_.LocalNow());
}

std::vector<std::string> SurveyProgram::TakeLinkReports() {
    std::vector<std::string> lines;
    for (const LinkReport& report : pipeline_.Reports().Take())
        lines.push_back(LinkReportText(report, settings_.english));
    // An empty call leaves the previous last report in place.
    if (!lines.empty())
        lastLinkReport_ = lines.back();
    return lines;
}

StatusPanes SurveyProgram::OnStatusTimer() {
    // Runs first, so a fault found on this tick raises recordingAlarm_ before the panes are built;
    // the alarm pane then replaces the recording pane the monitor produced.
    CheckRecordingFault();
    const SurveyState state = session_.State();
    StatusInputs inputs;
    inputs.projectOpen = session_.Project().IsOpen();
    inputs.idle = state.idle;
    inputs.linkAlive = linkAlive_;
    inputs.dualHead = session_.Device().DualHeadOn();
    inputs.english = settings_.english;
    inputs.ages = ReadStreamAges(engine_, clock_);
    lastPanes_ = monitor_.Update(inputs, session_.Alarm());
    if (recordingAlarm_)
        lastPanes_.recording = RecordingAlarmPane(settings_.english);
    return lastPanes_;
}

bool SurveyProgram::OnFreeDiskTimer() {
    // The free-disk check is stored before the ||, so neither check is skipped by
    // short-circuiting.
    const bool lowSpace = CheckFreeDisk(session_.FreeDiskGiB());
    return CheckRecordingSpace() || lowSpace;
}

bool SurveyProgram::CheckRecordingSpace() {
    const RecordingFiles& files = session_.LastRecording();
    // Outside recording the baseline is dropped, so the next recording starts measuring from its
    // own first tick.
    if (!session_.State().recording || files.raw.empty()) {
        recordedBytes_.reset();
        return false;
    }
    // A different raw file means a new recording: a fresh baseline, and the warning may be given
    // once more.
    if (files.raw != spaceFile_) {
        spaceFile_ = files.raw;
        recordedBytes_.reset();
        spaceWarned_ = false;
    }
    const std::uint64_t bytes = pipeline_.Raw().Size() + pipeline_.Track().Size();
    // std::exchange stores the new size and returns the old one; the first tick of a recording has
    // no old size and only sets the baseline.
    const std::optional<std::uint64_t> before = std::exchange(recordedBytes_, bytes);
    // A size that went down is skipped, which also keeps the unsigned subtraction below from
    // wrapping.
    if (!before || bytes < *before || spaceWarned_)
        return false;
    std::error_code ec;
    // The free space is that of the raw file's folder; if it cannot be read, no warning is given.
    const fs::space_info space = fs::space(files.raw.parent_path(), ec);
    if (ec)
        return false;
    spaceWarned_ =
        CheckRecordingTimeLeft(space.available, static_cast<double>(bytes - *before) / kFreeDiskTimerSeconds);
    return spaceWarned_;
}

bool SurveyProgram::CheckRecordingFault() {
    if (!engine_.recordingFault.Tripped())
        return false;
    // Both files have ended already; the commands and the panes follow.
    if (session_.State().recording)
        session_.StopRecording();
    const std::optional<RecordingWriteFault> fault = engine_.recordingFault.Take();
    if (!fault)
        return false;
    ++recordingFaults_;
    // The alarm stays up until StartRecording succeeds.
    recordingAlarm_ = true;
    const std::string path = fault->path.string();
    const std::string error = fault->ErrorText();
    const std::string packets = std::to_string(pipeline_.Raw().PacketsRecorded());
    std::string chinese = "写入" + path + "失败（" + error + "），记录已停止。原始数据文件保留失败前的" +
                          packets + "个完整数据包";
    std::string english = "Writing " + path + " failed (" + error +
                          "): recording stopped. The raw data file keeps the " + packets +
                          " whole packets recorded before the failure";
    // The track-point count is added only when the last recording had a track file.
    if (!session_.LastRecording().track.empty()) {
        const std::string points = std::to_string(pipeline_.Track().PointsWritten());
        chinese += "，航迹线文件保留" + points + "个航迹点";
        english += ", the track file " + points + " track points";
    }
    chinese += "。";
    english += ".";
    if (!fault->cut) {
        chinese += "该文件无法截回到最后一个完整记录，末尾可能有不完整的记录。";
        english += " The file could not be cut back to its last whole record: a part record may trail it.";
    }
    platform::ShowBilingualMessage(chinese, english, platform::kBoxError);
    return true;
}

void SurveyProgram::OnCoverageTimer() {
    // Drained in the same way as in StartCoverageServer.
    if (!coverage_)
        return;
    coverage_->ProbeClient();
    while (const std::optional<platform::BilingualText> fault = coverage_->TakeFault())
        platform::ShowBilingualMessage(*fault);
}

void SurveyProgram::OnPingProcessed() {
    pipeline_.Results().OnPingProcessed();
}

std::size_t SurveyProgram::MergeTrackPoints() {
    // Take empties the engine's queue, so each point is appended once.
    std::vector<TrackPoint> pending = engine_.trackList.Take();
    liveTrack_.insert(liveTrack_.end(), pending.begin(), pending.end());
    // Guidance runs only when points arrived; an empty merge leaves the chart and recording as
    // they were.
    if (!pending.empty())
        GuideVessel();
    return pending.size();
}

LoadedLineFiles SurveyProgram::PlannedLines() const {
    LoadedLineFiles lines;
    PlannedLines(lines);
    return lines;
}

void SurveyProgram::PlannedLines(LoadedLineFiles& lines) const {
    const std::vector<LoadedFile>& list = session_.Files().List(FileKind::PlannedLines);
    // Assigned over what `lines` held, so that its storage is reused once it has grown.
    lines.files.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        LineFileEntry& entry = lines.files[i];
        entry.path = list[i].path;
        entry.shown = list[i].shown;
        // A null or non-line content clears the entry's lines, so lines from an earlier call
        // cannot survive in reused storage.
        if (const auto* content = dynamic_cast<const LineFileContent*>(list[i].content.get()))
            entry.lines = content->lines;
        else
            entry.lines.clear();
    }
    lines.current = session_.Files().Current();
}

void SurveyProgram::StoreCurrentLine(const LoadedLineFiles& lines) {
    // An unchanged line posts nothing to the project pane.
    if (lines.current == session_.Files().Current())
        return;
    session_.Files().SetCurrentLine(lines.current);
    // The project pane moves its check mark to the new line.
    sink_.Post(window::ProjectPane, WM_REFRESH_PROJECT_TREE,
               static_cast<std::uintptr_t>(DataFolder::PlannedLines));
}

bool SurveyProgram::GuideVessel() {
    if (liveTrack_.empty())
        return false;
    const DisplaySettings& display = session_.Display();
    bool changed = false;
    // The chosen point may be nothing; the chart then stays where it is, but guidance still
    // updates.
    if (const std::optional<PlanPoint> vessel = ChosenTrackPoint(liveTrack_.back(), display.trackPointMode))
        changed = chart_.geometry.FollowVessel(*vessel, engine_.currentHeading.Copy());
    // Reads into guidanceLines_ to reuse its storage on every track update.
    PlannedLines(guidanceLines_);
    const GuidanceStep step =
        chart_.guidance.Update(guidanceLines_, liveTrack_, session_.State(), display, chart_.switches.track);
    // With no action, done stays true and nothing is reported as failed.
    bool done = true;
    if (step.action == GuidanceAction::StartRecording)
        done = StartRecording();
    else if (step.action == GuidanceAction::StopRecording)
        done = StopRecording();
    if (!done)
        chart_.guidance.ActionFailed(step.action);
    return changed || step.deviationUpdated;
}

bool SurveyProgram::OnRecordingStopped() {
    // Guidance works on a copy; StoreCurrentLine writes its choice back only if it changed.
    LoadedLineFiles lines = PlannedLines();
    const bool changed = chart_.guidance.SwitchAfterRecording(lines, session_.Display(), chart_.geometry);
    StoreCurrentLine(lines);
    return changed;
}

bool SurveyProgram::ApplyLineCommand(ChartCommand command) {
    LoadedLineFiles lines = PlannedLines();
    const bool changed = chart_.guidance.Apply(command, lines);
    StoreCurrentLine(lines);
    return changed;
}

bool SurveyProgram::SelectLine(const std::string& fileName, int index) {
    const std::vector<LoadedFile>& list = session_.Files().List(FileKind::PlannedLines);
    std::size_t file = 0;
    while (file < list.size() && list[file].FileName() != fileName) ++file;
    if (file == list.size()) {
        platform::ShowBilingualMessage(
            platform::WithValue(
                {"计划测线文件%s不在工程中！", "The planned line file %s is not in the project!"}, fileName),
            platform::kBoxError);
        return false;
    }
    // A file without content has no lines, so any index is refused. Example: with 3 lines, index 3
    // is refused.
    const std::size_t count = list[file].content ? list[file].content->ItemCount() : 0;
    if (index < 0 || static_cast<std::size_t>(index) >= count) {
        platform::ShowBilingualMessage(
            platform::WithValue(
                {"计划测线文件%s中没有该测线！", "The planned line file %s has no such line!"}, fileName),
            platform::kBoxError);
        return false;
    }
    const CurrentLine wanted{static_cast<int>(file), index};
    if (session_.Files().Current() != wanted) {
        // The project tree's own check of the line's node: the file shown, the line current.
        ProjectTree tree(session_);
        tree.Rebuild(0);
        tree.Rebuild(static_cast<int>(DataFolder::PlannedLines));
        tree.ClickCheckBox(
            TreeNodeRef{static_cast<int>(DataFolder::PlannedLines), static_cast<int>(file), index});
        sink_.Post(window::ProjectPane, WM_REFRESH_PROJECT_TREE,
                   static_cast<std::uintptr_t>(DataFolder::PlannedLines));
    }
    // The direction is reset even when the line was already current.
    chart_.guidance.SetFirstToLast(false);
    // True only if the click actually made the wanted line current.
    return session_.Files().Current() == wanted;
}

bool SurveyProgram::StartSurvey() {
    if (!settings_.net.AnyEndpoint()) {
        platform::ShowBilingualMessage(NoUsableEndpointText(), platform::kBoxError);
        return false;
    }
    // The endpoints are set again before each survey starts, not only at construction.
    pipeline_.Link().SetEndpoints(settings_.net.MainEndpoint(), settings_.net.SpareEndpoint());
    if (!session_.StartSurvey())
        return false;
    // The keep-alive time starts from the survey start rather than an earlier value.
    lastKeepAlive_ = platform::SecondsOfDay(clock_.LocalNow());
    return true;
}

bool SurveyProgram::StopSurvey() {
    return session_.StopSurvey();
}

bool SurveyProgram::StartRecording() {
    // A fault of the last recording is said before a new one starts, and never ends the new one.
    CheckRecordingFault();
    if (!session_.StartRecording())
        return false;
    // The alarm is cleared only when the new recording has really started.
    recordingAlarm_ = false;
    return true;
}

bool SurveyProgram::StopRecording() {
    return session_.StopRecording();
}

void SurveyProgram::StopEverything() {
    // Recording is stopped before the survey, then the queues left by the receiving thread are
    // drained.
    if (session_.State().recording)
        session_.StopRecording();
    if (session_.State().surveying)
        session_.StopSurvey();
    // The receiving thread has ended: what it left in the queues is taken now.
    OnPingProcessed();
    MergeTrackPoints();
}

std::uint64_t SurveyProgram::SoundingsWritten() const {
    return grids_.SoundingsAdded();
}

std::array<std::string, 8> SurveyProgram::PaneTexts() const {
    // Pane 0 stays empty.
    std::array<std::string, 8> texts;
    texts[1] = session_.SoundVelocityStatus();
    for (int pane = kFirstStatusPane; pane < kFirstStatusPane + kStatusPaneCount; ++pane)
        texts[static_cast<std::size_t>(pane)] = lastPanes_.Pane(pane).text;
    return texts;
}

StateSnapshot SurveyProgram::Snapshot(double secondsSinceStart) const {
    StateSnapshot snapshot;
    snapshot.t = secondsSinceStart;
    snapshot.state = session_.State();
    // File paths are given only while recording.
    if (snapshot.state.recording) {
        const RecordingFiles& files = session_.LastRecording();
        if (!files.raw.empty())
            snapshot.raw = files.raw.string();
        if (!files.track.empty())
            snapshot.track = files.track.string();
    }
    const CurrentLine current = session_.Files().Current();
    // A line is given only when both indices are set (0 or more); otherwise the deviation is 0 and
    // the side is false.
    if (current.file >= 0 && current.line >= 0)
        snapshot.line = StateSnapshot::LineIndex{current.file, current.line};
    snapshot.direction = chart_.guidance.FirstToLast() ? 1 : 0;
    snapshot.deviation = snapshot.line ? chart_.guidance.Deviation() : 0.0;
    snapshot.left = snapshot.line && chart_.guidance.VesselLeft();
    snapshot.pings = pingsPositioned_;
    snapshot.soundings = SoundingsWritten();
    snapshot.panes = PaneTexts();
    return snapshot;
}

void SurveyProgram::Shutdown() {
    if (shutDown_)
        return;
    // Set before the work is done, so the destructor's call after an explicit Shutdown returns at
    // once.
    shutDown_ = true;
    StopEverything();
    if (coverage_)
        coverage_->Stop();
    // Both pointers are unhooked before coverageFeed_ and pingCounter_ are destroyed with the
    // object.
    pipeline_.Results().SetCoverageFeed(nullptr);
    pipeline_.Results().SetPositionedPingConsumer(nullptr);
    session_.ReleaseProjectData();
}

}  // namespace marivane
