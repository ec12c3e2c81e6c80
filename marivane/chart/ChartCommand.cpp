/*
 * Translates each chart command that is also a main-window command into its ShellCommand, one case
 * each, so the caller can apply that command's enabling rule before acting.
 */
#include "marivane/chart/ChartCommand.h"

namespace marivane {

std::optional<ShellCommand> ShellCommandOf(ChartCommand command) {
    switch (command) {
        case ChartCommand::StartRecording:
            return ShellCommand::StartRecording;
        case ChartCommand::StopRecording:
            return ShellCommand::StopRecording;
        case ChartCommand::StartSurvey:
            return ShellCommand::StartSurvey;
        case ChartCommand::StopSurvey:
            return ShellCommand::StopSurvey;
        case ChartCommand::CoordinateSettings:
            return ShellCommand::CoordinateSettings;
        case ChartCommand::DeviceSettings:
            return ShellCommand::DeviceSettings;
        case ChartCommand::SoundVelocitySettings:
            return ShellCommand::SoundVelocitySettings;
        case ChartCommand::ColourSettings:
            return ShellCommand::ColourSettings;
        case ChartCommand::ToggleCoverage:
            return ShellCommand::ToggleCoverage;
        // Panning, turning, zooming, the track modes, dragging, measuring and the line commands
        // have no shell counterpart and stay with the chart.
        default:
            return std::nullopt;
    }
}

}  // namespace marivane
