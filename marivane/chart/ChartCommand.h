#pragma once
// What the chart view is asked to do by its keys, its toolbar and the menu, as one value that the
// window hands to whoever carries it out: the geometry (ChartGeometry::Apply), the guidance
// (LineGuidance), the display switches, or the main window's own commands (ShellCommandOf).

#include <optional>

#include "marivane/shell/SurveyCommands.h"

namespace marivane {

enum class ChartCommand {
    None,
    // The picture moves the other way from the window: PanLeft moves the window west over the chart,
    // so the picture moves right on the screen.
    PanLeft,
    PanRight,
    PanUp,
    PanDown,
    TurnAnticlockwise10,  // rotation − 10 degrees
    TurnClockwise10,      // rotation + 10 degrees
    TurnAnticlockwise1,   // rotation − 1 degree
    TurnClockwise1,       // rotation + 1 degree
    NorthUp,
    ViewReverse,
    FitWindow,
    ZoomIn,       // by the zoom step
    ZoomOut,      // by the zoom step
    ZoomInFast,   // by 1.5
    ZoomOutFast,  // by 1.5
    TrackMode0,
    TrackMode1,
    TrackMode2,
    TrackMode3,
    ToggleDrag,
    Measure,
    ClearTrack,
    PreviousLine,
    NextLine,
    ReverseLine,
    ToggleCoverage,
    StartRecording,
    StopRecording,
    StartSurvey,
    StopSurvey,
    CoordinateSettings,
    DeviceSettings,
    SoundVelocitySettings,
    ColourSettings,
};

// The main window's command that a chart command stands for, whose enabling rule (CommandEnabled)
// decides whether the chart's shortcut acts: recording starts only when it may, a survey starts only
// while none runs, the settings open only while no survey runs. None for the chart's own commands.
std::optional<ShellCommand> ShellCommandOf(ChartCommand command);

}  // namespace marivane
