#pragma once
// The device settings sheet "设备设置": the installation page over a copy of the program's device
// record, with OK and Cancel and no Apply. OK is taken only when every cell of the page is; a refused
// cell keeps the sheet open.

#include <QDialog>

#include "marivane/shell/DeviceSettings.h"

class QDialogButtonBox;
class QPushButton;
class QTabWidget;

namespace marivane::ui {

class CDeviceLocationPage;

class CSheet : public QDialog {
    Q_OBJECT

  public:
    // The page shows `device`'s offsets, with the second transducer when `device` runs two heads.
    explicit CSheet(const marivane::DeviceSettings& device, QWidget* parent = nullptr);

    // After OK: `device` with the page's offsets.
    const marivane::DeviceSettings& Device() const { return device_; }

    CDeviceLocationPage& LocationPage() const { return *location_; }
    QPushButton* OkButton() const;
    QPushButton* CancelButton() const;

  private:
    void Confirm();

    marivane::DeviceSettings device_;
    QTabWidget* tabs_ = nullptr;
    CDeviceLocationPage* location_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};

}  // namespace marivane::ui
