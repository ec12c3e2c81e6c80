/*
 * Opens an existing project, either at start-up from the last project file named in the program's
 * ini file or from a file the user picks, and falls back to a no-project state otherwise.
 * StartupLoad reads the last-project key; when that file exists it sets the folder, marks the
 * survey idle, loads the project through ProjectFiles and posts refreshes, else it clears the
 * project, writes that back and offers new, open or cancel. OpenProject refuses while the survey
 * state blocks a change, asks for a file and a confirmation, and hands over to OpenChosenProject,
 * which resets the session before loading.
 */
#include "marivane/shell/OpenProjectFlow.h"

#include <system_error>

#include "marivane/messages/MessageTargets.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/shell/MainWindowState.h"
#include "marivane/shell/NewProjectFlow.h"
#include "marivane/shell/ProjectFiles.h"
#include "marivane/shell/ProjectPaths.h"
#include "marivane/shell/SessionState.h"
#include "platform/Message.h"
#include "platform/Profile.h"

namespace marivane {

namespace fs = std::filesystem;
using platform::ShowBilingualMessage;

void OpenProjectFlow::ShowNoProject() {
    // The project state is forgotten before the title changes, so the window never shows a title
    // for a project that is no longer held.
    state_.ForgetProject();
    window_.ShowNoProjectTitle();
}

void OpenProjectFlow::StartupLoad() {
    const fs::path ini = ProgramIniPath(state_.ProgramFolder());
    std::error_code ec;
    // Without an ini file there is no last project and, unlike the case of a missing project file
    // below, no project options are offered.
    if (!fs::exists(ini, ec)) {
        ShowNoProject();
        return;
    }
    ProjectState& project = state_.Project();
    // The project folder is the one that holds the project file, whatever PathName says.
    if (const auto file = platform::ReadProfileValue(ini, kPreProjectSection, kLastProjectFileKey);
        file && !file->empty()) {
        // A relative key is taken against the program folder; std::filesystem's operator/ lets an
        // absolute key replace that folder entirely.
        project.projectFile = state_.ProgramFolder() / fs::path(*file);
    }
    // The project folder is only taken from the file once the file is known to exist as a regular
    // file.
    if (project.IsOpen() && fs::is_regular_file(project.projectFile, ec)) {
        project.projectFolder = project.projectFile.parent_path();
        state_.SetState(SurveyState::Idle());
        files_.LoadProject(project.projectFile);
        window_.ShowProjectTitle(project.projectFile, true);
        state_.Sink().Post(window::DataPane, WM_DATA_UPDATE, kDataProjectOpened, 0);
        state_.PostTreeRefresh(0, 6);
        return;
    }
    ShowNoProject();
    // The cleared project state is written to the ini before the user chooses, so a later start
    // does not try the same file again.
    WriteLastProject(state_.ProgramFolder(), state_.Project(), false);
    switch (state_.Prompts().ChooseProjectOption()) {
        case ProjectOption::NewProject:
            newProject_.NewProject();
            break;
        case ProjectOption::OpenProject:
            OpenProject();
            break;
        // Cancel leaves the program with no project open.
        case ProjectOption::Cancel:
            break;
    }
}

bool OpenProjectFlow::OpenProject() {
    if (!ProjectReplaceable(state_.State())) {
        ShowBilingualMessage("当前正在测量或者正在记录，不能打开其他工程！",
                             "Can not open project, while recording or surveying!", platform::kBoxError);
        return false;
    }
    const ProjectState& project = state_.Project();
    FileDialogRequest choice;
    choice.title = {"打开工程", "Open project"};
    choice.filter = kProjectFileFilter;
    choice.defaultExtension = "ngn";
    // With a project open the dialog starts in the folder that holds its project folder, where
    // other project folders are likely to sit.
    choice.initialFolder = project.IsOpen() ? project.projectFolder.parent_path() : state_.ProgramFolder();
    const auto chosen = state_.Prompts().ChooseFile(choice);
    if (!chosen)
        return false;
    // The confirmation is only asked when a project is open; cancelling the dialog has already
    // returned false without asking.
    if (project.IsOpen() &&
        state_.Prompts().Ask("确定离开当前工程，打开新工程？", "Be sure to open the new project?",
                             platform::kBoxConfirm) != platform::MessageAnswer::Yes) {
        return false;
    }
    return OpenChosenProject(*chosen);
}

bool OpenProjectFlow::OpenChosenProject(const fs::path& chosenPath) {
    std::error_code ec;
    // The path is made absolute and normal so it compares equal to the stored project file; if
    // absolute fails it yields an empty path, which the regular-file check below refuses.
    const fs::path chosen = fs::absolute(chosenPath, ec).lexically_normal();
    ProjectState& project = state_.Project();
    // Choosing the project that is already open changes nothing and returns false without a
    // message.
    if (project.IsOpen() && (chosen == project.projectFile || SameFile(chosen, project.projectFile)))
        return false;
    if (!fs::is_regular_file(chosen, ec)) {
        ShowBilingualMessage(
            platform::WithValue({"%s文件路径错误,不能在打开工程时读取工程文件信息！",
                                 "%s file path error, can not read project information file!"},
                                chosen.string()),
            platform::kBoxError);
        return false;
    }
    // Old data is released, the state set idle and the project cleared before the new file and
    // folder are set, because LoadProject needs both already in place.
    state_.ReleaseProjectData();
    state_.SetState(SurveyState::Idle());
    project.Clear();
    project.projectFile = chosen;
    project.projectFolder = chosen.parent_path();
    window_.ShowProjectTitle(chosen);
    files_.LoadProject(chosen);
    state_.PostTreeRefresh(0, 6);
    const fs::path ini = ProgramIniPath(state_.ProgramFolder());
    // A missing ini file only costs the last-project record; the project stays open and the views
    // are still refreshed.
    if (fs::exists(ini, ec)) {
        WriteLastProject(state_.ProgramFolder(), state_.Project(), false);
    } else {
        ShowBilingualMessage(
            platform::WithValue({"%s文件路径错误,无法打开程序初始化工程信息！",
                                 "%s file path error, can not read initialization information!"},
                                ini.string()),
            platform::kBoxError);
    }
    state_.Sink().Post(window::MainFrame, WM_REFRESH_VIEWS, kRefreshChart, 0);
    state_.Sink().Post(window::DataPane, WM_DATA_UPDATE, kDataProjectOpened, 0);
    return true;
}

}  // namespace marivane
