#pragma once
// The import command of the project tree's folders: the chosen files are copied into the project's
// folder (asking before one is replaced, refusing one being recorded), listed, keyed as shown and
// loaded; DXF drawings chosen for the planned lines become planned line files.

#include <filesystem>

#include "marivane/shell/ProjectState.h"

namespace marivane {

class ProjectSession;

class ProjectImport {
  public:
    explicit ProjectImport(ProjectSession& session) : session_(session) {}

    // Asks for the files to import into a folder (1 to 5) and imports them. False when nothing was
    // asked or nothing chosen (no project, the multibeam folder, the dialog cancelled).
    bool ImportFiles(DataFolder folder);

  private:
    void ImportDxfAsLines(const std::filesystem::path& dxf);

    ProjectSession& session_;
};

}  // namespace marivane
