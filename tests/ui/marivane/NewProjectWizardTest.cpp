// The new-project wizard on the offscreen platform, driven through its own buttons and fields: the
// first page's defaults, enabling and every refusal; the buttons each page sets; both branches run
// from the main window's File > New (folders, files, settings, title, tree and panes), each producing
// a project byte-equal to the core flow's with the same answers; a wizard-made project that acquire
// records the simulated sonar into; screenshots of every page in both languages.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "geodesy/CoordinateCal.h"
#include "geodesy/ui/CEllipticalSettingPage.h"
#include "marivane/acquisition/AcquisitionPipeline.h"
#include "marivane/program/SurveyProgram.h"
#include "marivane/shell/NewProjectPage.h"
#include "marivane/shell/ProjectSession.h"
#include "marivane/shell/ui/CAlarmSetPage.h"
#include "marivane/shell/ui/CDeviceLocationPage.h"
#include "marivane/shell/ui/CDeviveModelPage.h"
#include "marivane/shell/ui/CMainFrame.h"
#include "marivane/shell/ui/CNavigationSheet.h"
#include "marivane/shell/ui/CNewProjectionDlg.h"
#include "marivane/shell/ui/CProjectView.h"
#include "marivane/shell/ui/CSoundVelocityPage.h"
#include "marivane/shell/ui/QtUserPrompts.h"
#include "marivane/shell/ui/StatusBarPanes.h"
#include "platform/Profile.h"
#include "platform/ui/LanguageLibrary.h"
#include "platform/ui/QtMessageSink.h"
#include "platform/ui/Screenshot.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/CoordinateSettings.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/SimulatorProject.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ui/QtTestEnvironment.h"
#include "tests/ui/marivane/WindowTestSupport.h"

using windowtest::HasChinese;
using windowtest::ScreenshotPath;

namespace fs = std::filesystem;
using marivane::NewProjectAnswers;
using marivane::NewProjectWizardStart;
using marivane::WizardPage;
using marivane::ui::CNavigationSheet;
using testsupport::ReadFile;

namespace {

// Converts a filesystem path to a QString through its native string, so an edit's text can be
// compared with a path or a path typed into an edit.
QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Replaces the whole content of `edit` the way a user would: focus, select all, delete, then type
// key by key, so the widget's editing signals fire. An empty `text` leaves the field cleared.
void Type(QLineEdit& edit, const QString& text) {
    edit.setFocus();
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, text);
}

// Every file under `folder`, by its path relative to it, with its content ("<dir>" for folders).
std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> out;
    // Keys are relative to `folder`, so two projects made in different places but under the same
    // relative layout compare equal. The map's ordering makes the comparison independent of the
    // directory iteration order.
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string rel = fs::relative(e.path(), folder).string();
        // Folders get the "<dir>" marker instead of content, so an empty folder still counts in
        // the comparison.
        out[rel] = e.is_directory() ? std::string("<dir>") : ReadFile(e.path());
    }
    return out;
}

// The core flow alone (no window) with `answers`, over `programFolder`.
bool CoreNewProject(const fs::path& programFolder, const NewProjectAnswers& answers) {
    // Builds a windowless session with a null message sink and the system clock. Its only
    // interactive step, the wizard, is answered from the scripted prompts.
    marivane::AcquisitionEngine engine;
    geodesy::CCoordinateCal coordinates;
    platform::NullMessageSink sink;
    marivane::AcquisitionPipeline pipeline(engine, coordinates, sink);
    testsupport::ScriptedPrompts prompts;
    // Exactly one wizard answer is queued, which is what `NewProject` receives when it asks for
    // the wizard.
    prompts.wizard.push_back(answers);
    marivane::ProjectSession session(marivane::SessionEnvironment{programFolder, pipeline, coordinates, sink,
                                                                  platform::SystemClock(), prompts});
    // The result of `NewProject` is passed straight through; the byte comparisons in the tests
    // only run when this is true.
    return session.NewProject();
}

}  // namespace

// Qt test class: each private slot is one test, and `init`/`cleanup` run around every one of them
// with a fresh temporary folder and message recorder.
class NewProjectWizardTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void firstPageDefaultsEnablingAndButtons();
    void everyRefusalOfTheFirstPageKeepsIt();
    void backWalksThePagesWithTheirButtons();
    void copyBranchFromTheDesktop();
    void settingsBranchFromTheDesktopRecordsASurvey();
    void unattendedRunsAnswerCancelled();
    void everyPageInBothLanguages();

  private:
    // The starting values handed to the wizard's first page; see its definition for the fields.
    NewProjectWizardStart Start() const;
    // The main window over a survey program in the program folder, its prompts the desktop's.
    void MakeFrame(bool english);
    // File > New with `drive` working the wizard (it must end it); false when no wizard was shown.
    bool RunNewFromTheMenu(const std::function<void(CNavigationSheet&)>& drive);
    // Fails the test unless the messages shown since the last take are exactly `expected`, in
    // order.
    void ExpectMessages(const std::vector<std::string>& expected);

    // Owns the temporary tree holding `program_` and `data_`. It is reset last in `cleanup` so the
    // members below can still write into it while they shut down.
    std::unique_ptr<testsupport::TempFolder> folder_;
    fs::path program_;
    fs::path data_;
    // Records every message the code under test shows and answers questions with Yes. `cleanup`
    // fails the test if any recorded text was not consumed.
    std::unique_ptr<testsupport::ScopedMessageRecorder> messages_;
    // The sink, the prompts, the survey program and the main window are built together by
    // `MakeFrame`. The main window refers to the survey program, sink and prompts, so `cleanup`
    // destroys it first.
    std::unique_ptr<platform::ui::QtMessageSink> sink_;
    std::unique_ptr<marivane::ui::QtUserPrompts> prompts_;
    std::unique_ptr<marivane::SurveyProgram> survey_;
    std::unique_ptr<marivane::ui::CMainFrame> frame_;
};

