/*
 * Tests the shell's command table, in which each ShellCommand has one entry with a key, Chinese
 * and English captions, a menu, a checkable flag and an optional Ctrl letter. kEnabling lists, for
 * each command, whether CommandEnabled allows it with no project, when idle, while surveying and
 * while recording. The two language commands are tested separately, because the active language,
 * not the survey state, decides them. Other tests fix the menu order and captions, the main
 * toolbar order and the Ctrl shortcut lookup. NameOf turns a command into its key to label
 * failures.
 */
#include <gtest/gtest.h>

#include <set>

#include "marivane/shell/CommandTable.h"

namespace {

using marivane::CommandEnabled;
using marivane::CommandEntries;
using marivane::CommandMenu;
using marivane::EntryOf;
using marivane::kShellCommandCount;
using marivane::ShellCommand;
using marivane::SurveyState;
using C = ShellCommand;

std::string NameOf(ShellCommand command) {
    return std::string(EntryOf(command).key);
}

// Enabled in: no project, idle, surveying, recording (Chinese active; the language commands below).
struct EnablingCase {
    // The expected CommandEnabled results for the four states, in the order none, idle, surveying,
    // recording.
    C command;
    bool none, idle, surveying, recording;
};
// Coordinate, sound velocity and device settings and Start Survey are enabled only when idle. Stop
// Survey and Start Recording are enabled only while surveying, and Stop Recording only while
// recording. With Chinese active, SwitchToChinese is disabled in every state.
constexpr EnablingCase kEnabling[] = {
    {C::NewProject, true, true, true, true},
    {C::OpenProject, true, true, true, true},
    {C::Exit, true, true, true, true},
    {C::EditLines, true, true, true, true},
    {C::EditBorders, true, true, true, true},
    {C::EditMatrix, true, true, true, true},
    {C::ViewOptions, true, true, true, true},
    {C::ColourSettings, true, true, true, true},
    {C::ToggleCoverage, true, true, true, true},
    {C::ToggleProjectPane, true, true, true, true},
    {C::ToggleDataPane, true, true, true, true},
    {C::ToggleToolbar, true, true, true, true},
    {C::CoordinateSettings, false, true, false, false},
    {C::SoundVelocitySettings, false, true, false, false},
    {C::DeviceSettings, false, true, false, false},
    {C::AlarmSettings, true, true, true, true},
    {C::StartSurvey, false, true, false, false},
    {C::StopSurvey, false, false, true, false},
    {C::StartRecording, false, false, true, false},
    {C::StopRecording, false, false, false, true},
    {C::DataConversion, true, true, true, true},
    {C::Replay, true, true, true, true},
    {C::About, true, true, true, true},
    {C::SwitchToChinese, false, false, false, false},
    {C::SwitchToEnglish, true, true, true, true},
    {C::SideScanImage, true, true, true, true},
};

TEST(CommandEnabling, EveryCommandInEachSurveyState) {
    std::set<C> covered;
    for (const EnablingCase& c : kEnabling) {
        covered.insert(c.command);
        const bool expected[] = {c.none, c.idle, c.surveying, c.recording};
        // The index i walks these states in the same order as the expected flags above, so the two
        // arrays must stay aligned.
        const SurveyState states[] = {SurveyState::NoProject(), SurveyState::Idle(), SurveyState::Surveying(),
                                      SurveyState::Recording()};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(CommandEnabled(c.command, states[i], false), expected[i])
                << NameOf(c.command) << " state " << i;
    }
    // A set counts each command once, so a duplicated row cannot make up for a missing one.
    EXPECT_EQ(covered.size(), static_cast<std::size_t>(kShellCommandCount)) << "the table misses a command";
}

TEST(CommandEnabling, LanguageCommandsOfferTheOtherLanguageOnly) {
    for (const SurveyState s : {SurveyState::NoProject(), SurveyState::Idle(), SurveyState::Surveying(),
                                SurveyState::Recording()}) {
        // With the third argument true, English is active, so only the switch to Chinese is
        // offered.
        EXPECT_TRUE(CommandEnabled(C::SwitchToChinese, s, true));
        EXPECT_FALSE(CommandEnabled(C::SwitchToEnglish, s, true));
        // The survey state alone never gates them.
        EXPECT_TRUE(CommandEnabled(C::SwitchToChinese, s));
        EXPECT_TRUE(CommandEnabled(C::SwitchToEnglish, s));
    }
    // Every other command follows the survey state whatever the language.
    for (int i = 0; i < kShellCommandCount; ++i) {
        // Casting 0 to kShellCommandCount − 1 reaches every command only if ShellCommand's values
        // run contiguously from 0.
        const auto c = static_cast<C>(i);
        if (c == C::SwitchToChinese || c == C::SwitchToEnglish)
            continue;
        for (const SurveyState s : {SurveyState::NoProject(), SurveyState::Idle(), SurveyState::Surveying(),
                                    SurveyState::Recording()})
            EXPECT_EQ(CommandEnabled(c, s, true), CommandEnabled(c, s, false)) << NameOf(c);
    }
}

// Commands and keys must each be unique, both captions must be non-empty, and EntryOf must return
// the entry with the same key. A size equal to kShellCommandCount means no command lacks an entry.
TEST(CommandTable, EveryCommandHasOneCompleteEntry) {
    std::set<C> commands;
    std::set<std::string_view> keys;
    for (const marivane::CommandEntry& e : CommandEntries()) {
        EXPECT_TRUE(commands.insert(e.command).second) << e.key << " listed twice";
        EXPECT_TRUE(keys.insert(e.key).second) << e.key << " key used twice";
        EXPECT_FALSE(e.chinese.empty()) << e.key;
        EXPECT_FALSE(e.english.empty()) << e.key;
        EXPECT_EQ(EntryOf(e.command).key, e.key);
    }
    EXPECT_EQ(commands.size(), static_cast<std::size_t>(kShellCommandCount));
}

TEST(CommandTable, MenusComeInMenuBarOrderWithTheirCaptions) {
    // Menu by menu, without a menu coming back after another one.
    const auto entries = CommandEntries();
    // Menu values must never decrease along the list, so all entries of one menu sit together, in
    // the order of the CommandMenu values.
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_LE(entries[i - 1].menu, entries[i].menu) << entries[i].key;

    struct Case {
        C command;
        CommandMenu menu;
        std::string_view chinese;
        std::string_view english;
    };
    const Case cases[] = {
        {C::NewProject, CommandMenu::File, "新建工程", "New Project"},
        {C::OpenProject, CommandMenu::File, "打开工程", "Open Project"},
        {C::Exit, CommandMenu::File, "退出软件", "Exit"},
        {C::EditLines, CommandMenu::Edit, "编辑测线", "Edit Survey Lines"},
        {C::EditBorders, CommandMenu::Edit, "编辑边界线", "Edit Border Lines"},
        {C::EditMatrix, CommandMenu::Edit, "编辑矩阵文件", "Edit Matrix File"},
        {C::ToggleProjectPane, CommandMenu::Window, "工程管理窗口", "Project Manager"},
        {C::ToggleDataPane, CommandMenu::Window, "数据信息窗口", "Information"},
        {C::ToggleToolbar, CommandMenu::Window, "工具栏窗口", "Toolbar"},
        {C::CoordinateSettings, CommandMenu::Settings, "坐标系统设置", "Coordinate System Settings"},
        {C::SoundVelocitySettings, CommandMenu::Settings, "声速设置", "Sound Velocity Settings"},
        {C::DeviceSettings, CommandMenu::Settings, "设备参数设置", "Device Settings"},
        {C::StartSurvey, CommandMenu::Survey, "开始测量", "Start Survey"},
        {C::StopSurvey, CommandMenu::Survey, "停止测量", "Stop Survey"},
        {C::StartRecording, CommandMenu::Survey, "开始记录", "Start Recording"},
        {C::StopRecording, CommandMenu::Survey, "停止记录", "Stop Recording"},
        {C::DataConversion, CommandMenu::Tools, "数据转换", "Data Conversion"},
        {C::Replay, CommandMenu::Tools, "导航数据回放", "Navigation Data Replay"},
        {C::About, CommandMenu::Help, "关于 Marivane(&A)...", "&About Marivane..."},
        {C::SwitchToChinese, CommandMenu::Help, "中文", "中文"},
        {C::SwitchToEnglish, CommandMenu::Help, "English", "English"},
        {C::AlarmSettings, CommandMenu::ToolbarOnly, "报警设置", "Alarm Settings"},
        {C::SideScanImage, CommandMenu::ToolbarOnly, "侧扫图像", "Side-Scan Image"},
    };
    for (const Case& c : cases) {
        const marivane::CommandEntry& e = EntryOf(c.command);
        EXPECT_EQ(e.menu, c.menu) << e.key;
        EXPECT_EQ(e.chinese, c.chinese) << e.key;
        EXPECT_EQ(e.english, c.english) << e.key;
    }
    // The language flag picks the caption: false gives the Chinese one and true the English one.
    // ToolbarOnly has an empty English caption, since it is not a menu.
    EXPECT_EQ(marivane::MenuCaption(CommandMenu::Survey, false), "测量");
    EXPECT_EQ(marivane::MenuCaption(CommandMenu::Survey, true), "Survey");
    EXPECT_TRUE(marivane::MenuCaption(CommandMenu::ToolbarOnly, true).empty());
}

TEST(CommandTable, ToggleCommandsCarryCheckMarks) {
    for (const marivane::CommandEntry& e : CommandEntries()) {
        // Exactly the three pane toggles and the coverage toggle are checkable; every other entry
        // must not be.
        const bool toggle = e.command == C::ToggleProjectPane || e.command == C::ToggleDataPane ||
                            e.command == C::ToggleToolbar || e.command == C::ToggleCoverage;
        EXPECT_EQ(e.checkable, toggle) << e.key;
    }
}

TEST(CommandTable, MainToolbarOrder) {
    const auto toolbar = marivane::MainToolbar();
    const std::vector<C> expected = {C::StartRecording, C::StopRecording,         C::StartSurvey,
                                     C::StopSurvey,     C::CoordinateSettings,    C::DeviceSettings,
                                     C::AlarmSettings,  C::SoundVelocitySettings, C::ColourSettings,
                                     C::ToggleCoverage, C::ViewOptions,           C::SideScanImage};
    // The toolbar is compared as a whole vector, so an extra, missing or reordered button fails.
    EXPECT_EQ(std::vector<C>(toolbar.begin(), toolbar.end()), expected);
}

TEST(CommandTable, CtrlShortcutsAreUniqueAndFound) {
    const std::pair<char, C> shortcuts[] = {
        {'E', C::CoordinateSettings}, {'M', C::SoundVelocitySettings},
        {'G', C::DeviceSettings},     {'Y', C::StartSurvey},
        {'D', C::StopSurvey},         {'K', C::StartRecording},
        {'T', C::StopRecording},      {'W', C::ColourSettings},
        {'L', C::ToggleCoverage},
    };
    std::set<char> used;
    for (const marivane::CommandEntry& e : CommandEntries()) {
        // A ctrlKey of 0 means the command has no Ctrl shortcut.
        if (e.ctrlKey == 0)
            continue;
        EXPECT_TRUE(used.insert(e.ctrlKey).second) << "Ctrl+" << e.ctrlKey << " used twice";
        // Shortcut letters are stored in uppercase, from A to Z.
        EXPECT_TRUE(e.ctrlKey >= 'A' && e.ctrlKey <= 'Z') << e.key;
    }
    // The number of letters in use must equal the nine listed pairs, so no entry has a shortcut
    // missing from this list.
    EXPECT_EQ(used.size(), std::size(shortcuts));
    for (const auto& [letter, command] : shortcuts) {
        EXPECT_EQ(EntryOf(command).ctrlKey, letter) << NameOf(command);
        EXPECT_EQ(marivane::CommandForCtrlKey(letter), command) << letter;
        // A lowercase lookup must find the same command: for 'E', 'E' − 'A' + 'a' gives 'e'.
        EXPECT_EQ(marivane::CommandForCtrlKey(static_cast<char>(letter - 'A' + 'a')), command) << letter;
    }
    // 'Z' is not assigned to any command, and 0, the no-shortcut value, finds nothing.
    EXPECT_EQ(marivane::CommandForCtrlKey('Z'), std::nullopt);
    EXPECT_EQ(marivane::CommandForCtrlKey(0), std::nullopt);
}

}  // namespace
