#pragma once
// The project options ("工程选项"), offered when start-up finds no project: create a new project,
// open one, or stay without a project.

#include <QDialog>

#include "marivane/messages/UserPrompts.h"

namespace marivane::ui {

class CProjectOptionDlg final : public QDialog {
    Q_OBJECT

  public:
    explicit CProjectOptionDlg(QWidget* parent = nullptr);

    // The button pressed; Cancel when the dialog was closed otherwise.
    ProjectOption Choice() const { return choice_; }

  private:
    void Choose(ProjectOption option);

    ProjectOption choice_ = ProjectOption::Cancel;
};

}  // namespace marivane::ui
