/*
 * Builds the modeless survey line editor on EditorWindowBase: a line toolbar (pick, add, delete,
 * shift), the base's point toolbar, the line list beside the point table, and a status pane with
 * the line count. The list's signals feed selection and renames into model_, and RefreshOwn writes
 * the model's lines back into the list; filling_ marks those refills so the list's own signals are
 * ignored meanwhile. The constructor registers model_ as the chart's line editor for picking, and
 * the destructor unregisters it while the chart is still live.
 */
#include "marivane/shell/ui/CSurLineEditDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <variant>

#include "marivane/chart/ui/CNavigationView.h"
#include "marivane/shell/ui/CLineShiftSheet.h"
#include "marivane/shell/ui/EditorPointTable.h"

namespace marivane::ui {

CSurLineEditDlg::CSurLineEditDlg(SurveyProgram& program, CNavigationView& chart, QWidget* parent)
    : EditorWindowBase(program, chart, Tr("编辑测线"), kEditorLine, parent), model_(Context()) {
    setObjectName(QStringLiteral("CSurLineEditDlg"));

    QToolBar* lineTools = addToolBar(Tr("测线工具栏"));
    lineTools->setObjectName(QStringLiteral("Planned Line Toolbar"));
    lineTools->addAction(PickCommand(Tr("鼠标选点")));
    lineTools->addAction(AddCommand("addLine", Tr("增加测线"), [this] { OnAddLine(); }));
    lineTools->addAction(AddCommand("deleteLine", Tr("删除测线"), [this] { OnDeleteLine(); }));
    lineTools->addAction(AddCommand("shiftLine", Tr("偏移测线"), [this] { OnShiftLine(); }));
    QToolBar* pointTools = addToolBar(Tr("测线点工具栏"));
    pointTools->setObjectName(QStringLiteral("Line Point Toolbar"));
    AddPointCommands(pointTools);
    StyleToolBar(lineTools);
    StyleToolBar(pointTools);

    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    auto* linesBox = new QGroupBox(Tr("测线列表"), central);
    auto* linesLayout = new QVBoxLayout(linesBox);
    lineList_ = new QListWidget(linesBox);
    // Double click or the edit key renames a line in place; the itemChanged handler below picks
    // the new name up.
    lineList_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    lineList_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000000000")));
    linesLayout->addWidget(lineList_);
    columns->addWidget(linesBox, 0);
    columns->addWidget(MakePointTable(central), 1);
    setCentralWidget(central);

    countPane_ = new QLabel(this);
    countPane_->setMinimumWidth(
        std::max(100, fontMetrics().horizontalAdvance(QStringLiteral("Lines num:00000")) + 12));
    statusBar()->addWidget(countPane_);
    AddNotePane(560);

    connect(lineList_, &QListWidget::currentRowChanged, this, [this](int row) {
        // FillLines clears and refills the list, which emits currentRowChanged; filling_ drops
        // those, and row is -1 once the list is empty.
        if (filling_ || row < 0)
            return;
        model_.SelectLine(row);
        // The point table is refilled with the points of the newly selected line.
        FillPoints();
    });
    connect(lineList_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (filling_)
            return;
        const int row = lineList_->row(item);
        // The model renames only its selected line, so the edited row is selected first when it
        // differs.
        if (row != model_.SelectedLine())
            model_.SelectLine(row);
        model_.RenameSelectedLine(item->text().toStdString());
        // Refresh refills the list from the model, so the list ends up showing the name the model
        // actually kept.
        Refresh();
    });

    // From here the chart's picking hands picked points to this model; the destructor clears the
    // link.
    Chart().Picking().SetLineEditor(&model_);
    Refresh();
    resize(sizeHint());
}

CSurLineEditDlg::~CSurLineEditDlg() {
    // LiveChart() gives nullptr once the chart is gone, and then there is nothing to unregister.
    if (CNavigationView* chart = LiveChart())
        chart->Picking().SetLineEditor(nullptr);
}

void CSurLineEditDlg::RefreshOwn() {
    FillLines();
    countPane_->setText(QString::fromStdString(model_.CountStatus().In(English())));
}

void CSurLineEditDlg::FillLines() {
    // Set for the whole refill so clear(), the new items and setCurrentRow are not taken as user
    // selections or renames.
    filling_ = true;
    lineList_->clear();
    for (const SurveyLine& line : model_.Lines()) {
        auto* item = new QListWidgetItem(QString::fromStdString(line.name), lineList_);
        // Each line name can be edited in place, matching the edit triggers set in the
        // constructor.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    // The model's selected line becomes the list's current row again after the refill.
    lineList_->setCurrentRow(model_.SelectedLine());
    filling_ = false;
}

bool CSurLineEditDlg::LoadForEditing(const LineFileEntry& entry) {
    return LoadWith([&] { return model_.LoadForEditing(entry); });
}

void CSurLineEditDlg::OnAddLine() {
    model_.AddLine();
    Changed();
}

void CSurLineEditDlg::OnDeleteLine() {
    model_.DeleteLine();
    Changed();
}

void CSurLineEditDlg::OnShiftLine() {
    CLineShiftSheet sheet(this);
    // A cancelled shift sheet leaves the lines unchanged and skips Changed().
    if (sheet.exec() != QDialog::Accepted)
        return;
    const auto request = sheet.Request();
    // The sheet's request holds either a parallel-lines or a stair-step request; each goes to its
    // own generator in the model.
    if (const auto* parallel = std::get_if<ParallelLineRequest>(&request))
        model_.GenerateParallelLines(*parallel);
    else
        model_.GenerateStairSteps(std::get<StairStepRequest>(request));
    Changed();
}

}  // namespace marivane::ui