void NewProjectWizardTest::init() {
    // A fresh temporary folder for every test, so projects and ini files never leak from one test
    // into the next.
    folder_ = std::make_unique<testsupport::TempFolder>("wizard");
    program_ = folder_->Path() / "program";
    data_ = folder_->Path() / "data";
    fs::create_directories(program_);
    fs::create_directories(data_);
    // A sonar that never answers.
    platform::WriteProfileString(program_ / "NetCfg.ini", "Net", "IP", "127.0.0.1");
    platform::WriteProfileString(program_ / "NetCfg.ini", "Net", "PORT", "9");
    // Questions ("leave the open project?") are answered Yes.
    messages_ = std::make_unique<testsupport::ScopedMessageRecorder>(true, platform::MessageAnswer::Yes);
}

void NewProjectWizardTest::cleanup() {
    // Timers are stopped and the survey shut down before anything is destroyed, so no timer or
    // background work reaches an object that is half gone.
    if (frame_)
        frame_->StopTimers();
    if (survey_)
        survey_->Shutdown();
    // The frame goes before the survey program it was built over; only after both are gone do the
    // sink and prompts go.
    frame_.reset();
    survey_.reset();
    // Delivers events still queued by the destroyed widgets while the sink and prompts they may
    // reach still exist.
    QCoreApplication::processEvents();
    sink_.reset();
    prompts_.reset();
    // The leftover texts are taken before the recorder is reset, because the check at the end
    // needs them after the recorder is gone.
    const std::vector<std::string> left = (*messages_)->TakeTexts();
    messages_.reset();
    // Removes the English library, if a test installed it, so the next test starts in the default
    // language.
    platform::ui::RemoveLanguageLibrary(QStringLiteral("MarivaneMultiLang"));
    folder_.reset();
    // Any message a test did not consume through `ExpectMessages` or `TakeTexts` fails the test
    // here, naming the first one.
    QVERIFY2(left.empty(), ("unexpected message: " + (left.empty() ? std::string() : left.front())).c_str());
}

NewProjectWizardStart NewProjectWizardTest::Start() const {
    NewProjectWizardStart start;
    // A fixed name, so the first page's default can be compared exactly and the copy-branch result
    // in `backWalksThePagesWithTheirButtons` can check it.
    start.name = "20240301_140509";
    start.location = data_;
    // This folder is not created here. `everyRefusalOfTheFirstPageKeepsIt` relies on it being
    // missing until the wizard's Next makes it.
    start.dataFolder = folder_->Path() / "home" / "MarivaneData";
    start.templateFolder = data_;
    return start;
}

void NewProjectWizardTest::MakeFrame(bool english) {
    // The English library has to be installed before the window is built, so the window's texts
    // are created in English.
    if (english) {
        QString why;
        QVERIFY2(platform::ui::InstallLanguageLibrary(QStringLiteral("MarivaneMultiLang"), &why),
                 qPrintable(why));
    }
    sink_ = std::make_unique<platform::ui::QtMessageSink>();
    // Interactive prompts (`false`). With `true`, `unattendedRunsAnswerCancelled` shows that the
    // wizard is never shown and no answer comes back.
    prompts_ = std::make_unique<marivane::ui::QtUserPrompts>(false);
    survey_ = std::make_unique<marivane::SurveyProgram>(marivane::SurveyProgramEnvironment{
        marivane::ReadStartupSettings(program_, english), *sink_, *prompts_});
    frame_ = std::make_unique<marivane::ui::CMainFrame>(*survey_, *sink_, prompts_.get());
    // The prompts get their parent only now, because the frame needs the prompts at construction
    // and the prompts need the frame for their dialogs.
    prompts_->SetParent(frame_.get());
    // Stops the frame's periodic updates so they cannot change the panes or the tree while a test
    // inspects them.
    frame_->StopTimers();
    frame_->resize(1600, 1000);
}

bool NewProjectWizardTest::RunNewFromTheMenu(const std::function<void(CNavigationSheet&)>& drive) {
    bool seen = false;
    // `trigger` below blocks inside the wizard's modal loop. This zero-delay timer fires inside
    // that loop, finds the sheet as the active modal widget and lets `drive` work it. If no modal
    // sheet is up when the timer fires, `seen` stays false.
    QTimer::singleShot(0, this, [&] {
        auto* sheet = qobject_cast<CNavigationSheet*>(QApplication::activeModalWidget());
        if (sheet == nullptr)
            return;
        seen = true;
        drive(*sheet);
        // Cancels a sheet that `drive` left open, so `trigger` returns instead of hanging the
        // test.
        if (sheet->isVisible())
            sheet->CancelButton()->click();
    });
    frame_->Action(marivane::ShellCommand::NewProject)->trigger();
    // When no modal loop ran, this is where the queued timer fires and returns without a sheet.
    QCoreApplication::processEvents();
    return seen;
}

