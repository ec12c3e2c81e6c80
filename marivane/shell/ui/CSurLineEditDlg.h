#pragma once
// The survey line editor window: a modeless window over LineEditorModel with the line list, the
// editable point list, the File and Edit menus, the line and point toolbars and a status bar of two
// panes. It forwards every action to the model and shows what the model then holds; the chart view
// draws the working lines and takes the picked points while the model picks (EditorPicking).
// Closing runs the model's Exit (the save question first); a cancelled or failed save keeps it open.

#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "marivane/lines/LineEditor.h"
#include "marivane/shell/EditorRegistrar.h"

class QAction;
class QLabel;
class QListWidget;

namespace marivane {
class SurveyProgram;
}

namespace marivane::ui {

class CNavigationView;
class EditorPointTable;

class CSurLineEditDlg final : public QMainWindow {
    Q_OBJECT

  public:
    CSurLineEditDlg(SurveyProgram& program, CNavigationView& chart, QWidget* parent = nullptr);
    ~CSurLineEditDlg() override;

    LineEditorModel& Model() { return model_; }
    QListWidget* LineList() const { return lineList_; }
    EditorPointTable* PointList() const { return points_; }
    QLabel* CountPane() const { return countPane_; }
    QLabel* NotePane() const { return notePane_; }

    // The menu and toolbar commands by name: "new", "open", "save", "saveAs", "exit", "modeXY",
    // "modeLB", "pick", "addLine", "deleteLine", "shiftLine", "addPoint", "deletePoint", "insertPoint".
    QAction* Command(const char* name) const;

    // Edit from the project tree: the loaded file's copy becomes the working copy (after the save
    // question when there are changes).
    bool LoadForEditing(const LineFileEntry& entry);

    // Everything shown again from the model (after a pick on the chart).
    void Refresh();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QAction* AddCommand(const char* name, const QString& text, void (CSurLineEditDlg::*slot)());
    void FillLines();
    void FillPoints();
    void ShowStatus();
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
    void OnAddLine();
    void OnDeleteLine();
    void OnShiftLine();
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
    LineEditorModel model_;

    QListWidget* lineList_ = nullptr;
    EditorPointTable* points_ = nullptr;
    QLabel* countPane_ = nullptr;
    QLabel* notePane_ = nullptr;
    QAction* modeXY_ = nullptr;
    QAction* modeLB_ = nullptr;
    bool filling_ = false;
};

}  // namespace marivane::ui
