#pragma once
// What the window that wraps the project tree shows for its nodes and is not part of the tree's
// model: the folder captions, the index of each node's image, and which context menu a node has and
// which entries of it apply. Plain data, without drawing, so that the window stays a thin layer and
// the rules are tested with the model.

#include <optional>
#include <string>

#include "marivane/shell/ProjectState.h"
#include "marivane/shell/ProjectTree.h"

namespace marivane {

// The images of the tree's nodes, in the order of the pane's image list.
inline constexpr int kImageFolder = 0;
inline constexpr int kImageFile = 1;
inline constexpr int kImageLine = 2;
inline constexpr int kImageLockedMatrix = 3;

// The context menu of a file node.
struct FileMenu {
    bool edit = false;  // borders and planned lines
    bool remove = true;
    bool erase = true;       // delete
    bool lock = false;       // matrices
    bool unlock = false;     // the lock entry reads "Unlock": this matrix is the locked one
    bool clearData = false;  // matrices
};

class ProjectTreeTable {
  public:
    // The folder captions, in the language of the user interface.
    static std::string FolderCaption(DataFolder folder, bool english);
    // The image of a node: folders (and the root), files, survey lines, the locked depth grid.
    static int ImageOf(const TreeNode& node);
    // The import menu exists for folder nodes 1 to 5; the file menu for file nodes. Nothing for the
    // root, the multibeam folder and survey lines.
    static bool HasFolderMenu(const ProjectTree& tree, TreeNodeRef ref);
    static std::optional<FileMenu> FileMenuFor(const ProjectTree& tree, TreeNodeRef ref);
};

}  // namespace marivane
