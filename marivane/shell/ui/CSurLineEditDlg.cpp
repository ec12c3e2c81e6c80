#include "marivane/shell/ui/CSurLineEditDlg.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <variant>

#include "marivane/chart/ui/CNavigationView.h"
#include "marivane/messages/MessageTargets.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/program/SurveyProgram.h"
#include "marivane/shell/ui/CLineShiftSheet.h"
#include "marivane/shell/ui/EditorPointTable.h"

namespace marivane::ui {

namespace {

QString Tr(const char* chinese) {
    return QCoreApplication::translate("LineEditors", chinese);
}

}  // namespace

CSurLineEditDlg::CSurLineEditDlg(SurveyProgram& program, CNavigationView& chart, QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      program_(program),
      chartView_(&chart),
      chart_(chart),
      english_(program.English()),
      registrar_(program.Session()),
      model_(
          EditorContext{program.Coordinates(), program.Session().Prompts(), &registrar_, &program.Sink()}) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("CSurLineEditDlg"));

    QMenu* file = menuBar()->addMenu(Tr("文件"));
    file->addAction(AddCommand("new", Tr("新建"), &CSurLineEditDlg::OnNew));
    file->addAction(AddCommand("open", Tr("打开"), &CSurLineEditDlg::OnOpen));
    file->addAction(AddCommand("save", Tr("保存"), &CSurLineEditDlg::OnSave));
    file->addAction(AddCommand("saveAs", Tr("另存为"), &CSurLineEditDlg::OnSaveAs));
    file->addSeparator();
    file->addAction(AddCommand("exit", Tr("退出"), &CSurLineEditDlg::OnExit));
    QMenu* edit = menuBar()->addMenu(Tr("编辑"));
    QMenu* input = edit->addMenu(Tr("输入方式"));
    modeXY_ = AddCommand("modeXY", QStringLiteral("X, Y"), &CSurLineEditDlg::OnModeXY);
    modeLB_ = AddCommand("modeLB", QStringLiteral("L, B"), &CSurLineEditDlg::OnModeLB);
    auto* modes = new QActionGroup(this);
    for (QAction* mode : {modeXY_, modeLB_}) {
        mode->setCheckable(true);
        modes->addAction(mode);
        input->addAction(mode);
    }
    modeXY_->setChecked(true);

    QToolBar* lineTools = addToolBar(Tr("测线工具栏"));
    lineTools->setObjectName(QStringLiteral("Planned Line Toolbar"));
    lineTools->addAction(AddCommand("pick", Tr("鼠标选点"), &CSurLineEditDlg::OnPick));
    lineTools->addAction(AddCommand("addLine", Tr("增加测线"), &CSurLineEditDlg::OnAddLine));
    lineTools->addAction(AddCommand("deleteLine", Tr("删除测线"), &CSurLineEditDlg::OnDeleteLine));
    lineTools->addAction(AddCommand("shiftLine", Tr("偏移测线"), &CSurLineEditDlg::OnShiftLine));
    QToolBar* pointTools = addToolBar(Tr("测线点工具栏"));
    pointTools->setObjectName(QStringLiteral("Line Point Toolbar"));
    pointTools->addAction(AddCommand("addPoint", Tr("增加点"), &CSurLineEditDlg::OnAddPoint));
    pointTools->addAction(AddCommand("deletePoint", Tr("删除点"), &CSurLineEditDlg::OnDeletePoint));
    pointTools->addAction(AddCommand("insertPoint", Tr("插入点"), &CSurLineEditDlg::OnInsertPoint));
    for (QToolBar* bar : {lineTools, pointTools}) {
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        bar->setMovable(false);
    }

    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    auto* linesBox = new QGroupBox(Tr("测线列表"), central);
    auto* linesLayout = new QVBoxLayout(linesBox);
    lineList_ = new QListWidget(linesBox);
    lineList_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    lineList_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000000000")));
    linesLayout->addWidget(lineList_);
    points_ = new EditorPointTable(central);
    points_->setMinimumWidth(points_->columnWidth(0) + points_->columnWidth(1) + points_->columnWidth(2) +
                             24);
    columns->addWidget(linesBox, 0);
    columns->addWidget(points_, 1);
    setCentralWidget(central);

    countPane_ = new QLabel(this);
    notePane_ = new QLabel(this);
    countPane_->setMinimumWidth(
        std::max(100, fontMetrics().horizontalAdvance(QStringLiteral("Lines num:00000")) + 12));
    notePane_->setMinimumWidth(560);
    statusBar()->addWidget(countPane_);
    statusBar()->addWidget(notePane_, 1);

    connect(lineList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (filling_ || row < 0)
            return;
        model_.SelectLine(row);
        FillPoints();
    });
    connect(lineList_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (filling_)
            return;
        const int row = lineList_->row(item);
        if (row != model_.SelectedLine())
            model_.SelectLine(row);
        model_.RenameSelectedLine(item->text().toStdString());
        FillLines();
    });
    connect(points_, &EditorPointTable::rowSelected, this, [this](int row) { model_.SelectPoint(row); });
    connect(points_, &EditorPointTable::rowEdited, this, &CSurLineEditDlg::OnRowEdited);

    chart_.Picking().SetLineEditor(&model_);
    connect(&chart_, &CNavigationView::editorPointPicked, this, &CSurLineEditDlg::Refresh);
    Refresh();
    resize(sizeHint());
}

