/*
 * Builds a node's context menu from ProjectTreeTable's rules and runs a chosen entry through the
 * ProjectTree model. Run first rebuilds the menu for the node and refuses any command that is not
 * an enabled entry of it, so the model's operations are only reached for nodes the menu rules
 * accept. When something changed, it then reports the node's folder as the branch the pane
 * redraws.
 */
#include "marivane/shell/ProjectTreeMenus.h"

#include <algorithm>

#include "marivane/shell/ProjectTreeTable.h"
#include "platform/Message.h"

namespace marivane {

std::optional<TreeMenu> ProjectTreeMenus::MenuFor(const ProjectTree& tree, TreeNodeRef ref) {
    if (ProjectTreeTable::HasFolderMenu(tree, ref))
        return TreeMenu{false, false, {{TreeCommand::Import, true}}};
    const auto file = ProjectTreeTable::FileMenuFor(tree, ref);
    if (!file)
        return std::nullopt;
    // The entries keep menu order, each taking its enabling from FileMenu, where Remove and Delete
    // are on for every file kind.
    return TreeMenu{true,
                    file->unlock,
                    {{TreeCommand::Edit, file->edit},
                     {TreeCommand::Remove, file->remove},
                     {TreeCommand::Delete, file->erase},
                     {TreeCommand::Lock, file->lock},
                     {TreeCommand::ClearData, file->clearData}}};
}

std::optional<int> ProjectTreeMenus::Run(ProjectTree& tree, TreeNodeRef ref, TreeCommand command) {
    const auto menu = MenuFor(tree, ref);
    if (!menu || std::none_of(menu->entries.begin(), menu->entries.end(),
                              [&](const TreeMenuEntry& e) { return e.command == command && e.enabled; })) {
        return std::nullopt;
    }
    // The folder is read before the command runs, because Remove and Delete change the list the
    // node stands for.
    const TreeNode* node = tree.Node(ref);
    const DataFolder folder = node->folder;
    bool changed = false;
    switch (command) {
        case TreeCommand::Import:
            tree.ImportFiles(folder);
            // An import is reported as a change even when no file was chosen, so its folder is
            // always named.
            changed = true;  // the model rebuilt the branch when anything was imported
            break;
        case TreeCommand::Edit:
            if (node->fileKind == FileKind::Borders) {
                platform::ShowBilingualMessage("边界线编辑器尚未提供！",
                                               "The border line editor is not available yet!",
                                               platform::kBoxInformation);
            } else {
                platform::ShowBilingualMessage("测线编辑器尚未提供！",
                                               "The survey line editor is not available yet!",
                                               platform::kBoxInformation);
            }
            break;
        case TreeCommand::Remove:
            changed = tree.RemoveFile(ref);
            break;
        case TreeCommand::Delete:
            changed = tree.DeleteFile(ref);
            break;
        case TreeCommand::Lock:
            changed = tree.ToggleLock(ref);
            break;
        case TreeCommand::ClearData:
            changed = tree.ClearData(ref);
            break;
    }
    // Edit never sets changed, so it always ends here with nothing to redraw, as does any
    // operation that reports no change.
    if (!changed)
        return std::nullopt;
    return static_cast<int>(folder);
}

}  // namespace marivane
