// The view options dialog on the offscreen platform: what it shows and enables, OK writing every key
// of the project's DisplaySet section (and the track mode reaching the chart), Cancel changing
// nothing, a failed write said, the English texts and screenshots in both languages.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ChartViewFixture.h"
#include "marivane/chart/ui/CDisplaySetting.h"
#include "marivane/chart/ui/CNavigationView.h"
#include "marivane/program/SurveyProgram.h"
#include "platform/Profile.h"
#include "platform/ui/LanguageLibrary.h"
#include "platform/ui/QtMessageSink.h"
#include "platform/ui/Screenshot.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ui/QtTestEnvironment.h"
#include "tests/ui/marivane/WindowTestSupport.h"

using windowtest::HasChinese;
using windowtest::ScreenshotPath;

namespace fs = std::filesystem;
using marivane::ui::CDisplaySetting;

namespace {

// Reads one key of the DisplaySet section. An absent key comes back as "<missing>", so it shows up
// plainly in a failed comparison instead of passing for a written value.
std::string Key(const fs::path& file, const char* key) {
    return platform::GetProfileString(file, "DisplaySet", key, "<missing>");
}

}  // namespace

// Each private slot runs between init and cleanup. survey_, view_, folder_ and messages_ come from
// the base fixture, which StartFixture and MakeProgramAndView fill in.
class DisplaySettingTest : public ChartViewFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void showsTheValuesAndEnablesTheEditsByTheirSwitches();
    void okWritesEveryKeyAndTheChartTakesTheTrackMode();
    void cancelChangesNothing();
    void aFailedWriteIsSaid();
    void englishTextsAndScreenshots();

  private:
    // Builds the program and a 600 × 400 chart view, then points the open project at project_.
    // This makes the dialog's OK write into the file init prepared.
    void MakeView(bool english);
    // Runs the view options command; `fill` sets the dialog's controls, then OK or Cancel.
    void RunDialog(const std::function<void(CDisplaySetting&)>& fill, bool ok);

    // The project file written by init: DisplaySet starts with ShipTrackMode=1, and an Other
    // section with Kept=yes lets the OK test check that the write leaves other sections alone.
    fs::path project_;
};

// Runs before every test slot, so each test starts with a fresh fixture folder and this exact
// project file content.
void DisplaySettingTest::init() {
    StartFixture("displayset");
    project_ = folder_->Path() / "survey.ngn";
    std::ofstream(project_) << "[DisplaySet]\nShipTrackMode=1\n[Other]\nKept=yes\n";
}

void DisplaySettingTest::cleanup() {
    FinishFixture();
}

void DisplaySettingTest::MakeView(bool english) {
    MakeProgramAndView(english, 600, 400, false);
    // The project as its flows leave it: open, its file named.
    survey_->Session().Project().projectFile = project_;
}

// The timer is queued before RunDisplaySettings opens the modal dialog, so it fires inside the
// dialog's own event loop. There it applies `fill` and clicks OK or Cancel, which ends that loop.
// If no CDisplaySetting is the active modal widget when it fires, `seen` stays false and the test
// fails.
void DisplaySettingTest::RunDialog(const std::function<void(CDisplaySetting&)>& fill, bool ok) {
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<CDisplaySetting*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        seen = true;
        fill(*dialog);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    view_->RunDisplaySettings();
    QVERIFY(seen);
    // Delivers what the button's handling posted, such as the track mode message to the chart,
    // before the caller checks the results.
    QCoreApplication::processEvents();
}

