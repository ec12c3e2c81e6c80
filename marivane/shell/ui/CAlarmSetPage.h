#pragma once
// The alarm page: whether the data streams are watched, whether the GNSS fix quality is watched and
// the lowest fix accepted (three choices, enabled only while the fix quality is watched). It only
// shows and hands back an AlarmPage; what OK does with it is the core's (AlarmSettings.h). Used by
// the alarm settings sheet and by the new-project wizard.

#include <QWidget>
#include <array>

#include "marivane/shell/AlarmSettings.h"

class QButtonGroup;
class QCheckBox;
class QRadioButton;

namespace marivane::ui {

class CAlarmSetPage : public QWidget {
    Q_OBJECT

  public:
    explicit CAlarmSetPage(QWidget* parent = nullptr);

    void SetPage(const marivane::AlarmPage& page);
    marivane::AlarmPage Page() const;

    QCheckBox& DeviceDataCheck() const { return *deviceData_; }
    QCheckBox& GnssQualityCheck() const { return *gnssQuality_; }
    QRadioButton& QualityChoice(int index) const { return *choices_.at(static_cast<std::size_t>(index)); }

  private:
    void UpdateChoices();

    QCheckBox* deviceData_ = nullptr;
    QCheckBox* gnssQuality_ = nullptr;
    QButtonGroup* group_ = nullptr;
    std::array<QRadioButton*, 3> choices_{};
};

}  // namespace marivane::ui
