// The new-project flow.
//
// Once the previous project's data is released (step 6) the project file names nothing until the new
// project file exists, so no entry for the new folder can reach the previous project's files. When a
// later step fails before the new project is complete (folders, files, Marivane.ini, the FileOfProject
// keys), the program continues without a project: every project field is cleared, the survey state
// is "no project", and a Marivane.ini that already named the new project is cleared again. What was
// created stays on disk.

#include "marivane/shell/NewProjectFlow.h"

#include <cstdio>
#include <system_error>

#include "geodesy/CoordinateCal.h"
#include "marivane/messages/MessageTargets.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/shell/FileList.h"
#include "marivane/shell/MainWindowState.h"
#include "marivane/shell/NewProjectPage.h"
#include "marivane/shell/ProjectFiles.h"
#include "marivane/shell/ProjectPaths.h"
#include "marivane/shell/SessionState.h"
#include "platform/Message.h"
#include "platform/Profile.h"

namespace marivane {

namespace fs = std::filesystem;
using platform::ShowBilingualMessage;

namespace {

// Reports the bilingual text in an error box; every refusal and failure path in this file goes
// through it before returning false.
void ShowError(const platform::BilingualText& text) {
    ShowBilingualMessage(text, platform::kBoxError);
}

// Appends to the last component's text instead of replacing an extension, so "D:/old/Bay" with
// ".ini" gives "D:/old/Bay.ini"; callers strip the template's extension first.
fs::path WithSuffix(fs::path base, std::string_view suffix) {
    base += std::string(suffix);
    return base;
}

// The folders of a new project, in the order they are made.
constexpr DataFolder kCreationOrder[] = {DataFolder::PlannedLines, DataFolder::Borders,
                                         DataFolder::Tracks,       DataFolder::Background,
                                         DataFolder::Matrices,     DataFolder::Multibeam};

}  // namespace

// Every check that can refuse runs before step 6: the survey state, a cancelled wizard, the
// confirmation, the name, the location, the template files and the folder. A refusal up to and
// including a failed folder creation leaves the open project untouched.
bool NewProjectFlow::NewProject() {
    ProjectState& project = state_.Project();
    // 1.
    if (!ProjectReplaceable(state_.State())) {
        ShowError({"当前正在测量或者正在记录，不能新建其他工程！",
                   "Can not create a new project, while recording or surveying!!"});
        return false;
    }
    // 2.
    NewProjectWizardStart start;
    // The proposed name is derived from the session clock's local time; the wizard may change it,
    // and step 4 checks whatever comes back.
    start.name = TimeStampName(state_.Clock().LocalNow());
    start.dataFolder = DefaultDataFolder();
    start.location = ProposedProjectLocation(state_.ProgramFolder(), start.dataFolder);
    // With a project open, the template browser starts in the folder that holds the current
    // project and the profile browser in the project folder itself; otherwise both start in the
    // program folder.
    start.templateFolder = project.IsOpen() ? project.projectFolder.parent_path() : state_.ProgramFolder();
    start.profileFolder = project.IsOpen() ? project.projectFolder : state_.ProgramFolder();
    start.geo = state_.Geo();
    start.alarm = state_.Alarm();
    start.device = state_.Device();
    // An empty result means the wizard was cancelled, so nothing has been touched.
    const std::optional<NewProjectAnswers> answers = state_.Prompts().RunNewProjectWizard(start);
    if (!answers)
        return false;
    // 3.
    if (project.IsOpen() &&
        state_.Prompts().Ask("确定离开当前工程，建立新工程？", "Be sure to create a new project?",
                             platform::kBoxConfirm) != platform::MessageAnswer::Yes) {
        return false;
    }
    // 4.
    const std::string name = TrimBlanks(answers->name);
    // Name and location are checked again after trimming, because the new folder path is built
    // straight from them.
    if (name.empty()) {
        ShowError({"工程名不能为空", "Project name cannot be empty"});
        return false;
    }
    if (!IsAllowedProjectName(name)) {
        ShowError(platform::WithValue({"非法工程名%s！", "Illegal project name %s!"}, name));
        return false;
    }
    // Only emptiness and control characters are tested here; a location that does not exist makes
    // create_directory at step 5 fail.
    const std::string location = TrimBlanks(answers->location);
    if (location.empty() || HasControlCharacter(location)) {
        ShowError({"非法工程路径！", "Illegal project path!"});
        return false;
    }
    std::error_code ec;
    if (answers->copyProject) {
        // Without the template's project and settings files the previous project's settings would stay
        // in force while success is reported.
        const fs::path base = fs::path(answers->templateProject).replace_extension();
        // Both the template file and the settings file beside it with the same stem must be
        // regular files, e.g. "D:/old/Bay.ngn" needs "D:/old/Bay.ngn" and "D:/old/Bay.ini"; an
        // empty template path fails on the first pass.
        for (const fs::path& needed : {answers->templateProject, WithSuffix(base, ".ini")}) {
            if (answers->templateProject.empty() || !fs::is_regular_file(needed, ec)) {
                ShowError(platform::WithValue(
                    {"套用项目文件%s不存在！", "The file %s of the project to be copied does not exist!"},
                    needed.string()));
                return false;
            }
        }
    }
    // The name rule forbids separators, "." and "..", so the folder is always one level below the
    // location.
    const fs::path folder = fs::path(location) / name;
    // 5.
    if (fs::exists(folder, ec)) {
        ShowError(platform::WithValue({"此工程路径%s已存在,请重新输入工程名！",
                                       "The project  %s  already exists, please enter another name!"},
                                      FolderText(folder)));
        return false;
    }
    if (!fs::create_directory(folder, ec) || ec) {
        ShowError(
            platform::WithValue({"创建路径%s失败！", "Failed to create path : %s !"}, FolderText(folder)));
        return false;
    }
    // 6.
    state_.ReleaseProjectData();
    project.Clear();
    project.projectFolder = folder;
    // The survey state is Idle while the layout is built; a later failure goes through
    // LeaveWithoutProject.
    state_.SetState(SurveyState::Idle());
    // 7 to 10.
    if (!CreateProjectLayout(name))
        return false;
    // 11.
    return answers->copyProject ? CopySettingsFromTemplate(*answers) : ApplyWizardSettings(*answers);
}

// clearProgramIni is true only after step 9 has rewritten Marivane.ini for the new project;
// earlier failures pass false because the file does not name it yet.
void NewProjectFlow::LeaveWithoutProject(bool clearProgramIni) {
    state_.ForgetProject();
    window_.ShowNoProjectTitle();
    if (clearProgramIni)
        WriteLastProject(state_.ProgramFolder(), state_.Project(), false);
    state_.PostTreeRefresh(0, 0);
}

// The steps run in a fixed order: folders, empty files, Marivane.ini, then the FileOfProject keys.
// Each name is recorded in ProjectState only after its folder or file exists, so the keys written
// last name things on disk.
bool NewProjectFlow::CreateProjectLayout(const std::string& name) {
    ProjectState& project = state_.Project();
    std::error_code ec;
    // 7. The six data folders.
    for (const DataFolder f : kCreationOrder) {
        const fs::path path = *JoinContained(project.projectFolder, DefaultFolderName(f));
        if (!fs::create_directory(path, ec) || ec) {
            ShowError(
                platform::WithValue({"创建路径%s失败！", "Failed to create path : %s !"}, FolderText(path)));
            LeaveWithoutProject(false);
            return false;
        }
        // If a folder fails midway, the names recorded so far stay set until LeaveWithoutProject
        // clears the fields.
        project.SetFolderName(f, std::string(DefaultFolderName(f)));
    }
    // 8. The four files.
    const fs::path ngn = project.projectFolder / (name + ".ngn");
    // Each file is paired with the field that records its bare name; the .ngn entry has no field
    // and instead sets projectFile to the full path and the window title.
    const struct {
        std::string file;
        std::string* field;
    } files[] = {{name + ".ngn", nullptr},
                 {name + ".ini", &project.settingsFile},
                 {name + ".clr", &project.colourFile},
                 {name + ".flst", &project.fileList}};
    for (const auto& f : files) {
        const fs::path path = project.projectFolder / f.file;
        // Opening with "wb" and closing at once leaves each file empty; a failed close counts as a
        // failure, like a failed open.
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr || std::fclose(out) != 0) {
            ShowError(
                platform::WithValue({"创建文件%s失败！", "Failed to create file : %s !"}, path.string()));
            LeaveWithoutProject(false);
            return false;
        }
        if (f.field != nullptr) {
            *f.field = f.file;
        } else {
            project.projectFile = path;
            window_.ShowProjectTitle(path);
        }
    }
    // 9. Marivane.ini afresh.
    if (!WriteLastProject(state_.ProgramFolder(), state_.Project(), true)) {
        ShowError(platform::WithValue({"打开文件%s失败！", "Failed to open file : %s !"},
                                      ProgramIniPath(state_.ProgramFolder()).string()));
        LeaveWithoutProject(false);
        return false;
    }
    state_.PostTreeRefresh(0, 0);
    // 10. FileOfProject.
    const std::pair<std::string_view, std::string> keys[] = {
        {kProjectPathKey, FolderText(project.projectFolder)},
        {kBorderFolderKey, project.FolderName(DataFolder::Borders)},
        {kPlannedLineFolderKey, project.FolderName(DataFolder::PlannedLines)},
        {kTrackFolderKey, project.FolderName(DataFolder::Tracks)},
        {kBackgroundFolderKey, project.FolderName(DataFolder::Background)},
        {kMatrixFolderKey, project.FolderName(DataFolder::Matrices)},
        {kMultibeamFolderKey, project.FolderName(DataFolder::Multibeam)},
        {kSettingsFileKey, project.settingsFile},
        {kColourFileKey, project.colourFile},
        {kFileListKey, project.fileList},
    };
    // The project path is stored as full folder text, every other value as a bare name. A failure
    // here passes true because step 9 has already named the new project.
    for (const auto& [key, value] : keys) {
        if (!platform::WriteProfileString(ngn, kFileOfProjectSection, key, value)) {
            ShowError(
                platform::WithValue({"创建文件%s失败！", "Failed to create file : %s !"}, ngn.string()));
            LeaveWithoutProject(true);
            return false;
        }
    }
    return true;
}

