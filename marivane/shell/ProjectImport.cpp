/*
 * Copies user-chosen files into one of the project's data folders, lists them in the file list,
 * marks them in the folder's section of the project file and loads them. ImportFiles builds a
 * multi-select dialog from each folder's captions, extension and filter; for every chosen file it
 * picks the kind, sends DXF files for planned lines to ImportDxfAsLines, and copies or only
 * relists the file depending on whether the destination is the same file, absent or already
 * present. ImportDxfAsLines converts through an optional loader into a .lnw file among the planned
 * lines. The locked matrix key is rewritten when the imports changed it.
 */
#include "marivane/shell/ProjectImport.h"

#include <system_error>
#include <vector>

#include "marivane/shell/FileList.h"
#include "marivane/shell/ProjectPaths.h"
#include "marivane/shell/ProjectSession.h"
#include "platform/Message.h"

namespace marivane {

namespace fs = std::filesystem;
using platform::ShowBilingualMessage;

namespace {

// The captions, default extension and filter of one folder's import dialog.
struct ImportDialog {
    std::string_view chinese;
    std::string_view english;
    std::string_view extension;
    std::string_view filter;
};

// The background folder has empty captions and the multibeam folder gets an all-empty dialog;
// ImportFiles refuses multibeam before this is used.
ImportDialog ImportDialogOf(DataFolder folder) {
    switch (folder) {
        case DataFolder::Borders:
            return {"导入边界线", "Import Border Line", "brd", "BorderLine File(*.brd)|*.brd||"};
        case DataFolder::PlannedLines:
            return {"导入测线", "Import Survey Line", "lnw",
                    "SurLine File(*.lnw)|*.lnw|dxf File(*.dxf)|*.dxf||"};
        case DataFolder::Tracks:
            return {"导入航迹线", "Import Track Line", "tra", "TrackLine File(*.tra)|*.tra||"};
        case DataFolder::Background:
            return {"", "", "dxf", "DXF file format(*.dxf)|*.dxf|Tif file format (*.tif)|*.tif||"};
        case DataFolder::Matrices:
            return {"导入矩阵文件", "Import Matrix File", "mtrx", "Matrix File(*.mtrx)|*.mtrx||"};
        case DataFolder::Multibeam:
            break;
    }
    return {};
}

// The last three characters are "DXF" in any case.
bool EndsWithDxf(std::string_view name) {
    // Names shorter than three characters never match; "plan.Dxf" and "a.DXF" both do.
    if (name.size() < 3)
        return false;
    const std::string_view end = name.substr(name.size() - 3);
    // Only ASCII letters are folded to upper case.
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return upper(end[0]) == 'D' && upper(end[1]) == 'X' && upper(end[2]) == 'F';
}

}  // namespace

void ProjectImport::ImportDxfAsLines(const fs::path& dxf) {
    ProjectState& project = session_.Project();
    std::string target = dxf.filename().string();
    // The caller has checked that the name ends in "dxf" in some case, so the last three
    // characters exist: "site.DXF" becomes "site.lnw".
    target.replace(target.size() - 3, 3, "lnw");
    const auto list = project.FileListPath();
    const auto text = list ? ReadFileListText(*list) : std::nullopt;
    // A listed .lnw of that name stops the import; when the list cannot be read this check is
    // skipped.
    if (text && FileListHasName(*text, target)) {
        ShowBilingualMessage(platform::WithValue({"本工程已经包含与%s同名的lnw文件，请修改当前dxf文件名！",
                                                  "The file  %s  already exists.\nPlease modify the current "
                                                  "dxf file name!"},
                                                 dxf.string()),
                             platform::kBoxError);
        return;
    }
    const auto destination = project.DataFilePath(DataFolder::PlannedLines, target);
    // A target that would lead out of the project folder ends the import without a message.
    if (!destination)
        return;
    const auto& convert = session_.Loaders().dxfToLnw;
    if (!convert) {
        ShowBilingualMessage(
            platform::WithValue({"%s无法转换为测线文件：没有DXF读取模块！",
                                 "%s cannot be converted into survey lines: no DXF reader is "
                                 "available!"},
                                dxf.string()),
            platform::kBoxError);
        return;
    }
    // A file of that name that the project does not list (left over, or copied in by hand) is only
    // replaced when the user says so.
    std::error_code ec;
    // The conversion goes ahead when no file is at the destination or the user answers Yes.
    if (fs::exists(*destination, ec) &&
        session_.Prompts().Ask(platform::WithValue({"测线文件夹中已有未列入工程的文件%s，是否覆盖该文件？",
                                                    "The folder of planned lines already holds the file %s, "
                                                    "which the project does not list.\nDo you want to "
                                                    "replace it?"},
                                                   target),
                               platform::kBoxConfirm) != platform::MessageAnswer::Yes)
        return;
    // The entry is only listed once the planned line file exists.
    if (!convert(dxf, *destination))
        return;
    // The new planned line file is listed, marked "true" in its section and loaded with the flag
    // set.
    session_.AppendFileListEntry(project.FolderName(DataFolder::PlannedLines), target);
    session_.WriteProjectKey(FolderSection(DataFolder::PlannedLines), target, "true");
    session_.Files().Load(FileKind::PlannedLines, *destination, target, true, session_.Loaders());
}

bool ProjectImport::ImportFiles(DataFolder folder) {
    ProjectState& project = session_.Project();
    // Importing needs an open project, and raw multibeam data cannot be imported here.
    if (!project.IsOpen() || folder == DataFolder::Multibeam)
        return false;
    const ImportDialog dialog = ImportDialogOf(folder);
    FileDialogRequest choice;
    choice.title = {std::string(dialog.chinese), std::string(dialog.english)};
    choice.filter = dialog.filter;
    choice.defaultExtension = dialog.extension;
    // The dialog starts in the target data folder, or in the project folder when that folder's
    // path is unknown.
    choice.initialFolder = project.FolderPath(folder).value_or(project.projectFolder);
    choice.multiple = true;
    const std::vector<fs::path> chosen = session_.Prompts().ChooseFiles(choice);
    if (chosen.empty())
        return false;
    const std::string& folderName = project.FolderName(folder);
    const std::string_view section = FolderSection(folder);
    // Loading a file can change the locked matrix, so its index is kept to compare after the loop.
    const int lockedBefore = session_.Files().LockedMatrix();
    for (const fs::path& source : chosen) {
        const std::string name = source.filename().string();
        // Empty names and names with control characters are skipped silently.
        if (name.empty() || HasControlCharacter(name))
            continue;
        // The folder's first kind is the default; background files take their kind from the file,
        // and files of no known background kind are skipped.
        FileKind kind = KindsOf(folder).front();
        if (folder == DataFolder::Background) {
            const auto background = BackgroundKindOf(source);
            if (!background)
                continue;
            kind = *background;
        }
        // DXF files chosen for planned lines are converted rather than copied, and go through
        // their own listing and loading.
        if (folder == DataFolder::PlannedLines && EndsWithDxf(name)) {
            ImportDxfAsLines(source);
            continue;
        }
        const auto destination = project.DataFilePath(folder, name);
        if (!destination)
            continue;
        std::error_code ec;
        bool copied = false;
        // Choosing the file already in the data folder copies nothing and only lists it.
        if (source == *destination || SameFile(source, *destination)) {
            session_.AddFileListEntry(folderName, name);
        } else if (!fs::exists(*destination, ec)) {
            CopyFileSafely(source, *destination, false);
            session_.AppendFileListEntry(folderName, name);
            copied = true;
        } else {
            // A file currently being recorded to is never overwritten.
            if (session_.IsRecordingPath(*destination)) {
                ShowRecordingRefusal(*destination);
                continue;
            }
            const bool plannedLines = folder == DataFolder::PlannedLines;
            // The two Chinese questions differ by folder; the English one is the same for both.
            if (session_.Prompts().Ask(plannedLines ? "此位置已经包含同名文件，是否替换当前文件？"
                                                    : "当前工程文件夹下已有该文件，是否覆盖该文件？",
                                       "The file already exists.\nDo you want to replace it?",
                                       platform::kBoxConfirm) != platform::MessageAnswer::Yes) {
                continue;
            }
            CopyFileSafely(source, *destination, true);
            session_.AddFileListEntry(folderName, name);
            copied = true;
        }
        // A .tfw world file beside a copied TIF is copied along with it, replacing any there; a
        // relisted file gets no world file.
        if (copied && kind == FileKind::BackgroundTif) {
            const fs::path world = fs::path(source).replace_extension(".tfw");
            if (fs::is_regular_file(world, ec))
                CopyFileSafely(world, fs::path(*destination).replace_extension(".tfw"), true);
        }
        // Every branch that reaches here marks the file "true" in its section and loads it with
        // the flag set.
        session_.WriteProjectKey(section, name, "true");
        session_.Files().Load(kind, *destination, name, true, session_.Loaders());
    }
    // A reloaded locked grid moved to the end of its list (or, unreadable now, is no longer locked).
    if (session_.Files().LockedMatrix() != lockedBefore)
        session_.WriteLockedMatrix();
    return true;
}

}  // namespace marivane
