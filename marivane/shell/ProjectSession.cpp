/*
 * Holds the open project and drives its life: startup from the program's ini file, opening a
 * chosen project file, reading its keys, file list and settings, and starting and stopping
 * surveying and recording. Each settings section is registered once as a reader and writer pair,
 * and the readers push what they read into the coordinate converter, the acquisition engine or the
 * display. LoadProject first forgets the stored names, then reads them in a fixed order and
 * collects missing keys in a LoadReport. Recording opens the pipeline's raw and track recorders,
 * lists the new files and opens the locked grid through grid_, which points either at an outside
 * updater or at the session's own file holder.
 */
#include "marivane/shell/ProjectSession.h"

#include <cstdio>
#include <system_error>

#include "geodesy/CoordinateCal.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/shell/FileList.h"
#include "marivane/shell/ProjectPaths.h"
#include "platform/Message.h"
#include "platform/NumberText.h"
#include "platform/Profile.h"

namespace marivane {

namespace fs = std::filesystem;
using platform::FormatMessageText;
using platform::ShowBilingualMessage;

namespace {

void ShowError(std::string_view chinese, std::string_view english) {
    ShowBilingualMessage(chinese, english, platform::kBoxError);
}

void ShowErrorWith(std::string_view chinese, std::string_view english, std::string_view value) {
    ShowBilingualMessage(FormatMessageText(chinese, value), FormatMessageText(english, value),
                         platform::kBoxError);
}

bool English() {
    return platform::MessageLanguageEnglish();
}

// A stored value that is present and not empty.
std::optional<std::string> NonEmpty(const std::optional<platform::ProfileText>& profile,
                                    std::string_view section, std::string_view key) {
    // Without a profile (the project file could not be read), every key gives nothing.
    if (!profile)
        return std::nullopt;
    auto value = profile->Value(section, key, platform::kProfileBufferSize);
    // A present but empty value counts as absent, so a blank key is reported as missing.
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

// The order in which LoadProject reads sections from the settings file; the display and view
// colour sections are not listed because they are read from the project file itself.
constexpr std::string_view kSettingsSectionOrder[] = {geodesy::kParaOfGeoSection, kDeviceModelSection,
                                                      kDeviceLocationSection, kAlarmSection,
                                                      kSoundVelocitySection};

}  // namespace

std::string SoundVelocityStatusText(SoundVelocitySource source, std::string_view profileName,
                                    double averageVelocity, SoundStatusContext context, bool english) {
    // Sonar, and any source not listed, falls through to the shared text after the switch.
    switch (source) {
        case SoundVelocitySource::ProfileFile:
            // In English the Opened context has no space after the colon, and every other context
            // has one.
            if (english)
                return std::string(context == SoundStatusContext::Opened ? "SVP File:" : "SVP File: ") +
                       std::string(profileName);
            return "当前声剖文件：" + std::string(profileName);
        case SoundVelocitySource::AverageVelocity:
            return english ? platform::FormatDouble("Sound Velocity: %.2f m/s", averageVelocity)
                           : platform::FormatDouble("当前使用默认声速：%.2f米/秒", averageVelocity);
        case SoundVelocitySource::Sonar:
        default:
            break;
    }
    if (english)
        return "Sound Velocity: From Sonar";
    // Only the Chinese text differs for a copied project.
    return context == SoundStatusContext::CopiedProject ? "声速源：声纳表面声速" : "声速源：声纳声速";
}

std::string TimeStampName(const platform::LocalDateTime& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

bool LoadReport::Missing(std::string_view key) const {
    // A linear search over the keys LoadProject reported as missing.
    for (const auto& k : missingKeys) {
        if (k == key)
            return true;
    }
    return false;
}

bool LoadReport::Recordable() const {
    // Recording needs the project file read and the track, multibeam, file list and settings keys
    // found; missing planned line, border, background, matrix or colour keys do not block it.
    return projectFileRead && !Missing(kTrackFolderKey) && !Missing(kMultibeamFolderKey) &&
           !Missing(kFileListKey) && !Missing(kSettingsFileKey);
}

// geo_ starts as a copy of the converter's current parameters, so writing the geodesy section
// before any read stores those.
ProjectSession::ProjectSession(const SessionEnvironment& environment)
    : programFolder_(environment.programFolder),
      pipeline_(environment.pipeline),
      coordinates_(environment.coordinates),
      sink_(environment.sink),
      clock_(environment.clock),
      prompts_(environment.prompts),
      geo_(environment.coordinates.Parameters()) {
    // The sections must exist before any ReadProjectSettings call, and LoadProject makes several.
    RegisterBuiltInSections();
}

ProjectSession::~ProjectSession() {
    // The recorders belong to the pipeline; the locked grid's file is ours to close.
    fileHolder_.Close();
}

void ProjectSession::RegisterBuiltInSections() {
    // The geodesy reader shows its own read error, and only a successful read loads the parameters
    // into the coordinate converter.
    sections_.Register(geodesy::kParaOfGeoSection,
                       {[this](const fs::path& file) {
                            if (const auto read = geodesy::ReadParaOfGeo(geo_, file); !read.Ok()) {
                                platform::ShowBilingualMessage(read.error, platform::kBoxError);
                                return false;
                            }
                            coordinates_.Load(geo_);
                            return true;
                        },
                        [this](const fs::path& file) { return geodesy::WriteParaOfGeo(geo_, file); }});
    sections_.Register(kDeviceModelSection,
                       {[this](const fs::path& file) { return ReadDeviceModel(device_, file); },
                        [this](const fs::path& file) { return WriteDeviceModel(device_, file); }});
    sections_.Register(kDeviceLocationSection,
                       {[this](const fs::path& file) {
                            // The offsets reach the engine's two heads and the track only after
                            // the read succeeded.
                            if (!ReadDeviceLocation(device_, file))
                                return false;
                            AcquisitionEngine& engine = pipeline_.Engine();
                            PushDeviceOffsets(device_, engine.head1, engine.head2, engine.track, true);
                            return true;
                        },
                        [this](const fs::path& file) { return WriteDeviceLocation(device_, file); }});
    sections_.Register(kAlarmSection,
                       {[this](const fs::path& file) { return ReadAlarmSettings(alarm_, file); },
                        [this](const fs::path& file) { return WriteAlarmSettings(alarm_, file); }});
    sections_.Register(kDisplaySection,
                       {[this](const fs::path& file) {
                            // Display settings are applied to the engine only when the read
                            // succeeded.
                            if (!ReadDisplaySettings(display_, file, sink_))
                                return false;
                            ApplyDisplaySettings(display_, pipeline_.Engine());
                            return true;
                        },
                        [this](const fs::path& file) { return WriteDisplaySettings(display_, file); }});
    sections_.Register(kViewColorSection,
                       {[this](const fs::path& file) { return ReadViewColors(viewColours_, file); },
                        [this](const fs::path& file) { return WriteViewColors(viewColours_, file); }});
    sections_.Register(kSoundVelocitySection,
                       {[this](const fs::path& file) {
                            // The error is shown here, and the result is still returned so that
                            // the caller sees the failure.
                            const auto read = Sound().ReadSettings(file);
                            if (!read.Ok())
                                platform::ShowBilingualMessage(read.error, platform::kBoxError);
                            return read.Ok();
                        },
                        [this](const fs::path& file) { return Sound().WriteSettings(file); }});
}

void ProjectSession::SetGridUpdater(GridUpdater* updater) {
    // The updater in use is closed before grid_ changes, so a grid it held open is released;
    // nullptr falls back to the session's own file holder.
    grid_->Close();
    grid_ = updater != nullptr ? updater : &fileHolder_;
}

// ---- Project files -------------------------------------------------------------------------------

bool ProjectSession::ReadProjectSettings(std::string_view section, const fs::path& file) {
    return sections_.Read(section, file);
}

bool ProjectSession::WriteProjectSettings(std::string_view section, const fs::path& file) {
    return sections_.Write(section, file);
}

bool ProjectSession::WriteProjectKey(std::string_view section, std::string_view key, std::string_view value) {
    // Without an open project there is no project file to write, so the call fails.
    if (!project_.IsOpen())
        return false;
    return platform::WriteProfileString(project_.projectFile, section, key, value);
}

bool ProjectSession::DeleteProjectKey(std::string_view section, std::string_view key) {
    if (!project_.IsOpen())
        return false;
    return platform::DeleteProfileKey(project_.projectFile, section, key);
}

bool ProjectSession::WriteLockedMatrix() {
    // The index is stored as decimal text, which LoadProject reads back with LeadingInt.
    return WriteProjectKey(FolderSection(DataFolder::Matrices), kLockedMatrixKey,
                           std::to_string(files_.LockedMatrix()));
}

bool ProjectSession::AddFileListEntry(std::string_view folder, std::string_view name) {
    const auto list = project_.FileListPath();
    // These members fail without touching any file when no project is open or no list name is
    // known, and otherwise forward to the free functions of the same name.
    return project_.IsOpen() && list && marivane::AddFileListEntry(*list, folder, name);
}

bool ProjectSession::AppendFileListEntry(std::string_view folder, std::string_view name) {
    const auto list = project_.FileListPath();
    return project_.IsOpen() && list && marivane::AppendFileListEntry(*list, folder, name);
}

bool ProjectSession::RemoveFileListEntry(std::string_view name) {
    const auto list = project_.FileListPath();
    return project_.IsOpen() && list && marivane::RemoveFileListEntry(*list, name);
}

void ProjectSession::SetSoundVelocityStatus(SoundStatusContext context) {
    soundStatus_ = SoundVelocityStatusText(Sound().Source(), Sound().ProfileFileName(),
                                           Sound().AverageVelocity(), context, English());
}

void ProjectSession::ApplySoundVelocity() {
    // Only a profile file needs a contained path; the other sources are applied directly and their
    // result is ignored.
    if (Sound().Source() != SoundVelocitySource::ProfileFile) {
        (void)Sound().ApplySoundVelocity(project_.projectFolder);  // a profile file is not read here
        return;
    }
    // The stored profile name is joined only when every part of it stays inside the project
    // folder.
    const auto path = JoinContained(project_.projectFolder, Sound().ProfileFileName());
    if (!path) {
        // Never read: shown as the file that could not be opened.
        const std::string shown = FolderText(project_.projectFolder) + Sound().ProfileFileName();
        ShowError(shown + " : 文件打开失败", shown + ": File open failed!");
        return;
    }
    if (const auto loaded = Sound().LoadSvpFile(*path); !loaded.Ok())
        platform::ShowBilingualMessage(loaded.error, platform::kBoxError);
}

LoadReport ProjectSession::LoadProject(const fs::path& projectFile) {
    LoadReport report;
    // An unreadable project file still runs every step below; each name lookup then reports its
    // key as missing.
    const auto profile = platform::ProfileText::Load(projectFile);
    report.projectFileRead = profile.has_value();
    // Records the key and shows its error at once, so one message appears for each missing key.
    const auto missing = [&](std::string_view key, std::string_view chinese, std::string_view english) {
        report.missingKeys.emplace_back(key);
        ShowError(chinese, english);
    };
    // A stored name that is present, not empty, and stays inside the project folder.
    const auto name = [&](std::string_view key) -> std::optional<std::string> {
        auto value = NonEmpty(profile, kFileOfProjectSection, key);
        // A name that would leave the project folder is treated like a missing one and gets the
        // same message.
        if (value && !SplitContainedName(*value))
            return std::nullopt;
        return value;
    };

    // A name that is missing now names nothing (rather than a file of the previous project).
    for (const DataFolder folder : kDataFolders) project_.SetFolderName(folder, {});
    project_.settingsFile.clear();
    project_.colourFile.clear();
    project_.fileList.clear();

    // 1. The six folder names.
    struct FolderMessage {
        DataFolder folder;
        std::string_view chinese;
        std::string_view english;
    };
    // The order of the folder lookups and of their error messages.
    constexpr FolderMessage kFolders[] = {
        {DataFolder::PlannedLines, "获取计划测线文件夹路径失败", "Failed to get planned line folder path"},
        {DataFolder::Borders, "获取边界线文件夹路径失败", "Failed to get border folder path"},
        {DataFolder::Tracks, "获取测量数据文件夹路径失败", "Failed to get track line folder path"},
        {DataFolder::Background, "获取工程底图文件夹路径失败", "Failed to get background folder path"},
        {DataFolder::Matrices, "获取矩阵文件夹路径失败", "Failed to get matrix folder path"},
        {DataFolder::Multibeam, "获取多波束数据文件夹路径失败", "Failed to get multibeam data folder path"},
    };
    for (const FolderMessage& f : kFolders) {
        if (auto value = name(FolderKey(f.folder)))
            project_.SetFolderName(f.folder, std::move(*value));
        else
            missing(FolderKey(f.folder), f.chinese, f.english);
    }

    // 2. The depth colour table.
    if (auto value = name(kColourFileKey)) {
        project_.colourFile = std::move(*value);
        // The colour table is loaded only when a loader is installed; the name is kept either way.
        if (loaders_.colourTable)
            loaders_.colourTable(*project_.ColourPath());
    } else {
        missing(kColourFileKey, "获取颜色文件路径失败", "Failed to get color file path");
    }

    // 3. The data files.
    if (auto value = name(kFileListKey)) {
        project_.fileList = std::move(*value);
        // Matching each list entry to its folder needs the folder names set in step 1.
        ReadFileLists(*project_.FileListPath());
    } else {
        missing(kFileListKey, "获取文件列表文件路径失败", "Failed to get file list file path");
    }

    // 4. The settings file and the sound velocity.
    if (auto value = name(kSettingsFileKey)) {
        project_.settingsFile = std::move(*value);
        const fs::path settings = *project_.SettingsPath();
        // Every section reads from the same settings file in kSettingsSectionOrder, and a failing
        // section does not stop the ones after it.
        for (const std::string_view section : kSettingsSectionOrder) ReadProjectSettings(section, settings);
        // Applied after the sound velocity section was read, so the source and the profile name
        // are this project's.
        ApplySoundVelocity();
        SetSoundVelocityStatus(SoundStatusContext::Opened);
    } else {
        missing(kSettingsFileKey, "获取设备参数文件路径失败", "Failed to get the device parameter file path");
    }

    // 5. Display settings (their reader tells the data pane and the chart view).
    ReadProjectSettings(kDisplaySection, projectFile);

    // 6. The locked matrix, read after the list (which may have removed keys of the project file).
    if (const auto value =
            platform::ReadProfileValue(projectFile, FolderSection(DataFolder::Matrices), kLockedMatrixKey);
        value && !value->empty()) {
        // LeadingInt takes the number at the start of the text; StartRecording checks the index
        // against the matrix list before using it.
        files_.SetLockedMatrix(platform::LeadingInt(*value));
    }

    // 7. View colours, then the chart repaints.
    ReadProjectSettings(kViewColorSection, projectFile);
    sink_.Post(marivane::window::MainFrame, WM_REFRESH_VIEWS, kRefreshChart, 0);

    // lastLoad_ keeps the report of the latest load beside the returned copy.
    lastLoad_ = report;
    return report;
}

void ProjectSession::ReadFileLists(const fs::path& listFile) {
    // An unreadable list shows its path and loads nothing.
    const auto text = ReadFileListText(listFile);
    if (!text) {
        ShowErrorWith("读取\"%s\"文件失败", "Failed to read the file \"%s\"", listFile.string());
        return;
    }
    // The project file is loaded once and its in-memory copy kept in step with the keys deleted
    // below, so later lookups do not see a removed key.
    std::optional<platform::ProfileText> keys =
        project_.IsOpen() ? platform::ProfileText::Load(project_.projectFile) : std::nullopt;
    std::vector<std::string> gone;
    for (const FileListEntry& entry : ParseFileList(*text)) {
        const auto folder = project_.FolderNamed(entry.folder);
        // Entries whose folder name matches none of the project's folders are skipped without a
        // message.
        if (!folder)
            continue;
        const std::string_view section = FolderSection(*folder);
        const auto path = project_.DataFilePath(*folder, entry.name);
        std::error_code ec;
        if (!path || !fs::is_regular_file(*path, ec)) {
            // Missing, or a name that would lead out of the project folder: never read, forgotten.
            gone.push_back(entry.name);
            // Keys are deleted only for a name that stays inside the project folder and only in a
            // folder that has a section; the message and the removal from the list happen either
            // way.
            if (path && !section.empty()) {
                DeleteProjectKey(section, entry.name);
                if (keys)
                    keys->RemoveKey(section, entry.name);
            }
            const std::string shown = project_.ShownDataPath(*folder, entry.name);
            ShowBilingualMessage(FormatMessageText("%s文件已被破坏或文件不存在！", shown),
                                 FormatMessageText("%s\n The file has been destroyed or not exist!", shown),
                                 platform::kBoxError);
            continue;
        }
        // Multibeam entries need no key in the project file and are loaded directly.
        if (*folder == DataFolder::Multibeam) {
            files_.Load(FileKind::Multibeam, *path, entry.name, false, loaders_);
            continue;
        }
        const auto value = keys ? keys->Value(section, entry.name) : std::nullopt;
        if (!value)
            continue;  // listed but not part of the folder's section: skipped
        // A starting value only: multibeam entries were loaded above, so the multibeam case below
        // is not reached.
        FileKind kind = FileKind::Borders;
        switch (*folder) {
            case DataFolder::Borders:
                kind = FileKind::Borders;
                break;
            case DataFolder::PlannedLines:
                kind = FileKind::PlannedLines;
                break;
            case DataFolder::Tracks:
                kind = FileKind::Tracks;
                break;
            case DataFolder::Matrices:
                kind = FileKind::Matrices;
                break;
            case DataFolder::Background: {
                // A background file for which BackgroundKindOf gives nothing is skipped without a
                // message.
                const auto background = BackgroundKindOf(*path);
                if (!background)
                    continue;
                kind = *background;
                break;
            }
            case DataFolder::Multibeam:
                break;
        }
        // The stored value becomes the flag, set only by the exact text "true"; StartRecording
        // writes "false" for each new track.
        files_.Load(kind, *path, entry.name, *value == "true", loaders_);
    }
    // Gone names are removed from the list file once every entry has been handled, through the
    // free function on listFile itself.
    for (const std::string& name : gone) marivane::RemoveFileListEntry(listFile, name);
}

// ---- Flows ---------------------------------------------------------------------------------------

void ProjectSession::SetNoProjectTitle() {
    title_ = English() ? "Marivane_No Project" : "Marivane_无工程";
}

void ProjectSession::ShowNoProject() {
    project_.Clear();
    SetNoProjectTitle();
    // The engine's state changes too, so commands that check State() see no project.
    pipeline_.Engine().surveyState.Set(SurveyState::NoProject());
}

void ProjectSession::PostTreeRefresh(int first, int last) {
    // first and last are both included: (0, 6) posts seven refreshes, one for each index.
    for (int i = first; i <= last; ++i)
        sink_.Post(marivane::window::ProjectPane, WM_REFRESH_PROJECT_TREE,
                   static_cast<std::uintptr_t>(i), 0);
}

bool ProjectSession::WriteLastProject(bool create) {
    const fs::path ini = ProgramIniPath(programFolder_);
    if (create) {
        // With create, the ini file is made empty before the two keys are written.
        std::FILE* f = std::fopen(ini.c_str(), "wb");
        if (f == nullptr)
            return false;
        std::fclose(f);
    }
    const std::string file = project_.projectFile.string();
    const std::string folder =
        project_.projectFolder.empty() ? std::string() : FolderText(project_.projectFolder);
    const bool a = platform::WriteProfileString(ini, kPreProjectSection, kLastProjectFileKey, file);
    const bool b = platform::WriteProfileString(ini, kPreProjectSection, kLastProjectFolderKey, folder);
    // Both writes are attempted even when the first one fails.
    return a && b;
}

void ProjectSession::StartupLoad() {
    const fs::path ini = ProgramIniPath(programFolder_);
    std::error_code ec;
    // Without an ini file there is no last project: start with none and ask nothing.
    if (!fs::exists(ini, ec)) {
        ShowNoProject();
        return;
    }
    // The project folder is the one that holds the project file, whatever PathName says.
    if (const auto file = platform::ReadProfileValue(ini, kPreProjectSection, kLastProjectFileKey);
        file && !file->empty()) {
        // The stored name is joined to the program folder, and an absolute stored path replaces
        // the program folder entirely under the std::filesystem / rules.
        project_.projectFile = programFolder_ / fs::path(*file);
    }
    if (project_.IsOpen() && fs::is_regular_file(project_.projectFile, ec)) {
        project_.projectFolder = project_.projectFile.parent_path();
        pipeline_.Engine().surveyState.Set(SurveyState::Idle());
        LoadProject(project_.projectFile);
        title_ = "Marivane_" + project_.projectFile.string();
        sink_.Post(marivane::window::DataPane, WM_DATA_UPDATE, kDataProjectOpened, 0);
        PostTreeRefresh(0, 6);
        return;
    }
    ShowNoProject();
    // The last project keys are rewritten from the project that ShowNoProject just cleared.
    WriteLastProject(false);
    switch (prompts_.ChooseProjectOption()) {
        case ProjectOption::NewProject:
            NewProject();
            break;
        case ProjectOption::OpenProject:
            OpenProject();
            break;
        case ProjectOption::Cancel:
            break;
    }
}

bool ProjectSession::OpenProject() {
    // Refused while State() does not allow replacing the project, before any dialog is shown.
    if (!ProjectReplaceable(State())) {
        ShowError("当前正在测量或者正在记录，不能打开其他工程！",
                  "Can not open project, while recording or surveying!");
        return false;
    }
    FileDialogRequest choice;
    choice.title = {"打开工程", "Open project"};
    choice.filter = "Project File(*.ngn)|*.ngn||";
    choice.defaultExtension = "ngn";
    // With a project open, the dialog starts in the folder above the project's folder.
    choice.initialFolder = project_.IsOpen() ? project_.projectFolder.parent_path() : programFolder_;
    const auto chosen = prompts_.ChooseFiles(choice);
    if (chosen.empty())
        return false;
    // Confirmation is asked only after a file was chosen and only when a project is open; any
    // answer other than Yes cancels.
    if (project_.IsOpen() &&
        prompts_.Ask("确定离开当前工程，打开新工程？", "Be sure to open the new project?",
                     platform::kBoxConfirm) != platform::MessageAnswer::Yes) {
        return false;
    }
    // Only the first chosen file is opened.
    return OpenChosenProject(chosen.front());
}

bool ProjectSession::OpenChosenProject(const fs::path& chosenPath) {
    std::error_code ec;
    // The path is made absolute and normalized so that it compares equal to the open project
    // file's path when both name the same file.
    const fs::path chosen = fs::absolute(chosenPath, ec).lexically_normal();
    // Choosing the project that is already open does nothing and returns false.
    if (project_.IsOpen() && (chosen == project_.projectFile || SameFile(chosen, project_.projectFile)))
        return false;
    if (!fs::is_regular_file(chosen, ec)) {
        ShowErrorWith("%s文件路径错误,不能在打开工程时读取工程文件信息！",
                      "%s file path error, can not read project information file!", chosen.string());
        return false;
    }
    // From here the old project is dropped: its data is released before the new file is read.
    ReleaseProjectData();
    pipeline_.Engine().surveyState.Set(SurveyState::Idle());
    project_.Clear();
    project_.projectFile = chosen;
    project_.projectFolder = chosen.parent_path();
    title_ = chosen.string();
    LoadProject(chosen);
    PostTreeRefresh(0, 6);
    const fs::path ini = ProgramIniPath(programFolder_);
    // The ini file is not created here; without it only an error is shown, and the new project
    // stays open.
    if (fs::exists(ini, ec)) {
        WriteLastProject(false);
    } else {
        ShowErrorWith("%s文件路径错误,无法打开程序初始化工程信息！",
                      "%s file path error, can not read initialization information!", ini.string());
    }
    sink_.Post(marivane::window::MainFrame, WM_REFRESH_VIEWS, kRefreshChart, 0);
    sink_.Post(marivane::window::DataPane, WM_DATA_UPDATE, kDataProjectOpened, 0);
    return true;
}

void ProjectSession::ReleaseProjectData() {
    // The grid is closed first, then the loaded files are cleared, the engine's track list is
    // taken and discarded, and the release hook runs last when one is set.
    grid_->Close();
    files_.Clear();
    pipeline_.Engine().trackList.Take();
    if (releaseHook_)
        releaseHook_();
}

fs::path ProjectSession::DefaultProjectLocation() const {
    const fs::path ini = ProgramIniPath(programFolder_);
    // Trailing separators are stripped so that parent_path gives the folder above the last
    // project: ".../Survey/Job/" becomes ".../Survey/Job", whose parent ".../Survey" is returned
    // when it is a directory.
    if (auto folder = platform::ReadProfileValue(ini, kPreProjectSection, kLastProjectFolderKey);
        folder && !folder->empty()) {
        while (!folder->empty() && (folder->back() == '\\' || folder->back() == '/')) folder->pop_back();
        const fs::path parent = fs::path(*folder).parent_path();
        std::error_code ec;
        if (!parent.empty() && fs::is_directory(parent, ec))
            return parent;
    }
    // The program folder is the fallback when the key is absent or empty, or when its parent is
    // not a directory.
    return programFolder_;
}

// ---- Survey and recording -------------------------------------------------------------------------

bool ProjectSession::StartSurvey() {
    if (!project_.IsOpen() || !Enabled(ShellCommand::StartSurvey))
        return false;
    pipeline_.Link().StartAcquisition();
    return true;
}

bool ProjectSession::StopSurvey() {
    if (!Enabled(ShellCommand::StopSurvey))
        return false;
    pipeline_.Link().StopAcquisition();
    return true;
}

bool ProjectSession::RequestClose() {
    if (ProjectReplaceable(State()))
        return true;
    ShowError("当前正在测量或者正在记录，不能关闭软件！",
              "Can not quit Marivane, while recording or surveying!");
    return false;
}

bool ProjectSession::StartRecording() {
    const SurveyState state = State();
    // Recording starts only from surveying, with a project open.
    if (!project_.IsOpen() || state != SurveyState::Surveying())
        return false;
    AcquisitionEngine& engine = pipeline_.Engine();
    const auto rawFolder = project_.FolderPath(DataFolder::Multibeam);
    const auto trackFolder = project_.FolderPath(DataFolder::Tracks);

    // Names from the local time; a name in use already (a second start within the same second) gets
    // a suffix, so that no recording is ever appended to another.
    const std::string stamp = TimeStampName(clock_.LocalNow());
    std::string base = stamp;
    // Tries the plain stamp, then stamp_2, stamp_3 and so on; a name counts as taken when either
    // its .mbm or its .tra file exists, so both files share one base.
    for (int n = 2; n < 1000; ++n) {
        std::error_code ec;
        const bool rawTaken = rawFolder && fs::exists(*rawFolder / (base + ".mbm"), ec);
        const bool trackTaken = trackFolder && fs::exists(*trackFolder / (base + ".tra"), ec);
        if (!rawTaken && !trackTaken)
            break;
        base = stamp + "_" + std::to_string(n);
    }
    const std::string rawName = base + ".mbm";
    const std::string trackName = base + ".tra";
    // Reset so that it lists only the files this call opens.
    lastRecording_ = RecordingFiles{};

    // The state switches to recording before the files open, and each raw file failure sets it
    // back to surveying.
    engine.surveyState.Set(SurveyState::Recording());

    // The raw data file. A file that did not open properly is not recording: back to surveying.
    RawRecorder& raw = pipeline_.Raw();
    // A raw recorder that is already open is left as it is and keeps recording into its own file.
    if (!raw.IsOpen()) {
        const auto failed = [&] {
            ShowError("网络数据文件创建失败！", "Failed to create Data file!");
            engine.surveyState.Set(SurveyState::Surveying());
            return false;
        };
        if (!rawFolder)
            return failed();
        const fs::path rawPath = *rawFolder / rawName;
        const RecordingOpenResult opened =
            raw.Open(rawPath, ToRawFileDevice(device_), coordinates_.Parameters());
        // A file whose header could not be written is closed and deleted, and then handled as a
        // failure.
        if (opened == RecordingOpenResult::HeaderWriteFailed) {
            raw.Close();
            std::error_code ec;
            fs::remove(rawPath, ec);
        }
        // AlreadyOpen counts as success but adds nothing to the file list or the tree.
        if (opened != RecordingOpenResult::Opened && opened != RecordingOpenResult::AlreadyOpen)
            return failed();
        if (opened == RecordingOpenResult::Opened) {
            lastRecording_.raw = rawPath;
            if (!AppendFileListEntry(project_.FolderName(DataFolder::Multibeam), rawName))
                ShowError("创建网络文件时打开文件列表文件写入失败", "Failed to open the list file");
            files_.Add(FileKind::Multibeam, LoadedFile{rawPath, rawName, false, nullptr});
            PostTreeRefresh(static_cast<int>(DataFolder::Multibeam), static_cast<int>(DataFolder::Multibeam));
        }
    }

    // The track file.
    TrackRecorder& track = pipeline_.Track();
    if (!track.IsOpen()) {
        // A track file failure does not stop recording: the message is shown and true is returned
        // with the raw file still recording, which skips the grid step below.
        const auto failed = [&] {
            ShowError("航迹线文件创建失败！", "Failed to create Track line file!");
            return true;  // the raw data file records
        };
        if (!trackFolder)
            return failed();
        const fs::path trackPath = *trackFolder / trackName;
        const RecordingOpenResult opened = track.Open(trackPath);
        if (opened == RecordingOpenResult::HeaderWriteFailed) {
            track.Close();
            std::error_code ec;
            fs::remove(trackPath, ec);
        }
        if (opened != RecordingOpenResult::Opened && opened != RecordingOpenResult::AlreadyOpen)
            return failed();
        if (opened == RecordingOpenResult::Opened) {
            lastRecording_.track = trackPath;
            if (!AppendFileListEntry(project_.FolderName(DataFolder::Tracks), trackName)) {
                ShowError("创建航迹线文件时打开文件列表文件写入失败",
                          "Failed to open the list file when creating a trackline file");
            }
            // New tracks get the key "false" in the tracks section, which ReadFileLists needs in
            // order to load them again.
            WriteProjectKey(FolderSection(DataFolder::Tracks), trackName, "false");
            files_.Add(FileKind::Tracks,
                       LoadedFile{trackPath, trackName, false, std::make_unique<TrackFileContent>()});
            PostTreeRefresh(static_cast<int>(DataFolder::Tracks), static_cast<int>(DataFolder::Tracks));
        }
    }

    // The locked depth grid.
    auto& matrices = files_.List(FileKind::Matrices);
    const int locked = files_.LockedMatrix();
    // The locked grid opens only when matrices exist, no grid is open and the locked index is
    // within the list; a negative index is skipped.
    if (!matrices.empty() && !grid_->IsOpen() && locked >= 0 &&
        static_cast<std::size_t>(locked) < matrices.size()) {
        // The index is written back to the project file only when the grid opened.
        if (grid_->Open(matrices[static_cast<std::size_t>(locked)]))
            WriteLockedMatrix();
        else
            ShowError("矩阵文件打开失败！", "Failed to open the Matrix file!");
    }
    return true;
}

bool ProjectSession::StopRecording() {
    if (!Enabled(ShellCommand::StopRecording))
        return false;
    // The state returns to surveying before the raw and track recorders and the grid are closed.
    pipeline_.Engine().surveyState.Set(SurveyState::Surveying());
    pipeline_.Raw().Close();
    pipeline_.Track().Close();
    grid_->Close();
    // Only line switch mode 1 tells the chart view that recording stopped.
    if (display_.lineSwitchMode == 1)
        sink_.Post(marivane::window::ChartView, WM_RECORDING_STOPPED, 0, 0);
    return true;
}

int ProjectSession::FreeDiskGiB() const {
    // -1 means unknown (no project, or the space could not be read); otherwise the free space in
    // whole GiB, so 5.9 GiB gives 5.
    if (!project_.IsOpen() || project_.projectFolder.empty())
        return -1;
    std::error_code ec;
    const fs::space_info space = fs::space(project_.projectFolder, ec);
    if (ec)
        return -1;
    return WholeGiB(space.available);
}

PositionedPingConsumer* ProjectSession::SoundingConsumer() {
    return grid_->IsOpen() ? grid_->Soundings() : nullptr;
}

bool ProjectSession::IsRecordingFile(FileKind kind, std::size_t index) const {
    if (!State().recording)
        return false;
    const auto& list = files_.List(kind);
    if (index >= list.size())
        return false;
    // While recording, the locked matrix counts as in use by its index alone, whether or not its
    // grid is open.
    if (kind == FileKind::Matrices && static_cast<int>(index) == files_.LockedMatrix())
        return true;
    return IsRecordingPath(list[index].path);
}

bool ProjectSession::IsRecordingPath(const fs::path& path) const {
    if (!State().recording)
        return false;
    // An empty open path never matches; SameFile catches different spellings of the same file.
    const auto same = [&](const fs::path& open) {
        return !open.empty() && (open == path || SameFile(open, path));
    };
    const auto& matrices = files_.List(FileKind::Matrices);
    const int locked = files_.LockedMatrix();
    // Compares against the paths the raw and track recorders and the grid have open, and against
    // the locked matrix when its index is within the list.
    return same(pipeline_.Raw().Path()) || same(pipeline_.Track().Path()) || same(grid_->OpenPath()) ||
           (locked >= 0 && static_cast<std::size_t>(locked) < matrices.size() &&
            same(matrices[static_cast<std::size_t>(locked)].path));
}

}  // namespace marivane
