// The sound velocity dialog and its twin wizard page on the offscreen platform: what the dialog shows
// for a project, the controls each source enables, Open through the scripted file chooser, OK through
// the core (what it writes is byte-equal to the settings writer), refusals keeping the dialog open
// with nothing written, the page's checks, and screenshots of both in both languages.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ChartViewFixture.h"
#include "marivane/acquisition/SoundVelocitySettings.h"
#include "marivane/program/SurveyProgram.h"
#include "marivane/shell/SoundVelocityFlow.h"
#include "marivane/shell/ui/CSoundVelocityDlg.h"
#include "marivane/shell/ui/CSoundVelocityPage.h"
#include "marivane/shell/ui/CSvpGraph.h"
#include "marivane/shell/ui/SoundVelocityCommand.h"
#include "platform/ui/LanguageLibrary.h"
#include "platform/ui/Screenshot.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ui/QtTestEnvironment.h"
#include "tests/ui/marivane/WindowTestSupport.h"

using windowtest::HasChinese;
using windowtest::ScreenshotPath;
using windowtest::TypeInto;

namespace fs = std::filesystem;
using marivane::SoundVelocitySource;
using marivane::ui::CSoundVelocityDlg;
using marivane::ui::CSoundVelocityPage;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

constexpr const char* kProfile = "FTP NEW 2\n0 1490.5\n5 1493\n12 1502\n25 1508\n40 1511.5\n";

// Every text of the window fits its control.
void CheckNothingCut(QWidget& window, bool english) {
    // Each button must be at least as wide as its size hint; only texts longer than two characters
    // are checked for language, so a Chinese character must appear exactly when the window is not
    // in English.
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        if (b->text().size() > 2)
            QVERIFY2(HasChinese(b->text()) != english, qPrintable(b->text()));
    }
    // Labels get the same width check, and the language check runs on every label whatever its
    // length.
    for (QLabel* l : window.findChildren<QLabel*>()) {
        QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
        QVERIFY2(HasChinese(l->text()) != english, qPrintable(l->text()));
    }
}

}  // namespace

// Drives the sound velocity dialog and page through real mouse clicks and typing. The chooser's
// answers come from `prompts_` and the message boxes from `messages_`, both supplied by the
// fixture.
class SoundVelocityDlgTest : public ChartViewFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void showsTheProjectAndEnablesEachSourcesControls();
    void openChoosesAProfileThroughTheChooser();
    void okWritesWhatTheSettingsWriterWrites();
    void refusalsKeepTheDialogOpenWithNothingWritten();
    void thePageChecksItsValuesWhenLeft();
    void dialogAndPageInBothLanguages();

  private:
    void MakeProgram(bool english);
    // Runs the command; `act` works the dialog and leaves it closed or open (then Cancel is clicked).
    bool RunCommand(const std::function<void(CSoundVelocityDlg&)>& act);

    // Settings file and profile in the fixture's temporary folder; init rewrites both before every
    // test, so no test sees another's changes.
    fs::path settings_;
    fs::path profile_;
};

// Sets up a project with SoundVelocitySource=0 and cast.vel, which the first test expects to show
// with the ProfileFile button checked. The unrelated alarm section makes the byte comparison in
// okWrites cover how the rest of the file is carried through.
void SoundVelocityDlgTest::init() {
    StartFixture("soundvelocity");
    settings_ = folder_->Path() / "Survey.ini";
    WriteFile(
        settings_,
        "[ParaOfAlarm]\nPPSLostAlarm=1\n[ShengPou]\nSoundVelocitySource=0\nsAcousticVelFile=cast.vel\n");
    profile_ = folder_->Path() / "cast.vel";
    WriteFile(profile_, kProfile);
}

void SoundVelocityDlgTest::cleanup() {
    FinishFixture();
}

