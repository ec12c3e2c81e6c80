#pragma once
// The flows that open an existing project: the load at start-up of the project named in
// Marivane.ini (or, without one, the project options), and the open-project command. The project
// opened is held by SessionState and read through ProjectFiles.

#include <filesystem>

namespace marivane {

class MainWindowState;
class NewProjectFlow;
class ProjectFiles;
class SessionState;

class OpenProjectFlow {
  public:
    OpenProjectFlow(SessionState& state, ProjectFiles& files, MainWindowState& window,
                    NewProjectFlow& newProject)
        : state_(state), files_(files), window_(window), newProject_(newProject) {}
    OpenProjectFlow(const OpenProjectFlow&) = delete;
    OpenProjectFlow& operator=(const OpenProjectFlow&) = delete;

    // On WM_LOAD_LAST_PROJECT: the project named in Marivane.ini, or the project options.
    void StartupLoad();
    // The open-project command. True when another project was opened.
    bool OpenProject();

  private:
    void ShowNoProject();
    bool OpenChosenProject(const std::filesystem::path& chosen);

    SessionState& state_;
    ProjectFiles& files_;
    MainWindowState& window_;
    NewProjectFlow& newProject_;
};

}  // namespace marivane
