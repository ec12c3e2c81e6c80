#pragma once
// How the main window presents its commands: the menu each sits in, its built-in Chinese caption
// and its English one, its Ctrl shortcut (taken by the chart view's key handler, with the same
// enabling as the menu entry), whether it carries a check mark, and the main toolbar's order.
// The enabling rule itself is CommandEnabled (SurveyCommands.h).

#include <optional>
#include <span>
#include <string_view>

#include "marivane/shell/SurveyCommands.h"

namespace marivane {

// The menus of the menu bar, left to right; ToolbarOnly commands have no menu entry.
enum class CommandMenu { File, Edit, View, Window, Settings, Survey, Tools, Help, ToolbarOnly };

struct CommandEntry {
    ShellCommand command;
    CommandMenu menu;
    std::string_view key;      // stable name for scripts and tests ("start-survey")
    std::string_view chinese;  // built-in caption
    std::string_view english;  // caption of the English library
    char ctrlKey = 0;          // 'A' to 'Z' for Ctrl+letter, 0 for none
    bool checkable = false;    // shows a check mark (pane and toolbar toggles)
};

// Every command, menu by menu in the menus' own order; toolbar-only commands last.
std::span<const CommandEntry> CommandEntries();

// The entry of `command` (every command has exactly one).
const CommandEntry& EntryOf(ShellCommand command);

// The command on Ctrl+`letter` (either case), if any.
std::optional<ShellCommand> CommandForCtrlKey(char letter);

// The main toolbar's buttons, left to right.
std::span<const ShellCommand> MainToolbar();

// The caption of a menu of the menu bar (empty for ToolbarOnly).
std::string_view MenuCaption(CommandMenu menu, bool english);

}  // namespace marivane