// The settings file name is given relative, next to the absolute project folder. A failed QVERIFY
// here only returns from this helper, leaving the test to fail on its own checks.
void SoundVelocityDlgTest::MakeProgram(bool english) {
    MakeProgramAndView(english, 600, 400, false);
    marivane::ProjectSession& session = survey_->Session();
    session.Project().projectFile = folder_->Path() / "Survey.ngn";
    session.Project().projectFolder = folder_->Path();
    session.Project().settingsFile = "Survey.ini";
    QVERIFY(session.Sound().ReadSettings(settings_).Ok());
    QVERIFY(session.Sound().LoadSvpFile(profile_).Ok());
}

// RunSoundVelocitySettings blocks in the dialog's modal loop. The zero-delay timer fires inside
// that loop, so the active modal widget is the dialog. `seen` stays false if no such dialog was up
// when the timer ran.
bool SoundVelocityDlgTest::RunCommand(const std::function<void(CSoundVelocityDlg&)>& act) {
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<CSoundVelocityDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        seen = true;
        act(*dialog);
        // Cancel ends the modal loop when `act` left the dialog open, so the command returns
        // instead of hanging.
        if (dialog->isVisible())
            dialog->CancelButton()->click();
    });
    const bool result = marivane::ui::RunSoundVelocitySettings(survey_->Session(), nullptr);
    // QVERIFY is wrapped in a lambda because the macro returns void, while this helper returns
    // bool.
    [&] { QVERIFY(seen); }();
    return result;
}

// Builds the dialog directly from the session's form, without the command, so its initial state
// can be inspected after loading the project's settings and profile.
void SoundVelocityDlgTest::showsTheProjectAndEnablesEachSourcesControls() {
    MakeProgram(false);
    CSoundVelocityDlg dialog(
        survey_->Session(),
        marivane::SoundVelocityFormFor(survey_->Session().Sound(), survey_->Session().Project()));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("声速设置"));
    CSoundVelocityPage& page = dialog.Page();
    QVERIFY(page.SourceButton(SoundVelocitySource::ProfileFile).isChecked());
    QCOMPARE(page.PathEdit().text(), QString::fromStdString(profile_.string()));
    QVERIFY(page.PathEdit().isReadOnly());
    QCOMPARE(page.VelocityEdit().text(), QStringLiteral("1500"));
    // The velocity edit caps input at 31 characters; refusals checks what typing more does.
    QCOMPARE(page.VelocityEdit().maxLength(), 31);

    // For each source, which controls are enabled and how many profile points the graph draws.
    // Only ProfileFile shows the five points of kProfile; the other sources leave the graph empty.
    const struct {
        SoundVelocitySource source;
        bool file, velocity;
        std::size_t points;  // drawn by the graph
    } cases[] = {{SoundVelocitySource::AverageVelocity, false, true, 0},
                 {SoundVelocitySource::Sonar, false, false, 0},
                 {SoundVelocitySource::ProfileFile, true, false, 5}};
    for (const auto& c : cases) {
        QTest::mouseClick(&page.SourceButton(c.source), Qt::LeftButton);
        QCOMPARE(page.Source(), c.source);
        QCOMPARE(page.PathEdit().isEnabled(), c.file);
        QCOMPARE(page.OpenButton().isEnabled(), c.file);
        QCOMPARE(page.VelocityEdit().isEnabled(), c.velocity);
        QCOMPARE(page.Graph().Points().size(), c.points);
    }
    // Axes for the five-point profile: depths 0 to 40 and velocities 1490.5 to 1511.5, placed on a
    // 0–40 depth axis and a 1490–1515 velocity axis.
    QCOMPARE(page.Graph().Axes().depth, (marivane::GraphAxis{0, 40, 10, 4}));
    QCOMPARE(page.Graph().Axes().velocity, (marivane::GraphAxis{1490, 1515, 5, 5}));
}

