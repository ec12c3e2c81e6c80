#pragma once
// The coordinate system command: the coordinate sheet over the program's record and, after Finish,
// the core's ConfirmCoordinatePage (record, calculator, settings file, message).

class QWidget;

namespace marivane {
class SurveyProgram;
}

namespace marivane::ui {

// True when the sheet was finished and everything was taken and saved.
bool RunCoordinateSettings(marivane::SurveyProgram& program, QWidget* parent);

}  // namespace marivane::ui
