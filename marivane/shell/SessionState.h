#pragma once
// The one owner of the session's state: the open project's names, the loaded data files and their
// loaders, the settings records (coordinate system, device, alarms, display, view colours), the
// locked grid's file handling, and the survey state.
//
// The flows do not keep state of their own about the project: ProjectFiles, OpenProjectFlow,
// NewProjectFlow and RecordingFlow each hold a reference to this object and read and change the
// project through it. MainWindowState holds only what the main window shows (title, status pane 1).
// The survey state itself lives in the acquisition engine, where the receiving thread reads it;
// within the shell only this class sets it (SetState).

#include <filesystem>
#include <functional>

#include "geodesy/ParaOfGeo.h"
#include "marivane/acquisition/AcquisitionPipeline.h"
#include "marivane/messages/UserPrompts.h"
#include "marivane/shell/AlarmSettings.h"
#include "marivane/shell/DeviceSettings.h"
#include "marivane/shell/DisplaySettings.h"
#include "marivane/shell/LoadedFiles.h"
#include "marivane/shell/LockedGrid.h"
#include "marivane/shell/ProjectState.h"
#include "marivane/shell/SurveyCommands.h"
#include "marivane/shell/ViewColors.h"
#include "platform/Clock.h"
#include "platform/MessageSink.h"

namespace geodesy {
class CCoordinateCal;
}

namespace marivane {

// What the session works with; nothing here is owned, and all of it outlives the session.
struct SessionEnvironment {
    std::filesystem::path programFolder;   // Marivane.ini lives here
    AcquisitionPipeline& pipeline;         // engine, sound velocity, recorders, link
    geodesy::CCoordinateCal& coordinates;  // the program's coordinate calculator (the pipeline's)
    platform::MessageSink& sink;
    const platform::Clock& clock;
    UserPrompts& prompts;
};

class SessionState {
  public:
    explicit SessionState(const SessionEnvironment& environment);
    ~SessionState();
    SessionState(const SessionState&) = delete;
    SessionState& operator=(const SessionState&) = delete;

    ProjectState& Project() { return project_; }
    const ProjectState& Project() const { return project_; }
    LoadedFiles& Files() { return files_; }
    const LoadedFiles& Files() const { return files_; }
    FileLoaders& Loaders() { return loaders_; }
    DeviceSettings& Device() { return device_; }
    AlarmSettings& Alarm() { return alarm_; }
    DisplaySettings& Display() { return display_; }
    ViewColors& ViewColours() { return viewColours_; }
    geodesy::ParaOfGeo& Geo() { return geo_; }
    SoundVelocity& Sound() { return pipeline_.Sound(); }
    AcquisitionPipeline& Pipeline() { return pipeline_; }
    geodesy::CCoordinateCal& Coordinates() { return coordinates_; }
    UserPrompts& Prompts() { return prompts_; }
    platform::MessageSink& Sink() { return sink_; }
    const platform::Clock& Clock() const { return clock_; }
    const std::filesystem::path& ProgramFolder() const { return programFolder_; }

    SurveyState State() const { return pipeline_.Engine().surveyState.Copy(); }
    void SetState(SurveyState state) { pipeline_.Engine().surveyState.Set(state); }
    bool Enabled(ShellCommand command) const { return CommandEnabled(command, State()); }

    // The locked grid's file handling; nullptr restores the built-in file holder.
    void SetGridUpdater(GridUpdater* updater);
    GridUpdater& Grid() { return *grid_; }
    const GridUpdater& Grid() const { return *grid_; }
    // Called when a project's data is released, for the lists other parts keep (the chart's track).
    void SetReleaseHook(std::function<void()> hook) { releaseHook_ = std::move(hook); }

    // Empties every loaded list and the pending track points; nothing locked.
    void ReleaseProjectData();
    // No project: every project name cleared, the survey state "no project".
    void ForgetProject();
    // Tells the project pane to rebuild its branches first to last (0 the root, 1 to 6 a folder).
    void PostTreeRefresh(int first, int last);

  private:
    std::filesystem::path programFolder_;
    AcquisitionPipeline& pipeline_;
    geodesy::CCoordinateCal& coordinates_;
    platform::MessageSink& sink_;
    const platform::Clock& clock_;
    UserPrompts& prompts_;

    ProjectState project_;
    LoadedFiles files_;
    FileLoaders loaders_;
    DeviceSettings device_;
    AlarmSettings alarm_;
    DisplaySettings display_;
    ViewColors viewColours_;
    geodesy::ParaOfGeo geo_;
    MatrixFileHolder fileHolder_;
    GridUpdater* grid_ = &fileHolder_;
    std::function<void()> releaseHook_;
};

}  // namespace marivane