void NewProjectWizardTest::ExpectMessages(const std::vector<std::string>& expected) {
    // Taking the texts empties the recorder, so each later check sees only the messages shown
    // after this one.
    const std::vector<std::string> shown = (*messages_)->TakeTexts();
    std::string text;
    // The failure text lists every shown message in brackets, so an unexpected or missing one is
    // visible in the report.
    for (const std::string& t : shown) text += "[" + t + "] ";
    QVERIFY2(shown == expected, text.c_str());
}

void NewProjectWizardTest::firstPageDefaultsEnablingAndButtons() {
    // A sheet without a parent, built straight from `Start()`, tests the wizard apart from the
    // main window.
    CNavigationSheet sheet(Start(), nullptr);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    marivane::ui::CNewProjectionDlg& page = sheet.ProjectPage();
    QCOMPARE(sheet.CurrentPage(), WizardPage::Project);
    QCOMPARE(sheet.windowTitle(), QStringLiteral("新建工程"));
    QCOMPARE(page.NameEdit().text(), QStringLiteral("20240301_140509"));
    QCOMPARE(page.LocationEdit().text(), Q(data_));
    QVERIFY(!page.CopyProjectCheck().isChecked());
    QVERIFY(page.TemplateEdit().text().isEmpty());
    // The six fixed copy options are always included when copying, so they are shown checked and
    // can never be changed.
    for (int i = 0; i < 6; ++i)
        QVERIFY(page.FixedCopyCheck(i).isChecked() && !page.FixedCopyCheck(i).isEnabled());
    // The enabled state of the five controls that only matter when copying a template, gathered so
    // one comparison covers them all.
    const auto templateControlsEnabled = [&] {
        return std::vector<bool>{page.TemplateEdit().isEnabled(), page.BrowseTemplateButton().isEnabled(),
                                 page.BordersCheck().isEnabled(), page.PlannedLinesCheck().isEnabled(),
                                 page.MatricesCheck().isEnabled()};
    };
    QCOMPARE(templateControlsEnabled(), std::vector<bool>(5, false));
    QVERIFY(!page.BordersCheck().isChecked() && !page.PlannedLinesCheck().isChecked() &&
            !page.MatricesCheck().isChecked());
    // `Buttons()` is a bitmask of the wizard flags. The first page without copying offers only
    // Next.
    QCOMPARE(sheet.Buttons(), unsigned{marivane::kWizardNext});
    QVERIFY(sheet.NextButton()->isVisible() && !sheet.FinishButton()->isVisible());
    // Back is disabled on the first page; the later checks show it stays disabled while the pages
    // keep this mask.
    QVERIFY(!sheet.BackButton()->isEnabled());

    // Copy project on: the template controls, and Finish in place of Next; off again: Next.
    page.CopyProjectCheck().click();
    QCOMPARE(templateControlsEnabled(), std::vector<bool>(5, true));
    QCOMPARE(sheet.Buttons(), unsigned{marivane::kWizardFinish});
    QVERIFY(sheet.FinishButton()->isVisible() && !sheet.NextButton()->isVisible());
    page.CopyProjectCheck().click();
    QCOMPARE(templateControlsEnabled(), std::vector<bool>(5, false));
    QCOMPARE(sheet.Buttons(), unsigned{marivane::kWizardNext});

    // Next: the coordinate system page keeps the buttons (Next, no Back) and shows the start's record.
    sheet.NextButton()->click();
    // With the fields left at their defaults, Next passes every check and moves on to the
    // coordinate system page.
    QCOMPARE(sheet.CurrentPage(), WizardPage::Coordinates);
    QCOMPARE(sheet.windowTitle(), QStringLiteral("坐标系统设置"));
    QCOMPARE(sheet.Buttons(), unsigned{marivane::kWizardNext});
    QVERIFY(!sheet.BackButton()->isEnabled());
    // A valid Next shows no message; an empty take also keeps `cleanup` satisfied.
    ExpectMessages({});
}

