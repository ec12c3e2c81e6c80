#include "marivane/shell/ui/CBorderLineEditDlg.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "marivane/chart/ui/CNavigationView.h"
#include "marivane/messages/MessageTargets.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/program/SurveyProgram.h"
#include "marivane/shell/ui/EditorPointTable.h"

namespace marivane::ui {

namespace {

QString Tr(const char* chinese) {
    return QCoreApplication::translate("LineEditors", chinese);
}

}  // namespace

CBorderLineEditDlg::CBorderLineEditDlg(SurveyProgram& program, CNavigationView& chart, QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      program_(program),
      chartView_(&chart),
      chart_(chart),
      english_(program.English()),
      registrar_(program.Session()),
      model_(
          EditorContext{program.Coordinates(), program.Session().Prompts(), &registrar_, &program.Sink()}) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("CBorderLineEditDlg"));

    QMenu* file = menuBar()->addMenu(Tr("文件"));
    file->addAction(AddCommand("new", Tr("新建"), &CBorderLineEditDlg::OnNew));
    file->addAction(AddCommand("open", Tr("打开"), &CBorderLineEditDlg::OnOpen));
    file->addAction(AddCommand("save", Tr("保存"), &CBorderLineEditDlg::OnSave));
    file->addAction(AddCommand("saveAs", Tr("另存为"), &CBorderLineEditDlg::OnSaveAs));
    file->addSeparator();
    file->addAction(AddCommand("exit", Tr("退出"), &CBorderLineEditDlg::OnExit));
    QMenu* edit = menuBar()->addMenu(Tr("编辑"));
    QMenu* input = edit->addMenu(Tr("输入方式"));
    modeXY_ = AddCommand("modeXY", QStringLiteral("X, Y"), &CBorderLineEditDlg::OnModeXY);
    modeLB_ = AddCommand("modeLB", QStringLiteral("L, B"), &CBorderLineEditDlg::OnModeLB);
    auto* modes = new QActionGroup(this);
    for (QAction* mode : {modeXY_, modeLB_}) {
        mode->setCheckable(true);
        modes->addAction(mode);
        input->addAction(mode);
    }

    QToolBar* tools = addToolBar(Tr("边界线工具栏"));
    tools->setObjectName(QStringLiteral("Border Toolbar"));
    tools->addAction(AddCommand("pick", Tr("选点"), &CBorderLineEditDlg::OnPick));
    tools->addAction(AddCommand("addPoint", Tr("增加点"), &CBorderLineEditDlg::OnAddPoint));
    tools->addAction(AddCommand("deletePoint", Tr("删除点"), &CBorderLineEditDlg::OnDeletePoint));
    tools->addAction(AddCommand("insertPoint", Tr("插入点"), &CBorderLineEditDlg::OnInsertPoint));
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->setMovable(false);

    auto* central = new QWidget(this);
    auto* margins = new QVBoxLayout(central);
    auto* box = new QGroupBox(Tr("坐标"), central);
    auto* layout = new QVBoxLayout(box);
    points_ = new EditorPointTable(box);
    points_->setMinimumWidth(points_->columnWidth(0) + points_->columnWidth(1) + points_->columnWidth(2) +
                             24);
    layout->addWidget(points_);
    margins->addWidget(box);
    setCentralWidget(central);

    notePane_ = new QLabel(this);
    notePane_->setMinimumWidth(100);
    statusBar()->addWidget(notePane_, 1);

    connect(points_, &EditorPointTable::rowSelected, this, [this](int row) { model_.SelectPoint(row); });
    connect(points_, &EditorPointTable::rowEdited, this, &CBorderLineEditDlg::OnRowEdited);

    chart_.Picking().SetBorderEditor(&model_);
    connect(&chart_, &CNavigationView::editorPointPicked, this, &CBorderLineEditDlg::Refresh);
    Refresh();
    resize(sizeHint());
}

