/*
 * Builds the modal alarm settings sheet, a tab widget holding one CAlarmSetPage above OK and
 * Cancel buttons, and runs it for the alarm command. The page is filled from the session's alarm
 * record before the sheet is shown, and nothing changes while it is open. Only when exec returns
 * Accepted does RunAlarmSettings read the page back and pass it, with the project's settings path,
 * to ConfirmAlarmPage.
 */
#include "marivane/shell/ui/AlarmSettingsSheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "marivane/shell/ProjectSession.h"
#include "marivane/shell/ui/CAlarmSetPage.h"

namespace marivane::ui {

AlarmSettingsSheet::AlarmSettingsSheet(const AlarmSettings& alarm, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("alarmSettingsSheet"));
    setWindowTitle(tr("报警设置"));
    setModal(true);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("alarmSheetTabs"));
    page_ = new CAlarmSetPage(tabs_);
    // The page is filled before the sheet is shown, so it opens on the current record rather than
    // on its own defaults.
    page_->SetPage(AlarmPageFor(alarm));
    tabs_->addTab(page_, tr("报警设置"));

    // OK and Cancel only: the page takes effect when the sheet is confirmed.
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->setObjectName(QStringLiteral("alarmSheetButtons"));
    buttons_->button(QDialogButtonBox::Ok)->setText(tr("确定"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons_);

    // Wide enough for the longer of the title and the page, in either language.
    const QFontMetrics metrics = fontMetrics();
    // The minimum width is the larger of the title plus twelve average characters and thirty-six
    // average characters, so it scales with the font.
    setMinimumWidth(std::max(metrics.horizontalAdvance(windowTitle()) + 12 * metrics.averageCharWidth(),
                             36 * metrics.averageCharWidth()));
    // expandedTo keeps the starting size from falling below the minimum just set.
    resize(sizeHint().expandedTo(minimumSize()));
}

bool RunAlarmSettings(ProjectSession& session, QWidget* parent) {
    AlarmSettingsSheet sheet(session.Alarm(), parent);
    // Cancel or closing the sheet returns false and leaves the session's record untouched.
    if (sheet.exec() != QDialog::Accepted)
        return false;
    // A project without a settings path hands ConfirmAlarmPage an empty path.
    const std::filesystem::path settingsFile =
        session.Project().SettingsPath().value_or(std::filesystem::path{});
    return ConfirmAlarmPage(session.Alarm(), sheet.Page().Page(), settingsFile);
}

}  // namespace marivane::ui
