#pragma once
// The new-project flow: checks, the folder layout and the four project files, then the settings,
// either copied from a template project or taken from the wizard's pages. The project it creates is
// held by SessionState; the files are written through ProjectFiles.

#include <string>

#include "marivane/shell/NewProjectTypes.h"

namespace marivane {

class MainWindowState;
class ProjectFiles;
class SessionState;

class NewProjectFlow {
  public:
    NewProjectFlow(SessionState& state, ProjectFiles& files, MainWindowState& window)
        : state_(state), files_(files), window_(window) {}
    NewProjectFlow(const NewProjectFlow&) = delete;
    NewProjectFlow& operator=(const NewProjectFlow&) = delete;

    // The new-project command. True when the new project was created and set up.
    bool NewProject();

  private:
    bool CreateProjectLayout(const std::string& name);
    void LeaveWithoutProject(bool clearProgramIni);
    bool CopySettingsFromTemplate(const NewProjectAnswers& answers);
    bool ApplyWizardSettings(const NewProjectAnswers& answers);

    SessionState& state_;
    ProjectFiles& files_;
    MainWindowState& window_;
};

}  // namespace marivane