// A page without a dialog or project form starts on the sonar source, so Open is disabled until
// the ProfileFile source is picked.
void SoundVelocityDlgTest::openChoosesAProfileThroughTheChooser() {
    MakeProgram(true);
    WriteFile(folder_->Path() / "elsewhere" / "cast2.txt", "0 1500\n100 1500\n");
    CSoundVelocityPage page;
    page.SetPrompts(&survey_->Session().Prompts());
    page.SetStartFolder(folder_->Path());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(!page.OpenButton().isEnabled());  // the sonar's velocity first
    QTest::mouseClick(&page.SourceButton(SoundVelocitySource::ProfileFile), Qt::LeftButton);

    // Each Open click takes the next queued answer from `prompts_->files`, and each request is
    // recorded in `prompts_->dialogs` with the folder it starts in.
    prompts_->files.push_back(folder_->Path() / "elsewhere" / "cast2.txt");
    QTest::mouseClick(&page.OpenButton(), Qt::LeftButton);
    QCOMPARE(prompts_->dialogs.size(), std::size_t{1});
    QCOMPARE(prompts_->dialogs[0].initialFolder, folder_->Path());
    QCOMPARE(page.ProfileFile(), folder_->Path() / "elsewhere" / "cast2.txt");
    QCOMPARE(page.PathEdit().text(), QString::fromStdString(page.ProfileFile().string()));
    // A constant profile: drawn in the middle of a widened velocity axis.
    QCOMPARE(page.Graph().Points().size(), std::size_t{2});
    // Both points read 1500, so the velocity range is zero wide; it is widened to 1499.5–1500.5 so
    // the line sits mid-axis.
    QCOMPARE(page.Graph().Axes().velocity, (marivane::GraphAxis{1499.5, 1500.5, 1, 1}));
    QVERIFY(platform::ui::SaveScreenshot(page,
                                         ScreenshotPath(QStringLiteral("sound-velocity-page-constant-en"))));

    // A profile of absurd values is drawn without trouble.
    WriteFile(folder_->Path() / "elsewhere" / "absurd.txt", "1e300 1500\n-1e300 1e300\n0 -1e300\n");
    prompts_->files.push_back(folder_->Path() / "elsewhere" / "absurd.txt");
    QTest::mouseClick(&page.OpenButton(), Qt::LeftButton);
    QCOMPARE(page.Graph().Points().size(), std::size_t{3});
    QVERIFY(page.Graph().Axes().depth.end > page.Graph().Axes().depth.start);
    QVERIFY(!page.Graph().grab().isNull());

    // Cancelled: the choice stays.
    prompts_->files.push_back(std::nullopt);
    QTest::mouseClick(&page.OpenButton(), Qt::LeftButton);
    QCOMPARE(page.ProfileFile(), folder_->Path() / "elsewhere" / "absurd.txt");
}