void NewProjectWizardTest::everyRefusalOfTheFirstPageKeepsIt() {
    // Only the parent of the data folder is made, so the wizard's Next has exactly one missing
    // folder to create.
    fs::create_directories(folder_->Path() / "home");
    const NewProjectWizardStart start = Start();
    CNavigationSheet sheet(start, nullptr);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    marivane::ui::CNewProjectionDlg& page = sheet.ProjectPage();
    // One refusal: the typed name and location, whether copying is on with its template path, and
    // the one message expected.
    struct Case {
        QString name, location;
        bool copy;
        QString templ;
        std::string message;
    };
    const QString data = Q(data_);
    // Whitespace-only names and paths count as empty. A path separator of either kind, or "..", is
    // an illegal name. A missing location is refused on both Next and Finish. The missing data
    // folder is refused on Finish. An empty template is refused only when copying.
    const std::vector<Case> cases = {
        {QString(), data, false, {}, "Project name and project path cannot be empty!"},
        {QStringLiteral("P"),
         QStringLiteral("  "),
         false,
         {},
         "Project name and project path cannot be empty!"},
        {QStringLiteral("   "), data, true, QStringLiteral("t.ngn"),
         "Project name and project path cannot be empty!"},
        {QStringLiteral("a/b"), data, false, {}, "Illegal project name a/b!"},
        {QStringLiteral("a\\b"), data, false, {}, "Illegal project name a\\b!"},
        {QStringLiteral(".."), data, true, QStringLiteral("t.ngn"), "Illegal project name ..!"},
        {QStringLiteral("P"), Q(data_ / "missing"), false, {}, "Illegal project path!"},
        {QStringLiteral("P"), Q(data_ / "missing"), true, QStringLiteral("t.ngn"), "Illegal project path!"},
        // The data folder is made by Next only.
        {QStringLiteral("P"), Q(*start.dataFolder), true, QStringLiteral("t.ngn"), "Illegal project path!"},
        {QStringLiteral("P"), data, true, QString(),
         "The path of the project that to be copied can not be empty!"},
    };
    // Every field is retyped for each case, so values from the previous case never carry over.
    for (const Case& c : cases) {
        Type(page.NameEdit(), c.name);
        Type(page.LocationEdit(), c.location);
        // A click toggles the check, so it is clicked only when its state differs from the case's.
        if (page.CopyProjectCheck().isChecked() != c.copy)
            page.CopyProjectCheck().click();
        Type(page.TemplateEdit(), c.templ);
        (c.copy ? sheet.FinishButton() : sheet.NextButton())->click();
        // The sheet still showing is what shows the refusal; an accepted Finish would hide it.
        QVERIFY2(sheet.isVisible(), c.message.c_str());
        QCOMPARE(sheet.CurrentPage(), WizardPage::Project);
        ExpectMessages({c.message});
    }
    // No answers are produced, because no attempt was accepted.
    QVERIFY(!sheet.Result());
    // Neither the refusals nor the refused Finish with the data folder created it.
    QVERIFY(!fs::exists(*start.dataFolder));

    // Next with the data folder makes it and goes on.
    page.CopyProjectCheck().click();
    Type(page.NameEdit(), QStringLiteral("P"));
    Type(page.LocationEdit(), Q(*start.dataFolder));
    // The same missing data folder that Finish refused is accepted by Next, which creates it.
    sheet.NextButton()->click();
    QCOMPARE(sheet.CurrentPage(), WizardPage::Coordinates);
    QVERIFY(fs::is_directory(*start.dataFolder));
    ExpectMessages({});
}

// Forward to the last page and back to the first: the coordinate system and model pages keep the
// buttons they find (Next alone on the way forward, Back and Next on the way back); values typed on
// a page survive leaving it; copy project switched on after coming back finishes from the first page
// with the copy answers.
void NewProjectWizardTest::backWalksThePagesWithTheirButtons() {
    CNavigationSheet sheet(Start(), nullptr);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    using marivane::kWizardBack;
    using marivane::kWizardFinish;
    using marivane::kWizardNext;
    // The expected page and button mask after each Next. The coordinate and model pages still show
    // Next only, inherited from the first page. Back appears from the installation page on, and
    // the last page shows Finish in place of Next.
    const std::vector<std::pair<WizardPage, unsigned>> forward = {
        {WizardPage::Coordinates, kWizardNext},
        {WizardPage::DeviceModel, kWizardNext},
        {WizardPage::DeviceLocation, kWizardBack | kWizardNext},
        {WizardPage::Alarm, kWizardBack | kWizardNext},
        {WizardPage::SoundVelocity, kWizardBack | kWizardFinish}};
    for (const auto& [page, buttons] : forward) {
        sheet.NextButton()->click();
        QCOMPARE(sheet.CurrentPage(), page);
        QCOMPARE(sheet.Buttons(), buttons);
    }
    // Changes one value on the alarm page before walking back, so its state after the round trip
    // can be checked.
    sheet.AlarmPage().GnssQualityCheck().click();
    // The expected page and mask after each Back. Going backwards, the coordinate and model pages
    // now inherit Back and Next, and the first page returns to Next alone.
    const std::vector<std::pair<WizardPage, unsigned>> back = {
        {WizardPage::Alarm, kWizardBack | kWizardNext},
        {WizardPage::DeviceLocation, kWizardBack | kWizardNext},
        {WizardPage::DeviceModel, kWizardBack | kWizardNext},
        {WizardPage::Coordinates, kWizardBack | kWizardNext},
        {WizardPage::Project, kWizardNext}};
    for (const auto& [page, buttons] : back) {
        sheet.BackButton()->click();
        QCOMPARE(sheet.CurrentPage(), page);
        QCOMPARE(sheet.Buttons(), buttons);
    }
    QVERIFY(!sheet.BackButton()->isEnabled());
    // The alarm check's state after walking back to the first page and before finishing.
    QVERIFY(!sheet.AlarmPage().GnssQualityCheck().isChecked());

    // Copying turned on from the first page after visiting the later pages makes this page the one
    // that finishes.
    sheet.ProjectPage().CopyProjectCheck().click();
    // This template path does not exist on disk; Finish still accepts it, and the answers carry it
    // exactly as typed.
    Type(sheet.ProjectPage().TemplateEdit(), Q(data_ / "T" / "T.ngn"));
    sheet.FinishButton()->click();
    QVERIFY(!sheet.isVisible());
    QVERIFY(sheet.Result().has_value());
    QVERIFY(sheet.Result()->copyProject);
    QCOMPARE(sheet.Result()->templateProject, data_ / "T" / "T.ngn");
    // The name was never edited, so the answers carry the start's default.
    QCOMPARE(sheet.Result()->name, std::string("20240301_140509"));
    ExpectMessages({});
}

