#pragma once
// The view options dialog: the beam opening angle limit, the speed unit, how the chart follows the
// vessel, manual or automatic line switching with its increment and capture distance, the speed and
// depth overlay and which track point is drawn. It shows a DisplayDialog and hands one back; OK and
// what it writes belong to ConfirmDisplayDialog (DisplaySettings.h).

#include <QDialog>
#include <array>

#include "marivane/shell/DisplaySettings.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace marivane::ui {

class CDisplaySetting : public QDialog {
    Q_OBJECT

  public:
    explicit CDisplaySetting(const DisplayDialog& shown, QWidget* parent = nullptr);

    // What the dialog holds now.
    DisplayDialog Value() const;

    // The controls, for tests.
    QCheckBox* BeamAngleCheck() const { return beamAngleCheck_; }
    QLineEdit* BeamAngleEdit() const { return beamAngle_; }
    QButtonGroup* SpeedUnits() const { return speedUnits_; }
    QButtonGroup* TrackModes() const { return trackModes_; }
    QButtonGroup* LineSwitchModes() const { return lineSwitch_; }
    QLineEdit* IncrementEdit() const { return increment_; }
    QLineEdit* CaptureDistanceEdit() const { return captureDistance_; }
    QCheckBox* ShowSpeedCheck() const { return showSpeed_; }
    QCheckBox* ShowDepthCheck() const { return showDepth_; }
    QButtonGroup* TrackPointModes() const { return trackPoints_; }

  private:
    void UpdateEnabling();

    QCheckBox* beamAngleCheck_ = nullptr;
    QLineEdit* beamAngle_ = nullptr;
    QButtonGroup* speedUnits_ = nullptr;
    QButtonGroup* trackModes_ = nullptr;
    QButtonGroup* lineSwitch_ = nullptr;
    QLineEdit* increment_ = nullptr;
    QLineEdit* captureDistance_ = nullptr;
    QCheckBox* showSpeed_ = nullptr;
    QCheckBox* showDepth_ = nullptr;
    QButtonGroup* trackPoints_ = nullptr;
};

}  // namespace marivane::ui
