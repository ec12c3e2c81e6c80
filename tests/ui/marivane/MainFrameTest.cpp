// The survey program's main window on the offscreen platform: the enabling of every command in each
// survey state (menus and Ctrl shortcuts), the refused close, the splitter rule, the language switch,
// the English texts, the program itself on the command line (usage, second copy, a scripted run and
// SIGTERM) and screenshots of the window and its dialogs in both languages.

#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QtTest>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geodesy/ui/CEllipticalSettingSheet.h"
#include "marivane/chart/ui/BottomView.h"
#include "marivane/chart/ui/CNavigationView.h"
#include "marivane/chart/ui/NereoImageDisplay.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/program/SurveyProgram.h"
#include "marivane/session/LinePlugin.h"
#include "marivane/shell/CommandLine.h"
#include "marivane/shell/CommandTable.h"
#include "marivane/shell/FrameSplitter.h"
#include "marivane/shell/NewProjectTypes.h"
#include "marivane/shell/ui/CAboutDlg.h"
#include "marivane/shell/ui/CColorSelDlg.h"
#include "marivane/shell/ui/CMainFrame.h"
#include "marivane/shell/ui/CNavigationApp.h"
#include "marivane/shell/ui/CProjectOptionDlg.h"
#include "marivane/shell/ui/CSheet.h"
#include "marivane/shell/ui/CSoundVelocityDlg.h"
#include "marivane/shell/ui/CSoundVelocityPage.h"
#include "marivane/shell/ui/CSurLineEditDlg.h"
#include "marivane/shell/ui/MySplitter.h"
#include "marivane/shell/ui/QtUserPrompts.h"
#include "marivane/shell/ui/StatusBarPanes.h"
#include "platform/Message.h"
#include "platform/Profile.h"
#include "platform/ui/LanguageLibrary.h"
#include "platform/ui/QtMessageSink.h"
#include "platform/ui/Screenshot.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ui/QtTestEnvironment.h"
#include "tests/ui/marivane/WindowTestSupport.h"

using windowtest::ScreenshotPath;

namespace fs = std::filesystem;
using marivane::CommandEnabled;
using marivane::CommandEntries;
using marivane::CommandEntry;
using marivane::ShellCommand;
using marivane::SurveyState;
using marivane::ui::CMainFrame;
using C = ShellCommand;

namespace {

// The questions of the core answered by the test: the wizard creates a project; anything else that
// is asked is remembered and fails the test.
class TestPrompts final : public marivane::UserPrompts {
  public:
    using marivane::UserPrompts::Ask;
    // Any question the test did not arrange is recorded by its English text and answered Cancel,
    // so the core carries on as if the user declined; cleanup then fails the test and names the
    // first one.
    platform::MessageAnswer Ask(std::string_view, std::string_view english, unsigned) override {
        unexpected.emplace_back(english);
        return platform::MessageAnswer::Cancel;
    }
    // No files come back, so the caller sees a cancelled dialog; the dialog's English title is
    // recorded as unexpected.
    std::vector<fs::path> ChooseFiles(const marivane::FileDialogRequest& request) override {
        unexpected.push_back("file dialog " + request.title.english);
        return {};
    }
    // Answers Cancel, as a closed options dialog would, and records the request.
    marivane::ProjectOption ChooseProjectOption() override {
        unexpected.emplace_back("project options");
        return marivane::ProjectOption::Cancel;
    }
    // Hands out the answers CreateProject stored, once. std::exchange empties the slot, so a
    // second wizard run without fresh answers returns nullopt and is recorded as unexpected.
    std::optional<marivane::NewProjectAnswers> RunNewProjectWizard(
        const marivane::NewProjectWizardStart&) override {
        if (!wizard)
            unexpected.emplace_back("new-project wizard");
        return std::exchange(wizard, std::nullopt);
    }
    // Set just before New Project is triggered and emptied by the wizard call that uses it.
    std::optional<marivane::NewProjectAnswers> wizard;
    // English texts of every unarranged question, in the order asked; cleanup checks that it is
    // empty.
    std::vector<std::string> unexpected;
};

// Builds the QString from the path's narrow string, which fromStdString reads as UTF-8.
QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// A network configuration whose sonar never answers: the link tries a closed local port.
void WriteQuietNetwork(const fs::path& folder) {
    // The main and spare links get the same address and port, so neither answers. init writes this
    // into each fresh program folder before any frame is built.
    platform::WriteProfileString(folder / "NetCfg.ini", "Net", "IP", "127.0.0.1");
    platform::WriteProfileString(folder / "NetCfg.ini", "Net", "PORT", "9");
    platform::WriteProfileString(folder / "NetCfg.ini", "Net", "IP_Spare", "127.0.0.1");
    platform::WriteProfileString(folder / "NetCfg.ini", "Net", "PORT_Spare", "9");
}

}  // namespace

// QtTest runs init before each slot and cleanup after it. The survey program, sink, prompts and
// window are built only in MakeFrame, and cleanup tears them down in a fixed order before it
// checks for leftover questions and messages.
class MainFrameTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void everyCommandIsEnabledByTheSurveyStateInBothLanguages();
    void ctrlShortcutsFollowTheMenuEnabling();
    void closeIsRefusedWhileSurveyingOrRecording();
    void companionsAndTheSideScanWindow();
    void splitterKeepsEightyPixelsForTheBottomView();
    void postedMessagesReachTheProgram();
    void languageSwitchIsWrittenOnlyOnOkAndWaitsForTheNextStart();
    void everyCaptionHasItsEnglishText();
    void promptsShowTheFileDialogOrFollowTheScript();
    void secondCopyIsRefusedInChinese();
    void usageAndBadOptions();
    void scriptedRunOpensTheProjectLogsAndLeavesAScreenshot();
    void scriptTurnsTheChartOnceLoaded();
    void terminationSignalStopsTheSurveyAndCloses();
    void screenshotsInBothLanguages();

  private:
    // A survey program over the test's program folder, and its main window.
    void MakeFrame(bool english, marivane::ui::FrameScript script = {});
    // Creates a project through the session's new-project flow and refreshes the window.
    fs::path CreateProject(const std::string& name);
    // Checks every entry of the command table against CommandEnabled for the session's current
    // state and the given language. A failure names the command key, the state and the language,
    // for example "key in idle (English)".
    void CheckEnabling(const char* stateName, bool english);
    // Runs the program in the test's program folder; its exit status, standard output and error.
    int RunProgram(const QStringList& arguments, QString* out = nullptr, QString* err = nullptr,
                   int timeoutMs = 30'000);
    // Messages recorded since the last call, checked against `expected` (English texts) in order.
    void ExpectMessages(const std::vector<std::string>& expected);

    // Each test gets a fresh temporary folder. Its program and data subfolders live inside it and
    // go with it in cleanup.
    std::unique_ptr<testsupport::TempFolder> folder_;
    fs::path program_;
    fs::path data_;
    // Records every message shown during a test; each test must take or clear what it expects, or
    // cleanup fails.
    std::unique_ptr<testsupport::ScopedMessageRecorder> messages_;
    std::unique_ptr<platform::ui::QtMessageSink> sink_;
    std::unique_ptr<TestPrompts> prompts_;
    std::unique_ptr<marivane::SurveyProgram> survey_;
    // The window holds references to survey_ and sink_, so it has to go before them; cleanup
    // resets it first explicitly rather than relying on member order.
    std::unique_ptr<CMainFrame> frame_;
};

