/*
 * Keeps at most one visible matrix editor among the main window's direct children. Showing it
 * reuses that editor or makes a new one that deletes itself when closed, and closing it asks the
 * editor through close().
 */
#include "marivane/shell/ui/MatrixEditCommand.h"

#include "marivane/shell/ui/CMatrixEditDlg.h"

namespace marivane::ui {

namespace {

// The live editor of the main window (one being deleted does not count).
CMatrixEditDlg* OpenEditor(QWidget* mainWindow) {
    for (CMatrixEditDlg* dialog : mainWindow->findChildren<CMatrixEditDlg*>(Qt::FindDirectChildrenOnly)) {
        // A closed editor waiting to be deleted is hidden, so it is skipped and a new one gets
        // made.
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

}  // namespace

CMatrixEditDlg* ShowMatrixEditor(ProjectSession& session, CNavigationView* chart, QWidget* mainWindow) {
    CMatrixEditDlg* dialog = OpenEditor(mainWindow);
    if (dialog == nullptr) {
        dialog = new CMatrixEditDlg(session, chart, mainWindow);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The size is fitted to the contents only for a new editor; a reused one keeps its size.
        dialog->adjustSize();
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

bool CloseMatrixEditor(QWidget* mainWindow) {
    CMatrixEditDlg* dialog = OpenEditor(mainWindow);
    // No editor counts as closed. Otherwise the result is close(), which is false when the
    // editor's leave question keeps it open.
    return dialog == nullptr || dialog->close();
}

}  // namespace marivane::ui
