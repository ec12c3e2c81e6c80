#pragma once
// The Edit menu's "编辑矩阵文件": one matrix editor window at a time, a child of the main window, shown
// or brought to the front; and its share of closing the main window.

class QWidget;

namespace marivane {
class ProjectSession;
}

namespace marivane::ui {

class CMatrixEditDlg;
class CNavigationView;

// Shows the main window's matrix editor, making it first when there is none.
CMatrixEditDlg* ShowMatrixEditor(ProjectSession& session, CNavigationView* chart, QWidget* mainWindow);

// Closes the main window's matrix editor through its leave question; false when it stays open.
bool CloseMatrixEditor(QWidget* mainWindow);

}  // namespace marivane::ui