CBorderLineEditDlg::~CBorderLineEditDlg() {
    if (chartView_ == nullptr)
        return;
    chartView_->Picking().SetBorderEditor(nullptr);
    program_.Sink().Post(window::ChartView, WM_EDITOR_CLOSED, kEditorBorder, 0);
    chartView_->Redraw();
}

QAction* CBorderLineEditDlg::AddCommand(const char* name, const QString& text,
                                        void (CBorderLineEditDlg::*slot)()) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setIcon(EditorCommandIcon(name));
    connect(action, &QAction::triggered, this, [this, slot] {
        points_->CommitEdit();
        (this->*slot)();
    });
    return action;
}

QAction* CBorderLineEditDlg::Command(const char* name) const {
    return findChild<QAction*>(QString::fromLatin1(name));
}

void CBorderLineEditDlg::Refresh() {
    points_->Fill(model_.PointRows(), model_.ColumnTitles(), english_, model_.SelectedPoint());
    notePane_->setText(QString::fromStdString(model_.Note().In(english_)));
    modeXY_->setChecked(model_.Mode() == InputMode::PlanXY);
    modeLB_->setChecked(model_.Mode() == InputMode::GeoLB);
    setWindowTitle(model_.Path().empty() ? Tr("编辑边界线")
                                         : Tr("编辑边界线") + QStringLiteral(" - ") +
                                               QString::fromStdString(model_.Path().string()));
}

void CBorderLineEditDlg::Changed() {
    Refresh();
    chart_.Redraw();
}

void CBorderLineEditDlg::OnRowEdited(int row, const QString& first, const QString& second) {
    model_.EditPoint(row, first.toStdString(), second.toStdString());
    // The row shows the point as stored (or as it was, when the text was refused); the rest of the
    // list stays as it is, with any other cell being edited.
    const std::vector<PointRow> rows = model_.PointRows();
    if (row >= 0 && static_cast<std::size_t>(row) < rows.size())
        points_->ShowRow(row, rows[static_cast<std::size_t>(row)].texts);
    chart_.Redraw();
}

bool CBorderLineEditDlg::LoadForEditing(const BorderFileEntry& entry) {
    points_->CommitEdit();
    const bool loaded = model_.LoadForEditing(entry);
    Changed();
    return loaded;
}

void CBorderLineEditDlg::OnNew() {
    model_.New();
    Changed();
}

void CBorderLineEditDlg::OnOpen() {
    model_.Open();
    Changed();
}

void CBorderLineEditDlg::OnSave() {
    model_.Save();
    Changed();
}

void CBorderLineEditDlg::OnSaveAs() {
    model_.SaveAs();
    Changed();
}

void CBorderLineEditDlg::OnExit() {
    close();
}

void CBorderLineEditDlg::closeEvent(QCloseEvent* event) {
    points_->CommitEdit();
    if (!model_.Exit()) {
        event->ignore();
        Changed();
        return;
    }
    chart_.Redraw();
    event->accept();
}

void CBorderLineEditDlg::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized) &&
        model_.Picking()) {
        model_.EndPick();
        Changed();
    }
}

void CBorderLineEditDlg::OnModeXY() {
    model_.SetInputMode(InputMode::PlanXY);
    Refresh();
}

void CBorderLineEditDlg::OnModeLB() {
    model_.SetInputMode(InputMode::GeoLB);
    Refresh();
}

void CBorderLineEditDlg::OnPick() {
    model_.BeginPick();
    chart_.Picking().Restart();
    showMinimized();
}

void CBorderLineEditDlg::OnAddPoint() {
    model_.AddPoint();
    Changed();
}

void CBorderLineEditDlg::OnDeletePoint() {
    model_.DeletePoint();
    Changed();
}

void CBorderLineEditDlg::OnInsertPoint() {
    model_.InsertPoint();
    Changed();
}

}  // namespace marivane::ui
