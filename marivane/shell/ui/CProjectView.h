#pragma once
// The project pane: the current project as a tree with check boxes (the project, its six data folders,
// their files and, under each planned line file, its survey lines) and the two context menus of the
// folder and file nodes. The pane only draws the core's tree model (marivane::ProjectTree) and hands
// every user action to it (marivane::ProjectTreeMenus for the menus); the model writes the project
// files, asks its questions through the session's prompts and tells the chart to redraw.

#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <memory>

#include "marivane/shell/ProjectTree.h"
#include "marivane/shell/ProjectTreeMenus.h"

class QMenu;

namespace platform::ui {
class QtMessageSink;
}

namespace marivane {
class ProjectSession;
}

namespace marivane::ui {

class CProjectView : public QWidget {
    Q_OBJECT

  public:
    CProjectView(marivane::ProjectSession& session, platform::ui::QtMessageSink& sink,
                 QWidget* parent = nullptr);
    ~CProjectView() override;

    // What WM_REFRESH_PROJECT_TREE does: rebuilds branch `folder` (0 the root and everything, 1..6 a folder).
    void RefreshBranch(int folder);
    QTreeWidget& Tree();

    // The tree model the pane draws.
    marivane::ProjectTree& Model() { return model_; }
    // The node an item of the tree stands for, and the item of a node (nullptr: none).
    marivane::TreeNodeRef RefOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* ItemOf(marivane::TreeNodeRef ref) const;

    // The context menu of an item, its entries enabled as they apply and connected to their commands
    // (nullptr: the item has none). The menu belongs to the caller.
    std::unique_ptr<QMenu> MenuFor(QTreeWidgetItem* item);
    // How a right click's menu is run at a global position; by default QMenu::exec. Tests script it.
    using MenuRunner = std::function<void(QMenu& menu, const QPoint& globalPosition)>;
    void SetMenuRunner(MenuRunner runner) { menuRunner_ = std::move(runner); }

    QSize sizeHint() const override;

  signals:
    // Edit on a border or planned line file: the main window opens its editor on the loaded entry
    // `listIndex` of list `kind`.
    void editFileRequested(marivane::FileKind kind, std::size_t listIndex);

  private:
    void OnItemChanged(QTreeWidgetItem* item);
    void OnContextMenu(const QPoint& position);
    void RunCommand(marivane::TreeNodeRef ref, marivane::TreeCommand command);
    void SyncAll();
    void SyncBranch(int folder);
    void SyncChecks();
    QTreeWidgetItem* MakeItem(const marivane::TreeNode& node, marivane::TreeNodeRef ref) const;

    marivane::ProjectTree model_;
    QTreeWidget* tree_ = nullptr;
    MenuRunner menuRunner_;
    bool syncing_ = false;  // the pane itself is changing items: no user's click
};

}  // namespace marivane::ui
