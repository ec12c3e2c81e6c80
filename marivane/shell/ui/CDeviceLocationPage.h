#pragma once
// The device installation page "设备位置": one row per sensor (both transducers with two heads) and one
// column per offset, edited in place, with a plan view of the vessel marking where each sensor sits.
// It keeps its own copy of the device record; every rule of what a cell takes is the core's
// (DevicePageRules.h). Used by the device settings sheet and by the new-project wizard.

#include <QTableWidget>
#include <QWidget>

#include "marivane/shell/DeviceSettings.h"

namespace marivane::ui {

// The installation list: Enter starts editing the current cell and Escape is kept, so neither closes
// the sheet around it; an open cell editor can be committed before the page is read.
class DeviceLocationTable : public QTableWidget {
    Q_OBJECT

  public:
    explicit DeviceLocationTable(QWidget* parent = nullptr);
    // Commits and closes an open cell editor; no effect when none is open.
    void CommitOpenEditor();
    bool Editing() const { return state() == QAbstractItemView::EditingState; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The plan view of the vessel: axes x (starboard), y (bow) and z (down, into the picture) and one
// coloured marker per row of the list, placed by the lever arms.
class InstallationDiagram : public QWidget {
    Q_OBJECT

  public:
    explicit InstallationDiagram(QWidget* parent = nullptr);
    void Show(const marivane::DeviceSettings& device, bool dualHead);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    marivane::DeviceSettings device_;
    bool dualHead_ = false;
};

class CDeviceLocationPage : public QWidget {
    Q_OBJECT

  public:
    explicit CDeviceLocationPage(QWidget* parent = nullptr);

    // Shows every offset of `device` (the page's copy is replaced).
    void SetDevice(const marivane::DeviceSettings& device);
    // Shows both transducers (two heads) or only the first; the list is rebuilt from the page's copy.
    void SetDualHead(bool dualHead);
    bool DualHead() const { return dualHead_; }
    // Every cell checked and read into the offsets of `device` (its model and dual-head flag are left
    // alone). A refused cell is made current and focused, a warning says why, and false comes back
    // with `device` unchanged.
    bool Store(marivane::DeviceSettings& device);

    DeviceLocationTable& Table() const { return *table_; }
    InstallationDiagram& Diagram() const { return *diagram_; }

  private:
    void Rebuild();
    void CellEdited(QTableWidgetItem* item);

    DeviceLocationTable* table_ = nullptr;
    InstallationDiagram* diagram_ = nullptr;
    marivane::DeviceSettings device_;
    bool dualHead_ = false;
    bool filling_ = false;
};

}  // namespace marivane::ui
