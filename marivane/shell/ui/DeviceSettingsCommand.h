#pragma once
// The device settings command: the device sheet over the program's record and, after OK, the core's
// ConfirmDeviceLocationPage (record, positioning objects, settings file, data pane, message).

class QWidget;

namespace marivane {
class SurveyProgram;
}

namespace marivane::ui {

// True when the sheet was confirmed and everything was taken and saved.
bool RunDeviceSettings(marivane::SurveyProgram& program, QWidget* parent);

}  // namespace marivane::ui
