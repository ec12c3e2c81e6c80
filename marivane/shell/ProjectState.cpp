/*
 * Maps each of the six data folders to the names the project file stores for it: its key in
 * FileOfProject, the section holding its shown flags, and the folder name a new project gets.
 * ProjectState builds full paths from the project folder plus these stored names, and returns
 * nothing when there is no project folder or JoinContained gives nothing. The free functions read
 * and write the last project in Marivane.ini in the program folder, and from it derive the folder
 * the new-project page proposes.
 */
#include "marivane/shell/ProjectState.h"

#include <cstdio>
#include <system_error>

#include "marivane/shell/ProjectPaths.h"
#include "platform/Profile.h"

namespace marivane {

namespace fs = std::filesystem;

std::string_view FolderKey(DataFolder folder) {
    switch (folder) {
        case DataFolder::Borders:
            return kBorderFolderKey;
        case DataFolder::PlannedLines:
            return kPlannedLineFolderKey;
        case DataFolder::Tracks:
            return kTrackFolderKey;
        case DataFolder::Background:
            return kBackgroundFolderKey;
        case DataFolder::Matrices:
            return kMatrixFolderKey;
        case DataFolder::Multibeam:
            return kMultibeamFolderKey;
    }
    // Reached only for a value outside the six enumerators; the caller then gets an empty key.
    return {};
}

std::string_view FolderSection(DataFolder folder) {
    switch (folder) {
        case DataFolder::Borders:
            return "BorderLineFolder";
        case DataFolder::PlannedLines:
            return "SurLineFolder";
        case DataFolder::Tracks:
            return "TrackLineFolder";
        case DataFolder::Background:
            return "BKGRDSeaCharFolder";
        case DataFolder::Matrices:
            return "MatrixFolder";
        case DataFolder::Multibeam:
            // The multibeam folder has no check boxes, so it has no section for shown flags;
            // callers test for this empty result before writing or deleting keys.
            return {};
    }
    return {};
}

std::string_view DefaultFolderName(DataFolder folder) {
    switch (folder) {
        case DataFolder::Borders:
            return "Border Files\\";
        case DataFolder::PlannedLines:
            return "Planned Line Files\\";
        case DataFolder::Tracks:
            return "Track Line Files\\";
        case DataFolder::Background:
            return "Background Files\\";
        case DataFolder::Matrices:
            return "Matrix Files\\";
        case DataFolder::Multibeam:
            return "Multibeam Files\\";
    }
    return {};
}

std::optional<DataFolder> ProjectState::FolderNamed(std::string_view text) const {
    // Rejected first, so a folder whose stored name is empty can never match an empty text.
    if (text.empty())
        return std::nullopt;
    // Searched in kDataFolders order, so if two folders store the same name, the lower-numbered
    // one is returned.
    for (const DataFolder folder : kDataFolders) {
        if (FolderName(folder) == text)
            return folder;
    }
    return std::nullopt;
}

std::optional<fs::path> ProjectState::FolderPath(DataFolder folder) const {
    if (projectFolder.empty())
        return std::nullopt;
    // Only the folder name is checked here; DataFilePath then joins the file name onto this result
    // in a second contained join.
    return JoinContained(projectFolder, FolderName(folder));
}

std::optional<fs::path> ProjectState::DataFilePath(DataFolder folder, std::string_view name) const {
    const auto base = FolderPath(folder);
    if (!base)
        return std::nullopt;
    return JoinContained(*base, name);
}

namespace {
std::optional<fs::path> ProjectFile(const fs::path& folder, const std::string& name) {
    // An empty folder means no project is open, so none of the three project files has a path.
    if (folder.empty())
        return std::nullopt;
    return JoinContained(folder, name);
}
}  // namespace

std::optional<fs::path> ProjectState::SettingsPath() const {
    return ProjectFile(projectFolder, settingsFile);
}

std::optional<fs::path> ProjectState::ColourPath() const {
    return ProjectFile(projectFolder, colourFile);
}

std::optional<fs::path> ProjectState::FileListPath() const {
    return ProjectFile(projectFolder, fileList);
}

std::string ProjectState::ShownDataPath(DataFolder folder, std::string_view name) const {
    // Falls back to plain text joining so that a message can still show a name that failed the
    // contained join. For example, with no project folder, Tracks stored as "Track Line Files\\"
    // and name "a.trk", the result is "Track Line Files\\a.trk".
    if (const auto path = DataFilePath(folder, name))
        return path->string();
    const std::string folderText = projectFolder.empty() ? std::string() : FolderText(projectFolder);
    return folderText + FolderName(folder) + std::string(name);
}

fs::path ProgramIniPath(const fs::path& programFolder) {
    return programFolder / std::string(kProgramIniName);
}

bool WriteLastProject(const fs::path& programFolder, const ProjectState& project, bool create) {
    const fs::path ini = ProgramIniPath(programFolder);
    // Opening with "wb" truncates any existing Marivane.ini to empty before the two keys are
    // written.
    if (create) {
        std::FILE* f = std::fopen(ini.c_str(), "wb");
        if (f == nullptr)
            return false;
        std::fclose(f);
    }
    const std::string file = project.projectFile.string();
    const std::string folder =
        project.projectFolder.empty() ? std::string() : FolderText(project.projectFolder);
    // Both writes are made into separate variables, so the folder is still written when the file
    // write fails; the result is true only if both succeeded.
    const bool a = platform::WriteProfileString(ini, kPreProjectSection, kLastProjectFileKey, file);
    const bool b = platform::WriteProfileString(ini, kPreProjectSection, kLastProjectFolderKey, folder);
    return a && b;
}

std::optional<fs::path> LastProjectParent(const fs::path& programFolder) {
    const fs::path ini = ProgramIniPath(programFolder);
    if (auto folder = platform::ReadProfileValue(ini, kPreProjectSection, kLastProjectFolderKey);
        folder && !folder->empty()) {
        // The last project folder ends in a separator; the folder holding it is wanted.
        while (!folder->empty() && (folder->back() == '\\' || folder->back() == '/')) folder->pop_back();
        // After the separators are stripped, "D:/Proj/Survey1/" becomes "D:/Proj/Survey1", whose
        // parent is "D:/Proj". Without the strip, parent_path would give the project folder
        // itself.
        const fs::path parent = fs::path(*folder).parent_path();
        std::error_code ec;
        // The error_code overload keeps a missing or unreadable folder from throwing; such a
        // folder is treated like no entry at all.
        if (!parent.empty() && fs::is_directory(parent, ec))
            return parent;
    }
    return std::nullopt;
}

fs::path DefaultProjectLocation(const fs::path& programFolder) {
    return LastProjectParent(programFolder).value_or(programFolder);
}

}  // namespace marivane
