/*
 * Implements the editors' project-file registrar on top of a ProjectSession. Each call maps the
 * editor's file kind to a data folder or file kind and forwards to the session. Any kind other
 * than PlannedLines is treated as Borders.
 */
#include "marivane/shell/EditorRegistrar.h"

#include "marivane/messages/MessageTargets.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/shell/ProjectSession.h"

namespace marivane {

namespace {

marivane::DataFolder FolderOf(EditedFileKind kind) {
    return kind == EditedFileKind::PlannedLines ? DataFolder::PlannedLines : DataFolder::Borders;
}

FileKind FileKindOf(EditedFileKind kind) {
    return kind == EditedFileKind::PlannedLines ? FileKind::PlannedLines : FileKind::Borders;
}

}  // namespace

std::optional<std::filesystem::path> SessionEditorRegistrar::DataFolder(EditedFileKind kind) const {
    const ProjectState& project = session_.Project();
    // Without an open project no folder path is given.
    if (!project.IsOpen())
        return std::nullopt;
    return project.FolderPath(FolderOf(kind));
}

void SessionEditorRegistrar::AddToFileList(EditedFileKind kind, const std::string& fileName) {
    session_.AddFileListEntry(session_.Project().FolderName(FolderOf(kind)), fileName);
}

void SessionEditorRegistrar::MarkShown(EditedFileKind kind, const std::string& fileName) {
    // The file name is the key in the folder's section, with "true" as its value.
    session_.WriteProjectKey(FolderSection(FolderOf(kind)), fileName, "true");
}

void SessionEditorRegistrar::LoadShown(EditedFileKind kind, const std::filesystem::path& file) {
    // Loaded as shown, under its bare file name. The project tree branch of the kind's folder is
    // then rebuilt.
    session_.Files().Load(FileKindOf(kind), file, file.filename().string(), true, session_.Loaders());
    session_.Sink().Post(window::ProjectPane, WM_REFRESH_PROJECT_TREE,
                         static_cast<std::uintptr_t>(FolderOf(kind)), 0);
}

}  // namespace marivane
