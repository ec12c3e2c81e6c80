#include "marivane/shell/ui/CNavigationApp.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "marivane/messages/WindowMessages.h"
#include "marivane/program/SurveyProgram.h"
#include "marivane/shell/BatchMessagePresenter.h"
#include "marivane/shell/CommandLine.h"
#include "marivane/shell/MainFrameMessages.h"
#include "marivane/shell/ui/CMainFrame.h"
#include "marivane/shell/ui/QtUserPrompts.h"
#include "platform/Message.h"
#include "platform/ui/ApplicationLook.h"
#include "platform/ui/LanguageLibrary.h"
#include "platform/ui/MessageBoxPresenter.h"
#include "platform/ui/QtMessageSink.h"
#include "platform/ui/StartupLocale.h"
#include "platform/ui/TerminationSignals.h"

namespace marivane::ui {

QString InstanceLockPath() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("Marivane.lock"));
}

int RunMarivane(int argc, char** argv) {
    const auto started = std::chrono::steady_clock::now();
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "marivane";
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLineResult parsed = ParseCommandLine(args);
    if (!parsed.commandLine) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), parsed.error.c_str(), UsageText(program).c_str());
        return kExitUsage;
    }
    const CommandLine& commandLine = *parsed.commandLine;
    if (commandLine.help) {
        std::fputs(UsageText(program).c_str(), stdout);
        return kExitOk;
    }
    const bool unattended = commandLine.Batch();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marivane"));
    QApplication::setQuitOnLastWindowClosed(false);  // the main window's finished() ends the run
    platform::ui::ApplyApplicationLook(app);
    platform::ui::RestoreNumericLocale();

    // One copy per user. Asked before the language is known, so the answer is always the built-in one.
    QLockFile instance(InstanceLockPath());
    instance.setStaleLockTime(0);  // a lock is stale only when its process has died
    if (!instance.tryLock(0)) {
        const QString text = QString::fromUtf8(kAlreadyRunningText);
        if (unattended) {
            std::fprintf(stderr, "%s: %s\n", kMarivaneCaption, kAlreadyRunningText);
        } else {
            QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kMarivaneCaption), text, QMessageBox::Ok);
            box.exec();
        }
        return kExitCannotStart;
    }

    std::error_code error;
    const std::filesystem::path programFolder = std::filesystem::current_path(error);
    const bool english = ReadLanguageSetting(programFolder, commandLine.english);
    platform::SetMessageCaption(kMarivaneCaption);
    platform::SetMessageLanguageEnglish(english);
    platform::ui::MessageBoxPresenter boxes;
    BatchMessagePresenter batch;
    platform::MessagePresenterScope scope(unattended ? static_cast<platform::MessagePresenter*>(&batch)
                                                     : &boxes);

    if (!platform::ui::LoadStartupLanguage(english, QStringLiteral("MarivaneMultiLang"),
                                           platform::kBoxWarning))
        return kExitCannotStart;
    if (!english)
        platform::ui::InstallQtChinese();

    // The sink outlives the program: its threads post until Shutdown has stopped them.
    platform::ui::QtMessageSink sink;
    QtUserPrompts prompts(unattended);
    SurveyProgram survey(
        SurveyProgramEnvironment{ReadStartupSettings(programFolder, commandLine.english), sink, prompts});

    FrameScript script;
    if (commandLine.project) {
        std::filesystem::path project(*commandLine.project);
        script.project = project.is_absolute() ? project : programFolder / project;
    }
    script.line = commandLine.line;
    script.rotation = commandLine.rotationDegrees;
    script.survey = commandLine.survey;
    script.record = commandLine.record;
    script.exitAfterSeconds = commandLine.exitAfterSeconds;
    if (commandLine.screenshot)
        script.screenshot = QString::fromStdString(*commandLine.screenshot);
    if (commandLine.dialogScreenshots)
        script.dialogScreenshots = QString::fromStdString(*commandLine.dialogScreenshots);
    if (commandLine.stateLog)
        script.stateLog = std::filesystem::path(*commandLine.stateLog);
    script.started = started;

    auto frame = std::make_unique<CMainFrame>(survey, sink, &prompts, std::move(script));
    boxes.SetOwner(frame.get());
    prompts.SetParent(frame.get());
    frame->resize(commandLine.width, commandLine.height);
    QObject::connect(frame.get(), &CMainFrame::finished, &app, [&app](int status) { app.exit(status); });

    // Under --fail-on-message the first message ends the run, in order, once the event loop has it.
    if (commandLine.failOnMessage) {
        QPointer<CMainFrame> target(frame.get());
        batch.SetFirstMessageHook([target] {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [target] {
                    if (target)
                        target->RequestStop(kExitMessage);
                },
                Qt::QueuedConnection);
        });
    }

    // SIGTERM and SIGINT stop recording and the survey and close, with nothing lost.
    platform::ui::TerminationSignals terminations;
    QObject::connect(&terminations, &platform::ui::TerminationSignals::terminationRequested, frame.get(),
                     [&frame] { frame->RequestStop(kExitOk); });

    if (commandLine.minimized)
        frame->showMinimized();
    else
        frame->show();

    survey.StartCoverageServer();
    // The start-up load runs once the event loop turns, after everything above.
    sink.Post(window::MainFrame, WM_LOAD_LAST_PROJECT);

    int status = app.exec();
    if (status == kExitOk && commandLine.failOnMessage && batch.Count() > 0)
        status = kExitMessage;

    // Threads and servers stop before the objects they use die, then the windows go; the language
    // library stays loaded to the end (its translation is still installed).
    survey.Shutdown();
    frame.reset();
    return status;
}

}  // namespace marivane::ui
