#pragma once
// The About box: the program's picture and "Marivane, " with its version.

#include <QDialog>
#include <QString>

namespace marivane::ui {

// The program's version text, "V%d.%d.%d.%d", from the version the build gives it.
QString ProgramVersionText();

class CAboutDlg final : public QDialog {
    Q_OBJECT

  public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace marivane::ui
