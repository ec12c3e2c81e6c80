/*
 * Starts the converter either as the command line or as the dialog, deciding from the arguments
 * before any Qt object exists. A first pass marks command-line mode and strips --screenshot with
 * its value; the command line then gets the remaining arguments, while the dialog accepts at most
 * one language word. For the dialog it sets up the look, numeric locale, message caption and
 * language, a message presenter owned by the dialog, and the translation library. It then either
 * saves one screenshot and exits, or runs the dialog modally with termination signals routed to
 * its Terminate.
 */
#include "quillfen/ui/CQuillfenApp.h"

#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Message.h"
#include "platform/ui/ApplicationLook.h"
#include "platform/ui/LanguageLibrary.h"
#include "platform/ui/MessageBoxPresenter.h"
#include "platform/ui/Screenshot.h"
#include "platform/ui/StartupLocale.h"
#include "platform/ui/TerminationSignals.h"
#include "quillfen/CommandLine.h"
#include "quillfen/ui/CQuillfenDlg.h"

namespace quillfen::ui {
namespace {

// Exit status 2 for refused arguments, with the usage text after the reason.
int Refuse(const std::string& error) {
    std::cerr << "quillfen: " << error << "\n" << UsageText();
    return 2;
}

}  // namespace

int RunQuillfen(int argc, char** argv) {
    // With argc 0 the range runs from argv to argv, so the list is empty.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    bool commandLineMode = false;
    std::optional<std::string> screenshot;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--convert" || args[i] == "--help" || args[i] == "-h")
            commandLineMode = true;
        if (args[i] == "--screenshot") {
            if (i + 1 >= args.size())
                return Refuse("--screenshot needs a value");
            screenshot = args[i + 1];
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            // Steps back so the argument now at `i` is examined too; at `i` 0 the unsigned wrap
            // followed by the loop's ++i gives 0 again.
            --i;
        }
    }
    if (commandLineMode) {
        if (screenshot)
            return Refuse("--screenshot is for the dialog, not for --convert");
        return RunCommandLine(args, std::cout, std::cerr);
    }
    // The dialog takes the language flag and nothing else: "1" is English, any other word Chinese.
    const bool english = !args.empty() && args[0] == "1";
    // A first argument that does not start with "--" is taken as the language word, whatever its
    // value; anything after it, or an option in first place, is refused. {"1"} opens the English
    // dialog, while {"0", "x"} and {"--in"} are refused.
    const std::size_t languageArguments = !args.empty() && args[0].rfind("--", 0) != 0 ? 1 : 0;
    if (args.size() > languageArguments)
        return Refuse("\"" + args[languageArguments] +
                      "\" is an option of --convert; without --convert the dialog opens, and it takes only "
                      "the language flag (0 or 1)");

    // Qt gets the original argc and argv, not the filtered list.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillfen"));
    platform::ui::ApplyApplicationLook(app);
    platform::ui::RestoreNumericLocale();
    platform::SetMessageCaption("Quillfen");
    platform::SetMessageLanguageEnglish(english);
    // A scripted screenshot never waits on a box: its messages go to standard error.
    platform::ui::MessageBoxPresenter boxes;
    platform::MessagePresenterScope scope(screenshot ? nullptr : &boxes);

    if (!platform::ui::LoadStartupLanguage(english, QStringLiteral("QuillfenMultiLang"), platform::kBoxError))
        return 1;
    if (!english)
        platform::ui::InstallQtChinese();

    std::error_code error;
    QuillfenDlgOptions options;
    // On failure current_path returns an empty path, so the settings file is then looked up
    // relative to the working directory.
    options.programFolder = std::filesystem::current_path(error);
    CQuillfenDlg dialog(options);
    // `boxes` is declared before `dialog` and destroyed after it, so its owner pointer never
    // outlives the dialog.
    boxes.SetOwner(&dialog);
    if (screenshot) {
        dialog.show();
        // One pass of the event loop lets the shown dialog lay itself out and paint before it is
        // grabbed.
        QApplication::processEvents();
        if (!platform::ui::SaveScreenshot(dialog, QString::fromStdString(*screenshot))) {
            std::cerr << "quillfen: the screenshot could not be written to " << *screenshot << "\n";
            return 1;
        }
        return 0;
    }
    // SIGTERM and SIGINT cancel a run cleanly and close the dialog.
    platform::ui::TerminationSignals terminations;
    QObject::connect(&terminations, &platform::ui::TerminationSignals::terminationRequested, &dialog,
                     [&dialog](int) { dialog.Terminate(); });
    dialog.exec();
    return 0;
}

}  // namespace quillfen::ui
