/*
 * Holds the main window's command table in compile-time arrays and answers lookups over them: the
 * entries in menu order, the toolbar's buttons, and one caption pair per menu. Each lookup is a
 * linear scan or a direct index into these arrays, so the spans and references handed out stay
 * valid for the whole run. The order of kEntries is the order CommandEntries returns.
 * kMenuCaptions is indexed by CommandMenu's value, so both must follow the enums' order whenever
 * either changes.
 */
#include "marivane/shell/CommandTable.h"

#include <array>

namespace marivane {
namespace {

using C = ShellCommand;
using M = CommandMenu;

// The Chinese captions are the built-in menu texts; the toolbar-only commands, the view options and
// the chart's two toolbar commands take the titles of the windows they open, or a caption of ours.
constexpr std::array kEntries{
    CommandEntry{C::NewProject, M::File, "new-project", "新建工程", "New Project"},
    CommandEntry{C::OpenProject, M::File, "open-project", "打开工程", "Open Project"},
    CommandEntry{C::Exit, M::File, "exit", "退出软件", "Exit"},
    CommandEntry{C::EditLines, M::Edit, "edit-lines", "编辑测线", "Edit Survey Lines"},
    CommandEntry{C::EditBorders, M::Edit, "edit-borders", "编辑边界线", "Edit Border Lines"},
    CommandEntry{C::EditMatrix, M::Edit, "edit-matrix", "编辑矩阵文件", "Edit Matrix File"},
    CommandEntry{C::ViewOptions, M::View, "view-options", "视图选项", "View Options"},
    CommandEntry{C::ColourSettings, M::View, "colour-settings", "颜色设置", "Colour Settings", 'W'},
    CommandEntry{C::ToggleCoverage, M::View, "coverage", "覆盖范围", "Coverage", 'L', true},
    CommandEntry{C::ToggleProjectPane, M::Window, "project-pane", "工程管理窗口", "Project Manager", 0, true},
    CommandEntry{C::ToggleDataPane, M::Window, "data-pane", "数据信息窗口", "Information", 0, true},
    CommandEntry{C::ToggleToolbar, M::Window, "toolbar", "工具栏窗口", "Toolbar", 0, true},
    CommandEntry{C::CoordinateSettings, M::Settings, "coordinate-settings", "坐标系统设置",
                 "Coordinate System Settings", 'E'},
    CommandEntry{C::SoundVelocitySettings, M::Settings, "sound-velocity-settings", "声速设置",
                 "Sound Velocity Settings", 'M'},
    CommandEntry{C::DeviceSettings, M::Settings, "device-settings", "设备参数设置", "Device Settings", 'G'},
    CommandEntry{C::StartSurvey, M::Survey, "start-survey", "开始测量", "Start Survey", 'Y'},
    CommandEntry{C::StopSurvey, M::Survey, "stop-survey", "停止测量", "Stop Survey", 'D'},
    CommandEntry{C::StartRecording, M::Survey, "start-recording", "开始记录", "Start Recording", 'K'},
    CommandEntry{C::StopRecording, M::Survey, "stop-recording", "停止记录", "Stop Recording", 'T'},
    CommandEntry{C::DataConversion, M::Tools, "data-conversion", "数据转换", "Data Conversion"},
    CommandEntry{C::Replay, M::Tools, "replay", "导航数据回放", "Navigation Data Replay"},
    CommandEntry{C::About, M::Help, "about", "关于 Marivane(&A)...", "&About Marivane..."},
    // Each language is offered under its own name, as language menus do.
    CommandEntry{C::SwitchToChinese, M::Help, "chinese", "中文", "中文"},
    CommandEntry{C::SwitchToEnglish, M::Help, "english", "English", "English"},
    CommandEntry{C::AlarmSettings, M::ToolbarOnly, "alarm-settings", "报警设置", "Alarm Settings"},
    CommandEntry{C::SideScanImage, M::ToolbarOnly, "side-scan", "侧扫图像", "Side-Scan Image"},
};
static_assert(kEntries.size() == kShellCommandCount, "every command has one entry");

// Recording first, then the survey, the settings, the chart's look, the side-scan window.
constexpr std::array kToolbar{
    C::StartRecording,     C::StopRecording,  C::StartSurvey,   C::StopSurvey,
    C::CoordinateSettings, C::DeviceSettings, C::AlarmSettings, C::SoundVelocitySettings,
    C::ColourSettings,     C::ToggleCoverage, C::ViewOptions,   C::SideScanImage,
};

// One row per CommandMenu enumerator, in its order (nine rows, ToolbarOnly last with empty
// captions), Chinese in column 0 and English in column 1; MenuCaption indexes it by the enum's
// value, so a new menu needs a row here in the same place.
constexpr std::array<std::array<std::string_view, 2>, 9> kMenuCaptions{{
    {"文件", "File"},
    {"编辑", "Edit"},
    {"视图", "View"},
    {"窗口", "Window"},
    {"设置", "Settings"},
    {"测量", "Survey"},
    {"工具", "Tools"},
    {"帮助", "Help"},
    {"", ""},
}};

}  // namespace

std::span<const CommandEntry> CommandEntries() {
    return kEntries;
}

const CommandEntry& EntryOf(ShellCommand command) {
    for (const CommandEntry& entry : kEntries) {
        if (entry.command == command)
            return entry;
    }
    return kEntries.front();  // not reached: the static_assert and the tests hold every command
}

std::optional<ShellCommand> CommandForCtrlKey(char letter) {
    // Lower case is folded to upper, so 'k' finds the same entry as 'K' (Start Recording); any
    // other character passes unchanged and matches nothing.
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    // Checked after folding and before the scan, because most entries hold ctrlKey 0 for no
    // shortcut: without this test a 0 would match the first of them, New Project.
    if (letter == 0)
        return std::nullopt;
    for (const CommandEntry& entry : kEntries) {
        if (entry.ctrlKey == letter)
            return entry.command;
    }
    return std::nullopt;
}

std::span<const ShellCommand> MainToolbar() {
    return kToolbar;
}

std::string_view MenuCaption(CommandMenu menu, bool english) {
    // The enum's value picks the row and english picks column 1, so Survey with english true gives
    // "Survey".
    return kMenuCaptions[static_cast<std::size_t>(menu)][english ? 1 : 0];
}

}  // namespace marivane
