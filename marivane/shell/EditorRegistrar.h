#pragma once
// The open project as the line and border editors register their saved files in it: the project's
// folder of the kind, its file list, the shown key in the kind's section, and the file loaded, shown,
// into the session's list with the project tree told to rebuild that branch.

#include "marivane/lines/EditorPorts.h"

namespace marivane {

class ProjectSession;

class SessionEditorRegistrar final : public ProjectFileRegistrar {
  public:
    explicit SessionEditorRegistrar(ProjectSession& session) : session_(session) {}

    std::optional<std::filesystem::path> DataFolder(EditedFileKind kind) const override;
    void AddToFileList(EditedFileKind kind, const std::string& fileName) override;
    void MarkShown(EditedFileKind kind, const std::string& fileName) override;
    void LoadShown(EditedFileKind kind, const std::filesystem::path& file) override;

  private:
    ProjectSession& session_;
};

}  // namespace marivane