// Builds the dialog straight from a DisplayDialog, without the program. It checks that each field
// comes through, then checks the enable rules driven by the check box and the line switch mode.
void DisplaySettingTest::showsTheValuesAndEnablesTheEditsByTheirSwitches() {
    marivane::DisplayDialog shown;
    shown.beamAngleCheck = false;
    shown.beamAngleText = "120";
    shown.speedUnit = 2;
    shown.trackMode = 3;
    shown.lineSwitchMode = 1;
    shown.incrementText = "-3";
    shown.captureDistanceText = "25.50";
    shown.showSpeed = false;
    shown.showDepth = true;
    shown.trackPointMode = 0;
    // lineSwitchMode is 1 here, so the increment and distance edits start enabled, and
    // beamAngleCheck false leaves the angle edit disabled.
    CDisplaySetting dialog(shown);
    QCOMPARE(dialog.Value().speedUnit, 2);
    QCOMPARE(dialog.Value().trackMode, 3);
    QCOMPARE(dialog.IncrementEdit()->text(), QStringLiteral("-3"));
    QCOMPARE(dialog.CaptureDistanceEdit()->text(), QStringLiteral("25.50"));
    QCOMPARE(dialog.TrackPointModes()->checkedId(), 0);
    QVERIFY(!dialog.ShowSpeedCheck()->isChecked());
    QVERIFY(dialog.Value().showDepth);

    // The angle follows its box; increment and distance follow the automatic mode.
    QVERIFY(!dialog.BeamAngleEdit()->isEnabled());
    // Checking the box alone enables the angle edit; no other control is touched.
    dialog.BeamAngleCheck()->setChecked(true);
    QVERIFY(dialog.BeamAngleEdit()->isEnabled());
    QVERIFY(dialog.IncrementEdit()->isEnabled() && dialog.CaptureDistanceEdit()->isEnabled());
    // Line switch mode 0 disables both the increment and the capture distance edits together.
    dialog.LineSwitchModes()->button(0)->setChecked(true);
    QVERIFY(!dialog.IncrementEdit()->isEnabled() && !dialog.CaptureDistanceEdit()->isEnabled());
}

// Sets every control, presses OK, and then reads each key back from the file, the in-memory
// session values, the engine flag and the chart.
void DisplaySettingTest::okWritesEveryKeyAndTheChartTakesTheTrackMode() {
    MakeView(true);
    RunDialog(
        [](CDisplaySetting& d) {
            d.BeamAngleCheck()->setChecked(true);
            d.BeamAngleEdit()->setText(QStringLiteral("90.5"));
            d.SpeedUnits()->button(1)->setChecked(true);
            d.TrackModes()->button(2)->setChecked(true);
            d.LineSwitchModes()->button(1)->setChecked(true);
            d.IncrementEdit()->setText(QStringLiteral("3"));
            d.CaptureDistanceEdit()->setText(QStringLiteral("12.345"));
            d.ShowSpeedCheck()->setChecked(false);
            d.TrackPointModes()->button(0)->setChecked(true);
        },
        true);
    struct Expected {
        const char* key;
        const char* value;
    };
    // Shows the written formats: the angle "90.5" becomes "90.500000" (six decimals), the distance
    // "12.345" becomes "12.35" (two decimals), the beam angle switch is "true", and the show
    // switches are "0"/"1".
    for (const Expected e : {Expected{"bBeamAngleSet", "true"}, Expected{"fBeamAngleSet", "90.500000"},
                             Expected{"SheepVelFormat", "1"}, Expected{"ShipTrackMode", "2"},
                             Expected{"ShiftLineMode", "1"}, Expected{"ShiftLineIncreCount", "3"},
                             Expected{"ShiftLineCapDist", "12.35"}, Expected{"ShiftLineCheckSheepVel", "0"},
                             Expected{"ShiftLineCheckWaterDep", "1"}, Expected{"TrackPointMode", "0"}})
        QCOMPARE(Key(project_, e.key), std::string(e.value));
    // The Other section must survive the DisplaySet write untouched.
    QCOMPARE(platform::GetProfileString(project_, "Other", "Kept", ""), std::string("yes"));
    // OK also updates the session's in-memory display settings, not only the file.
    const marivane::DisplaySettings& display = survey_->Session().Display();
    QCOMPARE(display.lineIncrement, 3);
    // The beam angle switch reaches the engine's atomic flag.
    QVERIFY(survey_->Engine().beamAngleLimitOn.load());
    // The track mode reaches the chart by its message.
    QTRY_COMPARE(survey_->Chart().geometry.TrackMode(), 2);
}

