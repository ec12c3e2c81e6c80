/*
 * Keeps the project pane's tree. A root node holds six folder nodes, these hold file nodes, and
 * planned-line files also hold one node per line. The tree is rebuilt from the session's
 * LoadedFiles whenever a WM_REFRESH_PROJECT_TREE message or an edit asks for it. Nodes are
 * addressed by TreeNodeRef: folder 0 is the root, folders 1–6 follow DataFolder, and a negative
 * file or line index means the node ends above that level. Check-box clicks store the shown flags
 * in the project file through the session. Remove, delete, lock and clear actions change
 * LoadedFiles through the session, rebuild the folder involved and post a chart refresh to the
 * main frame.
 */
#include "marivane/shell/ProjectTree.h"

#include <algorithm>
#include <system_error>

#include "marivane/messages/WindowMessages.h"
#include "marivane/shell/FileList.h"
#include "marivane/shell/ProjectImport.h"
#include "marivane/shell/ProjectPaths.h"
#include "marivane/shell/ProjectSession.h"
#include "platform/Message.h"

namespace marivane {

namespace fs = std::filesystem;
using platform::ShowBilingualMessage;

namespace {

std::size_t ChildSlot(DataFolder folder) {
    return FolderSlot(folder);
}

bool ValidFolderIndex(int index) {
    // Matches the DataFolder values 1–6, so ref.folder - 1 is always a valid slot of the root's
    // six children.
    return index >= 1 && index <= 6;
}

}  // namespace

const TreeNode* ProjectTree::Node(TreeNodeRef ref) const {
    // Shares the lookup with MutableNode, which only reads the tree.
    return const_cast<ProjectTree*>(this)->MutableNode(ref);
}

TreeNode* ProjectTree::MutableNode(TreeNodeRef ref) {
    if (!root_)
        return nullptr;
    // The root can only be addressed with no file index. For example, {0, 2, -1} gives null rather
    // than a file.
    if (ref.folder == 0)
        return ref.file < 0 ? &*root_ : nullptr;
    if (!ValidFolderIndex(ref.folder))
        return nullptr;
    TreeNode* node = &root_->children[static_cast<std::size_t>(ref.folder - 1)];
    // A ref with a line but no file, such as {3, -1, 0}, is rejected rather than read as the
    // folder.
    if (ref.file < 0)
        return ref.line < 0 ? node : nullptr;
    if (static_cast<std::size_t>(ref.file) >= node->children.size())
        return nullptr;
    node = &node->children[static_cast<std::size_t>(ref.file)];
    if (ref.line < 0)
        return node;
    if (static_cast<std::size_t>(ref.line) >= node->children.size())
        return nullptr;
    return &node->children[static_cast<std::size_t>(ref.line)];
}

std::optional<TreeFile> ProjectTree::FileAt(TreeNodeRef ref) const {
    if (ref.line >= 0)
        return std::nullopt;
    const TreeNode* node = Node(ref);
    if (node == nullptr || node->kind != TreeNodeKind::File)
        return std::nullopt;
    const LoadedFiles& files = session_.Files();
    // The tree can be older than LoadedFiles, so the stored index is checked against the current
    // list. The locked flag is read fresh rather than taken from the node.
    if (node->listIndex >= files.List(node->fileKind).size())
        return std::nullopt;
    return TreeFile{
        node->fileKind, node->listIndex,
        node->fileKind == FileKind::Matrices && static_cast<int>(node->listIndex) == files.LockedMatrix()};
}

void ProjectTree::Rebuild(int index) {
    // Index 0 rebuilds only the empty skeleton of six folder nodes; each folder's files appear
    // when that folder's index is rebuilt. With no open project the root stays empty, and later
    // folder rebuilds show the "create a project first" error.
    if (index == 0) {
        root_.reset();
        const ProjectState& project = session_.Project();
        if (!project.IsOpen())
            return;
        TreeNode root;
        root.kind = TreeNodeKind::Root;
        root.text = project.projectFile.stem().string();
        for (const DataFolder folder : kDataFolders) {
            TreeNode node;
            node.kind = TreeNodeKind::Folder;
            node.folder = folder;
            node.hasCheckBox = folder != DataFolder::Multibeam;
            root.children.push_back(std::move(node));
        }
        root_ = std::move(root);
        return;
    }
    if (!ValidFolderIndex(index))
        return;
    const auto folder = static_cast<DataFolder>(index);
    if (!root_) {
        const bool twoBlanks = folder == DataFolder::Background || folder == DataFolder::Multibeam;
        ShowBilingualMessage("请首先创建工程！",
                             twoBlanks ? "Please create a project  first!" : "Please create a project first!",
                             platform::kBoxError);
        return;
    }
    TreeNode& node = root_->children[ChildSlot(folder)];
    node.children.clear();
    const LoadedFiles& files = session_.Files();
    const CurrentLine current = files.Current();
    // A folder can hold several file kinds. Their files are appended kind by kind, and each node's
    // listIndex counts within its own kind's list, not within the folder.
    for (const FileKind kind : KindsOf(folder)) {
        const auto& list = files.List(kind);
        for (std::size_t i = 0; i < list.size(); ++i) {
            TreeNode file;
            file.kind = TreeNodeKind::File;
            file.folder = folder;
            file.fileKind = kind;
            file.listIndex = i;
            file.text = list[i].FileName();
            file.hasCheckBox = folder != DataFolder::Multibeam;
            file.checked = file.hasCheckBox && list[i].shown;
            file.locked = kind == FileKind::Matrices && static_cast<int>(i) == files.LockedMatrix();
            // Line nodes exist only for planned-line files whose content is loaded. Only the one
            // line matching the current file and line starts checked.
            if (kind == FileKind::PlannedLines && list[i].content) {
                const FileContent& content = *list[i].content;
                for (std::size_t j = 0; j < content.ItemCount(); ++j) {
                    TreeNode line;
                    line.kind = TreeNodeKind::Line;
                    line.folder = folder;
                    line.fileKind = kind;
                    line.listIndex = i;
                    line.lineIndex = j;
                    line.text = content.ItemName(j);
                    line.hasCheckBox = true;
                    line.checked = current.file == static_cast<int>(i) && current.line == static_cast<int>(j);
                    file.children.push_back(std::move(line));
                }
            }
            node.children.push_back(std::move(file));
        }
    }
    // A folder counts as checked only when it has a check box, at least one child, and every child
    // checked; an empty folder stays unchecked.
    node.checked =
        node.hasCheckBox && !node.children.empty() &&
        std::all_of(node.children.begin(), node.children.end(), [](const TreeNode& n) { return n.checked; });
}

bool ProjectTree::Deliver(const platform::PostedMessage& message) {
    if (message.target != marivane::window::ProjectPane || message.id != WM_REFRESH_PROJECT_TREE)
        return false;
    // wParam 0 rebuilds the whole tree and 1–6 one folder. A larger value is still reported as
    // handled, so the message is consumed without any change.
    if (message.wParam <= 6)
        Rebuild(static_cast<int>(message.wParam));
    return true;
}

void ProjectTree::RefreshViews() {
    session_.Sink().Post(marivane::window::MainFrame, WM_REFRESH_VIEWS, kRefreshChart, 0);
}

void ProjectTree::SetShown(const TreeNode& file, bool shown) {
    auto& list = session_.Files().List(file.fileKind);
    if (file.listIndex >= list.size())
        return;
    LoadedFile& entry = list[file.listIndex];
    entry.shown = shown;
    // The flag is stored under the folder's section, keyed by the name as listed. Only nodes with
    // check boxes get here, so the multibeam folder's empty section is never used.
    session_.WriteProjectKey(FolderSection(file.folder), entry.listedName, shown ? "true" : "false");
}

bool ProjectTree::ClickCheckBox(TreeNodeRef ref) {
    TreeNode* node = MutableNode(ref);
    if (node == nullptr || !node->hasCheckBox)
        return false;
    const bool state = !node->checked;
    node->checked = state;
    TreeNode& folder = root_->children[static_cast<std::size_t>(ref.folder - 1)];
    const auto uncheckLines = [](TreeNode& file) {
        for (TreeNode& line : file.children) line.checked = false;
    };
    const auto folderFromChildren = [&] {
        folder.checked =
            !folder.children.empty() && std::all_of(folder.children.begin(), folder.children.end(),
                                                    [](const TreeNode& n) { return n.checked; });
    };
    switch (node->kind) {
        case TreeNodeKind::Folder:
            // Checking a folder checks and shows every file but leaves their lines unchecked;
            // unchecking a folder also unchecks all lines.
            for (TreeNode& file : node->children) {
                file.checked = state;
                SetShown(file, state);
                if (!state)
                    uncheckLines(file);
            }
            break;
        case TreeNodeKind::File:
            SetShown(*node, state);
            if (!state)
                uncheckLines(*node);
            // A file click can complete or break the all-checked state of its folder, so the
            // folder's box is recomputed.
            folderFromChildren();
            break;
        case TreeNodeKind::Line: {
            TreeNode& file = folder.children[static_cast<std::size_t>(ref.file)];
            // Checking a line also checks and shows its file. Across the whole folder, only this
            // one line stays checked, matching the single current line kept by LoadedFiles.
            if (state) {
                file.checked = true;
                SetShown(file, true);
                for (TreeNode& other : folder.children) {
                    for (TreeNode& line : other.children) line.checked = &line == node;
                }
                session_.Files().SetCurrentLine(
                    CurrentLine{static_cast<int>(node->listIndex), static_cast<int>(node->lineIndex)});
                folderFromChildren();
            } else {
                // Unchecking a line leaves its file checked and shown, and only clears the current
                // line item.
                session_.Files().ClearCurrentLineItem();
            }
            break;
        }
        case TreeNodeKind::Root:
            break;
    }
    RefreshViews();
    return true;
}

bool ProjectTree::RefuseRecordingFile(FileKind kind, std::size_t index) {
    if (!session_.IsRecordingFile(kind, index))
        return false;
    // Returning true tells the caller to stop, after the refusal has been shown.
    ShowRecordingRefusal(session_.Files().List(kind)[index].path);
    return true;
}

bool ProjectTree::RemoveEntry(FileKind kind, std::size_t index) {
    const LoadedFile& entry = session_.Files().List(kind)[index];
    const DataFolder folder = FolderOf(kind);
    // The name is copied because Remove below destroys the entry that `entry` refers to.
    const std::string name = entry.listedName;
    session_.RemoveFileListEntry(name);
    if (!FolderSection(folder).empty())
        session_.DeleteProjectKey(FolderSection(folder), name);
    // Removing a matrix can change the locked index, by clearing it or shifting it down, so the
    // project file is rewritten only when the index actually changed. The caller must pass a valid
    // index, as FileAt ensures.
    const int lockedBefore = session_.Files().LockedMatrix();
    session_.Files().Remove(kind, index);
    if (session_.Files().LockedMatrix() != lockedBefore)
        session_.WriteLockedMatrix();
    Rebuild(static_cast<int>(folder));
    RefreshViews();
    return true;
}

bool ProjectTree::RemoveFile(TreeNodeRef ref) {
    const auto file = FileAt(ref);
    if (!file || RefuseRecordingFile(file->kind, file->index))
        return false;
    return RemoveEntry(file->kind, file->index);
}

bool ProjectTree::DeleteFile(TreeNodeRef ref) {
    const auto file = FileAt(ref);
    if (!file || RefuseRecordingFile(file->kind, file->index))
        return false;
    if (session_.Prompts().Ask("文件删除不可恢复，确认删除？",
                               "File cannot be recovered.\nAre you sure you want to delete this file?",
                               platform::kBoxDestructiveConfirm) != platform::MessageAnswer::Ok) {
        return false;
    }
    // The path is copied before RemoveEntry, which destroys the entry that holds it.
    const fs::path path = session_.Files().List(file->kind)[file->index].path;
    RemoveEntry(file->kind, file->index);
    std::error_code ec;
    // Disk errors are ignored, so the file leaves the project and the method returns true even
    // when it could not be deleted from disk.
    fs::remove(path, ec);
    if (file->kind == FileKind::BackgroundTif)
        fs::remove(fs::path(path).replace_extension(".tfw"), ec);
    return true;
}

bool ProjectTree::ToggleLock(TreeNodeRef ref) {
    const auto file = FileAt(ref);
    if (!file || file->kind != FileKind::Matrices)
        return false;
    LoadedFiles& files = session_.Files();
    GridUpdater& grid = session_.Grid();
    const bool recording = session_.State().recording;
    const int index = static_cast<int>(file->index);
    const int before = files.LockedMatrix();
    LoadedFile& entry = files.List(FileKind::Matrices)[file->index];
    const auto openFailed = [&] {
        ShowBilingualMessage("矩阵文件打开失败！", "Failed to open Matrix file!", platform::kBoxError);
        files.SetLockedMatrix(before);
        return false;
    };
    // Clicking the locked matrix: when not recording, it is unlocked. When recording with the grid
    // open, the grid is closed and the matrix unlocked. When recording with the grid closed, the
    // grid is opened on it and it stays locked. For example, with matrix 2 locked and no
    // recording, clicking it sets the locked index to -1.
    if (index == before) {
        if (!recording) {
            files.SetLockedMatrix(-1);
        } else if (grid.IsOpen()) {
            grid.Close();
            files.SetLockedMatrix(-1);
        } else if (!grid.Open(entry)) {
            return openFailed();
        }
    } else {
        // Clicking another matrix moves the lock to it. During recording the grid is reopened on
        // the new entry, and a failed open puts the lock back on the previous index.
        files.SetLockedMatrix(index);
        if (recording) {
            grid.Close();
            if (!grid.Open(entry))
                return openFailed();
        }
    }
    // Reached only on success; after a failed open nothing is written and the tree is not rebuilt.
    session_.WriteLockedMatrix();
    Rebuild(static_cast<int>(DataFolder::Matrices));
    return true;
}

bool ProjectTree::ClearData(TreeNodeRef ref) {
    const auto file = FileAt(ref);
    if (!file || file->kind != FileKind::Matrices || RefuseRecordingFile(file->kind, file->index))
        return false;
    if (session_.Prompts().Ask("确定要清空矩形文件数据吗？",
                               "Are you sure you want to empty the matrix file data?",
                               platform::kBoxDestructiveConfirm) != platform::MessageAnswer::Ok) {
        return false;
    }
    const bool cleared = session_.Grid().ClearData(session_.Files().List(FileKind::Matrices)[file->index]);
    // Views are refreshed even when clearing fails, because the grid may have changed part of the
    // data.
    RefreshViews();
    return cleared;
}

void ProjectTree::ImportFiles(DataFolder folder) {
    // The folder is rebuilt only when the import reports success, so a cancelled or failed import
    // leaves the tree as it was.
    if (!ProjectImport(session_).ImportFiles(folder))
        return;
    Rebuild(static_cast<int>(folder));
    RefreshViews();
}

}  // namespace marivane