CSurLineEditDlg::~CSurLineEditDlg() {
    if (chartView_ == nullptr)
        return;
    chartView_->Picking().SetLineEditor(nullptr);
    program_.Sink().Post(window::ChartView, WM_EDITOR_CLOSED, kEditorLine, 0);
    chartView_->Redraw();
}

QAction* CSurLineEditDlg::AddCommand(const char* name, const QString& text, void (CSurLineEditDlg::*slot)()) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setIcon(EditorCommandIcon(name));
    connect(action, &QAction::triggered, this, [this, slot] {
        points_->CommitEdit();
        (this->*slot)();
    });
    return action;
}

QAction* CSurLineEditDlg::Command(const char* name) const {
    return findChild<QAction*>(QString::fromLatin1(name));
}

void CSurLineEditDlg::Refresh() {
    FillLines();
    ShowStatus();
}

void CSurLineEditDlg::FillLines() {
    filling_ = true;
    lineList_->clear();
    for (const SurveyLine& line : model_.Lines()) {
        auto* item = new QListWidgetItem(QString::fromStdString(line.name), lineList_);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    lineList_->setCurrentRow(model_.SelectedLine());
    filling_ = false;
    FillPoints();
    const QString title = model_.Path().empty() ? Tr("编辑测线")
                                                : Tr("编辑测线") + QStringLiteral(" - ") +
                                                      QString::fromStdString(model_.Path().string());
    setWindowTitle(title);
}

void CSurLineEditDlg::FillPoints() {
    points_->Fill(model_.PointRows(), model_.ColumnTitles(), english_, model_.SelectedPoint());
}

void CSurLineEditDlg::ShowStatus() {
    countPane_->setText(QString::fromStdString(model_.CountStatus().In(english_)));
    notePane_->setText(QString::fromStdString(model_.Note().In(english_)));
    modeXY_->setChecked(model_.Mode() == InputMode::PlanXY);
    modeLB_->setChecked(model_.Mode() == InputMode::GeoLB);
}

void CSurLineEditDlg::Changed() {
    Refresh();
    chart_.Redraw();
}

void CSurLineEditDlg::OnRowEdited(int row, const QString& first, const QString& second) {
    model_.EditPoint(row, first.toStdString(), second.toStdString());
    // The row shows the point as stored (or as it was, when the text was refused); the rest of the
    // list stays as it is, with any other cell being edited.
    const std::vector<PointRow> rows = model_.PointRows();
    if (row >= 0 && static_cast<std::size_t>(row) < rows.size())
        points_->ShowRow(row, rows[static_cast<std::size_t>(row)].texts);
    chart_.Redraw();
}

bool CSurLineEditDlg::LoadForEditing(const LineFileEntry& entry) {
    points_->CommitEdit();
    const bool loaded = model_.LoadForEditing(entry);
    Changed();
    return loaded;
}

void CSurLineEditDlg::OnNew() {
    model_.New();
    Changed();
}

void CSurLineEditDlg::OnOpen() {
    model_.Open();
    Changed();
}

void CSurLineEditDlg::OnSave() {
    model_.Save();
    Changed();
}

void CSurLineEditDlg::OnSaveAs() {
    model_.SaveAs();
    Changed();
}

void CSurLineEditDlg::OnExit() {
    close();
}

void CSurLineEditDlg::closeEvent(QCloseEvent* event) {
    points_->CommitEdit();
    if (!model_.Exit()) {
        event->ignore();
        Changed();
        return;
    }
    chart_.Redraw();
    event->accept();
}

void CSurLineEditDlg::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Restored from its minimised state: picking ends, the points picked are listed.
    if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized) &&
        model_.Picking()) {
        model_.EndPick();
        Changed();
    }
}

void CSurLineEditDlg::OnModeXY() {
    model_.SetInputMode(InputMode::PlanXY);
    Refresh();
}

void CSurLineEditDlg::OnModeLB() {
    model_.SetInputMode(InputMode::GeoLB);
    Refresh();
}

void CSurLineEditDlg::OnPick() {
    model_.BeginPick();
    chart_.Picking().Restart();
    showMinimized();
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
    if (sheet.exec() != QDialog::Accepted)
        return;
    const auto request = sheet.Request();
    if (const auto* parallel = std::get_if<ParallelLineRequest>(&request))
        model_.GenerateParallelLines(*parallel);
    else
        model_.GenerateStairSteps(std::get<StairStepRequest>(request));
    Changed();
}

void CSurLineEditDlg::OnAddPoint() {
    model_.AddPoint();
    Changed();
}

void CSurLineEditDlg::OnDeletePoint() {
    model_.DeletePoint();
    Changed();
}

void CSurLineEditDlg::OnInsertPoint() {
    model_.InsertPoint();
    Changed();
}

}  // namespace marivane::ui