// The reference is a copy of the settings run through WriteSoundVelocitySettings with the same
// values the dialog is given. Equal bytes afterwards show that OK writes through that writer and
// changes nothing else.
void SoundVelocityDlgTest::okWritesWhatTheSettingsWriterWrites() {
    MakeProgram(true);
    const fs::path reference = folder_->Path() / "Reference.ini";
    WriteFile(reference, ReadFile(settings_));
    QVERIFY(marivane::WriteSoundVelocitySettings(reference,
                                                 {SoundVelocitySource::AverageVelocity, 1480.5, "cast.vel"}));

    const bool accepted = RunCommand([&](CSoundVelocityDlg& dialog) {
        QTest::mouseClick(&dialog.Page().SourceButton(SoundVelocitySource::AverageVelocity), Qt::LeftButton);
        TypeInto(dialog.Page().VelocityEdit(), QStringLiteral("1480.5"));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    });
    QVERIFY(accepted);
    QCOMPARE(ReadFile(settings_), ReadFile(reference));
    QCOMPARE(survey_->Session().Sound().Source(), SoundVelocitySource::AverageVelocity);
    // The status line reports the average velocity once the session takes the new source.
    QCOMPARE(survey_->Session().SoundVelocityStatus(), std::string("Sound Velocity:1480.5m/s"));

    // Back to the profile: the project's own file, no copy, no question.
    const std::string profileBefore = ReadFile(profile_);
    // The dialog reopens with the velocity saved last time. Choosing profile_, which already lies
    // in the project folder, must load it in place: the file is unchanged, nothing is asked, and
    // the status names cast.vel.
    QVERIFY(RunCommand([&](CSoundVelocityDlg& dialog) {
        QCOMPARE(dialog.Page().VelocityEdit().text(), QStringLiteral("1480.5"));
        QTest::mouseClick(&dialog.Page().SourceButton(SoundVelocitySource::ProfileFile), Qt::LeftButton);
        prompts_->files.push_back(profile_);
        QTest::mouseClick(&dialog.Page().OpenButton(), Qt::LeftButton);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    }));
    QCOMPARE(ReadFile(profile_), profileBefore);
    QCOMPARE(survey_->Session().Sound().Profile().size(), std::size_t{5});
    QCOMPARE(survey_->Session().SoundVelocityStatus(), std::string("Current SVP: cast.vel"));
    QVERIFY(prompts_->asked.empty());
}

// Every refused OK keeps the dialog open and shows one message. Cancel then closes it, so the
// command returns false.
void SoundVelocityDlgTest::refusalsKeepTheDialogOpenWithNothingWritten() {
    MakeProgram(true);
    const std::string before = ReadFile(settings_);
    // A profile file that the session cannot load, kept outside the project folder.
    WriteFile(folder_->Path() / "in" / "one.vel", "FTP NEW 2\n0 1490\n");
    const bool accepted = RunCommand([&](CSoundVelocityDlg& dialog) {
        CSoundVelocityPage& page = dialog.Page();
        QTest::mouseClick(&page.SourceButton(SoundVelocitySource::AverageVelocity), Qt::LeftButton);
        // 1700.5 lies just above the stated range, 1e3 means 1000 and lies below it, and nan and
        // abc are not numbers; each gives the same message.
        for (const char* typed : {"1700.5", "nan", "1e3", "abc"}) {
            TypeInto(page.VelocityEdit(), QString::fromLatin1(typed));
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
            QVERIFY(dialog.isVisible());
            QCOMPARE((*messages_)->TakeTexts(),
                     std::vector<std::string>{
                         "The average sound velocity must be a decimal number from 1300 to 1700 m/s!"});
        }
        // At most 31 characters reach the field.
        TypeInto(page.VelocityEdit(), QString(40, QLatin1Char('1')));
        QCOMPARE(page.VelocityEdit().text().size(), 31);

        // A profile that does not load.
        QTest::mouseClick(&page.SourceButton(SoundVelocitySource::ProfileFile), Qt::LeftButton);
        prompts_->files.push_back(folder_->Path() / "in" / "one.vel");
        QTest::mouseClick(&page.OpenButton(), Qt::LeftButton);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE((*messages_)->TakeTexts(), std::vector<std::string>{"SVP File format error!"});
    });
    // After all refusals, the settings bytes are unchanged and the bad profile is not copied into
    // the project folder. The session keeps cast.vel with its five points.
    QVERIFY(!accepted);
    QCOMPARE(ReadFile(settings_), before);
    QVERIFY(!fs::exists(folder_->Path() / "one.vel"));
    QCOMPARE(survey_->Session().Sound().ProfileFileName(), std::string("cast.vel"));
    QCOMPARE(survey_->Session().Sound().Profile().size(), std::size_t{5});
}

