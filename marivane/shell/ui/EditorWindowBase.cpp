/*
 * The shared base of the modeless editor windows. Subclasses supply the model through Editor() and
 * must build the point table and the note pane before any command runs or Refresh is called,
 * because both are used without a check. Every command goes through AddCommand, which first
 * commits an open cell edit. Model commands then call Changed, which refreshes everything and
 * redraws the chart. The chart is held both as a reference and as a QPointer; only the pointer
 * tells whether it still exists.
 */
#include "marivane/shell/ui/EditorWindowBase.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <utility>

#include "marivane/chart/ui/CNavigationView.h"
#include "marivane/lines/EditorBase.h"
#include "marivane/messages/MessageTargets.h"
#include "marivane/program/SurveyProgram.h"
#include "marivane/shell/ui/EditorPointTable.h"

namespace marivane::ui {

EditorWindowBase::EditorWindowBase(SurveyProgram& program, CNavigationView& chart, const QString& title,
                                   EditorKind kind, QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      program_(program),
      chartView_(&chart),
      chart_(chart),
      english_(program.English()),
      title_(title),
      kind_(kind),
      registrar_(program.Session()) {
    // The window deletes itself once closed, and its destructor then tells the chart.
    setAttribute(Qt::WA_DeleteOnClose);
    AddFileAndEditMenus();
    // A pick on the chart only refreshes the window; the chart has already drawn the point.
    connect(&chart_, &CNavigationView::editorPointPicked, this, &EditorWindowBase::Refresh);
}

EditorWindowBase::~EditorWindowBase() {
    // The QPointer is null once the chart is destroyed. In that case nothing is posted or redrawn.
    if (chartView_ == nullptr)
        return;
    // The chart view is told which kind of editor closed.
    program_.Sink().Post(window::ChartView, WM_EDITOR_CLOSED, kind_, 0);
    chartView_->Redraw();
}

CNavigationView* EditorWindowBase::LiveChart() const {
    return chartView_;
}

QString EditorWindowBase::Tr(const char* chinese) {
    return QCoreApplication::translate("LineEditors", chinese);
}

EditorContext EditorWindowBase::Context() {
    // The registrar is a member, so the pointer stays valid for the window's life.
    return EditorContext{program_.Coordinates(), program_.Session().Prompts(), &registrar_, &program_.Sink()};
}

void EditorWindowBase::AddFileAndEditMenus() {
    QMenu* file = menuBar()->addMenu(Tr("文件"));
    file->addAction(AddModelCommand("new", Tr("新建"), &EditorBase::New));
    file->addAction(AddModelCommand("open", Tr("打开"), &EditorBase::Open));
    file->addAction(AddModelCommand("save", Tr("保存"), &EditorBase::Save));
    file->addAction(AddModelCommand("saveAs", Tr("另存为"), &EditorBase::SaveAs));
    file->addSeparator();
    file->addAction(AddCommand("exit", Tr("退出"), [this] { close(); }));
    QMenu* edit = menuBar()->addMenu(Tr("编辑"));
    QMenu* input = edit->addMenu(Tr("输入方式"));
    // The two mode actions are kept so that Refresh can check the one that matches the model.
    modeXY_ = AddCommand("modeXY", QStringLiteral("X, Y"), [this] { SetInputMode(InputMode::PlanXY); });
    modeLB_ = AddCommand("modeLB", QStringLiteral("L, B"), [this] { SetInputMode(InputMode::GeoLB); });
    // The group makes the two modes exclusive.
    auto* modes = new QActionGroup(this);
    for (QAction* mode : {modeXY_, modeLB_}) {
        mode->setCheckable(true);
        modes->addAction(mode);
        input->addAction(mode);
    }
    // X, Y is checked until the first Refresh shows the model's mode.
    modeXY_->setChecked(true);
}

QAction* EditorWindowBase::AddCommand(const char* name, const QString& text, std::function<void()> run) {
    auto* action = new QAction(text, this);
    // The object name is what Command searches for and what chooses the icon.
    action->setObjectName(QString::fromLatin1(name));
    action->setIcon(EditorCommandIcon(name));
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
        // Commits first so an unfinished cell edit reaches the model before the command reads it.
        points_->CommitEdit();
        run();
    });
    return action;
}

QAction* EditorWindowBase::AddModelCommand(const char* name, const QString& text,
                                           bool (EditorBase::*command)()) {
    return AddCommand(name, text, [this, command] {
        (Editor().*command)();
        Changed();
    });
}

QAction* EditorWindowBase::PickCommand(const QString& text) {
    return AddCommand("pick", text, [this] { OnPick(); });
}

