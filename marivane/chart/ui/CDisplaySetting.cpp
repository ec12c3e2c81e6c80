/*
 * Builds the view options dialog from a DisplayDialog and reads it back. The constructor creates
 * every control, lays them out, loads the shown values into them, and only then connects the
 * toggles, so loading the values never runs UpdateEnabling on a half-filled dialog. Value() reads
 * the current state of all the controls. UpdateEnabling builds a Value() and lets the
 * DisplayDialog rules decide which edits are enabled, so the enabling always matches what the
 * caller would receive. Accepting or rejecting only closes the dialog; the caller reads Value()
 * afterwards.
 */
#include "marivane/chart/ui/CDisplaySetting.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace marivane::ui {

namespace {

// A framed group of radio buttons, one per caption, their ids 0, 1, ... in order.
QGroupBox* RadioGroup(const QString& title, const QStringList& captions, QButtonGroup*& group,
                      QWidget* parent, Qt::Orientation orientation = Qt::Vertical) {
    // The layout and the button group are children of the box, so both are deleted with it.
    auto* box = new QGroupBox(title, parent);
    // The cast to the common base is needed because the two branches of the conditional have
    // different types.
    QBoxLayout* layout = orientation == Qt::Vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(box))
                                                     : static_cast<QBoxLayout*>(new QHBoxLayout(box));
    // The group is written through the reference so that the caller's member points at it. Each
    // button's id is its caption's index, which is how the integers in DisplayDialog map to
    // buttons: with three captions, the second one has id 1.
    group = new QButtonGroup(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto* radio = new QRadioButton(captions[i], box);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    // The stretch keeps the buttons packed at the start of the box.
    layout->addStretch(1);
    return box;
}

// An id that has no button, such as -1, or 3 in a two-button group, leaves every button unchecked,
// and checkedId() then gives -1 in Value().
void Check(QButtonGroup* group, int id) {
    if (QAbstractButton* button = group->button(id))
        button->setChecked(true);
}

}  // namespace

CDisplaySetting::CDisplaySetting(const DisplayDialog& shown, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("displaySetting"));
    setWindowTitle(tr("视图选项"));
    // Edit widths are multiples of the average character width, so they scale with the font.
    const int em = fontMetrics().averageCharWidth();

    // The beam opening angle limit.
    auto* beamRow = new QHBoxLayout;
    beamAngleCheck_ = new QCheckBox(tr("波束开角"), this);
    beamAngle_ = new QLineEdit(this);
    beamAngle_->setMinimumWidth(10 * em);
    beamRow->addWidget(beamAngleCheck_);
    beamRow->addWidget(beamAngle_);
    beamRow->addWidget(new QLabel(tr("°"), this));
    beamRow->addStretch(1);

    QGroupBox* speedBox =
        RadioGroup(tr("船速显示"), {tr("节"), tr("米/秒"), tr("千米/小时")}, speedUnits_, this);
    QGroupBox* trackBox = RadioGroup(
        tr("跟踪模式"), {tr("不锁定"), tr("超限跳回"), tr("船只居中"), tr("船艏向上")}, trackModes_, this);

    // Line switching, with the automatic mode's increment and capture distance.
    auto* switchBox = new QGroupBox(tr("切线模式"), this);
    auto* switchLayout = new QGridLayout(switchBox);
    lineSwitch_ = new QButtonGroup(switchBox);
    auto* manual = new QRadioButton(tr("手动模式"), switchBox);
    auto* automatic = new QRadioButton(tr("自动模式"), switchBox);
    // Ids 0 (manual) and 1 (automatic) are the values of lineSwitchMode.
    lineSwitch_->addButton(manual, 0);
    lineSwitch_->addButton(automatic, 1);
    increment_ = new QLineEdit(switchBox);
    captureDistance_ = new QLineEdit(switchBox);
    increment_->setMinimumWidth(10 * em);
    captureDistance_->setMinimumWidth(10 * em);
    switchLayout->addWidget(manual, 0, 0);
    switchLayout->addWidget(automatic, 0, 1);
    switchLayout->addWidget(new QLabel(tr("线增量"), switchBox), 1, 0);
    switchLayout->addWidget(increment_, 1, 1);
    switchLayout->addWidget(new QLabel(tr("顶点距离"), switchBox), 2, 0);
    switchLayout->addWidget(captureDistance_, 2, 1);

    auto* overlayBox = new QGroupBox(tr("视图导航信息"), this);
    auto* overlayLayout = new QVBoxLayout(overlayBox);
    showSpeed_ = new QCheckBox(tr("船速"), overlayBox);
    showDepth_ = new QCheckBox(tr("深度"), overlayBox);
    overlayLayout->addWidget(showSpeed_);
    overlayLayout->addWidget(showDepth_);
    overlayLayout->addStretch(1);

    QGroupBox* pointBox = RadioGroup(tr("航迹线模式"), {tr("GPS轨迹"), tr("换能器轨迹")}, trackPoints_, this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(speedBox, 0, 0);
    grid->addWidget(trackBox, 0, 1);
    grid->addWidget(switchBox, 1, 0, 1, 2);
    grid->addWidget(overlayBox, 2, 0);
    grid->addWidget(pointBox, 2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(beamRow);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // The dialog keeps its size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // At this point the signals are not connected yet, so the enabling is set once at the end
    // instead of on each setChecked.
    beamAngleCheck_->setChecked(shown.beamAngleCheck);
    beamAngle_->setText(QString::fromStdString(shown.beamAngleText));
    Check(speedUnits_, shown.speedUnit);
    Check(trackModes_, shown.trackMode);
    Check(lineSwitch_, shown.lineSwitchMode);
    increment_->setText(QString::fromStdString(shown.incrementText));
    captureDistance_->setText(QString::fromStdString(shown.captureDistanceText));
    showSpeed_->setChecked(shown.showSpeed);
    showDepth_->setChecked(shown.showDepth);
    Check(trackPoints_, shown.trackPointMode);

    connect(beamAngleCheck_, &QCheckBox::toggled, this, &CDisplaySetting::UpdateEnabling);
    // idToggled fires for both the button being unchecked and the one being checked.
    // UpdateEnabling reads the whole state each time, so the result is the same.
    connect(lineSwitch_, &QButtonGroup::idToggled, this, &CDisplaySetting::UpdateEnabling);
    UpdateEnabling();
}

DisplayDialog CDisplaySetting::Value() const {
    DisplayDialog value;
    value.beamAngleCheck = beamAngleCheck_->isChecked();
    value.beamAngleText = beamAngle_->text().toStdString();
    value.speedUnit = speedUnits_->checkedId();
    value.trackMode = trackModes_->checkedId();
    value.lineSwitchMode = lineSwitch_->checkedId();
    value.incrementText = increment_->text().toStdString();
    value.captureDistanceText = captureDistance_->text().toStdString();
    value.showSpeed = showSpeed_->isChecked();
    value.showDepth = showDepth_->isChecked();
    value.trackPointMode = trackPoints_->checkedId();
    return value;
}

void CDisplaySetting::UpdateEnabling() {
    const DisplayDialog value = Value();
    beamAngle_->setEnabled(value.BeamAngleEditEnabled());
    increment_->setEnabled(value.LineSwitchEditsEnabled());
    captureDistance_->setEnabled(value.LineSwitchEditsEnabled());
}

}  // namespace marivane::ui
