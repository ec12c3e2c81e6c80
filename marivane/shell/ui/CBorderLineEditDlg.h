#pragma once
// The border editor window: a modeless window over BorderEditorModel with the editable point list in
// a box, the File and Edit menus, the border toolbar and a status bar that shows the input mode's
// note. Like the survey line editor it forwards every action to its model, and the chart view draws
// the working border and takes the picked points while the model picks.

#include <QMainWindow>
#include <QPointer>

#include "marivane/lines/BorderEditor.h"
#include "marivane/shell/EditorRegistrar.h"

class QAction;
class QLabel;

namespace marivane {
class SurveyProgram;
}

namespace marivane::ui {

class CNavigationView;
class EditorPointTable;

class CBorderLineEditDlg final : public QMainWindow {
    Q_OBJECT

  public:
    CBorderLineEditDlg(SurveyProgram& program, CNavigationView& chart, QWidget* parent = nullptr);
    ~CBorderLineEditDlg() override;

    BorderEditorModel& Model() { return model_; }
    EditorPointTable* PointList() const { return points_; }
    QLabel* NotePane() const { return notePane_; }

    // The commands by name: "new", "open", "save", "saveAs", "exit", "modeXY", "modeLB", "pick",
    // "addPoint", "deletePoint", "insertPoint".
    QAction* Command(const char* name) const;

    // Edit from the project tree: the loaded file's copy becomes the working copy (after the save
    // question when there are changes).
    bool LoadForEditing(const BorderFileEntry& entry);

    // Everything shown again from the model (after a pick on the chart).
    void Refresh();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QAction* AddCommand(const char* name, const QString& text, void (CBorderLineEditDlg::*slot)());
    void Changed();

    void OnRowEdited(int row, const QString& first, const QString& second);
    void OnNew();
    void OnOpen();
    void OnSave();
    void OnSaveAs();
    void OnExit();
    void OnModeXY();
    void OnModeLB();
    void OnPick();
    void OnAddPoint();
    void OnDeletePoint();
    void OnInsertPoint();

    SurveyProgram& program_;
    // The chart is the main window's, which may take it down before this window: it is looked at
    // before it is told that the editor goes.
    QPointer<CNavigationView> chartView_;
    CNavigationView& chart_;
    bool english_;
    SessionEditorRegistrar registrar_;
    BorderEditorModel model_;

    EditorPointTable* points_ = nullptr;
    QLabel* notePane_ = nullptr;
    QAction* modeXY_ = nullptr;
    QAction* modeLB_ = nullptr;
};

}  // namespace marivane::ui
