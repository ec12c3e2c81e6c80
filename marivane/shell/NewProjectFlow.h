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

// Checks the new-project page shows when it is left (Next, or Finish in copy mode): name and
// location given, the location an existing folder, and in copy mode a template. Shows the message of
// the first failure and returns false.
bool CheckNewProjectPage(const NewProjectAnswers& page);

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