void NewProjectWizardTest::copyBranchFromTheDesktop() {
    // A template made by the core flow with the simulator's installation, with a border and a matrix.
    const fs::path templateProgram = folder_->Path() / "template-program";
    fs::create_directories(templateProgram);
    const testsupport::SimulatorProject tmpl =
        testsupport::CreateSimulatorProject(templateProgram, data_, "Template", true);
    // An empty project file path means the template was not created, and everything after depends
    // on it.
    QVERIFY(!tmpl.ngn.empty());
    testsupport::WriteFile(tmpl.folder / "Border Files" / "b.brd", "border");
    // Appends an entry to the template's file list in the "folder\=file" form, so the border file
    // is listed and can be copied.
    std::ofstream(tmpl.folder / "Template.flst", std::ios::app) << "Border Files\\=b.brd\n";
    (*messages_)->Clear();

    MakeFrame(true);
    // Queues the path the Browse button's file dialog returns, so no real file dialog is shown.
    prompts_->AnswerNextFileDialog(tmpl.ngn);  // the template chooser's answer
    QVERIFY(RunNewFromTheMenu([&](CNavigationSheet& sheet) {
        marivane::ui::CNewProjectionDlg& page = sheet.ProjectPage();
        // No last project in this program folder: the data folder in the home folder is proposed.
        QCOMPARE(page.LocationEdit().text(), Q(fs::path(qgetenv("HOME").toStdString()) / "MarivaneData"));
        Type(page.NameEdit(), QStringLiteral("Copied"));
        Type(page.LocationEdit(), Q(data_));
        page.CopyProjectCheck().click();
        // Browse fills the template edit from the queued answer, as the next line checks.
        page.BrowseTemplateButton().click();
        QCOMPARE(page.TemplateEdit().text(), Q(tmpl.ngn));
        // Borders are the only optional copy switched on; planned lines and matrices stay
        // unchecked.
        page.BordersCheck().click();
        sheet.FinishButton()->click();
    }));
    ExpectMessages({"Create the project successfully!"});

    const fs::path folder = data_ / "Copied";
    const fs::path ngn = folder / "Copied.ngn";
    marivane::ProjectSession& session = survey_->Session();
    // The session is now on the new project, and the window title shows its project file path.
    QCOMPARE(session.Project().projectFile, ngn);
    QCOMPARE(frame_->windowTitle(), Q(ngn));
    // The device settings come from the template project.
    QCOMPARE(session.Device(), tmpl.device);
    // The new file list holds only the copied border entry.
    QCOMPARE(ReadFile(folder / "Copied.flst"), std::string("Border Files\\=b.brd\n"));
    // The tree shows the new project with its border, unchecked.
    QCoreApplication::processEvents();
    auto* view = frame_->findChild<marivane::ui::CProjectView*>();
    QVERIFY(view != nullptr);
    QTreeWidget& tree = view->Tree();
    QCOMPARE(tree.topLevelItemCount(), 1);
    QVERIFY(tree.topLevelItem(0)->text(0).contains(QStringLiteral("Copied")));
    bool borderShown = false;
    // The border is searched for two levels down, among the children of the project's folder
    // items.
    for (int i = 0; i < tree.topLevelItem(0)->childCount(); ++i) {
        QTreeWidgetItem* f = tree.topLevelItem(0)->child(i);
        for (int j = 0; j < f->childCount(); ++j) {
            if (f->child(j)->text(0) == QStringLiteral("b.brd")) {
                borderShown = true;
                QCOMPARE(f->child(j)->checkState(0), Qt::Unchecked);
            }
        }
    }
    QVERIFY(borderShown);
    // Pane 1 shows the sound velocity source taken over with the template.
    QCOMPARE(frame_->Panes().Text(1), QStringLiteral("Sound Velocity: From Sonar"));

    // Byte-equal to what the core flow makes from the same answers.
    const auto made = Tree(folder);
    // Moves the wizard's project aside so the core flow can make its own at the same path and
    // name, which the byte comparison needs.
    fs::rename(folder, data_ / "Copied.wizard");
    NewProjectAnswers answers;
    answers.name = "Copied";
    answers.location = data_.string();
    answers.copyProject = true;
    answers.templateProject = tmpl.ngn;
    answers.copyBorders = true;
    // A separate program folder for the core flow, so its Marivane.ini can be compared with the
    // one the desktop wrote.
    const fs::path coreProgram = folder_->Path() / "core-program";
    fs::create_directories(coreProgram);
    QVERIFY(CoreNewProject(coreProgram, answers));
    (*messages_)->Clear();
    // Same relative layout and identical bytes in every file.
    QCOMPARE(Tree(folder), made);
    QCOMPARE(ReadFile(coreProgram / "Marivane.ini"), ReadFile(program_ / "Marivane.ini"));
}

