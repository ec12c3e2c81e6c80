// The chart's keys and wheel: which key gives which command, which of those the survey state
// allows, and the wheel's turns gathered into steps.

#include <gtest/gtest.h>

#include "marivane/chart/ChartKeys.h"
#include "marivane/chart/WheelSteps.h"

namespace marivane {
namespace {

TEST(ChartKeys, EachKeyGivesItsCommandWithAndWithoutCtrl) {
    struct Case {
        ChartKey key;
        ChartCommand plain, ctrl;
    };
    const Case cases[] = {
        {ChartKey::Left, ChartCommand::PanLeft, ChartCommand::TurnAnticlockwise10},
        {ChartKey::Right, ChartCommand::PanRight, ChartCommand::TurnClockwise10},
        {ChartKey::Up, ChartCommand::PanUp, ChartCommand::TurnClockwise1},
        {ChartKey::Down, ChartCommand::PanDown, ChartCommand::TurnAnticlockwise1},
        {ChartKey::Home, ChartCommand::FitWindow, ChartCommand::NorthUp},
        {ChartKey::End, ChartCommand::ViewReverse, ChartCommand::None},
        {ChartKey::PageUp, ChartCommand::ZoomIn, ChartCommand::ZoomInFast},
        {ChartKey::PageDown, ChartCommand::ZoomOut, ChartCommand::ZoomOutFast},
        {ChartKey::Q, ChartCommand::None, ChartCommand::PreviousLine},
        {ChartKey::H, ChartCommand::None, ChartCommand::NextLine},
        {ChartKey::R, ChartCommand::None, ChartCommand::ReverseLine},
        {ChartKey::L, ChartCommand::None, ChartCommand::ToggleCoverage},
        {ChartKey::Digit1, ChartCommand::None, ChartCommand::TrackMode0},
        {ChartKey::Digit2, ChartCommand::None, ChartCommand::TrackMode1},
        {ChartKey::Digit3, ChartCommand::None, ChartCommand::TrackMode2},
        {ChartKey::Digit4, ChartCommand::None, ChartCommand::TrackMode3},
        {ChartKey::K, ChartCommand::None, ChartCommand::StartRecording},
        {ChartKey::T, ChartCommand::None, ChartCommand::StopRecording},
        {ChartKey::Y, ChartCommand::None, ChartCommand::StartSurvey},
        {ChartKey::D, ChartCommand::None, ChartCommand::StopSurvey},
        {ChartKey::E, ChartCommand::None, ChartCommand::CoordinateSettings},
        {ChartKey::G, ChartCommand::None, ChartCommand::DeviceSettings},
        {ChartKey::M, ChartCommand::None, ChartCommand::SoundVelocitySettings},
        {ChartKey::W, ChartCommand::None, ChartCommand::ColourSettings},
        {ChartKey::Other, ChartCommand::None, ChartCommand::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.plain, ChartKeyCommand(c.key, false)) << static_cast<int>(c.key);
        EXPECT_EQ(c.ctrl, ChartKeyCommand(c.key, true)) << static_cast<int>(c.key);
    }
}

TEST(ChartKeys, TheSurveyStateGatesTheMainWindowsCommands) {
    struct Case {
        ChartKey key;
        bool idle, surveying, recording;
    };
    // Recording starts only when armed and stops only while recording; a survey starts only while
    // none runs; the settings open only while no survey runs; colours and coverage always.
    const Case cases[] = {
        {ChartKey::K, false, true, false}, {ChartKey::T, false, false, true},
        {ChartKey::Y, true, false, false}, {ChartKey::D, false, true, false},
        {ChartKey::E, true, false, false}, {ChartKey::G, true, false, false},
        {ChartKey::M, true, false, false}, {ChartKey::W, true, true, true},
        {ChartKey::L, true, true, true},
    };
    for (const Case& c : cases) {
        const std::optional<ShellCommand> shell = ShellCommandOf(ChartKeyCommand(c.key, true));
        ASSERT_TRUE(shell) << static_cast<int>(c.key);
        EXPECT_EQ(c.idle, CommandEnabled(*shell, SurveyState::Idle()));
        EXPECT_EQ(c.surveying, CommandEnabled(*shell, SurveyState::Surveying()));
        EXPECT_EQ(c.recording, CommandEnabled(*shell, SurveyState::Recording()));
    }
    EXPECT_FALSE(ShellCommandOf(ChartCommand::NextLine));
    EXPECT_FALSE(ShellCommandOf(ChartCommand::ZoomIn));
}

TEST(WheelSteps, TurnsAddUpToWholeStepsOf120) {
    WheelSteps wheel;
    EXPECT_EQ(1, wheel.Add(120));
    EXPECT_EQ(-2, wheel.Add(-240));
    // A fine wheel: parts of a step wait for the rest.
    EXPECT_EQ(0, wheel.Add(50));
    EXPECT_EQ(0, wheel.Add(50));
    EXPECT_EQ(1, wheel.Add(50));
    EXPECT_EQ(30, wheel.Pending());
    // Turning back uses the remainder up first.
    EXPECT_EQ(0, wheel.Add(-100));
    EXPECT_EQ(-70, wheel.Pending());
    EXPECT_EQ(-1, wheel.Add(-50));
    EXPECT_EQ(0, wheel.Pending());
    // Extreme deltas neither overflow nor lose their sign.
    EXPECT_EQ(2147483647 / 120, wheel.Add(2147483647));
    EXPECT_EQ(2147483647 % 120, wheel.Pending());
}

}  // namespace
}  // namespace marivane