// The template's files share its stem: Bay.ngn leads to Bay.ini, Bay.clr and Bay.flst, each copied
// over the empty file made at step 8. Only a failed settings copy returns false; failed profile,
// colour and data-file copies are skipped without a message.
bool NewProjectFlow::CopySettingsFromTemplate(const NewProjectAnswers& answers) {
    ProjectState& project = state_.Project();
    const fs::path templateFile = answers.templateProject;
    const fs::path base = fs::path(templateFile).replace_extension();
    const fs::path templateFolder = templateFile.parent_path();
    // 1, 2. Settings file.
    const fs::path settings = *project.SettingsPath();
    // Reading an empty settings file would keep the previous project's settings in force.
    if (CopyFileSafely(WithSuffix(base, ".ini"), settings, true) != CopyResult::Copied) {
        ShowError(platform::WithValue({"复制文件%s失败，新工程沿用当前设置！",
                                       "Failed to copy %s; the new project keeps the current settings!"},
                                      WithSuffix(base, ".ini").string()));
        return false;
    }
    // The sound-velocity source checked next is the state after reading the copied settings.
    files_.ReadSettingsFile(settings);
    // 3. Sound velocity; the profile comes along.
    if (state_.Sound().Source() == SoundVelocitySource::ProfileFile) {
        // The profile name is resolved in both folders; if either join yields nothing, or the copy
        // fails, the project keeps only the name.
        const auto from = JoinContained(templateFolder, state_.Sound().ProfileFileName());
        const auto to = JoinContained(project.projectFolder, state_.Sound().ProfileFileName());
        if (from && to)
            CopyFileSafely(*from, *to, true);
    }
    files_.ApplySoundVelocity();
    window_.ShowSoundVelocity(state_.Sound(), SoundStatusContext::CopiedProject);
    // 4. Depth colours.
    const fs::path colours = *project.ColourPath();
    // The copy result is ignored, so on failure the empty .clr from step 8 remains and is still
    // passed to the loader.
    CopyFileSafely(WithSuffix(base, ".clr"), colours, true);
    // The colour-table loader is optional and runs only when set.
    if (state_.Loaders().colourTable)
        state_.Loaders().colourTable(colours);
    // 5. Borders, planned lines and matrices as chosen, hidden.
    if (const auto text = ReadFileListText(WithSuffix(base, ".flst")); text && !text->empty()) {
        // A row matches list entries whose folder text equals that kind's default folder name, and
        // only when its wizard box was ticked; entries under other folder names are never copied.
        const struct {
            std::string_view folderText;
            bool wanted;
            DataFolder folder;
            FileKind kind;
        } copies[] = {{DefaultFolderName(DataFolder::Borders), answers.copyBorders, DataFolder::Borders,
                       FileKind::Borders},
                      {DefaultFolderName(DataFolder::PlannedLines), answers.copyPlannedLines,
                       DataFolder::PlannedLines, FileKind::PlannedLines},
                      {DefaultFolderName(DataFolder::Matrices), answers.copyMatrices, DataFolder::Matrices,
                       FileKind::Matrices}};
        for (const FileListEntry& entry : ParseFileList(*text)) {
            for (const auto& c : copies) {
                if (!c.wanted || entry.folder != c.folderText)
                    continue;
                // An entry that JoinContained or DataFilePath cannot resolve, or whose copy fails,
                // is skipped without a message and is not added to the new list.
                const auto fromFolder = JoinContained(templateFolder, entry.folder);
                const auto from = fromFolder ? JoinContained(*fromFolder, entry.name) : std::nullopt;
                const auto to = project.DataFilePath(c.folder, entry.name);
                if (!from || !to || CopyFileSafely(*from, *to, true) != CopyResult::Copied)
                    continue;
                // A copied file is added to the new list, its key in the folder's section is set
                // to "false", and it is loaded with false, which is the hidden state the step
                // names.
                files_.AppendFileListEntry(entry.folder, entry.name);
                files_.WriteProjectKey(FolderSection(c.folder), entry.name, "false");
                state_.Files().Load(c.kind, *to, entry.name, false, state_.Loaders());
            }
        }
    }
    // 6.
    for (const DataFolder f : {DataFolder::Borders, DataFolder::PlannedLines, DataFolder::Matrices})
        state_.PostTreeRefresh(static_cast<int>(f), static_cast<int>(f));
    state_.Sink().Post(marivane::window::MainFrame, WM_REFRESH_VIEWS, kRefreshChart, 0);
    ShowBilingualMessage("新建工程成功！", "Create the project successfully!", platform::kBoxInformation);
    return true;
}

