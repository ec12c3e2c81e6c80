#pragma once
// The project tree's two context menus as the pane offers and runs them: the folder menu (import) and
// the file menu (edit, remove, delete, lock or unlock, clear data), each entry with its enabling, and
// one entry point that runs a chosen entry on the right-clicked node through the tree model. The pane
// draws the entries and redraws the branch named by the result; nothing here knows about widgets.

#include <optional>
#include <vector>

#include "marivane/shell/ProjectTree.h"

namespace marivane {

enum class TreeCommand { Import, Edit, Remove, Delete, Lock, ClearData };

struct TreeMenuEntry {
    TreeCommand command = TreeCommand::Import;
    bool enabled = false;
    friend bool operator==(const TreeMenuEntry&, const TreeMenuEntry&) = default;
};

// The entries of a node's context menu.
struct TreeMenu {
    bool fileMenu = false;  // the file menu; otherwise the folder menu
    bool unlock = false;    // the lock entry reads "Unlock": the node is the locked depth grid
    std::vector<TreeMenuEntry> entries;
};

class ProjectTreeMenus {
  public:
    // The menu of a node, in menu order; nothing for the root, the multibeam folder, survey lines and
    // nodes that are gone.
    static std::optional<TreeMenu> MenuFor(const ProjectTree& tree, TreeNodeRef ref);

    // Runs an entry of the node's menu. The folder whose branch the pane draws again (1 to 6; an
    // import always names its folder), or nothing when the entry is not offered for this node or
    // changed nothing. The project pane hands Edit of border and planned line files to their editor
    // windows; without a window (called here) Edit says no editor is available and changes nothing.
    static std::optional<int> Run(ProjectTree& tree, TreeNodeRef ref, TreeCommand command);
};

}  // namespace marivane
