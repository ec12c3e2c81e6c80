/*
 * Parses the command line before any Qt object exists, so a bad argument or --help prints and
 * returns without a display. It then sets up the application, the message caption and language and
 * where messages go, loads the language library, reads settings from the current folder and builds
 * the dialog. Finally it applies the command line's speed level, file and auto-start to the dialog
 * and runs the event loop. The exit codes are 2 for bad arguments, 0 for help, 1 when the language
 * or an unattended file fails, else the code from the event loop.
 */
#include "rewindle/ui/RewindleApp.h"

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Message.h"
#include "platform/ui/LanguageLibrary.h"
#include "platform/ui/MessageBoxPresenter.h"
#include "platform/ui/StartupLocale.h"
#include "rewindle/CommandLine.h"
#include "rewindle/ReplayMessages.h"
#include "rewindle/RewindleSettings.h"
#include "rewindle/ui/RewindleDialog.h"

namespace rewindle::ui {

int RunRewindle(int argc, char** argv) {
    // With argc 0 there is no argv[0], so a fixed name is used; otherwise only the file name is
    // kept, without its folder.
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "rewindle";
    // Skips argv[0] when it exists; with argc 0 the range is empty.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLineResult parsed = ParseCommandLine(args);
    if (!parsed.commandLine) {
        // Exit code 2 for a command-line error, with the usage text after the error.
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(), UsageText(program).c_str());
        return 2;
    }
    const CommandLine& commandLine = *parsed.commandLine;
    if (commandLine.help) {
        std::fputs(UsageText(program).c_str(), stdout);
        return 0;
    }

    QApplication app(argc, argv);
    platform::ui::RestoreNumericLocale();
    platform::SetMessageCaption(kMessageCaption);
    platform::SetMessageLanguageEnglish(commandLine.english);
    // Unattended runs never wait on a box: their messages go to standard error.
    platform::ui::MessageBoxPresenter boxes;
    platform::MessagePresenterScope scope(commandLine.Unattended() ? nullptr : &boxes);

    if (!platform::ui::LoadStartupLanguage(commandLine.english, QStringLiteral("RewindleMultiLang"),
                                           kMessageBoxType))
        return 1;

    std::error_code error;
    // A folder that cannot be told is not fatal: the default settings are used.
    const std::filesystem::path startupFolder = std::filesystem::current_path(error);
    DialogOptions options;
    options.settings = error ? RewindleSettings{} : ReadRewindleSettings(startupFolder);
    options.exitWhenDone = commandLine.exitWhenDone;
    RewindleDialog dialog(options);
    boxes.SetOwner(&dialog);
    // Scripts that start the tool with port 0 learn the port it took from this line.
    if (commandLine.Unattended() && dialog.ListeningPort() != 0)
        std::fprintf(stderr, "%s: listening on port %u\n", program.c_str(), unsigned{dialog.ListeningPort()});

    // The constructor already started the send timer with the initial level's interval, so the new
    // level takes effect from the second tick on.
    if (commandLine.speedLevel)
        dialog.Session().SetLevel(*commandLine.speedLevel);
    // An unattended run ends with 1 when the file fails; an interactive one keeps going with the
    // message shown and the path left in the field.
    if (commandLine.file && !dialog.OpenPath(QString::fromStdString(*commandLine.file)) &&
        commandLine.Unattended())
        return 1;
    if (commandLine.start)
        dialog.Session().SetAutoStart(true);

    // Shutdown runs before exit, so timers and server stop before the loop returns; the
    // destructor's own Shutdown call then does nothing.
    QObject::connect(&dialog, &RewindleDialog::replayFinished, &app, [&dialog, &app](int exitCode) {
        dialog.Shutdown();
        app.exit(exitCode);
    });
    dialog.show();
    return app.exec();
}

}  // namespace rewindle::ui
