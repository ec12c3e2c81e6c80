/*
 * Maps tree nodes to what the pane shows for them: folder captions in either language, image
 * indices, and which context menu a node offers with the enabling of each file-menu entry.
 */
#include "marivane/shell/ProjectTreeTable.h"

namespace marivane {

std::string ProjectTreeTable::FolderCaption(DataFolder folder, bool english) {
    switch (folder) {
        case DataFolder::Borders:
            return english ? "Border Files" : "边界线文件";
        case DataFolder::PlannedLines:
            return english ? "Planned Line Files" : "计划测线文件";
        case DataFolder::Tracks:
            return english ? "Track Line Files" : "测量数据文件";
        case DataFolder::Background:
            return english ? "Background Files" : "工程底图文件";
        case DataFolder::Matrices:
            return english ? "Matrix Files" : "矩阵文件";
        case DataFolder::Multibeam:
            return english ? "Multibeam Files" : "多波束数据文件";
    }
    // Reached only for a value outside the six folders; the caption is then empty.
    return {};
}

int ProjectTreeTable::ImageOf(const TreeNode& node) {
    switch (node.kind) {
        case TreeNodeKind::File:
            // The locked flag alone switches a file node to the locked-grid image.
            return node.locked ? kImageLockedMatrix : kImageFile;
        case TreeNodeKind::Line:
            return kImageLine;
        case TreeNodeKind::Root:
        case TreeNodeKind::Folder:
            break;
    }
    return kImageFolder;
}

bool ProjectTreeTable::HasFolderMenu(const ProjectTree& tree, TreeNodeRef ref) {
    const TreeNode* node = tree.Node(ref);
    // A missing node gives no menu, and the multibeam folder gets none either.
    return node != nullptr && node->kind == TreeNodeKind::Folder && node->folder != DataFolder::Multibeam;
}

std::optional<FileMenu> ProjectTreeTable::FileMenuFor(const ProjectTree& tree, TreeNodeRef ref) {
    const auto file = tree.FileAt(ref);
    if (!file)
        return std::nullopt;
    FileMenu menu;
    menu.edit = file->kind == FileKind::Borders || file->kind == FileKind::PlannedLines;
    // Lock and Clear data apply only to depth grids; Remove and Delete keep their default true for
    // every kind, and unlock only relabels the lock entry when this grid is the locked one.
    menu.lock = menu.clearData = file->kind == FileKind::Matrices;
    menu.unlock = file->locked;
    return menu;
}

}  // namespace marivane
