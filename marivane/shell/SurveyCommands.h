#pragma once
// The main window's own commands and the rule that enables each of them. The survey state is one of
// Idle, Surveying, Recording, or all four flags false while no project is open. What each command
// looks like (menu, captions, shortcut, toolbar place) is in CommandTable.h.
//
// The values are stable: a new command is added at the end.

#include "marivane/acquisition/AcquisitionEngine.h"

namespace marivane {

enum class ShellCommand {
    NewProject,             // always offered; refuses while surveying or recording
    OpenProject,            // likewise
    Exit,                   // likewise (the close request)
    CoordinateSettings,     // idle
    SoundVelocitySettings,  // idle
    DeviceSettings,         // idle
    AlarmSettings,          // always
    StartSurvey,            // idle
    StopSurvey,             // surveying (not while recording: recording is stopped first)
    StartRecording,         // armed
    StopRecording,          // recording
    EditLines,              // always: the survey line editor
    EditBorders,            // always: the border editor
    EditMatrix,             // always: the matrix editor
    ToggleProjectPane,      // always; checked while the project pane is shown
    ToggleDataPane,         // always; checked while the data pane is shown
    ToggleToolbar,          // always; checked while the main toolbar is shown
    ViewOptions,            // always: the display settings dialog (menu and toolbar)
    ColourSettings,         // always: the chart's colour settings; carried out by the chart view
    ToggleCoverage,         // always: the chart's coverage on/off; carried out by the chart view
    DataConversion,         // always: starts the converter
    Replay,                 // always: starts the replay tool
    About,                  // always
    SwitchToChinese,        // while English is active; takes effect at the next start
    SwitchToEnglish,        // while Chinese is active; likewise
    SideScanImage,          // always: the side-scan image window
};

inline constexpr int kShellCommandCount = static_cast<int>(ShellCommand::SideScanImage) + 1;

// Whether the survey state allows the command (menu, toolbar and the chart's Ctrl shortcuts). The
// language commands are not gated by the survey state; the overload below adds their rule.
constexpr bool CommandEnabled(ShellCommand command, const SurveyState& s) {
    switch (command) {
        case ShellCommand::CoordinateSettings:
        case ShellCommand::SoundVelocitySettings:
        case ShellCommand::DeviceSettings:
        case ShellCommand::StartSurvey:
            return s.idle;
        case ShellCommand::StopSurvey:
            return s.surveying;
        case ShellCommand::StartRecording:
            return s.armed;
        case ShellCommand::StopRecording:
            return s.recording;
        case ShellCommand::NewProject:
        case ShellCommand::OpenProject:
        case ShellCommand::Exit:
        case ShellCommand::AlarmSettings:
        case ShellCommand::EditLines:
        case ShellCommand::EditBorders:
        case ShellCommand::EditMatrix:
        case ShellCommand::ToggleProjectPane:
        case ShellCommand::ToggleDataPane:
        case ShellCommand::ToggleToolbar:
        case ShellCommand::ViewOptions:
        case ShellCommand::ColourSettings:
        case ShellCommand::ToggleCoverage:
        case ShellCommand::DataConversion:
        case ShellCommand::Replay:
        case ShellCommand::About:
        case ShellCommand::SwitchToChinese:
        case ShellCommand::SwitchToEnglish:
        case ShellCommand::SideScanImage:
            return true;
    }
    return false;
}

// The whole rule: the survey state's, and for the language commands the language of this run (a
// command offers only the language that is not active).
constexpr bool CommandEnabled(ShellCommand command, const SurveyState& s, bool english) {
    if (command == ShellCommand::SwitchToChinese)
        return english;
    if (command == ShellCommand::SwitchToEnglish)
        return !english;
    return CommandEnabled(command, s);
}

// Whether the project may be replaced or the program left: not while surveying or recording.
constexpr bool ProjectReplaceable(const SurveyState& s) {
    return !s.surveying && !s.recording;
}

}  // namespace marivane
