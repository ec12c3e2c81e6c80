#pragma once
// The alarm settings command: a modal sheet "报警设置" holding the alarm page, with OK and Cancel
// and no Apply. RunAlarmSettings shows it over the session's alarm record and, on OK, hands the page
// to the core, which takes it as the new record, writes it to the project's settings file when there
// is one and says whether that worked.

#include <QDialog>

#include "marivane/shell/AlarmSettings.h"

class QDialogButtonBox;
class QTabWidget;

namespace marivane {
class ProjectSession;
}

namespace marivane::ui {

class CAlarmSetPage;

class AlarmSettingsSheet : public QDialog {
    Q_OBJECT

  public:
    AlarmSettingsSheet(const marivane::AlarmSettings& alarm, QWidget* parent = nullptr);

    CAlarmSetPage& Page() const { return *page_; }
    QDialogButtonBox& Buttons() const { return *buttons_; }

  private:
    QTabWidget* tabs_ = nullptr;
    CAlarmSetPage* page_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

// The alarm settings command: modal sheet; true when confirmed and saved.
bool RunAlarmSettings(marivane::ProjectSession& session, QWidget* parent);

}  // namespace marivane::ui
