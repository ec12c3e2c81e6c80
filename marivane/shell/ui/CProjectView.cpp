/*
 * Mirrors the session's project tree in a one-column QTreeWidget: a root item, one child per
 * folder, each folder's files and each file's lines. Every item keeps its position (folder, file,
 * line) in three data roles, and RefOf and ItemOf convert between items and TreeNodeRef; the root
 * is folder 0 and its children are folders 1 upward. The model is rebuilt and the items redrawn on
 * the refresh message or after a tree command. syncing_ marks the pane's own changes so their
 * itemChanged signals are ignored; user check clicks go to the model and every check is then
 * reread.
 */
#include "marivane/shell/ui/CProjectView.h"

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QSet>
#include <QVBoxLayout>
#include <utility>

#include "marivane/messages/WindowMessages.h"
#include "marivane/shell/ProjectSession.h"
#include "marivane/shell/ProjectTreeTable.h"
#include "platform/Message.h"
#include "platform/ui/QtMessageSink.h"

// The tree's pictures live in a static library: their resource is registered by name.
static void InitProjectPaneResources() {
    // The macro is called outside any namespace, as Qt requires for Q_INIT_RESOURCE.
    Q_INIT_RESOURCE(ProjectPane);
}

namespace marivane::ui {
namespace {

// Where an item keeps the position of its node.
constexpr int kFolderRole = Qt::UserRole;
// A folder item holds -1 as its file, and a file item -1 as its line.
constexpr int kFileRole = Qt::UserRole + 1;
constexpr int kLineRole = Qt::UserRole + 2;

// The pictures in the order of ProjectTreeTable's image indices.
QIcon ImageIcon(int image) {
    static const char* const files[] = {":/marivane/tree/folder.svg", ":/marivane/tree/file.svg",
                                        ":/marivane/tree/line.svg", ":/marivane/tree/locked_matrix.svg"};
    // An image index outside 0 to 3 falls back to the folder picture; image 7 gives folder.svg.
    return QIcon(QString::fromLatin1(files[image >= 0 && image < 4 ? image : 0]));
}

// Menu actions get these object names so they can be found by name; an enum value outside the
// switch gets an empty one.
const char* ActionName(TreeCommand command) {
    switch (command) {
        case TreeCommand::Import:
            return "import";
        case TreeCommand::Edit:
            return "edit";
        case TreeCommand::Remove:
            return "remove";
        case TreeCommand::Delete:
            return "delete";
        case TreeCommand::Lock:
            return "lock";
        case TreeCommand::ClearData:
            return "clearData";
    }
    return "";
}

}  // namespace

CProjectView::CProjectView(marivane::ProjectSession& session, platform::ui::QtMessageSink& sink,
                           QWidget* parent)
    : QWidget(parent), model_(session) {
    InitProjectPaneResources();
    setObjectName(QStringLiteral("projectPane"));
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("projectTree"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setRootIsDecorated(true);
    tree_->setIconSize(QSize(16, 16));
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Long names scroll sideways instead of being cut short.
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_);

    connect(tree_, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int) { OnItemChanged(item); });
    connect(tree_, &QTreeWidget::customContextMenuRequested, this, &CProjectView::OnContextMenu);
    sink.SetHandler(marivane::window::ProjectPane, this, [this](const platform::PostedMessage& message) {
        // Only the refresh message with wParam 0 to 6 is handled; any other message or wParam is
        // ignored.
        if (message.id == WM_REFRESH_PROJECT_TREE && message.wParam <= 6)
            RefreshBranch(static_cast<int>(message.wParam));
    });
    // The first drawing of the whole tree.
    SyncAll();
}

CProjectView::~CProjectView() = default;

QSize CProjectView::sizeHint() const {
    const QFontMetrics metrics(font());
    // Room for 42 'x' characters across and 26 lines down.
    return {metrics.horizontalAdvance(QLatin1Char('x')) * 42, metrics.height() * 26};
}

QTreeWidget& CProjectView::Tree() {
    return *tree_;
}

void CProjectView::RefreshBranch(int folder) {
    // The model's branch is rebuilt first; folder 0 then redraws the whole tree and any other
    // folder only its branch.
    model_.Rebuild(folder);
    if (folder == 0)
        SyncAll();
    else
        SyncBranch(folder);
}

marivane::TreeNodeRef CProjectView::RefOf(const QTreeWidgetItem* item) const {
    // No item maps to {-1, -1, -1}.
    if (item == nullptr)
        return {-1, -1, -1};
    return {item->data(0, kFolderRole).toInt(), item->data(0, kFileRole).toInt(),
            item->data(0, kLineRole).toInt()};
}

