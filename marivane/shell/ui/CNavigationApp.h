#pragma once
// The survey program's application: the command line, the single instance, the language, the survey
// program, the main window and the scripted run, started and ended in their order.

#include <QString>

namespace marivane::ui {

// Runs the program; its exit status (marivane/shell/CommandLine.h): 0 normally, 1 when another copy
// runs, the English library is missing, the project of --project cannot be loaded or the survey or
// recording of the script cannot start, 2 for arguments that are refused (the usage text goes to
// standard error; --help prints it to standard output and ends with 0), 3 when --fail-on-message saw a
// message.
int RunMarivane(int argc, char** argv);

// The lock file that keeps the program to one copy per user: "Marivane.lock" in $XDG_RUNTIME_DIR, or
// in the temporary folder without one.
QString InstanceLockPath();

}  // namespace marivane::ui
