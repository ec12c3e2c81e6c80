#pragma once
// The border editor window: a modeless window over BorderEditorModel with the editable point list in
// a box, the File and Edit menus, the border toolbar and a status bar that shows the input mode's
// note. Like the survey line editor it forwards every action to its model, and the chart view draws
// the working border and takes the picked points while the model picks.

#include "marivane/lines/BorderEditor.h"
#include "marivane/shell/ui/EditorWindowBase.h"

namespace marivane::ui {

class CBorderLineEditDlg final : public EditorWindowBase {
    Q_OBJECT

  public:
    CBorderLineEditDlg(SurveyProgram& program, CNavigationView& chart, QWidget* parent = nullptr);
    ~CBorderLineEditDlg() override;

    BorderEditorModel& Model() { return model_; }

    // Edit from the project tree: the loaded file's copy becomes the working copy (after the save
    // question when there are changes).
    bool LoadForEditing(const BorderFileEntry& entry);

  private:
    EditorBase& Editor() override { return model_; }

    BorderEditorModel model_;
};

}  // namespace marivane::ui