void EditorWindowBase::AddPointCommands(QToolBar* tools) {
    tools->addAction(AddModelCommand("addPoint", Tr("增加点"), &EditorBase::AddPoint));
    tools->addAction(AddModelCommand("deletePoint", Tr("删除点"), &EditorBase::DeletePoint));
    tools->addAction(AddModelCommand("insertPoint", Tr("插入点"), &EditorBase::InsertPoint));
}

void EditorWindowBase::StyleToolBar(QToolBar* tools) {
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tools->setMovable(false);
}

EditorPointTable* EditorWindowBase::MakePointTable(QWidget* parent) {
    points_ = new EditorPointTable(parent);
    // The minimum width is the three columns plus 24: at the smallest widths, 38 + 240 + 240 + 24
    // = 542.
    points_->setMinimumWidth(points_->columnWidth(0) + points_->columnWidth(1) + points_->columnWidth(2) +
                             24);
    // A refill does not call this, because the table suppresses rowSelected while filling.
    connect(points_, &EditorPointTable::rowSelected, this, [this](int row) { Editor().SelectPoint(row); });
    connect(points_, &EditorPointTable::rowEdited, this, &EditorWindowBase::OnRowEdited);
    return points_;
}

void EditorWindowBase::AddNotePane(int minimumWidth) {
    notePane_ = new QLabel(this);
    notePane_->setMinimumWidth(minimumWidth);
    statusBar()->addWidget(notePane_, 1);
}

QAction* EditorWindowBase::Command(const char* name) const {
    // Searches all children, not only direct ones, and returns the first action with that name or
    // nullptr.
    return findChild<QAction*>(QString::fromLatin1(name));
}

void EditorWindowBase::Refresh() {
    RefreshOwn();
    FillPoints();
    EditorBase& editor = Editor();
    notePane_->setText(QString::fromStdString(editor.Note().In(english_)));
    modeXY_->setChecked(editor.Mode() == InputMode::PlanXY);
    modeLB_->setChecked(editor.Mode() == InputMode::GeoLB);
    // A model without a path shows the bare title; otherwise the title is "title - path".
    setWindowTitle(editor.Path().empty()
                       ? title_
                       : title_ + QStringLiteral(" - ") + QString::fromStdString(editor.Path().string()));
}

void EditorWindowBase::FillPoints() {
    EditorBase& editor = Editor();
    // The model's selected point stays selected after the refill.
    points_->Fill(editor.PointRows(), editor.ColumnTitles(), english_, editor.SelectedPoint());
}

void EditorWindowBase::Changed() {
    Refresh();
    chart_.Redraw();
}

// The open cell is committed into the current model before load replaces it. Changed runs even
// when the load fails.
bool EditorWindowBase::LoadWith(const std::function<bool()>& load) {
    points_->CommitEdit();
    const bool loaded = load();
    Changed();
    return loaded;
}

void EditorWindowBase::OnRowEdited(int row, const QString& first, const QString& second) {
    EditorBase& editor = Editor();
    editor.EditPoint(row, first.toStdString(), second.toStdString());
    // The row shows the point as stored (or as it was, when the text was refused); the rest of the
    // list stays as it is, with any other cell being edited.
    const std::vector<PointRow> rows = editor.PointRows();
    // Only this row is updated, because a full Fill would replace every item and close other
    // editors.
    if (row >= 0 && static_cast<std::size_t>(row) < rows.size())
        points_->ShowRow(row, rows[static_cast<std::size_t>(row)].texts);
    // The chart is redrawn without refilling the list.
    chart_.Redraw();
}

void EditorWindowBase::closeEvent(QCloseEvent* event) {
    // A pending cell edit is committed so it counts in the save question.
    points_->CommitEdit();
    // Exit refused or a save failed: the event is ignored, the window stays open, and it shows the
    // model as it now is.
    if (!Editor().Exit()) {
        event->ignore();
        Changed();
        return;
    }
    // After accept, WA_DeleteOnClose deletes the window, and the destructor posts the close
    // message.
    chart_.Redraw();
    event->accept();
}

void EditorWindowBase::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // The type was checked just above, so the static_cast is sound.
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Restored from its minimised state: picking ends, the points picked are listed.
    if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized) &&
        Editor().Picking()) {
        // Only a restore while picking ends the pick; other restores change nothing.
        Editor().EndPick();
        Changed();
    }
}

void EditorWindowBase::SetInputMode(InputMode mode) {
    Editor().SetInputMode(mode);
    // Refresh only, because a mode change does not change the points.
    Refresh();
}

void EditorWindowBase::OnPick() {
    Editor().BeginPick();
    // Picking restarts on the chart, and the window is minimised so the chart can be reached; a
    // later restore ends the pick in changeEvent.
    chart_.Picking().Restart();
    showMinimized();
}

}  // namespace marivane::ui
