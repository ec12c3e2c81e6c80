/*
 * Builds the modal device settings dialog around a private copy of the device record: one tab
 * holding the installation page, filled from that copy, and an OK and a Cancel button. OK runs
 * Confirm, which lets the page store its cells into a scratch copy and replaces device_ only when
 * every cell is taken; Cancel rejects and leaves device_ as it was given. Callers read Device()
 * after exec() returns Accepted.
 */
#include "marivane/shell/ui/CSheet.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "marivane/shell/ui/CDeviceLocationPage.h"

namespace marivane::ui {
namespace {

// Looks the Chinese source text up in the "DevicePages" translation context, so all device pages
// share one set of translations.
QString Tr(const char* chinese) {
    return QCoreApplication::translate("DevicePages", chinese);
}

}  // namespace

CSheet::CSheet(const DeviceSettings& device, QWidget* parent) : QDialog(parent), device_(device) {
    setObjectName(QStringLiteral("deviceSettingsSheet"));
    setWindowTitle(Tr("设备设置"));
    setModal(true);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("deviceSheetTabs"));
    location_ = new CDeviceLocationPage(tabs_);
    // The page receives the copy and, separately, whether the second transducer's cells are shown.
    location_->SetDevice(device_);
    location_->SetDualHead(device_.DualHeadOn());
    // The tab's text is the page's own window title, so the page names itself.
    tabs_->addTab(location_, location_->windowTitle());

    // OK and Cancel only; Enter in the list edits a cell rather than pressing OK.
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons_->setObjectName(QStringLiteral("deviceSheetButtons"));
    OkButton()->setText(Tr("确定"));
    OkButton()->setAutoDefault(false);
    CancelButton()->setText(Tr("取消"));
    CancelButton()->setAutoDefault(false);
    // OK goes through Confirm rather than straight to accept(), so a refused cell keeps the sheet
    // open.
    connect(buttons_, &QDialogButtonBox::accepted, this, &CSheet::Confirm);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons_);
    resize(sizeHint());
}

QPushButton* CSheet::OkButton() const {
    return buttons_->button(QDialogButtonBox::Ok);
}

QPushButton* CSheet::CancelButton() const {
    return buttons_->button(QDialogButtonBox::Cancel);
}

void CSheet::Confirm() {
    // Store writes into this scratch copy; when it refuses, device_ keeps its earlier values, so a
    // later Cancel still hands back the untouched record.
    DeviceSettings read = device_;
    if (!location_->Store(read))
        return;
    device_ = read;
    accept();
}

}  // namespace marivane::ui