// Walks root, then child folder - 1, then child file, then child line; a -1 ends the walk at that
// level. {2, 3, -1} gives the root's child 1 and then its child 3. A line with no file, or a file
// or line under folder 0, gives null.
QTreeWidgetItem* CProjectView::ItemOf(marivane::TreeNodeRef ref) const {
    QTreeWidgetItem* item = tree_->topLevelItem(0);
    if (item == nullptr || ref.folder < 0 || ref.folder > 6)
        return nullptr;
    if (ref.folder == 0)
        return ref.file < 0 && ref.line < 0 ? item : nullptr;
    item = item->child(ref.folder - 1);
    if (item == nullptr || ref.file < 0)
        return ref.line < 0 ? item : nullptr;
    item = item->child(ref.file);
    if (item == nullptr || ref.line < 0)
        return item;
    return item->child(ref.line);
}

QTreeWidgetItem* CProjectView::MakeItem(const marivane::TreeNode& node, marivane::TreeNodeRef ref) const {
    QString text;
    // Folder captions come from ProjectTreeTable in the language MessageLanguageEnglish() reports;
    // every other node shows its own text.
    if (node.kind == TreeNodeKind::Folder)
        text = QString::fromStdString(
            ProjectTreeTable::FolderCaption(node.folder, platform::MessageLanguageEnglish()));
    else
        text = QString::fromStdString(node.text);
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setIcon(0, ImageIcon(ProjectTreeTable::ImageOf(node)));
    item->setData(0, kFolderRole, ref.folder);
    item->setData(0, kFileRole, ref.file);
    item->setData(0, kLineRole, ref.line);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only nodes with a check box are user checkable; no item is ever editable.
    if (node.hasCheckBox) {
        flags |= Qt::ItemIsUserCheckable;
        item->setCheckState(0, node.checked ? Qt::Checked : Qt::Unchecked);
    }
    item->setFlags(flags);
    return item;
}

void CProjectView::SyncAll() {
    // exchange keeps the earlier state, so the SyncBranch calls nested below restore the flag to
    // true rather than clearing it before this call ends.
    const bool wasSyncing = std::exchange(syncing_, true);
    tree_->clear();
    const auto& root = model_.Root();
    if (root) {
        QTreeWidgetItem* rootItem = MakeItem(*root, {0, -1, -1});
        tree_->addTopLevelItem(rootItem);
        for (std::size_t i = 0; i < root->children.size(); ++i)
            rootItem->addChild(MakeItem(root->children[i], {static_cast<int>(i) + 1, -1, -1}));
        rootItem->setExpanded(true);
        for (int folder = 1; folder <= static_cast<int>(root->children.size()); ++folder) SyncBranch(folder);
    }
    syncing_ = wasSyncing;
}

void CProjectView::SyncBranch(int folder) {
    const TreeNode* node = model_.Node({folder, -1, -1});
    QTreeWidgetItem* folderItem = ItemOf({folder, -1, -1});
    if (node == nullptr || folderItem == nullptr) {
        // The pane no longer matches the model's outline (a project opened or closed): draw it all.
        if ((node == nullptr) != (folderItem == nullptr))
            SyncAll();
        return;
    }
    const bool wasSyncing = std::exchange(syncing_, true);
    // Files the user had opened stay open when their branch is drawn again.
    QSet<QString> expanded;
    for (int i = 0; i < folderItem->childCount(); ++i) {
        if (folderItem->child(i)->isExpanded())
            expanded.insert(folderItem->child(i)->text(0));
    }
    // The file items are rebuilt rather than updated, so each one's stored position matches the
    // model's new order.
    qDeleteAll(folderItem->takeChildren());
    for (std::size_t i = 0; i < node->children.size(); ++i) {
        const TreeNode& file = node->children[i];
        QTreeWidgetItem* fileItem = MakeItem(file, {folder, static_cast<int>(i), -1});
        folderItem->addChild(fileItem);
        for (std::size_t j = 0; j < file.children.size(); ++j)
            fileItem->addChild(
                MakeItem(file.children[j], {folder, static_cast<int>(i), static_cast<int>(j)}));
        if (expanded.contains(fileItem->text(0)))
            fileItem->setExpanded(true);
    }
    // The folder's own item is kept; only its check state is reread.
    if (node->hasCheckBox)
        folderItem->setCheckState(0, node->checked ? Qt::Checked : Qt::Unchecked);
    syncing_ = wasSyncing;
}

