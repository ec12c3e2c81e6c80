#pragma once
// The first page of the new-project wizard, "新建工程": project name and the folder that will hold
// the project, and the copy-from-project option with its template and the three optional copies. The
// page shows and hands back NewProjectPageValues; what is enabled and what is checked when the page is
// left are the core's rules (marivane/shell/NewProjectPage.h). The two browse buttons ask the
// choosers the sheet gives the page.

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "marivane/shell/NewProjectPage.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace marivane::ui {

class CNewProjectionDlg : public QWidget {
    Q_OBJECT

  public:
    explicit CNewProjectionDlg(QWidget* parent = nullptr);

    void SetValues(const marivane::NewProjectPageValues& values);
    marivane::NewProjectPageValues Values() const;

    // Browse for the project folder: (current folder) -> chosen folder, nothing when cancelled.
    using Chooser = std::function<std::optional<QString>(const QString& current)>;
    void SetFolderChooser(Chooser chooser) { chooseFolder_ = std::move(chooser); }
    void SetTemplateChooser(Chooser chooser) { chooseTemplate_ = std::move(chooser); }

    QLineEdit& NameEdit() const { return *name_; }
    QLineEdit& LocationEdit() const { return *location_; }
    QPushButton& BrowseLocationButton() const { return *browseLocation_; }
    QCheckBox& CopyProjectCheck() const { return *copy_; }
    QLineEdit& TemplateEdit() const { return *template_; }
    QPushButton& BrowseTemplateButton() const { return *browseTemplate_; }
    // The six checks of what a copy always takes (checked, disabled) and the three optional copies.
    QCheckBox& FixedCopyCheck(int index) const { return *fixed_.at(static_cast<std::size_t>(index)); }
    QCheckBox& BordersCheck() const { return *borders_; }
    QCheckBox& PlannedLinesCheck() const { return *plannedLines_; }
    QCheckBox& MatricesCheck() const { return *matrices_; }

  signals:
    // Copy project was switched by the user.
    void copyProjectChanged(bool on);

  private:
    void UpdateEnabling();
    void BrowseLocation();
    void BrowseTemplate();

    QLineEdit* name_ = nullptr;
    QLineEdit* location_ = nullptr;
    QPushButton* browseLocation_ = nullptr;
    QCheckBox* copy_ = nullptr;
    QLineEdit* template_ = nullptr;
    QPushButton* browseTemplate_ = nullptr;
    std::array<QCheckBox*, 6> fixed_{};
    QCheckBox* borders_ = nullptr;
    QCheckBox* plannedLines_ = nullptr;
    QCheckBox* matrices_ = nullptr;
    Chooser chooseFolder_;
    Chooser chooseTemplate_;
};

}  // namespace marivane::ui
