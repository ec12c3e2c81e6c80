#pragma once
// The matrix editor window "矩阵编辑器": a modeless dialog with the File menu, the seven fields of the
// grid header and the cell count figures. It forwards to MatrixEditFlow: a field's value is taken
// when Enter is pressed in it (Escape does nothing), the menu's commands run the flow's. While the
// window is open the chart draws the grid's outline with its corner handles; dragging them changes
// the same header, and the fields follow the chart's notifications.
//
// Exit, the window's close button and the main window's closing all go through the flow's leave
// question; the window stays open when that says so.

#include <QDialog>
#include <QPointer>
#include <array>

#include "marivane/shell/MatrixEditFlow.h"

class QAction;
class QLabel;
class QLineEdit;

namespace marivane {
class ProjectSession;
}

namespace marivane::ui {

class CNavigationView;

class CMatrixEditDlg final : public QDialog {
    Q_OBJECT

  public:
    // `chart` (may be null) draws and drags the outline while the window lives.
    CMatrixEditDlg(ProjectSession& session, CNavigationView* chart, QWidget* parent = nullptr);
    ~CMatrixEditDlg() override;

    MatrixEditFlow& Flow() { return flow_; }
    QLineEdit* Field(MatrixField field) const { return fields_.at(static_cast<std::size_t>(field)); }
    QLabel* CellsFigure() const { return cells_; }
    QLabel* SizeFigure() const { return size_; }
    // The File menu's entries: open, new, save, save as, exit.
    QAction* OpenAction() const { return open_; }
    QAction* NewAction() const { return new_; }
    QAction* SaveAction() const { return save_; }
    QAction* SaveAsAction() const { return saveAs_; }
    QAction* ExitAction() const { return exit_; }

    // Every field and figure shown again from the editor's header.
    void ShowAllFields();

  public slots:
    // Escape leaves the window alone.
    void reject() override {}

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void Take(MatrixField field);
    void OnOutline(int code);
    void ShowFigures();
    void ChartChanged();
    // The chart no longer edits this window's outline.
    void Detach();

    MatrixEditFlow flow_;
    QPointer<CNavigationView> chart_;  // the chart may go first when the main window closes
    std::array<QLineEdit*, 7> fields_{};
    QLabel* cells_ = nullptr;
    QLabel* size_ = nullptr;
    QAction* open_ = nullptr;
    QAction* new_ = nullptr;
    QAction* save_ = nullptr;
    QAction* saveAs_ = nullptr;
    QAction* exit_ = nullptr;
};

}  // namespace marivane::ui