void CProjectView::SyncChecks() {
    const bool wasSyncing = std::exchange(syncing_, true);
    QTreeWidgetItemIterator it(tree_);
    // Visits every item in the tree; items whose node is gone or has no check box are left as they
    // are.
    for (; *it != nullptr; ++it) {
        const TreeNode* node = model_.Node(RefOf(*it));
        if (node != nullptr && node->hasCheckBox)
            (*it)->setCheckState(0, node->checked ? Qt::Checked : Qt::Unchecked);
    }
    syncing_ = wasSyncing;
}

void CProjectView::OnItemChanged(QTreeWidgetItem* item) {
    if (syncing_ || item == nullptr)
        return;
    // Only a user's click or key reaches this point: the pane's own changes are guarded.
    const TreeNodeRef ref = RefOf(item);
    const TreeNode* node = model_.Node(ref);
    // A change on an item whose node is gone or has no check box is undone by reading every check
    // back from the model.
    if (node == nullptr || !node->hasCheckBox) {
        SyncChecks();
        return;
    }
    const bool checked = item->checkState(0) == Qt::Checked;
    if (checked == node->checked)
        return;  // not the check box that changed
    // The model handles the click; SyncChecks then rereads every check, so any node the model
    // changed along with this one is shown.
    model_.ClickCheckBox(ref);
    SyncChecks();
}

std::unique_ptr<QMenu> CProjectView::MenuFor(QTreeWidgetItem* item) {
    const TreeNodeRef ref = RefOf(item);
    const auto entries = ProjectTreeMenus::MenuFor(model_, ref);
    // No entries for this node means no menu.
    if (!entries)
        return nullptr;
    auto menu = std::make_unique<QMenu>(tree_);
    if (entries->fileMenu) {
        menu->setObjectName(QStringLiteral("treeFileMenu"));
        menu->setTitle(tr("树文件操作"));
    } else {
        menu->setObjectName(QStringLiteral("treeFolderMenu"));
        menu->setTitle(tr("树文件夹操作"));
    }
    for (const TreeMenuEntry& entry : entries->entries) {
        QString caption;
        switch (entry.command) {
            case TreeCommand::Import:
                caption = tr("导入文件");
                break;
            case TreeCommand::Edit:
                caption = tr("编辑");
                break;
            case TreeCommand::Remove:
                caption = tr("移除");
                break;
            case TreeCommand::Delete:
                caption = tr("删除");
                break;
            case TreeCommand::Lock:
                // The Lock entry's caption follows the menu's unlock flag.
                caption = entries->unlock ? tr("解锁定") : tr("锁定");
                break;
            case TreeCommand::ClearData:
                caption = tr("清空数据");
                break;
        }
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(ActionName(entry.command)));
        action->setEnabled(entry.enabled);
        const TreeCommand command = entry.command;
        // The position and command are captured by value, so the action runs on the node position
        // as it was when the menu was built.
        connect(action, &QAction::triggered, this, [this, ref, command] { RunCommand(ref, command); });
    }
    return menu;
}

void CProjectView::OnContextMenu(const QPoint& position) {
    QTreeWidgetItem* item = tree_->itemAt(position);
    if (item == nullptr)
        return;
    tree_->setCurrentItem(item);  // a right click selects its node first
    std::unique_ptr<QMenu> menu = MenuFor(item);
    if (!menu)
        return;
    const QPoint global = tree_->viewport()->mapToGlobal(position);
    // When menuRunner_ is set it shows the menu instead of the blocking exec; either way the menu
    // is destroyed when this function returns.
    if (menuRunner_)
        menuRunner_(*menu, global);
    else
        menu->exec(global);
}

void CProjectView::RunCommand(marivane::TreeNodeRef ref, marivane::TreeCommand command) {
    if (command == TreeCommand::Edit) {
        const TreeNode* node = model_.Node(ref);
        // Edit on a borders or planned lines file is not run here: the pane emits the file kind
        // and list index and returns, and every other command goes to ProjectTreeMenus::Run.
        if (node != nullptr &&
            (node->fileKind == FileKind::Borders || node->fileKind == FileKind::PlannedLines)) {
            emit editFileRequested(node->fileKind, node->listIndex);
            return;
        }
    }
    // Run returns the folder whose branch changed; when it returns nothing, nothing is redrawn.
    if (const auto folder = ProjectTreeMenus::Run(model_, ref, command))
        SyncBranch(*folder);
}

}  // namespace marivane::ui
