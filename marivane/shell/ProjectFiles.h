#pragma once
// The project's own files: the project file (.ngn) read in its order and its keys written, the
// settings file's sections, and the file list and the data files it names. The state read and written belongs
// to SessionState; this class only moves it between the files and there.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "marivane/shell/SettingsSections.h"

namespace marivane {

class MainWindowState;
class SessionState;

// What LoadProject could not find in section FileOfProject.
struct LoadReport {
    bool projectFileRead = false;
    std::vector<std::string> missingKeys;  // missing, empty, or leading out of the project folder

    bool Missing(std::string_view key) const;
    // The project can be surveyed and recorded: its settings, list, track and raw data folders are known.
    bool Recordable() const;
};

class ProjectFiles {
  public:
    // Registers the readers and writers of the built-in settings sections.
    ProjectFiles(SessionState& state, MainWindowState& window);
    ProjectFiles(const ProjectFiles&) = delete;
    ProjectFiles& operator=(const ProjectFiles&) = delete;

    SettingsSections& Sections() { return sections_; }
    const LoadReport& LastLoad() const { return lastLoad_; }

    // Reads the project file's parts in their order and hands each to its owner (the project file and
    // folder must already be set). One message per missing key; loading goes on after each.
    LoadReport LoadProject(const std::filesystem::path& projectFile);
    // One section through its registered hooks; any other name does nothing.
    bool ReadProjectSettings(std::string_view section, const std::filesystem::path& file);
    bool WriteProjectSettings(std::string_view section, const std::filesystem::path& file);
    // The sections of the settings file (coordinate system, device model and location, alarms, sound
    // velocity), in their order.
    void ReadSettingsFile(const std::filesystem::path& file);
    void WriteSettingsFile(const std::filesystem::path& file);
    // Loads every listed data file; files that are missing (or whose listed names would lead out of
    // the project folder) lose their key and their line, with one message each.
    void ReadFileLists(const std::filesystem::path& listFile);
    // The file list operations on the current project's list; false without a list.
    bool AddFileListEntry(std::string_view folder, std::string_view name);
    bool AppendFileListEntry(std::string_view folder, std::string_view name);
    bool RemoveFileListEntry(std::string_view name);
    // A key of the current project file; false (nothing written) while no project file is set.
    bool WriteProjectKey(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteProjectKey(std::string_view section, std::string_view key);
    // PosMatrixFileLocked from the locked matrix index.
    bool WriteLockedMatrix();
    // The sound velocity source of the settings handed to the positioning objects; a profile file
    // name that would lead out of the project folder is not read.
    void ApplySoundVelocity();

  private:
    void RegisterBuiltInSections();

    SessionState& state_;
    MainWindowState& window_;
    SettingsSections sections_;
    LoadReport lastLoad_;
};

}  // namespace marivane
