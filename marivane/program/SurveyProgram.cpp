#include "marivane/program/SurveyProgram.h"

#include <system_error>
#include <utility>

#include "marivane/acquisition/ProcessedPingHandler.h"
#include "platform/Message.h"
#include "platform/Profile.h"

namespace marivane {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMessageCaption = "Marivane";
constexpr const char* kLanguageSection = "English";
constexpr const char* kLanguageKey = "bEnglish";

}  // namespace

bool ReadLanguageSetting(const fs::path& programFolder, std::optional<bool> override) {
    if (override)
        return *override;
    const fs::path file = programFolder / kLanguageFileName;
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return false;
    return platform::GetProfileInt(file, kLanguageSection, kLanguageKey, 0) != 0;
}

bool WriteLanguageSetting(const fs::path& programFolder, bool english) {
    return platform::WriteProfileString(programFolder / kLanguageFileName, kLanguageSection, kLanguageKey,
                                        english ? "1" : "0");
}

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
    void ConsumePositionedPings(std::span<const PositionedPing> pings) override {
        program_.pingsPositioned_ += pings.size();
        if (PositionedPingConsumer* grid = program_.session_.SoundingConsumer())
            grid->ConsumePositionedPings(pings);
    }

  private:
    SurveyProgram& program_;
};

SurveyProgram::SurveyProgram(const SurveyProgramEnvironment& environment)
    : settings_(environment.settings),
      sink_(environment.sink),
      clock_(environment.clock),
      pipeline_(engine_, coordinates_, sink_, clock_),
      session_(SessionEnvironment{settings_.programFolder, pipeline_, coordinates_, sink_, clock_,
                                  environment.prompts}),
      grids_(session_),
      lines_(session_) {
    platform::SetMessageCaption(kMessageCaption);
    platform::SetMessageLanguageEnglish(settings_.english);
    // No project until the start-up load (or a script's project) opens one: neither the survey nor the
    // settings commands are offered before that.
    engine_.surveyState.Set(SurveyState::NoProject());
    pipeline_.Link().SetEndpoints({settings_.net.ip, settings_.net.port},
                                  {settings_.net.ipSpare, settings_.net.portSpare});
    if (settings_.net.coverageOn) {
        CoverageServerOptions options;
        options.coverageOn = true;
        options.port = settings_.net.coveragePort;
        coverage_ = std::make_unique<CoverageServer>(options, [this](double northing, double easting) {
            GeoPoint point;
            double height = 0.0;
            coordinates_.GridToGeo(northing, easting, 0.0, point.latitude, point.longitude, height);
            return point;
        });
        coverageFeed_ = std::make_unique<CoverageFeedOf<CoverageServer>>(*coverage_);
        pipeline_.Results().SetCoverageFeed(coverageFeed_.get());
    }
    pingCounter_ = std::make_unique<PingCounter>(*this);
    pipeline_.Results().SetPositionedPingConsumer(pingCounter_.get());
    // A project's data released (another project opened, the program closing): the live track goes too.
    session_.SetReleaseHook([this] { liveTrack_.clear(); });
}

SurveyProgram::~SurveyProgram() {
    Shutdown();
}

bool SurveyProgram::StartCoverageServer() {
    if (!coverage_)
        return true;
    const bool listening = coverage_->Start();
    while (const std::optional<platform::BilingualText> fault = coverage_->TakeFault())
        platform::ShowBilingualMessage(*fault);
    return listening;
}

void SurveyProgram::OnKeepAliveTimer() {
    linkAlive_ = pipeline_.Link().SendKeepAlive();
    if (linkAlive_)
        lastKeepAlive_ = platform::SecondsOfDay(clock_.LocalNow());
}

StatusPanes SurveyProgram::OnStatusTimer() {
    const SurveyState state = session_.State();
    StatusInputs inputs;
    inputs.projectOpen = session_.Project().IsOpen();
    inputs.idle = state.idle;
    inputs.linkAlive = linkAlive_;
    inputs.dualHead = session_.Device().DualHeadOn();
    inputs.english = settings_.english;
    inputs.ages = ReadStreamAges(engine_, clock_);
    lastPanes_ = monitor_.Update(inputs, session_.Alarm());
    return lastPanes_;
}

bool SurveyProgram::OnFreeDiskTimer() {
    return CheckFreeDisk(session_.FreeDiskGiB());
}

void SurveyProgram::OnCoverageTimer() {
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
    std::vector<TrackPoint> pending = engine_.trackList.Take();
    liveTrack_.insert(liveTrack_.end(), pending.begin(), pending.end());
    return pending.size();
}

bool SurveyProgram::StartSurvey() {
    pipeline_.Link().SetEndpoints({settings_.net.ip, settings_.net.port},
                                  {settings_.net.ipSpare, settings_.net.portSpare});
    if (!session_.StartSurvey())
        return false;
    lastKeepAlive_ = platform::SecondsOfDay(clock_.LocalNow());
    return true;
}

bool SurveyProgram::StopSurvey() {
    return session_.StopSurvey();
}

bool SurveyProgram::StartRecording() {
    return session_.StartRecording();
}

bool SurveyProgram::StopRecording() {
    return session_.StopRecording();
}

void SurveyProgram::StopEverything() {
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
    if (snapshot.state.recording) {
        const RecordingFiles& files = session_.LastRecording();
        if (!files.raw.empty())
            snapshot.raw = files.raw.string();
        if (!files.track.empty())
            snapshot.track = files.track.string();
    }
    snapshot.pings = pingsPositioned_;
    snapshot.soundings = SoundingsWritten();
    snapshot.panes = PaneTexts();
    return snapshot;
}

void SurveyProgram::Shutdown() {
    if (shutDown_)
        return;
    shutDown_ = true;
    StopEverything();
    if (coverage_)
        coverage_->Stop();
    pipeline_.Results().SetCoverageFeed(nullptr);
    pipeline_.Results().SetPositionedPingConsumer(nullptr);
    session_.ReleaseProjectData();
}

}  // namespace marivane
