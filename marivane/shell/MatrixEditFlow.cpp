/*
 * Carries the matrix editor's commands out against the project session. Choosers and questions go
 * through session_.Prompts(), and writing goes through the editor. Registering goes through the
 * session's file list, project keys and loaded files. modified_ is set by TakeField and by the
 * outline notifications, and cleared by Open, New and a save. ConfirmLeave uses it to decide
 * whether to ask.
 */
#include "marivane/shell/MatrixEditFlow.h"

#include <system_error>

#include "marivane/grid/MatrixOutline.h"
#include "marivane/messages/MessageTargets.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/shell/ProjectPaths.h"
#include "marivane/shell/ProjectSession.h"
#include "platform/Message.h"
#include "platform/WholeFile.h"

namespace marivane {

namespace fs = std::filesystem;

namespace {

// One description/pattern pair, in the form FileDialogFilter parses.
constexpr const char* kMatrixFilter = "Matrix File(*.mtrx)|*.mtrx||";

// fs::equivalent needs both paths to exist. When it fails, the lexically normalised paths are
// compared instead, so "a/x/../b" equals "a/b".
bool SameFolder(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    const bool same = fs::equivalent(a, b, ec);
    if (!ec)
        return same;
    return a.lexically_normal() == b.lexically_normal();
}

}  // namespace

// A value the editor refuses leaves modified_ as it was.
bool MatrixEditFlow::TakeField(MatrixField field, std::string_view text) {
    if (!editor_.TakeField(field, text))
        return false;
    modified_ = true;
    return true;
}

// Only the four outline changes mark the grid modified. Every code is still passed to the editor
// for the fields it wants shown again.
std::vector<MatrixField> MatrixEditFlow::OnOutlineNotification(int code) {
    if (code == kOutlineBaseMoved || code == kOutlineLengthChanged || code == kOutlineRotated ||
        code == kOutlineWidthChanged)
        modified_ = true;
    return editor_.OnOutlineNotification(code);
}

bool MatrixEditFlow::Open() {
    FileDialogRequest request;
    request.title = {"打开矩阵文件", "Open the Matrix File"};
    request.filter = kMatrixFilter;
    request.defaultExtension = "mtrx";
    request.initialFolder = session_.Project().projectFolder;
    const auto chosen = session_.Prompts().ChooseFile(request);
    if (!chosen)
        return false;
    // A cancelled chooser or a failed open keeps the current grid and its modified state.
    if (editor_.Open(*chosen) != MatrixEditor::OpenResult::Opened)
        return false;
    modified_ = false;
    return true;
}

void MatrixEditFlow::New() {
    editor_.New();
    modified_ = false;
}

MatrixEditFlow::SaveResult MatrixEditFlow::Save() {
    // The cell count check runs before any chooser, so a refused grid never reaches SaveAs.
    if (!CheckCellCount(editor_.Header()).ShowMessages())
        return SaveResult::Refused;
    if (editor_.NeedsName())
        return SaveAs();
    return SaveTo(editor_.CurrentPath());
}

MatrixEditFlow::SaveResult MatrixEditFlow::SaveAs() {
    const ProjectState& project = session_.Project();
    FileDialogRequest request;
    request.save = true;
    request.title = {"矩阵文件另存为", "Save the Matrix File as"};
    request.filter = kMatrixFilter;
    request.defaultName = "Matrix1.mtrx";
    request.defaultExtension = "mtrx";
    // The matrix folder when the project names one, otherwise the project folder.
    request.initialFolder = project.FolderPath(DataFolder::Matrices).value_or(project.projectFolder);
    const auto chosen = session_.Prompts().ChooseFile(request);
    if (!chosen)
        return SaveResult::Cancelled;
    return SaveTo(WithMatrixExtension(*chosen));
}

// Example: with matrix folder "P/Matrix", "D/g.mtrx" maps to "P/Matrix/g.mtrx", while
// "P/Matrix/g.mtrx" maps to itself.
std::optional<fs::path> MatrixEditFlow::RegisteredPath(const fs::path& file) const {
    const ProjectState& project = session_.Project();
    if (!project.IsOpen())
        return std::nullopt;
    const auto folder = project.FolderPath(DataFolder::Matrices);
    if (!folder)
        return std::nullopt;
    if (SameFolder(file.parent_path(), *folder))
        return file;
    return *folder / file.filename();
}

MatrixEditFlow::SaveResult MatrixEditFlow::SaveTo(const fs::path& target) {
    // The grid recording writes into is never replaced, neither here nor by the copy in the project.
    const auto registered = RegisteredPath(target);
    // Without a registered path, the target is simply checked twice.
    for (const fs::path& path : {target, registered.value_or(target)}) {
        if (session_.IsRecordingPath(path)) {
            ShowRecordingRefusal(path);
            return SaveResult::Refused;
        }
    }
    // Writing the grid empties it: soundings already counted are only given up when the user says so.
    if (MatrixFileHoldsSoundings(target) &&
        session_.Prompts().Ask(
            platform::WithValue({kMatrixHoldsSoundingsZh, kMatrixHoldsSoundingsEn}, target.string()),
            platform::kBoxDestructiveConfirm) != platform::MessageAnswer::Ok)
        return SaveResult::Cancelled;
    // Only Saved goes on; the editor's Refused and Failed are passed through unchanged.
    switch (editor_.Save(target)) {
        case MatrixEditor::SaveResult::Saved:
            break;
        case MatrixEditor::SaveResult::Refused:
            return SaveResult::Refused;
        case MatrixEditor::SaveResult::Failed:
            return SaveResult::Failed;
    }
    modified_ = false;
    // Registration needs an open project with a matrix folder. Its own result does not change the
    // Saved returned.
    if (registered)
        Register(target);
    return SaveResult::Saved;
}

bool MatrixEditFlow::Register(const fs::path& file) {
    ProjectState& project = session_.Project();
    const auto registered = RegisteredPath(file);
    if (!registered)
        return false;
    const std::string name = file.filename().string();
    // A file outside the matrix folder is copied in. A file of that name already there brings two
    // questions: the soundings one (only when it holds soundings) and then Replace. Either refusal
    // returns before the copy.
    if (*registered != file) {
        std::error_code ec;
        if (fs::exists(*registered, ec)) {
            if (MatrixFileHoldsSoundings(*registered) &&
                session_.Prompts().Ask(platform::WithValue({kMatrixHoldsSoundingsZh, kMatrixHoldsSoundingsEn},
                                                           registered->string()),
                                       platform::kBoxDestructiveConfirm) != platform::MessageAnswer::Ok)
                return false;
            if (session_.Prompts().Ask(kMatrixReplaceZh, kMatrixReplaceEn, platform::kBoxConfirm) !=
                platform::MessageAnswer::Yes)
                return false;
        }
        if (!platform::CopyFileReplacing(file, *registered)) {
            platform::ShowBilingualMessage(
                platform::WithValue({"矩阵文件无法复制到工程文件夹%s！",
                                     "The matrix file cannot be copied into the project folder %s!"},
                                    registered->string()),
                platform::kBoxError);
            return false;
        }
    }
    const std::string& folderName = project.FolderName(DataFolder::Matrices);
    const int lockedBefore = session_.Files().LockedMatrix();
    bool written = session_.AddFileListEntry(folderName, name);
    // WriteProjectKey is called before written is tested, so both writes are tried even when the
    // first fails.
    written = session_.WriteProjectKey(FolderSection(DataFolder::Matrices), name, "true") && written;
    if (!written)
        platform::ShowBilingualMessage(
            platform::WithValue({"矩阵文件%s未能登记到工程文件中！",
                                 "The matrix file %s could not be entered in the project files!"},
                                name),
            platform::kBoxError);
    // The grid is loaded and shown even when the project files could not be written.
    session_.Files().Load(FileKind::Matrices, *registered, name, true, session_.Loaders());
    // A reloaded locked grid moved to the end of its list.
    if (session_.Files().LockedMatrix() != lockedBefore)
        session_.WriteLockedMatrix();
    // Both refreshes are posted, so they run after this call returns.
    session_.Sink().Post(window::ProjectPane, WM_REFRESH_PROJECT_TREE,
                         static_cast<std::uintptr_t>(DataFolder::Matrices), 0);
    session_.Sink().Post(window::MainFrame, WM_REFRESH_VIEWS, kRefreshChart, 0);
    return written;
}

bool MatrixEditFlow::ConfirmLeave() {
    if (!modified_)
        return true;
    // Yes closes only after a save that really happened. Any answer other than Yes or No keeps the
    // editor open.
    switch (session_.Prompts().Ask(kMatrixSaveChangesZh, kMatrixSaveChangesEn, kBoxSaveQuestion)) {
        case platform::MessageAnswer::Yes:
            return Save() == SaveResult::Saved;
        case platform::MessageAnswer::No:
            return true;
        default:
            return false;
    }
}

}  // namespace marivane
