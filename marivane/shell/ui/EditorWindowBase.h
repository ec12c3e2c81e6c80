#pragma once
// What the survey line and the border editor windows share: a modeless main window over an editor
// model (EditorBase) with the File menu, the Edit menu's input modes, the editable point list, the
// pick and point commands, the note pane of the status bar, the window title with the file, and the
// exit flow: closing runs the model's Exit (the save question first), and a cancelled or failed save
// keeps the window open. Minimising for picking and restoring ends the pick mode. The chart is the
// main window's, which may take it down before the editor: it is looked at before it is told that
// the editor goes.

#include <QMainWindow>
#include <QPointer>
#include <functional>

#include "marivane/lines/PointText.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/shell/EditorRegistrar.h"

class QAction;
class QLabel;
class QToolBar;

namespace marivane {
class EditorBase;
class SurveyProgram;
}  // namespace marivane

namespace marivane::ui {

class CNavigationView;
class EditorPointTable;

class EditorWindowBase : public QMainWindow {
    Q_OBJECT

  public:
    ~EditorWindowBase() override;

    EditorPointTable* PointList() const { return points_; }
    QLabel* NotePane() const { return notePane_; }

    // A menu or toolbar command by its object name ("new", "open", "save", "saveAs", "exit", "modeXY",
    // "modeLB", "pick", "addPoint", "deletePoint", "insertPoint" and the window's own).
    QAction* Command(const char* name) const;

    // Everything shown again from the model (after a pick on the chart).
    void Refresh();

  protected:
    // `title` is the window title without a file; `kind` is told to the chart when the window goes.
    // Builds the File and Edit menus; a point picked on the chart shows the model again.
    EditorWindowBase(SurveyProgram& program, CNavigationView& chart, const QString& title, EditorKind kind,
                     QWidget* parent);

    // The window's texts, in the context of the editors' translation file.
    static QString Tr(const char* chinese);

    // The model the window shows; called only once the window is built.
    virtual EditorBase& Editor() = 0;
    // Shows what only this window has (after the model changed), before the point list.
    virtual void RefreshOwn() {}

    // What the model is made with: the program's coordinates and prompts, the window's project registrar
    // and the program's message sink.
    EditorContext Context();
    CNavigationView& Chart() { return chart_; }
    // The chart while it is still there; nullptr once the main window took it down.
    CNavigationView* LiveChart() const;
    bool English() const { return english_; }

    // A command that first commits a cell being edited, then runs `run`.
    QAction* AddCommand(const char* name, const QString& text, std::function<void()> run);
    // The pick command with its toolbar text, and the point commands Add, Delete and Insert on `tools`.
    QAction* PickCommand(const QString& text);
    void AddPointCommands(QToolBar* tools);
    // The point list, made in `parent`, wide enough for its three columns and wired to the model.
    EditorPointTable* MakePointTable(QWidget* parent);
    // The note pane, the stretching last pane of the status bar.
    void AddNotePane(int minimumWidth);
    // The editors' toolbar look: text beside the icons, not movable.
    static void StyleToolBar(QToolBar* tools);

    // The model changed: everything shown again and the chart redrawn.
    void Changed();
    // The point list shown again from the model.
    void FillPoints();
    // Edit from the project tree through `load` (the model's LoadForEditing); what it returns.
    bool LoadWith(const std::function<bool()>& load);

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void AddFileAndEditMenus();
    // A command that runs `command` on the model, then shows the model again and redraws the chart.
    QAction* AddModelCommand(const char* name, const QString& text, bool (EditorBase::*command)());
    void SetInputMode(InputMode mode);
    void OnRowEdited(int row, const QString& first, const QString& second);
    void OnPick();

    SurveyProgram& program_;
    QPointer<CNavigationView> chartView_;
    CNavigationView& chart_;
    bool english_;
    QString title_;
    EditorKind kind_;
    SessionEditorRegistrar registrar_;

    EditorPointTable* points_ = nullptr;
    QLabel* notePane_ = nullptr;
    QAction* modeXY_ = nullptr;
    QAction* modeLB_ = nullptr;
};

}  // namespace marivane::ui
