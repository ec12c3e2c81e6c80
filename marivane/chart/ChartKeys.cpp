/*
 * Maps a chart key and the state of Ctrl to a chart command through two switch tables, one for
 * plain keys and one for Ctrl combinations, with ChartKeyCommand only choosing between them. The
 * mapping keeps no state, so it can be called for every key event in any order.
 */
#include "marivane/chart/ChartKeys.h"

namespace marivane {

namespace {

// Only the arrows, Home, End, Page Up and Page Down give commands here; every letter and digit
// falls to None, so they act only together with Ctrl.
ChartCommand PlainKeyCommand(ChartKey key) {
    switch (key) {
        case ChartKey::Left:
            return ChartCommand::PanLeft;
        case ChartKey::Right:
            return ChartCommand::PanRight;
        case ChartKey::Up:
            return ChartCommand::PanUp;
        case ChartKey::Down:
            return ChartCommand::PanDown;
        case ChartKey::Home:
            return ChartCommand::FitWindow;
        case ChartKey::End:
            return ChartCommand::ViewReverse;
        case ChartKey::PageUp:
            return ChartCommand::ZoomIn;
        case ChartKey::PageDown:
            return ChartCommand::ZoomOut;
        default:
            return ChartCommand::None;
    }
}

// End has no case here, so Ctrl+End gives None although plain End reverses the view. Up turns
// clockwise and Down anticlockwise by one degree, while Left and Right turn by ten.
ChartCommand CtrlKeyCommand(ChartKey key) {
    switch (key) {
        case ChartKey::Left:
            return ChartCommand::TurnAnticlockwise10;
        case ChartKey::Right:
            return ChartCommand::TurnClockwise10;
        case ChartKey::Up:
            return ChartCommand::TurnClockwise1;
        case ChartKey::Down:
            return ChartCommand::TurnAnticlockwise1;
        case ChartKey::Home:
            return ChartCommand::NorthUp;
        case ChartKey::PageUp:
            return ChartCommand::ZoomInFast;
        case ChartKey::PageDown:
            return ChartCommand::ZoomOutFast;
        case ChartKey::Q:
            return ChartCommand::PreviousLine;
        case ChartKey::H:
            return ChartCommand::NextLine;
        case ChartKey::R:
            return ChartCommand::ReverseLine;
        case ChartKey::L:
            return ChartCommand::ToggleCoverage;
        case ChartKey::Digit1:
            return ChartCommand::TrackMode0;
        case ChartKey::Digit2:
            return ChartCommand::TrackMode1;
        case ChartKey::Digit3:
            return ChartCommand::TrackMode2;
        case ChartKey::Digit4:
            return ChartCommand::TrackMode3;
        case ChartKey::K:
            return ChartCommand::StartRecording;
        case ChartKey::T:
            return ChartCommand::StopRecording;
        case ChartKey::Y:
            return ChartCommand::StartSurvey;
        case ChartKey::D:
            return ChartCommand::StopSurvey;
        case ChartKey::E:
            return ChartCommand::CoordinateSettings;
        case ChartKey::G:
            return ChartCommand::DeviceSettings;
        case ChartKey::M:
            return ChartCommand::SoundVelocitySettings;
        case ChartKey::W:
            return ChartCommand::ColourSettings;
        default:
            return ChartCommand::None;
    }
}

}  // namespace

// A key missing from the chosen table gives None in both tables; ChartKey::Other always does.
ChartCommand ChartKeyCommand(ChartKey key, bool ctrl) {
    return ctrl ? CtrlKeyCommand(key) : PlainKeyCommand(key);
}

}  // namespace marivane
