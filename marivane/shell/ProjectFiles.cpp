/*
 * Moves the project's state between its files and SessionState. The constructor registers read and
 * write hooks per settings section; ReadSettingsFile and WriteSettingsFile run five of them in a
 * fixed order over the settings file, while display and view-colour sections are read from the
 * project file itself. LoadProject clears the remembered file names, then reads the six folder
 * names, the colour file, the file list and the settings file from section FileOfProject,
 * recording and reporting each one it cannot use and carrying on. It then reads display settings,
 * the locked matrix and view colours. ReadFileLists loads each listed data file and drops entries
 * whose file is gone.
 */
#include "marivane/shell/ProjectFiles.h"

#include <optional>
#include <system_error>

#include "geodesy/CoordinateCal.h"
#include "marivane/messages/MessageTargets.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/shell/FileList.h"
#include "marivane/shell/MainWindowState.h"
#include "marivane/shell/ProjectPaths.h"
#include "marivane/shell/SessionState.h"
#include "platform/Message.h"
#include "platform/NumberText.h"
#include "platform/Profile.h"

namespace marivane {

namespace fs = std::filesystem;
using platform::BilingualText;
using platform::ShowBilingualMessage;

namespace {

// A stored value that is present and not empty.
std::optional<std::string> NonEmpty(const std::optional<platform::ProfileText>& profile,
                                    std::string_view section, std::string_view key) {
    // Without a loaded project file every key counts as absent.
    if (!profile)
        return std::nullopt;
    auto value = profile->Value(section, key, platform::kProfileBufferSize);
    // An empty stored value is treated the same as a missing key.
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

// The sections of the settings file, in the order they are read and written.
constexpr std::string_view kSettingsSectionOrder[] = {geodesy::kParaOfGeoSection, kDeviceModelSection,
                                                      kDeviceLocationSection, kAlarmSection,
                                                      kSoundVelocitySection};

// What a data folder's entries load as; nothing for a background file of no known kind.
std::optional<FileKind> KindOfListed(DataFolder folder, const fs::path& path) {
    // Each data folder fixes the kind of its files, except the background folder, where the file's
    // own path decides and may give nothing.
    switch (folder) {
        case DataFolder::Borders:
            return FileKind::Borders;
        case DataFolder::PlannedLines:
            return FileKind::PlannedLines;
        case DataFolder::Tracks:
            return FileKind::Tracks;
        case DataFolder::Matrices:
            return FileKind::Matrices;
        case DataFolder::Background:
            return BackgroundKindOf(path);
        case DataFolder::Multibeam:
            return FileKind::Multibeam;
    }
    // Only reached for a folder value that is none of the listed enumerators.
    return std::nullopt;
}

}  // namespace

bool LoadReport::Missing(std::string_view key) const {
    // A plain linear search; a key recorded twice still answers true.
    for (const auto& k : missingKeys) {
        if (k == key)
            return true;
    }
    return false;
}

// Only the project file and these four keys matter: a project missing, say, only its colour file
// or border folder is still recordable.
bool LoadReport::Recordable() const {
    return projectFileRead && !Missing(kTrackFolderKey) && !Missing(kMultibeamFolderKey) &&
           !Missing(kFileListKey) && !Missing(kSettingsFileKey);
}

ProjectFiles::ProjectFiles(SessionState& state, MainWindowState& window) : state_(state), window_(window) {
    // Registration happens at construction so every section can be read or written before the
    // first load.
    RegisterBuiltInSections();
}

void ProjectFiles::RegisterBuiltInSections() {
    // Each hook captures the session by reference and reads its current objects when it runs, not
    // when it is registered.
    SessionState& s = state_;
    sections_.Register(geodesy::kParaOfGeoSection,
                       {[&s](const fs::path& file) {
                            // When the coordinate system cannot be read its messages are shown and
                            // the coordinate converter keeps its previous setup; only a successful
                            // read reloads it from the new values.
                            if (!geodesy::ReadParaOfGeo(s.Geo(), file).ShowMessages())
                                return false;
                            s.Coordinates().Load(s.Geo());
                            return true;
                        },
                        [&s](const fs::path& file) { return geodesy::WriteParaOfGeo(s.Geo(), file); }});
    sections_.Register(kDeviceModelSection,
                       {[&s](const fs::path& file) { return ReadDeviceModel(s.Device(), file); },
                        [&s](const fs::path& file) { return WriteDeviceModel(s.Device(), file); }});
    sections_.Register(kDeviceLocationSection,
                       {[&s](const fs::path& file) {
                            if (!ReadDeviceLocation(s.Device(), file))
                                return false;
                            AcquisitionEngine& engine = s.Pipeline().Engine();
                            // After a successful location read the offsets go straight to both
                            // heads and the track of the acquisition engine, so new offsets take
                            // effect without a restart.
                            PushDeviceOffsets(s.Device(), engine.head1, engine.head2, engine.track, true);
                            return true;
                        },
                        [&s](const fs::path& file) { return WriteDeviceLocation(s.Device(), file); }});
    sections_.Register(kAlarmSection,
                       {[&s](const fs::path& file) { return ReadAlarmSettings(s.Alarm(), file); },
                        [&s](const fs::path& file) { return WriteAlarmSettings(s.Alarm(), file); }});
    sections_.Register(kDisplaySection,
                       {[&s](const fs::path& file) {
                            // The display reader gets the message sink so it can notify other
                            // windows; the engine is only updated after a successful read.
                            if (!ReadDisplaySettings(s.Display(), file, s.Sink()))
                                return false;
                            ApplyDisplaySettings(s.Display(), s.Pipeline().Engine());
                            return true;
                        },
                        [&s](const fs::path& file) { return WriteDisplaySettings(s.Display(), file); }});
    sections_.Register(kViewColorSection,
                       {[&s](const fs::path& file) { return ReadViewColors(s.ViewColours(), file); },
                        [&s](const fs::path& file) { return WriteViewColors(s.ViewColours(), file); }});
    // Sound velocity settings report through ShowMessages, so problems are shown to the user and
    // the result is its success.
    sections_.Register(kSoundVelocitySection,
                       {[&s](const fs::path& file) { return s.Sound().ReadSettings(file).ShowMessages(); },
                        [&s](const fs::path& file) { return s.Sound().WriteSettings(file); }});
}

bool ProjectFiles::ReadProjectSettings(std::string_view section, const fs::path& file) {
    // The result is whatever the registered reader returns for that section name.
    return sections_.Read(section, file);
}

bool ProjectFiles::WriteProjectSettings(std::string_view section, const fs::path& file) {
    return sections_.Write(section, file);
}

void ProjectFiles::ReadSettingsFile(const fs::path& file) {
    // The results are ignored: a section that fails to read does not stop the sections after it.
    for (const std::string_view section : kSettingsSectionOrder) ReadProjectSettings(section, file);
}

void ProjectFiles::WriteSettingsFile(const fs::path& file) {
    for (const std::string_view section : kSettingsSectionOrder) WriteProjectSettings(section, file);
}

bool ProjectFiles::WriteProjectKey(std::string_view section, std::string_view key, std::string_view value) {
    const ProjectState& project = state_.Project();
    // Without an open project nothing is written and false is returned.
    if (!project.IsOpen())
        return false;
    return platform::WriteProfileString(project.projectFile, section, key, value);
}

bool ProjectFiles::DeleteProjectKey(std::string_view section, std::string_view key) {
    const ProjectState& project = state_.Project();
    if (!project.IsOpen())
        return false;
    return platform::DeleteProfileKey(project.projectFile, section, key);
}

bool ProjectFiles::WriteLockedMatrix() {
    return WriteProjectKey(FolderSection(DataFolder::Matrices), kLockedMatrixKey,
                           std::to_string(state_.Files().LockedMatrix()));
}

bool ProjectFiles::AddFileListEntry(std::string_view folder, std::string_view name) {
    const auto list = state_.Project().FileListPath();
    // All three list operations need both an open project and a list path; either missing gives
    // false without touching any file.
    return state_.Project().IsOpen() && list && marivane::AddFileListEntry(*list, folder, name);
}

bool ProjectFiles::AppendFileListEntry(std::string_view folder, std::string_view name) {
    const auto list = state_.Project().FileListPath();
    return state_.Project().IsOpen() && list && marivane::AppendFileListEntry(*list, folder, name);
}

bool ProjectFiles::RemoveFileListEntry(std::string_view name) {
    const auto list = state_.Project().FileListPath();
    return state_.Project().IsOpen() && list && marivane::RemoveFileListEntry(*list, name);
}

void ProjectFiles::ApplySoundVelocity() {
    SoundVelocity& sound = state_.Sound();
    const fs::path& folder = state_.Project().projectFolder;
    // Sources other than a profile file are applied directly from the project folder; their result
    // is not used.
    if (sound.Source() != SoundVelocitySource::ProfileFile) {
        (void)sound.ApplySoundVelocity(folder);  // a profile file is not read here
        return;
    }
    // JoinContained gives nothing for a profile name that would lead out of the project folder.
    const auto path = JoinContained(folder, sound.ProfileFileName());
    if (!path) {
        // Never read: shown as the file that could not be opened.
        const std::string shown = FolderText(folder) + sound.ProfileFileName();
        ShowBilingualMessage(shown + " : 文件打开失败", shown + ": File open failed!", platform::kBoxError);
        return;
    }
    // A profile that loads with problems still has its messages shown to the user.
    sound.LoadSvpFile(*path).ShowMessages();
}

LoadReport ProjectFiles::LoadProject(const fs::path& projectFile) {
    ProjectState& project = state_.Project();
    LoadReport report;
    // The project file is parsed once; if that fails, every key below is reported missing and
    // projectFileRead stays false.
    const auto profile = platform::ProfileText::Load(projectFile);
    report.projectFileRead = profile.has_value();
    // Every missing key is both recorded in the report and shown, so the user gets one message per
    // key.
    const auto missing = [&](std::string_view key, const BilingualText& message) {
        report.missingKeys.emplace_back(key);
        ShowBilingualMessage(message, platform::kBoxError);
    };
    // A stored name that is present, not empty, and stays inside the project folder.
    const auto name = [&](std::string_view key) -> std::optional<std::string> {
        auto value = NonEmpty(profile, kFileOfProjectSection, key);
        // A value that SplitContainedName refuses is treated as missing, so a stored name cannot
        // point outside the project folder.
        if (value && !SplitContainedName(*value))
            return std::nullopt;
        return value;
    };

    // A name that is missing now names nothing (rather than a file of the previous project).
    for (const DataFolder folder : kDataFolders) project.SetFolderName(folder, {});
    project.settingsFile.clear();
    project.colourFile.clear();
    project.fileList.clear();

    // 1. The six folder names.
    const std::pair<DataFolder, BilingualText> kFolders[] = {
        {DataFolder::PlannedLines, {"获取计划测线文件夹路径失败", "Failed to get planned line folder path"}},
        {DataFolder::Borders, {"获取边界线文件夹路径失败", "Failed to get border folder path"}},
        {DataFolder::Tracks, {"获取测量数据文件夹路径失败", "Failed to get track line folder path"}},
        {DataFolder::Background, {"获取工程底图文件夹路径失败", "Failed to get background folder path"}},
        {DataFolder::Matrices, {"获取矩阵文件夹路径失败", "Failed to get matrix folder path"}},
        {DataFolder::Multibeam, {"获取多波束数据文件夹路径失败", "Failed to get multibeam data folder path"}},
    };
    // Folders are checked in the table's order, which is also the order of their messages.
    for (const auto& [folder, message] : kFolders) {
        if (auto value = name(FolderKey(folder)))
            project.SetFolderName(folder, std::move(*value));
        else
            missing(FolderKey(folder), message);
    }

    // 2. The depth colour table.
    if (auto value = name(kColourFileKey)) {
        project.colourFile = std::move(*value);
        // The colour loader is optional: without one the name is still stored but no table is
        // loaded.
        if (state_.Loaders().colourTable)
            state_.Loaders().colourTable(*project.ColourPath());
    } else {
        missing(kColourFileKey, {"获取颜色文件路径失败", "Failed to get color file path"});
    }

    // 3. The data files.
    if (auto value = name(kFileListKey)) {
        project.fileList = std::move(*value);
        // The list is only read once its name is stored, since its path is built from that name.
        ReadFileLists(*project.FileListPath());
    } else {
        missing(kFileListKey, {"获取文件列表文件路径失败", "Failed to get file list file path"});
    }

    // 4. The settings file and the sound velocity.
    if (auto value = name(kSettingsFileKey)) {
        project.settingsFile = std::move(*value);
        // The sound velocity is applied only after the settings file, because the source and
        // profile name come from the sound section just read.
        ReadSettingsFile(*project.SettingsPath());
        ApplySoundVelocity();
        window_.ShowSoundVelocity(state_.Sound(), SoundStatusContext::Opened);
    } else {
        missing(kSettingsFileKey,
                {"获取设备参数文件路径失败", "Failed to get the device parameter file path"});
    }

    // 5. Display settings (their reader tells the data pane and the chart view).
    ReadProjectSettings(kDisplaySection, projectFile);

    // 6. The locked matrix, read after the list (which may have removed keys of the project file).
    if (const auto value =
            platform::ReadProfileValue(projectFile, FolderSection(DataFolder::Matrices), kLockedMatrixKey);
        value && !value->empty()) {
        // `profile` is a snapshot taken before the list pass, so this key is read again from the
        // file on disk.
        state_.Files().SetLockedMatrix(platform::LeadingInt(*value));
    }

    // 7. View colours, then the chart repaints.
    ReadProjectSettings(kViewColorSection, projectFile);
    state_.Sink().Post(window::MainFrame, WM_REFRESH_VIEWS, kRefreshChart, 0);

    // Kept so LastLoad can answer later, for example whether the project is recordable.
    lastLoad_ = report;
    return report;
}

void ProjectFiles::ReadFileLists(const fs::path& listFile) {
    // An unreadable list shows one message and loads nothing; no entries are removed.
    const auto text = ReadFileListText(listFile);
    if (!text) {
        ShowBilingualMessage(
            platform::WithValue({"读取\"%s\"文件失败", "Failed to read the file \"%s\""}, listFile.string()),
            platform::kBoxError);
        return;
    }
    const ProjectState& project = state_.Project();
    // One snapshot of the project file's keys is used for all entries and kept in step with the
    // keys deleted below.
    std::optional<platform::ProfileText> keys =
        project.IsOpen() ? platform::ProfileText::Load(project.projectFile) : std::nullopt;
    std::vector<std::string> gone;
    for (const FileListEntry& entry : ParseFileList(*text)) {
        // Entries whose folder name is not one of the project's folders are skipped without a
        // message.
        const auto folder = project.FolderNamed(entry.folder);
        if (!folder)
            continue;
        const std::string_view section = FolderSection(*folder);
        const auto path = project.DataFilePath(*folder, entry.name);
        std::error_code ec;
        if (!path || !fs::is_regular_file(*path, ec)) {
            // Missing, or a name that would lead out of the project folder: never read, forgotten.
            gone.push_back(entry.name);
            // The key is only deleted when the name stays inside the project folder and the folder
            // has a section; an escaping name keeps its key.
            if (path && !section.empty()) {
                DeleteProjectKey(section, entry.name);
                if (keys)
                    keys->RemoveKey(section, entry.name);
            }
            ShowBilingualMessage(platform::WithValue({"%s文件已被破坏或文件不存在！",
                                                      "%s\n The file has been destroyed or not exist!"},
                                                     project.ShownDataPath(*folder, entry.name)),
                                 platform::kBoxError);
            continue;
        }
        // Multibeam files are loaded without a section key and always with the flag false.
        if (*folder == DataFolder::Multibeam) {
            state_.Files().Load(FileKind::Multibeam, *path, entry.name, false, state_.Loaders());
            continue;
        }
        // Other kinds need a key in their folder's section; its value sets the flag, e.g.
        // "a.brd=true" loads with true and "a.brd=false" with false.
        const auto value = keys ? keys->Value(section, entry.name) : std::nullopt;
        if (!value)
            continue;  // listed but not part of the folder's section: skipped
        const auto kind = KindOfListed(*folder, *path);
        if (!kind)
            continue;
        state_.Files().Load(*kind, *path, entry.name, *value == "true", state_.Loaders());
    }
    // Lines are removed only after the loop, which works through the list text read before it.
    for (const std::string& name : gone) marivane::RemoveFileListEntry(listFile, name);
}

}  // namespace marivane