// acquire records the simulated sonar into the project for a few seconds: the raw file and the track
// file land in the project's folders, listed in its file list.
void RecordIntoProject(const fs::path& dir, const fs::path& ngn) {
#if defined(SONARSIM_PATH) && defined(ACQUIRE_PATH)
    using namespace std::chrono_literals;
    using testsupport::Child;
    // The simulated scene, shared by the server command line.
    const std::vector<std::string> scene = {"--lines",     "1", "--line-length", "200", "--duration", "12",
                                            "--ping-rate", "5", "--seed",        "7"};
    // Port 0 lets the simulator pick a free port, which it prints on stderr; the wait below reads
    // it from there.
    std::vector<std::string> serve = {SONARSIM_PATH, "serve",   "--bind", "127.0.0.1",     "--port",
                                      "0",           "--speed", "1",      "--wait-client", "30"};
    serve.insert(serve.end(), scene.begin(), scene.end());
    // Starts the simulator with `dir` as its working folder and its output captured in files, so a
    // failure can report them.
    Child sim(serve, dir, dir / "sim.out", dir / "sim.err");
    // Waits up to ten seconds for the listening line and returns the captured port number.
    const auto port =
        testsupport::WaitForMatch(dir / "sim.err", std::regex(R"(listening on [0-9.]+:([0-9]+))"), 10s);
    QVERIFY2(port.has_value(), ReadFile(dir / "sim.err").c_str());
    // A program folder of its own whose NetCfg.ini points both the main and the spare connection
    // at the simulator's port, instead of at the unreachable sonar set up in `init`.
    const fs::path program = dir / "acquire-program";
    fs::create_directories(program);
    std::ofstream(program / "NetCfg.ini")
        << "[Net]\nIP=127.0.0.1\nPORT=" << *port << "\nIP_Spare=127.0.0.1\nPORT_Spare=" << *port << "\n";
    // Runs acquire on the project file, recording for six seconds, with the program folder as its
    // working folder.
    Child run({ACQUIRE_PATH, ngn.string(), "--record", "--seconds", "6"}, program, dir / "acquire.out",
              dir / "acquire.err");
    // Waits up to sixty seconds. Anything but a zero exit fails the test and prints both output
    // files.
    const std::optional<int> status = run.Wait(60s);
    const std::string out = ReadFile(dir / "acquire.out") + ReadFile(dir / "acquire.err");
    QVERIFY2(status == 0, out.c_str());
    const fs::path folder = ngn.parent_path();
    std::vector<fs::path> raw, track;
    for (const auto& e : fs::directory_iterator(folder / "Multibeam Files")) raw.push_back(e.path());
    for (const auto& e : fs::directory_iterator(folder / "Track Line Files")) track.push_back(e.path());
    // Exactly one raw file and one track file are made in the project's folders.
    QCOMPARE(raw.size(), std::size_t{1});
    QCOMPARE(track.size(), std::size_t{1});
    // The size floors only show that real data was written, not just an empty file.
    QVERIFY2(fs::file_size(raw[0]) > 10'000, out.c_str());
    QVERIFY2(fs::file_size(track[0]) > 64, out.c_str());  // header and track points
    // The file list is named after the project file's stem, and each entry uses the "folder\=file"
    // form.
    const std::string list = ReadFile(folder / (ngn.stem().string() + ".flst"));
    QVERIFY2(list.find("Multibeam Files\\=" + raw[0].filename().string()) != std::string::npos, list.c_str());
    QVERIFY2(list.find("Track Line Files\\=" + track[0].filename().string()) != std::string::npos,
             list.c_str());
#else
    (void)dir;
    (void)ngn;
    // Marks the calling test skipped when either program is not built.
    QSKIP("acquire and the sonar simulator are not built");
#endif
}

void NewProjectWizardTest::settingsBranchFromTheDesktopRecordsASurvey() {
    MakeFrame(true);
    marivane::ProjectSession& session = survey_->Session();
    // The session's coordinate, device and alarm settings before the wizard runs. The core flow's
    // answers start from them, so any field the wizard leaves alone matches.
    const NewProjectAnswers before = [&] {
        NewProjectAnswers a;
        a.geo = session.Geo();
        a.device = session.Device();
        a.alarm = session.Alarm();
        return a;
    }();
    QVERIFY(RunNewFromTheMenu([&](CNavigationSheet& sheet) {
        marivane::ui::CNewProjectionDlg& page = sheet.ProjectPage();
        Type(page.NameEdit(), QStringLiteral("Sea"));
        Type(page.LocationEdit(), Q(data_));
        sheet.NextButton()->click();
        QCOMPARE(sheet.CurrentPage(), WizardPage::Coordinates);
        geodesy::ui::CEllipticalSettingPage& coordinates = sheet.CoordinatePage();
        // The central meridian edit sits on the second tab, which must be current for the typed
        // keys to reach it.
        coordinates.Tabs()->setCurrentIndex(1);
        QLineEdit* meridian = coordinates.Controls().Edit(geodesy::PageField::CentralMeridian);
        meridian->setFocus();
        meridian->selectAll();
        QTest::keyClick(meridian, Qt::Key_Delete);
        // After Delete, the cursor is moved to the start so the typed keys fill the field from its
        // first position.
        meridian->home(false);
        QTest::keyClicks(meridian, QStringLiteral("117000000000E"));
        sheet.NextButton()->click();
        // The model page keeps the buttons (Next only).
        QCOMPARE(sheet.CurrentPage(), WizardPage::DeviceModel);
        QCOMPARE(sheet.Buttons(), unsigned{marivane::kWizardNext});
        QVERIFY(!sheet.BackButton()->isEnabled());
        marivane::ui::CDeviveModelPage& model = sheet.ModelPage();
        // Row 2 ends as model number 2 in the session.
        model.ModelList().setCurrentRow(2);
        // Turning dual head on is what makes the installation page list the second transducer.
        model.DualHeadCheck().click();
        sheet.NextButton()->click();
        // The installation page: Back and Next, both transducers listed.
        QCOMPARE(sheet.CurrentPage(), WizardPage::DeviceLocation);
        QCOMPARE(sheet.Buttons(), unsigned{marivane::kWizardBack | marivane::kWizardNext});
        QVERIFY(sheet.BackButton()->isEnabled());
        QTableWidget& table = sheet.LocationPage().Table();
        // Five rows with dual head on; row 1 is the second transducer and row 2 the GPS.
        QCOMPARE(table.rowCount(), 5);
        // Opens the cell's editor, finds the visible line edit among the viewport's children, then
        // selects and types. The value is committed only when the editor closes or Next commits
        // it.
        const auto typeCell = [&](int row, int column, const QString& text) {
            table.setCurrentCell(row, column);
            table.editItem(table.item(row, column));
            QLineEdit* editor = nullptr;
            for (QLineEdit* e : table.viewport()->findChildren<QLineEdit*>()) {
                if (e->isVisible())
                    editor = e;
            }
            QVERIFY(editor != nullptr);
            editor->selectAll();
            QTest::keyClicks(editor, text);
        };
        // Nonsense is refused and keeps the page (the editor left open is committed by Next).
        typeCell(1, 3, QStringLiteral("nan"));
        sheet.NextButton()->click();
        QCOMPARE(sheet.CurrentPage(), WizardPage::DeviceLocation);
        QCOMPARE((*messages_)->TakeTexts().size(), std::size_t{1});
        // Lets the open editor close before the next cell is edited.
        QCoreApplication::processEvents();
        // Row 1, column 3 becomes `transducer2[2]` (3.25) in the core answers below.
        typeCell(1, 3, QStringLiteral("3.25"));  // second transducer, Z
        QCoreApplication::processEvents();
        // Row 2, column 1 becomes `gnss[0]` (-0.5) in the core answers below.
        typeCell(2, 1, QStringLiteral("-0.5"));  // GPS, X
        sheet.NextButton()->click();
        QCOMPARE(sheet.CurrentPage(), WizardPage::Alarm);
        QCOMPARE(sheet.Buttons(), unsigned{marivane::kWizardBack | marivane::kWizardNext});
        // This click turns the device data alarm off (0 in the session).
        sheet.AlarmPage().DeviceDataCheck().click();
        // Choice 1 ends as a GNSS quality threshold of 2 in the session, while the core answers
        // carry 1.
        sheet.AlarmPage().QualityChoice(1).click();
        sheet.NextButton()->click();
        QCOMPARE(sheet.CurrentPage(), WizardPage::SoundVelocity);
        QCOMPARE(sheet.Buttons(), unsigned{marivane::kWizardBack | marivane::kWizardFinish});
        QVERIFY(sheet.FinishButton()->isVisible() && !sheet.NextButton()->isVisible());
        marivane::ui::CSoundVelocityPage& sound = sheet.SoundPage();
        sound.SourceButton(marivane::SoundVelocitySource::AverageVelocity).click();
        // 1512.5 is shown in pane 1 with two decimals, as "1512.50 m/s".
        Type(sound.VelocityEdit(), QStringLiteral("1512.5"));
        sheet.FinishButton()->click();
    }));
    ExpectMessages({"Create the project successfully!"});

    const fs::path folder = data_ / "Sea";
    const fs::path ngn = folder / "Sea.ngn";
    QCOMPARE(session.Project().projectFile, ngn);
    QCOMPARE(frame_->windowTitle(), Q(ngn));
    QCOMPARE(std::string(session.Geo().CentralMeridian), std::string("117000000000E"));
    QCOMPARE(session.Alarm().deviceDataAlarm, 0);
    QCOMPARE(session.Alarm().gnssQualityThreshold, 2);
    QCoreApplication::processEvents();
    auto* view = frame_->findChild<marivane::ui::CProjectView*>();
    QVERIFY(view != nullptr);
    QCOMPARE(view->Tree().topLevelItemCount(), 1);
    QVERIFY(view->Tree().topLevelItem(0)->text(0).contains(QStringLiteral("Sea")));
    // The new project's tree item has six children.
    QCOMPARE(view->Tree().topLevelItem(0)->childCount(), 6);
    QCOMPARE(frame_->Panes().Text(1), QStringLiteral("Sound Velocity: 1512.50 m/s"));
    QCOMPARE(session.Device().modelNo, 2);
    QVERIFY(session.Device().DualHeadOn());

    // The same answers to the core flow give the same project, byte for byte.
    NewProjectAnswers answers = before;
    answers.name = "Sea";
    answers.location = data_.string();
    // Copies the text into the geo record's field instead of assigning it.
    testsupport::SetGeoText(answers.geo.CentralMeridian, "117000000000E");
    answers.alarm = marivane::AlarmPageResult({false, true, 1});
    answers.device.modelNo = 2;
    // `dualHead` is set directly to 1, matching the check the wizard turned on.
    answers.device.dualHead = 1;
    answers.device.transducer2[2] = 3.25;
    answers.device.gnss[0] = -0.5;
    answers.soundSource = marivane::SoundVelocitySource::AverageVelocity;
    answers.averageVelocity = 1512.5;
    const auto made = Tree(folder);
    fs::rename(folder, data_ / "Sea.wizard");
    const fs::path coreProgram = folder_->Path() / "core-program";
    fs::create_directories(coreProgram);
    QVERIFY(CoreNewProject(coreProgram, answers));
    (*messages_)->Clear();
    QCOMPARE(Tree(folder), made);
    QCOMPARE(ReadFile(coreProgram / "Marivane.ini"), ReadFile(program_ / "Marivane.ini"));

    // The wizard's project records a survey.
    fs::remove_all(folder);
    fs::rename(data_ / "Sea.wizard", folder);
    RecordIntoProject(folder_->Path(), ngn);
}

void NewProjectWizardTest::unattendedRunsAnswerCancelled() {
    // Unattended prompts never show the wizard: no answers, and no modal widget left behind.
    marivane::ui::QtUserPrompts unattended(true);
    QVERIFY(!unattended.RunNewProjectWizard(Start()).has_value());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void NewProjectWizardTest::everyPageInBothLanguages() {
    // Indexed by the page's enum value, so the order must follow WizardPage's.
    const char* names[] = {"project",        "coordinates", "devicemodel",
                           "devicelocation", "alarm",       "soundvelocity"};
    for (const bool english : {false, true}) {
        platform::SetMessageLanguageEnglish(english);  // the pages' texts kept outside Qt follow it
        if (english) {
            QString why;
            QVERIFY2(platform::ui::InstallLanguageLibrary(QStringLiteral("MarivaneMultiLang"), &why),
                     qPrintable(why));
        } else {
            // The Chinese pass installs Qt's Chinese translations instead of the English library.
            QVERIFY(platform::ui::InstallQtChinese());
        }
        CNavigationSheet sheet(Start(), nullptr);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QCOMPARE(sheet.BackButton()->text(), english ? QStringLiteral("Back") : QStringLiteral("上一步"));
        QCOMPARE(sheet.NextButton()->text(), english ? QStringLiteral("Next") : QStringLiteral("下一步"));
        QCOMPARE(sheet.FinishButton()->text(), english ? QStringLiteral("Finish") : QStringLiteral("完成"));
        QCOMPARE(sheet.CancelButton()->text(), english ? QStringLiteral("Cancel") : QStringLiteral("取消"));
        QCOMPARE(sheet.windowTitle(), english ? QStringLiteral("New Project") : QStringLiteral("新建工程"));
        // Turning copying on enables every first-page control for its screenshot; it is turned off
        // again after that shot so that Next is shown.
        sheet.ProjectPage().CopyProjectCheck().click();  // everything enabled
        // Walks the pages until Next is hidden, which happens only on the last page.
        for (int shown = 0;; ++shown) {
            QCoreApplication::processEvents();
            QWidget* page = sheet.Page(sheet.CurrentPage());
            for (QLabel* l : page->findChildren<QLabel*>()) {
                // Labels of one or two characters, and labels containing a colon, are left out of
                // the language check.
                if (l->isVisible() && l->text().size() > 2 && !l->text().contains(QLatin1Char(':')))
                    QVERIFY2(HasChinese(l->text()) != english, qPrintable(l->text()));
                // A visible label narrower than its size hint would cut off its text.
                if (l->isVisible())
                    QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
            }
            for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
                // Buttons with three characters or fewer are left out of the language check;
                // visible buttons must still fit their text.
                if (b->isVisible() && b->text().size() > 3)
                    QVERIFY2(HasChinese(b->text()) != english, qPrintable(b->text()));
                if (b->isVisible())
                    QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
            }
            // For example, the alarm page in English is saved as "NewProjectWizard_alarm_en".
            const QString name = QStringLiteral("NewProjectWizard_%1_%2")
                                     .arg(QLatin1String(names[static_cast<int>(sheet.CurrentPage())]),
                                          english ? QStringLiteral("en") : QStringLiteral("zh"));
            QVERIFY(platform::ui::SaveScreenshot(sheet, ScreenshotPath(name)));
            if (shown == 0)
                sheet.ProjectPage().CopyProjectCheck().click();
            if (!sheet.NextButton()->isVisible())
                break;
            const WizardPage before = sheet.CurrentPage();
            sheet.NextButton()->click();
            // Each Next must change the page, or the loop would never reach the end.
            QVERIFY(sheet.CurrentPage() != before);
        }
        QCOMPARE(sheet.CurrentPage(), WizardPage::SoundVelocity);
        sheet.close();
        // Removes the English library after the English pass; the loop runs the Chinese pass
        // first, so it is not affected.
        platform::ui::RemoveLanguageLibrary(QStringLiteral("MarivaneMultiLang"));
    }
    ExpectMessages({});
}

SUITE_QTEST_MAIN(NewProjectWizardTest)
#include "NewProjectWizardTest.moc"