// Takes a byte snapshot of the project file and a copy of the session display settings, changes
// two options, presses Cancel and compares both.
void DisplaySettingTest::cancelChangesNothing() {
    MakeView(true);
    std::string before;
    {
        std::ifstream in(project_);
        // Reads the whole file, including line endings, so any rewrite would show even if the
        // values stayed equal.
        before.assign(std::istreambuf_iterator<char>(in), {});
    }
    const marivane::DisplaySettings display = survey_->Session().Display();
    RunDialog(
        [](CDisplaySetting& d) {
            d.TrackModes()->button(0)->setChecked(true);
            d.SpeedUnits()->button(2)->setChecked(true);
        },
        false);
    std::ifstream in(project_);
    const std::string after(std::istreambuf_iterator<char>(in), {});
    QCOMPARE(after, before);
    QVERIFY(survey_->Session().Display() == display);
    // The chart keeps track mode 1, the value the file started with, although the dialog had
    // switch 0 selected.
    QCOMPARE(survey_->Chart().geometry.TrackMode(), 1);
}

// A directory at the project path makes the write fail, while the dialog itself works as usual.
void DisplaySettingTest::aFailedWriteIsSaid() {
    MakeView(true);
    // A folder stands where the project file should be.
    const fs::path blocked = folder_->Path() / "blocked.ngn";
    fs::create_directories(blocked);
    survey_->Session().Project().projectFile = blocked;
    RunDialog([](CDisplaySetting& d) { d.TrackModes()->button(3)->setChecked(true); }, true);
    // Exactly one message, naming the failing path in quotes.
    QCOMPARE((*messages_)->TakeTexts(), std::vector<std::string>{"Failed to save the display settings to \"" +
                                                                 blocked.string() + "\"!"});
    // The values are taken in memory all the same.
    QCOMPARE(survey_->Session().Display().trackMode, 3);
}

// Runs the Chinese pass first, then the English pass. Each pass rebuilds the fixture at its end.
void DisplaySettingTest::englishTextsAndScreenshots() {
    for (const bool english : {false, true}) {
        MakeView(english);
        // As the program does in Chinese: Qt's own texts for the standard buttons.
        if (!english)
            QVERIFY(platform::ui::InstallQtChinese());
        // The dialog is fed from the session's current display settings through DisplayDialogFor.
        CDisplaySetting dialog(marivane::DisplayDialogFor(survey_->Session().Display(), true));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // HasChinese != english asks for Chinese text in the Chinese pass and for no Chinese in
        // the English pass.
        QVERIFY(HasChinese(dialog.windowTitle()) != english);
        // Buttons without text are skipped, since an empty string carries no language.
        for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
            if (!b->text().isEmpty())
                QVERIFY2(HasChinese(b->text()) != english, qPrintable(b->text()));
        for (QGroupBox* g : dialog.findChildren<QGroupBox*>())
            QVERIFY2(HasChinese(g->title()) != english, qPrintable(g->title()));
        for (QLabel* l : dialog.findChildren<QLabel*>())
            if (l->text() != QStringLiteral("°"))
                QVERIFY2(HasChinese(l->text()) != english, qPrintable(l->text()));
        // Nothing cut: every control gets at least the size it asks for.
        for (QWidget* w : dialog.findChildren<QWidget*>())
            if (w->isVisible() && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)))
                QVERIFY2(w->width() >= w->sizeHint().width(),
                         qPrintable(w->objectName() + w->metaObject()->className()));
        // Saves the screenshot under a file name tagged with the language.
        QVERIFY(platform::ui::SaveScreenshot(
            dialog, ScreenshotPath(english ? "display-setting-en" : "display-setting-zh")));
        dialog.close();
        // Removes Qt's Chinese texts again after each pass, so the English pass shows no
        // translated standard buttons.
        platform::ui::RemoveQtChinese();
        // cleanup then init start the next pass from a new fixture and project file. After the
        // last pass, the framework's own cleanup disposes of this init's state.
        cleanup();
        init();
    }
}

SUITE_QTEST_MAIN(DisplaySettingTest)
#include "DisplaySettingTest.moc"