// A new folder per test keeps the language file, Marivane.ini and created projects from leaking
// between tests and between loop iterations that call cleanup and init themselves.
void MainFrameTest::init() {
    folder_ = std::make_unique<testsupport::TempFolder>("mainframe");
    program_ = folder_->Path() / "program";
    data_ = folder_->Path() / "data";
    fs::create_directories(program_);
    fs::create_directories(data_);
    WriteQuietNetwork(program_);
    // The recorder is created after the folder and network file, and before any frame, so it
    // catches every message of the test.
    messages_ = std::make_unique<testsupport::ScopedMessageRecorder>(true);
}

// Timers are stopped and the survey shut down while the window still exists, then the window is
// destroyed before the survey it refers to.
void MainFrameTest::cleanup() {
    if (frame_)
        frame_->StopTimers();
    if (survey_)
        survey_->Shutdown();
    frame_.reset();
    survey_.reset();
    // Lets events still queued from the torn-down objects be handled while the sink they were
    // posted through still exists.
    QCoreApplication::processEvents();
    sink_.reset();
    // The questions are copied out before the prompts object is destroyed, so they can be checked
    // afterwards.
    const std::vector<std::string> asked = prompts_ ? prompts_->unexpected : std::vector<std::string>{};
    prompts_.reset();
    // TakeTexts empties the recorder. Any message a test neither expected nor cleared shows up
    // here and fails the test.
    const std::vector<std::string> left = (*messages_)->TakeTexts();
    messages_.reset();
    // Only the first item goes into the failure text; an empty string stands in when the list is
    // empty.
    const std::string firstAsked = asked.empty() ? std::string() : asked.front();
    const std::string firstLeft = left.empty() ? std::string() : left.front();
    QVERIFY2(asked.empty(), ("unexpected question: " + firstAsked).c_str());
    QVERIFY2(left.empty(), ("unexpected message: " + firstLeft).c_str());
    // Removes the translation some tests install, so the next test starts in the default language
    // whatever this one did.
    platform::ui::RemoveLanguageLibrary(QStringLiteral("MarivaneMultiLang"));
    folder_.reset();
}

// The sink and prompts are created before the survey program because it keeps references to both.
// Start-up settings are read from the program folder, with english choosing the language.
void MainFrameTest::MakeFrame(bool english, marivane::ui::FrameScript script) {
    sink_ = std::make_unique<platform::ui::QtMessageSink>();
    prompts_ = std::make_unique<TestPrompts>();
    survey_ = std::make_unique<marivane::SurveyProgram>(marivane::SurveyProgramEnvironment{
        marivane::ReadStartupSettings(program_, english), *sink_, *prompts_});
    frame_ = std::make_unique<CMainFrame>(*survey_, *sink_, nullptr, std::move(script));
    frame_->StopTimers();  // each test runs the timers' work itself when it wants it
    // A fixed size for each test keeps the splitter layout and the screenshots the same from run
    // to run.
    frame_->resize(1600, 1000);
}

// Stores the wizard answers, then triggers New Project so the flow's wizard call consumes them.
// The returned path is computed, not read back: "keys" gives data/keys/keys.ngn.
fs::path MainFrameTest::CreateProject(const std::string& name) {
    marivane::NewProjectAnswers answers;
    answers.name = name;
    answers.location = data_.string();
    prompts_->wizard = answers;
    frame_->Action(C::NewProject)->trigger();
    (*messages_)->Clear();  // what the new project says is the flow's business, tested with it
    // Delivers what the flow posted to the window (its title, for one) before the caller checks
    // the state.
    QCoreApplication::processEvents();
    return data_ / name / (name + ".ngn");
}

void MainFrameTest::CheckEnabling(const char* stateName, bool english) {
    const SurveyState state = survey_->Session().State();
    // Every command in the table is checked, not only those shown in menus or toolbars.
    for (const CommandEntry& entry : CommandEntries()) {
        const bool expected = CommandEnabled(entry.command, state, english);
        QVERIFY2(frame_->Action(entry.command)->isEnabled() == expected,
                 qPrintable(QStringLiteral("%1 in %2 (%3)")
                                .arg(QString::fromLatin1(entry.key.data(), entry.key.size()),
                                     QString::fromLatin1(stateName), english ? "English" : "Chinese")));
    }
}

// Messages are compared in the order shown. Since TakeTexts empties the recorder,
// ExpectMessages({}) checks that nothing was shown since the last call.
void MainFrameTest::ExpectMessages(const std::vector<std::string>& expected) {
    const std::vector<std::string> shown = (*messages_)->TakeTexts();
    QCOMPARE(shown, expected);
}