// Session values are set page by page, and the settings file is written last, after every value
// including the sound velocity has been set.
bool NewProjectFlow::ApplyWizardSettings(const NewProjectAnswers& answers) {
    ProjectState& project = state_.Project();
    // 1. Coordinate system.
    state_.Geo() = answers.geo;
    // The coordinate conversion is reloaded right after the new system is assigned.
    state_.Coordinates().Load(state_.Geo());
    // 2. Device.
    state_.Device() = answers.device;
    AcquisitionEngine& engine = state_.Pipeline().Engine();
    // The device offsets go to both heads and the track of the acquisition engine, together with
    // the dual-head flag.
    PushDeviceOffsets(state_.Device(), engine.head1, engine.head2, engine.track,
                      state_.Device().DualHeadOn());
    // 3. Alarms.
    state_.Alarm() = answers.alarm;
    // 4. Sound velocity; a chosen profile is copied into the project under its own name.
    state_.Sound().SetSource(answers.soundSource);
    if (answers.soundSource == SoundVelocitySource::ProfileFile) {
        // Only the file name is kept, e.g. "D:/svp/cast1.svp" becomes "cast1.svp" in the project
        // folder; the name is recorded even if the copy fails.
        const std::string profileName = answers.profileFile.filename().string();
        if (const auto to = JoinContained(project.projectFolder, profileName))
            CopyFileSafely(answers.profileFile, *to, true);
        state_.Sound().SetProfileFileName(profileName);
    } else if (answers.soundSource == SoundVelocitySource::AverageVelocity) {
        state_.Sound().SetAverageVelocity(answers.averageVelocity);
    }
    files_.ApplySoundVelocity();
    window_.ShowSoundVelocity(state_.Sound(), SoundStatusContext::NewProject);
    // 5.
    const fs::path settings = *project.SettingsPath();
    std::error_code ec;
    // The settings file comes from step 8; if it is missing, false is returned with the project
    // left in place.
    if (!fs::exists(settings, ec)) {
        ShowError(platform::WithValue({"%s文件路径错误,无法将坐标系统信息写入文件！",
                                       "%s file path error, can not to write coordinate system information!"},
                                      settings.string()));
        return false;
    }
    // 6.
    files_.WriteSettingsFile(settings);
    state_.Sink().Post(marivane::window::DataPane, WM_DATA_UPDATE, kDataProjectOpened, 0);
    ShowBilingualMessage("新建工程成功！", "Create the project successfully!", platform::kBoxInformation);
    return true;
}

}  // namespace marivane
