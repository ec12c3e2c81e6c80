#pragma once
// The program-wide project session as its callers see it: one object that the user interface, the
// command-line tools, the plug-ins and the tests hold, made of
//   SessionState     the one owner of the state: project, loaded files, settings records, survey state;
//   MainWindowState  the window title and the text of status pane 1;
//   ProjectFiles     the project's own files read and written;
//   OpenProjectFlow, NewProjectFlow, RecordingFlow  the flows of the main window's commands.
// This class only builds them in the right order and passes calls on; it keeps nothing of its own.
// Everything here runs on the user-interface thread; the acquisition threads only meet it through
// the raw and track recorders and the engine's queues.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "marivane/shell/MainWindowState.h"
#include "marivane/shell/NewProjectFlow.h"
#include "marivane/shell/OpenProjectFlow.h"
#include "marivane/shell/ProjectFiles.h"
#include "marivane/shell/ProjectPaths.h"
#include "marivane/shell/RecordingFlow.h"
#include "marivane/shell/SessionState.h"

namespace marivane {

class ProjectSession {
  public:
    explicit ProjectSession(const SessionEnvironment& environment)
        : state_(environment),
          files_(state_, window_),
          newProject_(state_, files_, window_),
          openProject_(state_, files_, window_, newProject_),
          recording_(state_, files_) {}
    ProjectSession(const ProjectSession&) = delete;
    ProjectSession& operator=(const ProjectSession&) = delete;

    // ---- State (SessionState) --------------------------------------------------------------------

    ProjectState& Project() { return state_.Project(); }
    const ProjectState& Project() const { return state_.Project(); }
    LoadedFiles& Files() { return state_.Files(); }
    const LoadedFiles& Files() const { return state_.Files(); }
    FileLoaders& Loaders() { return state_.Loaders(); }
    SettingsSections& Sections() { return files_.Sections(); }
    DeviceSettings& Device() { return state_.Device(); }
    AlarmSettings& Alarm() { return state_.Alarm(); }
    DisplaySettings& Display() { return state_.Display(); }
    ViewColors& ViewColours() { return state_.ViewColours(); }
    geodesy::ParaOfGeo& Geo() { return state_.Geo(); }
    SoundVelocity& Sound() { return state_.Sound(); }
    AcquisitionPipeline& Pipeline() { return state_.Pipeline(); }
    UserPrompts& Prompts() { return state_.Prompts(); }
    platform::MessageSink& Sink() { return state_.Sink(); }
    const std::filesystem::path& ProgramFolder() const { return state_.ProgramFolder(); }
    SurveyState State() const { return state_.State(); }
    bool Enabled(ShellCommand command) const { return state_.Enabled(command); }
    void SetGridUpdater(GridUpdater* updater) { state_.SetGridUpdater(updater); }
    GridUpdater& Grid() { return state_.Grid(); }
    void SetReleaseHook(std::function<void()> hook) { state_.SetReleaseHook(std::move(hook)); }
    void ReleaseProjectData() { state_.ReleaseProjectData(); }

    // ---- What the main window shows (MainWindowState) ----------------------------------------------

    const std::string& WindowTitle() const { return window_.WindowTitle(); }
    const std::string& SoundVelocityStatus() const { return window_.SoundVelocityStatus(); }
    void SetSoundVelocityStatus(SoundStatusContext context = SoundStatusContext::Opened) {
        window_.ShowSoundVelocity(state_.Sound(), context);
    }
    void ShowSoundVelocityText(std::string text) { window_.ShowSoundVelocityText(std::move(text)); }

    // ---- Project files (ProjectFiles) ----------------------------------------------------------------

    const LoadReport& LastLoad() const { return files_.LastLoad(); }
    LoadReport LoadProject(const std::filesystem::path& projectFile) {
        return files_.LoadProject(projectFile);
    }
    bool ReadProjectSettings(std::string_view section, const std::filesystem::path& file) {
        return files_.ReadProjectSettings(section, file);
    }
    bool WriteProjectSettings(std::string_view section, const std::filesystem::path& file) {
        return files_.WriteProjectSettings(section, file);
    }
    void ReadFileLists(const std::filesystem::path& listFile) { files_.ReadFileLists(listFile); }
    bool AddFileListEntry(std::string_view folder, std::string_view name) {
        return files_.AddFileListEntry(folder, name);
    }
    bool AppendFileListEntry(std::string_view folder, std::string_view name) {
        return files_.AppendFileListEntry(folder, name);
    }
    bool RemoveFileListEntry(std::string_view name) { return files_.RemoveFileListEntry(name); }
    bool WriteProjectKey(std::string_view section, std::string_view key, std::string_view value) {
        return files_.WriteProjectKey(section, key, value);
    }
    bool DeleteProjectKey(std::string_view section, std::string_view key) {
        return files_.DeleteProjectKey(section, key);
    }
    bool WriteLockedMatrix() { return files_.WriteLockedMatrix(); }
    void ApplySoundVelocity() { files_.ApplySoundVelocity(); }
    std::filesystem::path DefaultProjectLocation() const {
        return marivane::DefaultProjectLocation(state_.ProgramFolder());
    }

    // ---- Flows -------------------------------------------------------------------------------------

    void StartupLoad() { openProject_.StartupLoad(); }
    bool OpenProject() { return openProject_.OpenProject(); }
    bool NewProject() { return newProject_.NewProject(); }

    // ---- Survey and recording (RecordingFlow) ------------------------------------------------------

    const RecordingFiles& LastRecording() const { return recording_.LastRecording(); }
    bool StartSurvey() { return recording_.StartSurvey(); }
    bool StopSurvey() { return recording_.StopSurvey(); }
    bool StartRecording() { return recording_.StartRecording(); }
    bool StopRecording() { return recording_.StopRecording(); }
    bool RequestClose() { return recording_.RequestClose(); }
    int FreeDiskGiB() const { return recording_.FreeDiskGiB(); }
    PositionedPingConsumer* SoundingConsumer() { return recording_.SoundingConsumer(); }
    bool IsRecordingFile(FileKind kind, std::size_t index) const {
        return recording_.IsRecordingFile(kind, index);
    }
    bool IsRecordingPath(const std::filesystem::path& path) const { return recording_.IsRecordingPath(path); }

  private:
    // In the order they are built: each part only refers to those above it.
    SessionState state_;
    MainWindowState window_;
    ProjectFiles files_;
    NewProjectFlow newProject_;
    OpenProjectFlow openProject_;
    RecordingFlow recording_;
};

}  // namespace marivane