// The page checks its values on Leave, which returns false and shows a message when they are
// refused. Sonar needs no values, and ProfileFile needs a chosen file.
void SoundVelocityDlgTest::thePageChecksItsValuesWhenLeft() {
    MakeProgram(true);
    CSoundVelocityPage page;
    page.SetPrompts(&survey_->Session().Prompts());
    QCOMPARE(page.Source(), SoundVelocitySource::Sonar);
    QVERIFY(page.Leave());

    QTest::mouseClick(&page.SourceButton(SoundVelocitySource::ProfileFile), Qt::LeftButton);
    QVERIFY(!page.Leave());
    QCOMPARE((*messages_)->TakeTexts(), std::vector<std::string>{"No SVP file is selected!"});
    prompts_->files.push_back(profile_);
    QTest::mouseClick(&page.OpenButton(), Qt::LeftButton);
    QVERIFY(page.Leave());
    QCOMPARE(page.ProfileFile(), profile_);

    QTest::mouseClick(&page.SourceButton(SoundVelocitySource::AverageVelocity), Qt::LeftButton);
    // The page refuses 1399 and 1600.5 as well as empty or non-numeric text, all with one message.
    // Further down, 1400 is accepted and becomes AverageVelocity without any message.
    for (const char* typed : {"1399", "1600.5", "", "x"}) {
        TypeInto(page.VelocityEdit(), QString::fromLatin1(typed));
        QVERIFY(!page.Leave());
        QCOMPARE((*messages_)->TakeTexts(), std::vector<std::string>{"Sound Speed Error!"});
    }
    TypeInto(page.VelocityEdit(), QStringLiteral("1400"));
    QVERIFY(page.Leave());
    QCOMPARE(page.Source(), SoundVelocitySource::AverageVelocity);
    QCOMPARE(page.AverageVelocity(), 1400.0);
    QVERIFY((*messages_)->TakeTexts().empty());
}

// Runs Chinese first, then English. Chinese needs Qt's Chinese translations installed, and they
// are removed again before the next run.
void SoundVelocityDlgTest::dialogAndPageInBothLanguages() {
    for (const bool english : {false, true}) {
        MakeProgram(english);
        if (!english)
            QVERIFY(platform::ui::InstallQtChinese());
        const QString lang = english ? QStringLiteral("en") : QStringLiteral("zh");
        {
            // The dialog sits in its own scope so it is destroyed before the page is built and
            // before the fixture is torn down.
            CSoundVelocityDlg dialog(
                survey_->Session(),
                marivane::SoundVelocityFormFor(survey_->Session().Sound(), survey_->Session().Project()));
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QCOMPARE(dialog.windowTitle(),
                     english ? QStringLiteral("Sound Velocity Settings") : QStringLiteral("声速设置"));
            QCOMPARE(dialog.OkButton()->text(), english ? QStringLiteral("OK") : QStringLiteral("确定"));
            CheckNothingCut(dialog, english);
            QVERIFY(platform::ui::SaveScreenshot(
                dialog, ScreenshotPath(QStringLiteral("sound-velocity-dialog-%1").arg(lang))));
        }
        {
            CSoundVelocityPage page;
            // Sizing the page to its hint means CheckNothingCut measures every control at the
            // page's preferred layout.
            page.resize(page.sizeHint());
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            // AverageVelocity enables the velocity edit before the check and the screenshot.
            QTest::mouseClick(&page.SourceButton(SoundVelocitySource::AverageVelocity), Qt::LeftButton);
            CheckNothingCut(page, english);
            QVERIFY(platform::ui::SaveScreenshot(
                page, ScreenshotPath(QStringLiteral("sound-velocity-page-%1").arg(lang))));
        }
        if (!english)
            platform::ui::RemoveQtChinese();
        // Tears down and rebuilds the fixture so the next language starts from fresh files and a
        // fresh program. The last pass leaves a fixture that the framework's own cleanup then
        // finishes.
        cleanup();
        init();
    }
}

// Builds the test's main function through the suite's Qt test macro.
SUITE_QTEST_MAIN(SoundVelocityDlgTest)
#include "SoundVelocityDlgTest.moc"
