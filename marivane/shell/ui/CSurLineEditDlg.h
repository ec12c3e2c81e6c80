#pragma once
// The survey line editor window: a modeless window over LineEditorModel with the line list, the
// editable point list, the File and Edit menus, the line and point toolbars and a status bar of two
// panes. It forwards every action to the model and shows what the model then holds; the chart view
// draws the working lines and takes the picked points while the model picks (EditorPicking).
// Closing runs the model's Exit (the save question first); a cancelled or failed save keeps it open.

#include "marivane/lines/LineEditor.h"
#include "marivane/shell/ui/EditorWindowBase.h"

class QListWidget;

namespace marivane::ui {

class CSurLineEditDlg final : public EditorWindowBase {
    Q_OBJECT

  public:
    CSurLineEditDlg(SurveyProgram& program, CNavigationView& chart, QWidget* parent = nullptr);
    ~CSurLineEditDlg() override;

    LineEditorModel& Model() { return model_; }
    QListWidget* LineList() const { return lineList_; }
    QLabel* CountPane() const { return countPane_; }

    // Besides the shared commands (EditorWindowBase::Command): "addLine", "deleteLine", "shiftLine".

    // Edit from the project tree: the loaded file's copy becomes the working copy (after the save
    // question when there are changes).
    bool LoadForEditing(const LineFileEntry& entry);

  private:
    EditorBase& Editor() override { return model_; }
    void RefreshOwn() override;
    void FillLines();

    void OnAddLine();
    void OnDeleteLine();
    void OnShiftLine();

    LineEditorModel model_;

    QListWidget* lineList_ = nullptr;
    QLabel* countPane_ = nullptr;
    bool filling_ = false;
};

}  // namespace marivane::ui
