#pragma once
// The project tree as a plain model and its operations. The model holds the tree's content: the root
// (the project name), six folder nodes, one node per loaded file (the locked depth grid marked) and,
// under each planned line file, one node per survey line, with their check boxes. The operations are
// the pane's commands on the loaded lists: check-box clicks (shown flags and their keys), import,
// remove, delete, lock and unlock of the depth grid that recording fills, and clear data. Every
// change is written to the project files at once. How nodes look (captions, images) and which
// context menu entries they offer is ProjectTreeTable's.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "marivane/shell/LoadedFiles.h"
#include "marivane/shell/ProjectState.h"
#include "platform/MessageSink.h"

namespace marivane {

class ProjectSession;

enum class TreeNodeKind { Root, Folder, File, Line };

struct TreeNode {
    TreeNodeKind kind = TreeNodeKind::Root;
    std::string text;  // root: the project name; file and line nodes: their names; folders: none
    bool hasCheckBox = false;
    bool checked = false;
    bool locked = false;                      // file nodes: the locked depth grid
    DataFolder folder = DataFolder::Borders;  // folder, file and line nodes
    FileKind fileKind = FileKind::Borders;    // file and line nodes
    std::size_t listIndex = 0;                // file and line nodes: position in the loaded list
    std::size_t lineIndex = 0;                // line nodes: position in the file
    std::vector<TreeNode> children;
};

// A node: folder 0 is the root, 1 to 6 a folder node; file is the position among the folder node's
// children, line the position among the file node's children (-1: the node above).
struct TreeNodeRef {
    int folder = 0;
    int file = -1;
    int line = -1;
};

// The loaded file a file node stands for.
struct TreeFile {
    FileKind kind = FileKind::Borders;
    std::size_t index = 0;  // position in the loaded list
    bool locked = false;    // the locked depth grid
};

class ProjectTree {
  public:
    explicit ProjectTree(ProjectSession& session) : session_(session) {}

    const std::optional<TreeNode>& Root() const { return root_; }
    const TreeNode* Node(TreeNodeRef ref) const;

    // The loaded file of a file node; nothing for other nodes or a node whose file is gone.
    std::optional<TreeFile> FileAt(TreeNodeRef ref) const;

    // WM_REFRESH_PROJECT_TREE: 0 rebuilds the root and six empty folders (no root while no project is
    // open); 1 to 6 rebuild one folder's files from the loaded lists.
    void Rebuild(int index);
    // Handles a posted message meant for the project pane; true when it was one.
    bool Deliver(const platform::PostedMessage& message);

    // A click on a node's check box: the new state is the opposite of the old one. False when the
    // node has no check box.
    bool ClickCheckBox(TreeNodeRef ref);

    // Import on a folder node (1 to 5): the chosen files copied into the folder and listed.
    void ImportFiles(DataFolder folder);
    // Remove (unlisted, the file stays), delete (unlisted and deleted), lock or unlock (depth grids)
    // and clear data (depth grids) on a file node. False when nothing changed.
    bool RemoveFile(TreeNodeRef ref);
    bool DeleteFile(TreeNodeRef ref);
    bool ToggleLock(TreeNodeRef ref);
    bool ClearData(TreeNodeRef ref);

  private:
    TreeNode* MutableNode(TreeNodeRef ref);
    void SetShown(const TreeNode& file, bool shown);
    bool RefuseRecordingFile(FileKind kind, std::size_t index);
    bool RemoveEntry(FileKind kind, std::size_t index);
    void RefreshViews();

    ProjectSession& session_;
    std::optional<TreeNode> root_;
};

}  // namespace marivane