int MainFrameTest::RunProgram(const QStringList& arguments, QString* out, QString* err, int timeoutMs) {
    QProcess process;
    process.setWorkingDirectory(Q(program_));
    process.start(QStringLiteral(MARIVANE_PROGRAM), arguments);
    // A run that outlives the timeout is killed and reaped, so no process outlives the test, and
    // it reports -1.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (out != nullptr)
        *out = QString::fromUtf8(process.readAllStandardOutput());
    if (err != nullptr)
        *err = QString::fromUtf8(process.readAllStandardError());
    // The exit code means something only after a normal exit; a crash also reports -1.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// ---- Commands ------------------------------------------------------------------------------------

void MainFrameTest::everyCommandIsEnabledByTheSurveyStateInBothLanguages() {
    // The Chinese pass runs first. Each pass ends with its own cleanup and init, so the English
    // pass starts from a fresh folder and window.
    for (const bool english : {false, true}) {
        MakeFrame(english);
        // No Marivane.ini: the start-up load leaves the program without a project, silently.
        sink_->Post(marivane::window::MainFrame, marivane::WM_LOAD_LAST_PROJECT);
        // The posted message is handled in the event loop, so QTRY_COMPARE waits for the title
        // that shows no project is open.
        QTRY_COMPARE(frame_->windowTitle(),
                     english ? QStringLiteral("Marivane_No Project") : QStringLiteral("Marivane_无工程"));
        QCOMPARE(survey_->Session().State(), SurveyState::NoProject());
        CheckEnabling("no project", english);

        // The project name differs per language only so the two passes do not share a name.
        CreateProject(english ? "english" : "chinese");
        QCOMPARE(survey_->Session().State(), SurveyState::Idle());
        CheckEnabling("idle", english);

        // States are walked in the order the session allows: idle, surveying, recording, then back
        // through stopping recording before stopping the survey.
        frame_->Action(C::StartSurvey)->trigger();
        QCOMPARE(survey_->Session().State(), SurveyState::Surveying());
        CheckEnabling("surveying", english);

        frame_->Action(C::StartRecording)->trigger();
        QCOMPARE(survey_->Session().State(), SurveyState::Recording());
        CheckEnabling("recording", english);

        frame_->Action(C::StopRecording)->trigger();
        QCOMPARE(survey_->Session().State(), SurveyState::Surveying());
        frame_->Action(C::StopSurvey)->trigger();
        QCOMPARE(survey_->Session().State(), SurveyState::Idle());
        CheckEnabling("idle again", english);

        // The pane toggles carry check marks that follow the panes.
        QVERIFY(frame_->Action(C::ToggleDataPane)->isChecked());
        // Each trigger flips both the dock's visibility and the action's check mark; two triggers
        // return to the start.
        frame_->Action(C::ToggleDataPane)->trigger();
        QVERIFY(frame_->DataDock()->isHidden());
        QVERIFY(!frame_->Action(C::ToggleDataPane)->isChecked());
        frame_->Action(C::ToggleDataPane)->trigger();
        QVERIFY(!frame_->DataDock()->isHidden());
        QVERIFY(frame_->Action(C::ToggleDataPane)->isChecked());

        // QtTest calls init and cleanup only once around the slot. This pair gives the next
        // language a fresh start, and QtTest's own cleanup closes the last pass.
        cleanup();
        init();
    }
}

// Shortcuts need an active window to reach, so the frame is shown and awaited first.
void MainFrameTest::ctrlShortcutsFollowTheMenuEnabling() {
    MakeFrame(true);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    // Letter keys in Qt share ASCII codes and run consecutively, so 'E' gives Key_A + 4 = Key_E.
    // processEvents lets the shortcut's command take effect before the next check.
    const auto press = [this](char letter) {
        QTest::keyClick(frame_.get(), static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')), Qt::ControlModifier);
        QCoreApplication::processEvents();
    };

    // Without a project neither the survey nor its settings answer their keys.
    sink_->Post(marivane::window::MainFrame, marivane::WM_LOAD_LAST_PROJECT);
    QTRY_COMPARE(frame_->windowTitle(), QStringLiteral("Marivane_No Project"));
    QCOMPARE(survey_->Session().State(), SurveyState::NoProject());
    // With no project, none of these changes the state or shows a message, which shows the
    // shortcuts are disabled along with their menu items.
    for (const char letter : {'Y', 'D', 'K', 'T', 'E', 'M', 'G'}) press(letter);
    QCOMPARE(survey_->Session().State(), SurveyState::NoProject());
    ExpectMessages({});

    CreateProject("keys");
    // Idle: the settings open (the coordinate system and device sheets and the colour dialog, closed
    // here with Cancel; the sound velocity dialog), the chart's coverage too; recording and stopping do
    // nothing; Ctrl+Y starts the survey.
    bool coordinateSheetSeen = false;
    // A zero-delay timer fires inside the modal loop that the key press opens. It finds the active
    // modal widget, closes it with Cancel and sets the flag; without it, press would not return.
    QTimer::singleShot(0, this, [&] {
        if (auto* sheet =
                qobject_cast<geodesy::ui::CEllipticalSettingSheet*>(QApplication::activeModalWidget())) {
            coordinateSheetSeen = true;
            sheet->CancelButton()->click();
        }
    });
    press('E');
    QVERIFY(coordinateSheetSeen);
    // After a modal dialog closes, focus goes back to the frame so the next Ctrl key reaches its
    // shortcuts.
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    // Ctrl+M: the sound velocity dialog; its OK reaches status pane 1.
    bool soundDialogSeen = false;
    QTimer::singleShot(0, this, [&] {
        if (auto* dialog =
                qobject_cast<marivane::ui::CSoundVelocityDlg*>(QApplication::activeModalWidget())) {
            soundDialogSeen = true;
            // Chooses the average-velocity source with 1480 and confirms; the value then appears
            // in status pane 1 as "Sound Velocity:1480m/s".
            dialog->Page().SourceButton(marivane::SoundVelocitySource::AverageVelocity).click();
            dialog->Page().VelocityEdit().setText(QStringLiteral("1480"));
            dialog->OkButton()->click();
        }
    });
    press('M');
    QVERIFY(soundDialogSeen);
    QCOMPARE(frame_->Panes().Text(1), QStringLiteral("Sound Velocity:1480m/s"));
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    // Ctrl+G opens the device sheet (closed here with Cancel).
    bool deviceSheetSeen = false;
    QTimer::singleShot(0, this, [&] {
        if (auto* sheet = qobject_cast<marivane::ui::CSheet*>(QApplication::activeModalWidget())) {
            deviceSheetSeen = true;
            sheet->CancelButton()->click();
        }
    });
    press('G');
    QVERIFY(deviceSheetSeen);
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    // Ctrl+W: the colour settings dialog (closed here with Cancel).
    bool colourDialogSeen = false;
    QTimer::singleShot(0, this, [&] {
        if (auto* dialog = qobject_cast<marivane::ui::CColorSelDlg*>(QApplication::activeModalWidget())) {
            colourDialogSeen = true;
            dialog->CancelButton().click();
        }
    });
    press('W');
    QVERIFY(colourDialogSeen);
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    ExpectMessages({});
    // Ctrl+L switches the chart's coverage, with the menu's check mark.
    press('L');
    // The first Ctrl+L turns coverage on along with the action's check mark; the second turns it
    // off again.
    QVERIFY(frame_->ChartView().Chart().switches.coverage);
    QVERIFY(frame_->Action(C::ToggleCoverage)->isChecked());
    press('L');
    QVERIFY(!frame_->ChartView().Chart().switches.coverage);
    // Stop survey, start recording and stop recording are all disabled while idle, so the state
    // stays Idle.
    for (const char letter : {'D', 'K', 'T'}) press(letter);
    QCOMPARE(survey_->Session().State(), SurveyState::Idle());
    press('Y');
    QCOMPARE(survey_->Session().State(), SurveyState::Surveying());

    // Surveying: no settings, no second start; Ctrl+K records.
    for (const char letter : {'E', 'M', 'G', 'Y', 'T'}) press(letter);
    ExpectMessages({});
    QCOMPARE(survey_->Session().State(), SurveyState::Surveying());
    // Recording is reachable only from Surveying; Ctrl+K here moves the state on.
    press('K');
    QCOMPARE(survey_->Session().State(), SurveyState::Recording());

    // Recording: the survey cannot stop before recording does.
    for (const char letter : {'D', 'Y', 'K', 'E'}) press(letter);
    ExpectMessages({});
    QCOMPARE(survey_->Session().State(), SurveyState::Recording());
    // Ctrl+T stops recording and returns to Surveying; only then does Ctrl+D reach Idle.
    press('T');
    QCOMPARE(survey_->Session().State(), SurveyState::Surveying());
    press('D');
    QCOMPARE(survey_->Session().State(), SurveyState::Idle());
}

void MainFrameTest::closeIsRefusedWhileSurveyingOrRecording() {
    MakeFrame(true);
    frame_->show();
    // The finished signal carries the window's exit code; counting it shows whether the window
    // really ended.
    QSignalSpy finished(frame_.get(), &CMainFrame::finished);
    CreateProject("closing");
    // The English refusal shown on every refused close, whichever way the close was asked for.
    const std::string refused = "Can not quit Marivane, while recording or surveying!";

    frame_->Action(C::StartSurvey)->trigger();
    // close() returns false when the window ignores the close event.
    QVERIFY(!frame_->close());           // the window's close button
    frame_->Action(C::Exit)->trigger();  // the menu
    // One refusal each for the close button and the Exit menu, in that order.
    ExpectMessages({refused, refused});
    frame_->Action(C::StartRecording)->trigger();
    QVERIFY(!frame_->close());
    ExpectMessages({refused});
    QVERIFY(frame_->isVisible());
    QCOMPARE(finished.count(), 0);
    QCOMPARE(survey_->Session().State(), SurveyState::Recording());

    frame_->Action(C::StopRecording)->trigger();
    frame_->Action(C::StopSurvey)->trigger();
    // In Idle, Exit closes the window and emits finished once.
    frame_->Action(C::Exit)->trigger();
    QVERIFY(!frame_->isVisible());
    QCOMPARE(finished.count(), 1);
    // front() is the first emission's argument list, whose first argument is the exit code.
    QCOMPARE(finished.front().front().toInt(), marivane::kExitOk);
}

void MainFrameTest::companionsAndTheSideScanWindow() {
    MakeFrame(true);
    frame_->show();
    // The companions are looked for beside the running program; this test program has none beside it.
    const QString folder = QCoreApplication::applicationDirPath();
    QVERIFY(!QFileInfo(folder + QStringLiteral("/quillfen")).isFile());
    frame_->Action(C::DataConversion)->trigger();
    frame_->Action(C::Replay)->trigger();
    // Each message quotes the full path it tried: quillfen for data conversion, then rewindle for
    // replay.
    ExpectMessages(
        {"Can not start the program \"" + (folder + QStringLiteral("/quillfen")).toStdString() + "\"!",
         "Can not start the program \"" + (folder + QStringLiteral("/rewindle")).toStdString() + "\"!"});

    // The side-scan window is one window, shown again by the command, and closes with the main window.
    frame_->Action(C::SideScanImage)->trigger();
    // The side-scan window is found as the frame's child, which is also why closing the frame
    // hides it.
    auto* sideScan = frame_->findChild<marivane::ui::NereoImageDisplay*>();
    QVERIFY(sideScan != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(sideScan));
    // Closing only hides it: the next command shows the same object again, and a single such child
    // exists.
    sideScan->close();
    frame_->Action(C::SideScanImage)->trigger();
    QCOMPARE(frame_->findChildren<marivane::ui::NereoImageDisplay*>().size(), 1);
    QVERIFY(sideScan->isVisible());
    frame_->close();
    QVERIFY(!sideScan->isVisible());
}

void MainFrameTest::splitterKeepsEightyPixelsForTheBottomView() {
    // The splitter alone, created 60 pixels high, with the main window's answer to its message.
    platform::ui::QtMessageSink sink;
    QWidget window;
    auto* splitter = new marivane::ui::MySplitter(sink, &window);
    splitter->addWidget(new QWidget);
    splitter->addWidget(new QWidget);
    sink.SetHandler(marivane::window::MainFrame, &window, [splitter](const platform::PostedMessage& m) {
        if (m.id == marivane::WM_SPLITTER_RESIZED)
            splitter->ApplyResizedRows(static_cast<int>(m.lParam));
    });
    // The handle width is added so the client area is exactly 60 pixels high; at that height the
    // rows split evenly, 30 and 30.
    splitter->setGeometry(0, 0, 200, 60 + splitter->handleWidth());
    window.resize(200, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(splitter->ClientHeight(), 60);
    QCOMPARE(splitter->ChartHeight(), 30);
    QCOMPARE(splitter->BottomHeight(), 30);
    // Resizing to the same size changes nothing, so the bottom row keeps its 30.
    splitter->resize(200, 60 + splitter->handleWidth());  // unchanged
    QCoreApplication::processEvents();
    QCOMPARE(splitter->BottomHeight(), 30);
    // At 300 pixels the bottom row gets 80 and the chart the other 220. QTRY is needed because the
    // new rows arrive through the posted message.
    splitter->resize(200, 300 + splitter->handleWidth());
    QTRY_COMPARE(splitter->BottomHeight(), 80);
    QCOMPARE(splitter->ChartHeight(), 220);

    // The real window: the bottom view keeps its 80 pixels through resizes.
    MakeFrame(false);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    marivane::ui::MySplitter& rows = frame_->Splitter();
    QCOMPARE(rows.BottomHeight(), marivane::kBottomViewHeight);
    QCOMPARE(rows.ChartHeight(), rows.ClientHeight() - marivane::kBottomViewHeight);
    // Shrinking, growing and shrinking again all give the bottom view kBottomViewHeight and the
    // chart the rest.
    for (const int height : {700, 1050, 600}) {
        frame_->resize(1400, height);
        QTRY_COMPARE(rows.ChartHeight(), rows.ClientHeight() - marivane::kBottomViewHeight);
        QCOMPARE(rows.BottomHeight(), marivane::kBottomViewHeight);
        QCOMPARE(frame_->Bottom().height(), marivane::kBottomViewHeight);
    }
}

void MainFrameTest::postedMessagesReachTheProgram() {
    MakeFrame(true);
    // Track points waiting in the engine join the live track on a chart refresh that asks for it.
    const std::vector<marivane::TrackPoint> pending(3);
    survey_->Engine().trackList.Set(pending);
    // A chart refresh without the append flag leaves the points in the engine.
    sink_->Post(marivane::window::MainFrame, marivane::WM_REFRESH_VIEWS, marivane::kRefreshChart, 0);
    QCoreApplication::processEvents();
    QCOMPARE(survey_->LiveTrack().size(), std::size_t{0});
    // The append flag with the bottom view's refresh also merges nothing; only the chart refresh
    // combined with it does.
    sink_->Post(marivane::window::MainFrame, marivane::WM_REFRESH_VIEWS, marivane::kRefreshBottomView,
                marivane::kRefreshAppendTrack);
    QCoreApplication::processEvents();
    QCOMPARE(survey_->LiveTrack().size(), std::size_t{0});
    sink_->Post(marivane::window::MainFrame, marivane::WM_REFRESH_VIEWS, marivane::kRefreshChart,
                marivane::kRefreshAppendTrack);
    QCoreApplication::processEvents();
    // The merge moves all three points into the live track and empties the engine's list.
    QCOMPARE(survey_->LiveTrack().size(), std::size_t{3});
    QVERIFY(survey_->Engine().trackList.With([](const auto& list) { return list.empty(); }));
    // Messages for the main window die with it.
    frame_.reset();
    survey_->Engine().trackList.Set(pending);
    sink_->Post(marivane::window::MainFrame, marivane::WM_REFRESH_VIEWS, marivane::kRefreshChart,
                marivane::kRefreshAppendTrack);
    QCoreApplication::processEvents();
    QCOMPARE(survey_->LiveTrack().size(), std::size_t{3});
}

void MainFrameTest::languageSwitchIsWrittenOnlyOnOkAndWaitsForTheNextStart() {
    for (const bool english : {false, true}) {
        // The language file is not there at first, because init gave each pass a fresh folder.
        const fs::path languageFile = program_ / marivane::kLanguageFileName;
        MakeFrame(english);
        // The command offered is the switch to the other language.
        const ShellCommand command = english ? C::SwitchToChinese : C::SwitchToEnglish;
        const QString captionBefore = frame_->Action(C::NewProject)->text();

        (*messages_)->SetAnswer(platform::MessageAnswer::Cancel);
        frame_->Action(command)->trigger();
        QVERIFY(!fs::exists(languageFile));

        (*messages_)->SetAnswer(platform::MessageAnswer::Ok);
        frame_->Action(command)->trigger();
        QVERIFY(fs::exists(languageFile));
        QCOMPARE(marivane::ReadLanguageSetting(program_), !english);

        // One question per trigger, both with the same text, caption and box type.
        const std::vector<testsupport::ShownMessage> asked = (*messages_)->Take();
        QCOMPARE(asked.size(), std::size_t{2});
        for (const testsupport::ShownMessage& m : asked) {
            QCOMPARE(m.text,
                     english ? std::string("Really change to Chinese version?\r\nIf OK, please restart the "
                                           "software")
                             : std::string("确定切换到英文版本?\r\n如确定，请重启软件"));
            QCOMPARE(m.caption, english ? std::string("Information") : std::string("提示"));
            QCOMPARE(m.boxType, 0x41u);
        }
        // Until the next start nothing changes: the same captions, the same language offered.
        QCOMPARE(frame_->Action(C::NewProject)->text(), captionBefore);
        QVERIFY(frame_->Action(command)->isEnabled());
        QCOMPARE(survey_->English(), english);
        // The other boxes keep the program's caption (the line editor's refusal, say).
        frame_->Action(C::EditLines)->trigger();
        frame_->LineEditor()->Command("deleteLine")->trigger();
        frame_->LineEditor()->Command("deleteLine")->trigger();
        QCOMPARE((*messages_)->Take().front().caption, std::string("Marivane"));
        // Take has already emptied the recorder, so cleanup finds no leftover message.
        cleanup();
        init();
    }
}

void MainFrameTest::everyCaptionHasItsEnglishText() {
    // On failure, why holds the reason, which becomes the failure text.
    QString why;
    QVERIFY2(platform::ui::InstallLanguageLibrary(QStringLiteral("MarivaneMultiLang"), &why),
             qPrintable(why));
    // Each command's Chinese caption, translated in the CMainFrame context, must give exactly the
    // English text stored in the table.
    for (const CommandEntry& entry : CommandEntries()) {
        const std::string chinese(entry.chinese);
        QCOMPARE(QCoreApplication::translate("CMainFrame", chinese.c_str()).toStdString(),
                 std::string(entry.english));
    }
    // The same check for each of the eight menu captions, with MenuCaption giving Chinese for
    // false and English for true.
    for (const auto menu :
         {marivane::CommandMenu::File, marivane::CommandMenu::Edit, marivane::CommandMenu::View,
          marivane::CommandMenu::Window, marivane::CommandMenu::Settings, marivane::CommandMenu::Survey,
          marivane::CommandMenu::Tools, marivane::CommandMenu::Help}) {
        const std::string chinese(marivane::MenuCaption(menu, false));
        QCOMPARE(QCoreApplication::translate("CMainFrame", chinese.c_str()).toStdString(),
                 std::string(marivane::MenuCaption(menu, true)));
    }
    // The window built now speaks English everywhere: menus, toolbar, panes and dialogs.
    MakeFrame(true);
    QCOMPARE(frame_->ProjectDock()->windowTitle(), QStringLiteral("Project Manager"));
    QCOMPARE(frame_->DataDock()->windowTitle(), QStringLiteral("Information"));
    QCOMPARE(frame_->Action(C::About)->toolTip(), QStringLiteral("About Marivane"));
    // Only labels and push buttons are checked here; other widget kinds keep an empty text and
    // pass.
    marivane::ui::CProjectOptionDlg options;
    for (QWidget* w : options.findChildren<QWidget*>()) {
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (auto* button = qobject_cast<QPushButton*>(w))
            text = button->text();
        // Code points from 0x2E80 up are where the CJK blocks of Unicode begin.
        for (const QChar c : text) QVERIFY2(c.unicode() < 0x2E80, qPrintable(text));  // no Chinese left
    }
    QCOMPARE(options.windowTitle(), QStringLiteral("Project Options"));
    marivane::ui::CAboutDlg about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About Marivane"));
    // Only the start of the version label is checked, so the number after "V" may be anything.
    QVERIFY(about.findChild<QLabel*>(QStringLiteral("version"))
                ->text()
                .startsWith(QStringLiteral("Marivane, V")));
}

void MainFrameTest::promptsShowTheFileDialogOrFollowTheScript() {
    const fs::path project = data_ / "p.ngn";
    // An empty project file is enough; the dialog only needs a file it can select.
    testsupport::WriteFile(project, "");
    marivane::FileDialogRequest request;
    request.title = {"打开工程", "Open project"};
    // The filter is given in pipe-separated form; the dialog shows it as "Project File (*.ngn)".
    request.filter = "Project File(*.ngn)|*.ngn||";
    request.defaultExtension = "ngn";
    request.initialFolder = data_;

    // On the desktop: the file dialog with the title, filter and folder asked for.
    marivane::ui::QtUserPrompts desktop(false);
    QString title;
    QStringList filters;
    QString folder;
    // Runs inside the file dialog's modal loop. It records the title, filters and folder, then
    // selects the project and clicks Open; if the dialog has no button box, nothing is clicked.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        folder = dialog->directory().absolutePath();
        dialog->selectFile(Q(project));
        if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
            buttons->button(QDialogButtonBox::Open)->click();
    });
    QCOMPARE(desktop.ChooseFiles(request), std::vector<fs::path>{project});
    QCOMPARE(title, QStringLiteral("Open project"));
    QCOMPARE(filters, QStringList{QStringLiteral("Project File (*.ngn)")});
    QCOMPARE(folder, Q(data_));

    // A script's file answers the next dialog only; an unattended run shows none.
    marivane::ui::QtUserPrompts unattended(true);
    // The scripted answer serves exactly one ChooseFiles call; the next call returns no files.
    unattended.AnswerNextFileDialog(project);
    QCOMPARE(unattended.ChooseFiles(request), std::vector<fs::path>{project});
    QVERIFY(unattended.ChooseFiles(request).empty());
    // Unattended, the option dialog answers Cancel and the wizard gives nothing, without anything
    // being shown.
    QCOMPARE(unattended.ChooseProjectOption(), marivane::ProjectOption::Cancel);
    QVERIFY(!unattended.RunNewProjectWizard({}).has_value());
    // Questions are messages: the presenter of the run answers them.
    (*messages_)->SetAnswer(platform::MessageAnswer::Yes);
    QCOMPARE(unattended.Ask("确定？", "Sure?", platform::kBoxConfirm), platform::MessageAnswer::Yes);
    ExpectMessages({"Sure?"});
}

// ---- The program on the command line -------------------------------------------------------------

void MainFrameTest::secondCopyIsRefusedInChinese() {
    // Holding the instance lock makes the started program find another copy running. tryLock(0)
    // does not wait.
    QLockFile held(marivane::ui::InstanceLockPath());
    QVERIFY(held.tryLock(0));
    QString err;
    // The refusal comes on standard error with kExitCannotStart.
    QCOMPARE(RunProgram({QStringLiteral("--batch")}, nullptr, &err), marivane::kExitCannotStart);
    QVERIFY2(err.contains(QStringLiteral("Marivane 已运行！")), qPrintable(err));
    // English configured, or asked for on the command line: still the built-in Chinese text.
    platform::WriteProfileString(program_ / marivane::kLanguageFileName, "English", "bEnglish", "1");
    QCOMPARE(RunProgram({QStringLiteral("--batch")}, nullptr, &err), marivane::kExitCannotStart);
    QVERIFY2(err.contains(QStringLiteral("Marivane 已运行！")), qPrintable(err));
    // The argument "1" asks for English on the command line.
    QCOMPARE(RunProgram({QStringLiteral("1"), QStringLiteral("--batch")}, nullptr, &err),
             marivane::kExitCannotStart);
    QVERIFY2(err.contains(QStringLiteral("Marivane 已运行！")), qPrintable(err));
}

void MainFrameTest::usageAndBadOptions() {
    QString out;
    QString err;
    // --help prints every option on standard output and exits normally.
    QCOMPARE(RunProgram({QStringLiteral("--help")}, &out, &err), marivane::kExitOk);
    for (const char* option :
         {"--project", "--survey", "--record", "--exit-after", "--screenshot", "--minimized", "--rotation",
          "--state-log", "--batch", "--fail-on-message", "--geometry"})
        QVERIFY2(out.contains(QLatin1String(option)), option);
    // An unknown option gives the usage status, nothing on standard output, and an error that
    // names it and lists the options.
    QCOMPARE(RunProgram({QStringLiteral("--bogus")}, &out, &err), marivane::kExitUsage);
    QVERIFY(out.isEmpty());
    QVERIFY2(err.contains(QStringLiteral("--bogus")) && err.contains(QStringLiteral("--state-log")),
             qPrintable(err));
    // A --geometry value that is not a width-by-height pair is refused the same way.
    QCOMPARE(RunProgram({QStringLiteral("--geometry"), QStringLiteral("big")}, &out, &err),
             marivane::kExitUsage);
}

void MainFrameTest::scriptedRunOpensTheProjectLogsAndLeavesAScreenshot() {
    // The project is created in this process, then the window and survey are torn down in the same
    // order as in cleanup, so the child process has the folder to itself.
    MakeFrame(true);
    const fs::path scripted = CreateProject("scripted");
    frame_->StopTimers();
    survey_->Shutdown();
    frame_.reset();
    survey_.reset();
    // A program folder whose last project is none.
    testsupport::WriteFile(program_ / "Marivane.ini", "[PreProjectInfo]\r\nStructionName=\r\nPathName=\r\n");

    const fs::path log = program_ / "state.log";
    const fs::path picture = program_ / "shot.png";
    QString err;
    // "1" asks for English, as in the second-copy test. The run opens the project, logs its
    // states, saves a screenshot and quits after the given time.
    QCOMPARE(RunProgram({QStringLiteral("1"), QStringLiteral("--project"), Q(scripted),
                         QStringLiteral("--exit-after"), QStringLiteral("1.5"), QStringLiteral("--state-log"),
                         Q(log), QStringLiteral("--screenshot"), Q(picture), QStringLiteral("--geometry"),
                         QStringLiteral("1200x800")},
                        nullptr, &err),
             marivane::kExitOk);
    // Messages appear on standard error in the form "Marivane [0x…]: text", so finding no "[0x"
    // means none was shown.
    QVERIFY2(!err.contains(QStringLiteral("[0x")), qPrintable(err));  // no message at all
    // One record per line. The first and last records show idle, and there must be at least two.
    const QStringList lines =
        QString::fromStdString(testsupport::ReadFile(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 2, qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(lines.front().contains(QStringLiteral("\"state\":\"idle\"")));
    QVERIFY(lines.back().contains(QStringLiteral("\"state\":\"idle\"")));
    QImage shot(Q(picture));
    // The picture has the size given by --geometry.
    QCOMPARE(shot.size(), QSize(1200, 800));
    // The same flow as Open project: the project is now the last one.
    QCOMPARE(platform::GetProfileString(program_ / "Marivane.ini", "PreProjectInfo", "StructionName", ""),
             scripted.string());

    // Minimised, everything goes on as when shown, the picture included.
    QCOMPARE(RunProgram({QStringLiteral("--project"), Q(scripted), QStringLiteral("--exit-after"),
                         QStringLiteral("0.5"), QStringLiteral("--minimized"), QStringLiteral("--screenshot"),
                         Q(picture)},
                        nullptr, &err),
             marivane::kExitOk);
    QCOMPARE(QImage(Q(picture)).size(),
             QSize(marivane::CommandLine::kDefaultWidth, marivane::CommandLine::kDefaultHeight));

    // A state log that cannot be written is said once, and the run goes on to its end.
    QCOMPARE(RunProgram({QStringLiteral("1"), QStringLiteral("--project"), Q(scripted),
                         QStringLiteral("--exit-after"), QStringLiteral("1.2"), QStringLiteral("--state-log"),
                         QStringLiteral("/dev/full")},
                        nullptr, &err),
             marivane::kExitOk);
    QCOMPARE(err.count(QStringLiteral("Marivane [0x31 OK/Cancel]: Cannot write the state log /dev/full")), 1);

    // A project that is not there ends the run with status 1.
    QCOMPARE(RunProgram({QStringLiteral("--project"), Q(program_ / "none.ngn"),
                         QStringLiteral("--exit-after"), QStringLiteral("5")},
                        nullptr, &err),
             marivane::kExitCannotStart);
    // A message under --fail-on-message (a listed file that is gone) ends the run with 3 at once, in order.
    {
        // Appends to the project's file list a border file that does not exist. With the survey
        // started, that produces a message.
        std::ofstream list(scripted.parent_path() / "scripted.flst", std::ios::app);
        list << "Border Files\\=gone.brd\n";
    }
    // The run is given 60 before it would quit on its own. Ending in well under 30 seconds shows
    // that --fail-on-message stopped it at once.
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(RunProgram(
                 {QStringLiteral("--project"), Q(scripted), QStringLiteral("--survey"),
                  QStringLiteral("--exit-after"), QStringLiteral("60"), QStringLiteral("--fail-on-message")},
                 nullptr, &err),
             marivane::kExitMessage);
    QVERIFY(clock.elapsed() < 30'000);
    QVERIFY2(err.contains(QStringLiteral("gone.brd")), qPrintable(err));
}

void MainFrameTest::scriptTurnsTheChartOnceLoaded() {
    // No Marivane.ini: the start-up load opens nothing, and the chart is turned all the same.
    marivane::ui::FrameScript script;
    // The rotation is applied only once the posted start-up load has been handled, even when no
    // project gets opened.
    script.rotation = 33.0;
    MakeFrame(true, script);
    QCOMPARE(frame_->ChartView().Chart().geometry.Rotation(), 0.0);
    sink_->Post(marivane::window::MainFrame, marivane::WM_LOAD_LAST_PROJECT);
    QCoreApplication::processEvents();
    QCOMPARE(frame_->ChartView().Chart().geometry.Rotation(), 33.0);
}

void MainFrameTest::terminationSignalStopsTheSurveyAndCloses() {
    MakeFrame(true);
    const fs::path project = CreateProject("signalled");
    frame_->StopTimers();
    survey_->Shutdown();
    frame_.reset();
    survey_.reset();

    const fs::path log = program_ / "signal.log";
    QProcess process;
    process.setWorkingDirectory(Q(program_));
    // Started directly rather than through RunProgram, so the test can signal the process while it
    // runs.
    process.start(
        QStringLiteral(MARIVANE_PROGRAM),
        {QStringLiteral("--batch"), QStringLiteral("--project"), Q(project), QStringLiteral("--survey"),
         QStringLiteral("--record"), QStringLiteral("--state-log"), Q(log)});
    QVERIFY(process.waitForStarted());
    // Waits up to 20 seconds for the state log to show recording, so the signal arrives
    // mid-recording.
    QTRY_VERIFY_WITH_TIMEOUT(testsupport::ReadFile(log).find("\"state\":\"recording\"") != std::string::npos,
                             20'000);
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(20'000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), marivane::kExitOk);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(!err.contains(QStringLiteral("[0x")), qPrintable(err));
    // Recording and the survey were stopped before the window closed, and the raw file is whole.
    const QStringList lines =
        QString::fromStdString(testsupport::ReadFile(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The last logged state is idle: recording and the survey were both stopped on the way out.
    QVERIFY(lines.back().contains(QStringLiteral("\"state\":\"idle\"")));
    bool sawRaw = false;
    // At least one raw file must exist, and each one in the project's Multibeam Files folder must
    // be non-empty.
    for (const auto& entry : fs::directory_iterator(project.parent_path() / "Multibeam Files")) {
        sawRaw = true;
        QVERIFY(fs::file_size(entry.path()) > 0);
    }
    QVERIFY(sawRaw);
}

// ---- Pictures ------------------------------------------------------------------------------------

void MainFrameTest::screenshotsInBothLanguages() {
    for (const bool english : {false, true}) {
        const QString language = english ? QStringLiteral("en") : QStringLiteral("zh");
        // The translation is installed only for the English pass, before the window is built;
        // cleanup removes it again.
        if (english) {
            QString why;
            QVERIFY2(platform::ui::InstallLanguageLibrary(QStringLiteral("MarivaneMultiLang"), &why),
                     qPrintable(why));
        }
        MakeFrame(english);
        frame_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
        // The Chinese pass uses a Chinese project name, so the title and project pane show Chinese
        // text too.
        CreateProject(english ? "Harbour" : "港池测量");
        frame_->Action(C::StartSurvey)->trigger();
        QMetaObject::invokeMethod(frame_.get(), [this] { frame_->RefreshTitle(); });
        // The chart with a file of planned lines, the vessel's track along the first and the vessel.
        marivane::LoadedFile plan;
        plan.path = data_ / "plan.lnw";
        plan.listedName = "plan.lnw";
        plan.shown = true;
        std::vector<marivane::SurveyLine> planned;
        for (int i = 0; i < 5; ++i)
            planned.push_back({std::to_string(i + 1), {{100, 200.0 + 60 * i}, {900, 230.0 + 60 * i}}});
        plan.content = std::make_unique<marivane::LineFileContent>(std::move(planned));
        survey_->Session().Files().Add(marivane::FileKind::PlannedLines, std::move(plan));
        std::vector<marivane::TrackPoint> track;
        // 31 points, i from 0 to 30. The first pair of each point lies 3 units right of the
        // second, and both climb 1.1 per step with a sine wobble of amplitude 4; i = 0 gives (143,
        // 200, 140, 200).
        for (int i = 0; i <= 30; ++i)
            track.push_back({140.0 + 15 * i + 3, 200.0 + 1.1 * i + 4 * std::sin(i / 3.0), 140.0 + 15 * i,
                             200.0 + 1.1 * i + 4 * std::sin(i / 3.0)});
        // The points are placed in the engine's pending list, then MergeTrackPoints moves them
        // into the live track.
        survey_->Engine().trackList.Set(track);
        survey_->MergeTrackPoints();
        // Fits everything to the window, then zooms out one step for a margin around it.
        frame_->ChartView().RunCommand(marivane::ChartCommand::FitWindow);
        frame_->ChartView().RunCommand(marivane::ChartCommand::ZoomOut);
        QTest::qWait(50);
        // Two status updates, as the timer gives them: the quiet link blinks in pane 2 (shown lit).
        for (int tick = 0; tick < 2; ++tick) {
            // Only a tick whose network pane has the Alarm look is shown, so the picture catches
            // the lit phase of the blink; if neither tick is lit, the panes are not updated.
            const marivane::StatusPanes panes = survey_->OnStatusTimer();
            if (panes.Pane(marivane::kPaneNetwork).look == marivane::PaneLook::Alarm)
                frame_->Panes().Show(panes);
        }
        QVERIFY(platform::ui::SaveScreenshot(*frame_,
                                             ScreenshotPath(QStringLiteral("MainFrame_%1").arg(language))));
        // Nothing is cut: every toolbar button shows its whole label.
        for (QAction* action : frame_->MainToolBar()->actions()) {
            // Each toolbar button must be at least as wide as its label text in its own font.
            QWidget* button = frame_->MainToolBar()->widgetForAction(action);
            QVERIFY(button->width() >= button->fontMetrics().horizontalAdvance(action->iconText()));
        }
        // The Survey and Help menus, open.
        for (QMenu* menu : frame_->menuBar()->findChildren<QMenu*>()) {
            if (menu->objectName() != QLatin1String("menu5") && menu->objectName() != QLatin1String("menu7"))
                continue;
            menu->popup(frame_->mapToGlobal(QPoint(0, 0)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            QVERIFY(platform::ui::SaveScreenshot(
                *menu, ScreenshotPath(QStringLiteral("MainFrame_%1_%2").arg(menu->objectName(), language))));
            menu->close();
        }
        // The survey is stopped before the dialogs, so the cleanup below starts from Idle.
        frame_->Action(C::StopSurvey)->trigger();

        marivane::ui::CAboutDlg about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QVERIFY(
            platform::ui::SaveScreenshot(about, ScreenshotPath(QStringLiteral("AboutBox_%1").arg(language))));
        marivane::ui::CProjectOptionDlg options;
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));
        QVERIFY(platform::ui::SaveScreenshot(
            options, ScreenshotPath(QStringLiteral("ProjectOptions_%1").arg(language))));
        // The option dialog's buttons answer.
        options.findChild<QPushButton*>(QStringLiteral("openProject"))->click();
        QCOMPARE(options.Choice(), marivane::ProjectOption::OpenProject);
        // Same manual cleanup and init as in the other two-language loops, so the English pass
        // starts fresh.
        cleanup();
        init();
    }
}

SUITE_QTEST_MAIN(MainFrameTest)
#include "MainFrameTest.moc"
