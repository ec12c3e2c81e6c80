/*
 * Builds the alarm page widget: two check boxes and three radio choices in an exclusive button
 * group whose ids 0 to 2 match AlarmPage::qualityChoice. SetPage writes an AlarmPage into the
 * controls, and Page reads them back. UpdateChoices recomputes whether the choices are enabled
 * each time a page is set and each time the fix-quality box toggles. The constructor ends by
 * showing the page for default AlarmSettings, so a fresh page is never left blank.
 */
#include "marivane/shell/ui/CAlarmSetPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace marivane::ui {

CAlarmSetPage::CAlarmSetPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("alarmPage"));
    deviceData_ = new QCheckBox(tr("采集数据异常报警"), this);
    deviceData_->setObjectName(QStringLiteral("deviceDataAlarm"));
    gnssQuality_ = new QCheckBox(tr("GPS定位状态报警"), this);
    gnssQuality_->setObjectName(QStringLiteral("gnssQualityAlarm"));

    group_ = new QButtonGroup(this);
    const QString texts[] = {tr("未定位报警"), tr("未到差分解报警"), tr("未到固定解报警")};
    const char* names[] = {"alarmWithoutFix", "alarmBelowDifferential", "alarmBelowFixed"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(texts[i], this);
        radio->setObjectName(QString::fromLatin1(names[i]));
        // The button's id is its index, so checkedId maps straight onto qualityChoice.
        group_->addButton(radio, i);
        choices_[static_cast<std::size_t>(i)] = radio;
    }

    // The three choices stand indented under the check box that enables them.
    const int em = fontMetrics().averageCharWidth();
    auto* choices = new QVBoxLayout;
    choices->setContentsMargins(3 * em, 0, 0, 0);
    for (QRadioButton* radio : choices_) choices->addWidget(radio);

    auto* layout = new QVBoxLayout(this);
    const int gap = fontMetrics().height();
    layout->setContentsMargins(2 * gap, gap, 2 * gap, gap);
    layout->addWidget(deviceData_);
    layout->addSpacing(gap / 2);
    layout->addWidget(gnssQuality_);
    layout->addLayout(choices);
    layout->addStretch(1);

    // A click on the fix-quality box enables or disables the choices at once.
    connect(gnssQuality_, &QCheckBox::toggled, this, [this] { UpdateChoices(); });
    // Setting a page also runs UpdateChoices, so the choices start with the right enabled state.
    SetPage(AlarmPageFor(AlarmSettings{}));
}

void CAlarmSetPage::SetPage(const AlarmPage& page) {
    deviceData_->setChecked(page.deviceDataCheck);
    gnssQuality_->setChecked(page.gnssQualityCheck);
    const int choice = page.qualityChoice;
    // An out-of-range choice leaves whichever radio was already checked.
    if (choice >= 0 && choice < 3)
        choices_[static_cast<std::size_t>(choice)]->setChecked(true);
    UpdateChoices();
}

AlarmPage CAlarmSetPage::Page() const {
    AlarmPage page;
    page.deviceDataCheck = deviceData_->isChecked();
    page.gnssQualityCheck = gnssQuality_->isChecked();
    // checkedId is -1 while no radio is checked; max turns that into choice 0.
    page.qualityChoice = std::max(group_->checkedId(), 0);
    return page;
}

void CAlarmSetPage::UpdateChoices() {
    // The enabled state follows AlarmPage's own rule, read through Page(), so the widget and the
    // page agree.
    const bool enabled = Page().QualityChoicesEnabled();
    for (QRadioButton* radio : choices_) radio->setEnabled(enabled);
}

}  // namespace marivane::ui
