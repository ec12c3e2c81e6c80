// The status bar panes, the alarm settings sheet, the side-scan window and the two empty views on
// the offscreen platform: pane widths and looks, a blinking alarm across midnight driven through the
// core status monitor with a fake clock, the alarm page's enabling, what OK and Cancel leave in the
// record and the settings file, a failed write, the side-scan window's least size and menu, the
// English texts of these windows, and screenshots in both languages.

#include <QAbstractButton>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "PanesFixture.h"
#include "marivane/chart/ui/BottomView.h"
#include "marivane/chart/ui/CNavigationView.h"
#include "marivane/chart/ui/NereoImageDisplay.h"
#include "marivane/program/SurveyProgram.h"
#include "marivane/shell/StatusMonitor.h"
#include "marivane/shell/ViewColors.h"
#include "marivane/shell/ui/AlarmSettingsSheet.h"
#include "marivane/shell/ui/CAlarmSetPage.h"
#include "marivane/shell/ui/StatusBarPanes.h"
#include "platform/Message.h"
#include "platform/ui/LanguageLibrary.h"
#include "platform/ui/Screenshot.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ui/QtTestEnvironment.h"

using marivane::PaneLook;
using marivane::PaneView;
using marivane::ui::AlarmSettingsSheet;
using marivane::ui::CAlarmSetPage;
using marivane::ui::NereoImageDisplay;
using marivane::ui::StatusBarPanes;
using panestest::Q;
using panestest::SessionRig;

namespace {

QColor ColourOf(platform::ColourRef c) {
    return QColor(static_cast<int>(platform::RedOf(c)), static_cast<int>(platform::GreenOf(c)),
                  static_cast<int>(platform::BlueOf(c)));
}

// What a pane shows: its text and the colours of its palette.
struct Look {
    QString text;
    QColor foreground;
    QColor background;
};
Look LookOf(const StatusBarPanes& panes, int pane) {
    const QLabel* label = panes.Label(pane);
    return {label->text(), label->palette().color(QPalette::WindowText),
            label->palette().color(QPalette::Window)};
}
Look Expected(PaneLook look, const QString& text) {
    const marivane::PaneColours c = marivane::PaneColoursOf(look);
    return {text, ColourOf(c.text), ColourOf(c.background)};
}
const QString kNormal = Q(std::string(marivane::kNormalPaneText));

// Every text a window shows to the user: titles, labels, buttons, tabs and menu entries.
QStringList ShownTexts(QWidget& window) {
    QStringList texts{window.windowTitle()};
    for (QLabel* label : window.findChildren<QLabel*>()) texts << label->text();
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) texts << button->text();
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
    for (QAction* action : window.findChildren<QAction*>()) texts << action->text();
    texts.removeAll(QString());
    return texts;
}
// The whole text of a pane is inside its frame.
bool Fits(const QLabel& label) {
    return label.contentsRect().width() - label.indent() >=
           label.fontMetrics().horizontalAdvance(label.text());
}

// A click on the box of a check box or radio button (the widget may be wider than its text).
void ClickBox(QAbstractButton& button) {
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(6, button.height() / 2));
}

bool HasChinese(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x2E80)
            return true;
    return false;
}

}  // namespace

class PanesTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void statusBarHasEightPanesOfTheirWidths();
    void panesShowTheNormalAlarmAndConnectedLooks();
    void recordingAlarmHoldsPaneZeroUntilItEnds();
    void silentStreamBlinksAcrossMidnight();
    void alarmPageEnablesTheChoicesWithTheQualityCheck();
    void okStoresThePageInTheRecordAndTheSettingsFile();
    void okWithoutAProjectOnlySaysSo();
    void cancelChangesNothing();
    void failedWriteIsReportedAndNotCalledSuccess();
    void sideScanWindowKeepsItsLeastSize();
    void sideScanMenuSaysWhichEntryWasChosen();
    void chartViewTakesFocusOnClickAndPaintsTheBackground();
    void looksRightInBothLanguages();

  private:
    // Runs the alarm command; `act` works on the sheet once it is shown modally.
    bool RunSheet(const std::function<void(AlarmSettingsSheet&)>& act);
    // The messages shown since the last call; an unexpected one fails the test in cleanup().
    std::vector<testsupport::ShownMessage> TakeMessages() { return rig_->recorder->Take(); }
    void Screenshots(const QString& suffix, bool english);

    std::unique_ptr<SessionRig> rig_;
};

void PanesTest::init() {
    rig_ = std::make_unique<SessionRig>();
}

void PanesTest::cleanup() {
    const std::vector<std::string> unexpected = rig_->recorder->Texts();
    rig_.reset();
    QVERIFY2(unexpected.empty(), unexpected.empty() ? "" : unexpected.front().c_str());
}

void PanesTest::statusBarHasEightPanesOfTheirWidths() {
    QMainWindow window;
    StatusBarPanes panes(*window.statusBar());
    window.resize(1600, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int left = -1;
    for (int pane = 0; pane < StatusBarPanes::kPaneCount; ++pane) {
        QLabel* label = panes.Label(pane);
        QVERIFY(label != nullptr && label->isVisible());
        QVERIFY2(label->x() > left, "panes in their order from left to right");
        left = label->x();
        if (pane != StatusBarPanes::kStretchingPane)
            QCOMPARE(label->width(), StatusBarPanes::kPaneWidths[static_cast<std::size_t>(pane)]);
    }
    // The second pane takes what the window gives beyond the others.
    const int before = panes.Label(1)->width();
    QVERIFY(before >= 250);
    window.resize(1800, 300);
    QTRY_COMPARE(panes.Label(1)->width(), before + 200);
    QCOMPARE(panes.Label(7)->width(), 150);
    QVERIFY(panes.Label(8) == nullptr && panes.Text(-1).isEmpty());

    panes.SetText(1, QStringLiteral("声速来源：声纳表面声速"));
    QCOMPARE(panes.Text(1), QStringLiteral("声速来源：声纳表面声速"));
    // A passing status tip does not hide the panes.
    window.statusBar()->showMessage(QStringLiteral("tip"));
    QVERIFY(panes.Label(1)->isVisible());
}

void PanesTest::panesShowTheNormalAlarmAndConnectedLooks() {
    QStatusBar bar;
    StatusBarPanes panes(bar);
    bar.resize(1600, bar.sizeHint().height());
    bar.show();
    for (int pane = marivane::kPaneNetwork; pane <= marivane::kPaneSonar; ++pane) {
        const Look look = LookOf(panes, pane);
        QCOMPARE(look.text, kNormal);
        QCOMPARE(look.foreground, look.background);  // blank: grey on grey
        QCOMPARE(look.background, QColor(238, 238, 238));
    }

    marivane::StatusPanes shown;
    shown.Pane(marivane::kPaneNetwork) = {PaneLook::Connected, "Net Connected"};
    shown.Pane(marivane::kPaneGnss) = {PaneLook::Alarm, "GPS status:Unknown mode 123"};
    shown.Pane(marivane::kPaneSonar) = {PaneLook::Alarm, "Dual Sonar NO Data"};
    panes.Show(shown);
    const struct {
        int pane;
        Look look;
    } expected[] = {
        {marivane::kPaneNetwork, Expected(PaneLook::Connected, QStringLiteral("Net Connected"))},
        {marivane::kPaneTimeSignal, Expected(PaneLook::Normal, kNormal)},
        {marivane::kPaneGnss, Expected(PaneLook::Alarm, QStringLiteral("GPS status:Unknown mode 123"))},
        {marivane::kPaneMotion, Expected(PaneLook::Normal, kNormal)},
        {marivane::kPaneHeading, Expected(PaneLook::Normal, kNormal)},
        {marivane::kPaneSonar, Expected(PaneLook::Alarm, QStringLiteral("Dual Sonar NO Data"))},
    };
    for (const auto& [pane, look] : expected) {
        const Look actual = LookOf(panes, pane);
        QCOMPARE(actual.text, look.text);
        QCOMPARE(actual.foreground, look.foreground);
        QCOMPARE(actual.background, look.background);
    }
    QCOMPARE(Expected(PaneLook::Alarm, {}).background, QColor(225, 0, 0));
    // A text longer than its pane widens the pane instead of being cut; back to normal, the pane
    // keeps its width so that a blinking pane does not jump.
    QLabel* gnss = panes.Label(marivane::kPaneGnss);
    QVERIFY(Fits(*gnss));
    const int wide = gnss->width();
    QVERIFY(wide > 120);
    panes.Show(marivane::StatusPanes{});
    QCOMPARE(gnss->width(), wide);
    QCOMPARE(panes.Text(marivane::kPaneGnss), kNormal);
}

// The recording alarm takes pane 0 (the cursor position) in the alarm look, and the cursor's text
// waits until the alarm is over; then the pane has its own colours back.
void PanesTest::recordingAlarmHoldsPaneZeroUntilItEnds() {
    QStatusBar bar;
    StatusBarPanes panes(bar);
    const QPalette own = panes.Label(0)->palette();
    panes.SetText(0, QStringLiteral("500100.00, 3300050.00"));
    marivane::StatusPanes shown;
    shown.recording = marivane::RecordingAlarmPane(true);
    panes.Show(shown);
    const Look alarm = LookOf(panes, 0);
    const Look expected = Expected(PaneLook::Alarm, QStringLiteral("Write failed: recording stopped"));
    QCOMPARE(alarm.text, expected.text);
    QCOMPARE(alarm.foreground, expected.foreground);
    QCOMPARE(alarm.background, expected.background);
    panes.SetText(0, QStringLiteral("500101.00, 3300051.00"));
    QCOMPARE(panes.Text(0), expected.text);
    panes.Show(shown);
    QCOMPARE(panes.Text(0), expected.text);

    panes.Show(marivane::StatusPanes{});
    QCOMPARE(panes.Label(0)->palette().color(QPalette::Window), own.color(QPalette::Window));
    QCOMPARE(panes.Label(0)->palette().color(QPalette::WindowText), own.color(QPalette::WindowText));
    QCOMPARE(panes.Text(0), QString());
    panes.SetText(0, QStringLiteral("500102.00, 3300052.00"));
    QCOMPARE(panes.Text(0), QStringLiteral("500102.00, 3300052.00"));
}

void PanesTest::silentStreamBlinksAcrossMidnight() {
    QStatusBar bar;
    StatusBarPanes panes(bar);
    marivane::StatusMonitor monitor;
    marivane::AlarmSettings alarm;
    marivane::AcquisitionEngine& engine = rig_->engine;
    engine.StampAll(86398);  // connected at 23:59:58
    // Every stream reports each second, but the heading sensor fell silent at 23:59:58.
    struct Step {
        platform::LocalDateTime time;
        bool alarm;  // heading pane in the alarm look
    };
    const Step steps[] = {
        {{2024, 3, 1, 23, 59, 59}, false},  // tick 1, age 1
        {{2024, 3, 2, 0, 0, 0}, false},     // tick 2, age 2: not yet silent
        {{2024, 3, 2, 0, 0, 1}, false},     // tick 3, age 3: silent, off phase
        {{2024, 3, 2, 0, 0, 2}, true},      // tick 4, on phase
        {{2024, 3, 2, 0, 0, 3}, false},     // tick 5, off phase
        {{2024, 3, 2, 0, 0, 4}, true},      // tick 6
    };
    for (const Step& step : steps) {
        rig_->clock.Set(step.time);
        const std::uint32_t now = platform::SecondsOfDay(step.time);
        engine.stamps.With([now](marivane::LastSeenStamps& s) {
            s.timeSignal = s.gnss = s.attitude = s.pingHead1 = now;
            s.gnssQuality = 4;
        });
        marivane::StatusInputs inputs;
        inputs.projectOpen = true;
        inputs.idle = false;
        inputs.linkAlive = true;
        inputs.english = false;
        inputs.ages = marivane::ReadStreamAges(engine, rig_->clock);
        const marivane::StatusPanes result = monitor.Update(inputs, alarm);
        panes.Show(result);
        const QString at =
            QStringLiteral("%1:%2:%3").arg(step.time.hour).arg(step.time.minute).arg(step.time.second);
        QVERIFY2(LookOf(panes, marivane::kPaneHeading).text ==
                     (step.alarm ? QStringLiteral("无艏向数据") : kNormal),
                 qPrintable(at));
        QCOMPARE(LookOf(panes, marivane::kPaneHeading).background,
                 step.alarm ? QColor(225, 0, 0) : QColor(238, 238, 238));
        QCOMPARE(result.beeps, step.alarm ? 1 : 0);
        QCOMPARE(panes.Text(marivane::kPaneNetwork), QStringLiteral("网络已连接"));
        for (const int quiet :
             {marivane::kPaneTimeSignal, marivane::kPaneGnss, marivane::kPaneMotion, marivane::kPaneSonar})
            QCOMPARE(panes.Text(quiet), kNormal);
    }
}

bool PanesTest::RunSheet(const std::function<void(AlarmSettingsSheet&)>& act) {
    bool acted = false;
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<AlarmSettingsSheet*>(QApplication::activeModalWidget());
        if (sheet == nullptr) {
            // Not shown modally: end whatever is open so the test does not hang.
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
            return;
        }
        acted = true;
        act(*sheet);
    });
    const bool result = marivane::ui::RunAlarmSettings(*rig_->session, nullptr);
    if (!acted)
        qWarning("the alarm sheet was not shown modally");
    return acted && result;
}

void PanesTest::alarmPageEnablesTheChoicesWithTheQualityCheck() {
    marivane::AlarmSettings alarm;
    alarm.gnssQualityAlarm = 0;
    alarm.gnssQualityThreshold = 2;
    AlarmSettingsSheet sheet(alarm);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    CAlarmSetPage& page = sheet.Page();
    QVERIFY(page.DeviceDataCheck().isChecked());
    QVERIFY(!page.GnssQualityCheck().isChecked());
    QVERIFY(page.QualityChoice(1).isChecked());
    for (int i = 0; i < 3; ++i) QVERIFY(!page.QualityChoice(i).isEnabled());
    // A click on the quality check enables the three choices at once, another disables them.
    ClickBox(page.GnssQualityCheck());
    for (int i = 0; i < 3; ++i) QVERIFY(page.QualityChoice(i).isEnabled());
    ClickBox(page.QualityChoice(2));
    QCOMPARE(page.Page(), (marivane::AlarmPage{true, true, 2}));
    ClickBox(page.GnssQualityCheck());
    for (int i = 0; i < 3; ++i) QVERIFY(!page.QualityChoice(i).isEnabled());
    // No Apply: OK and Cancel only.
    QCOMPARE(sheet.Buttons().buttons().size(), 2);
    QCOMPARE(sheet.windowTitle(), QStringLiteral("报警设置"));
}

void PanesTest::okStoresThePageInTheRecordAndTheSettingsFile() {
    QVERIFY(rig_->CreateProject("bay"));
    const std::filesystem::path settings = rig_->session->Project().SettingsPath().value();
    QVERIFY(std::filesystem::exists(settings));
    QVERIFY(rig_->session->Alarm().ppsLostAlarm == 1 && rig_->session->Alarm().vesselSpeed == 10.0f);

    const bool saved = RunSheet([](AlarmSettingsSheet& sheet) {
        ClickBox(sheet.Page().DeviceDataCheck());
        ClickBox(sheet.Page().QualityChoice(0));
        QTest::mouseClick(sheet.Buttons().button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    QVERIFY(saved);
    marivane::AlarmSettings expected;
    expected.deviceDataAlarm = 0;
    expected.ppsLostAlarm = 0;
    expected.gnssQualityAlarm = 1;
    expected.gnssQualityThreshold = 1;
    expected.shallowWaterAlarm = 0;
    expected.shallowDepth = 0.0f;
    expected.vesselSpeedAlarm = 0;
    expected.vesselSpeed = 0.0f;
    QVERIFY(rig_->session->Alarm() == expected);
    // The file holds the same record: read back into a record that differs everywhere.
    marivane::AlarmSettings reread;
    reread.gnssQualityThreshold = 3;
    QVERIFY(marivane::ReadAlarmSettings(reread, settings));
    QVERIFY(reread == expected);
    const std::string text = testsupport::ReadFile(settings);
    QVERIFY(text.find("ShallowDepthValueForAlarm=0.000") != std::string::npos);
    const auto shown = TakeMessages();
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(shown[0].text, std::string("Alarm parameters set successfully!"));
    QCOMPARE(shown[0].boxType, unsigned{platform::kBoxInformation});
}

void PanesTest::okWithoutAProjectOnlySaysSo() {
    QVERIFY(!rig_->session->Project().IsOpen());
    QVERIFY(
        RunSheet([](AlarmSettingsSheet& sheet) { sheet.Buttons().button(QDialogButtonBox::Ok)->click(); }));
    QCOMPARE(rig_->session->Alarm().ppsLostAlarm, 0);
    QCOMPARE(rig_->recorder->TakeTexts(), std::vector<std::string>{"Alarm parameters set successfully!"});
    QVERIFY(std::filesystem::is_empty(rig_->data));
}

void PanesTest::cancelChangesNothing() {
    QVERIFY(rig_->CreateProject("bay"));
    const std::filesystem::path settings = rig_->session->Project().SettingsPath().value();
    const std::string before = testsupport::ReadFile(settings);
    const marivane::AlarmSettings record = rig_->session->Alarm();
    const bool saved = RunSheet([](AlarmSettingsSheet& sheet) {
        ClickBox(sheet.Page().GnssQualityCheck());
        QTest::mouseClick(sheet.Buttons().button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QVERIFY(!saved);
    QVERIFY(rig_->session->Alarm() == record);
    QCOMPARE(testsupport::ReadFile(settings), before);
    // The window's close button is a Cancel as well.
    QVERIFY(!RunSheet([](AlarmSettingsSheet& sheet) { sheet.close(); }));
    QVERIFY(rig_->session->Alarm() == record);
}

void PanesTest::failedWriteIsReportedAndNotCalledSuccess() {
    QVERIFY(rig_->CreateProject("bay"));
    const std::filesystem::path settings = rig_->session->Project().SettingsPath().value();
    // The settings file's name now belongs to a folder: it exists and cannot be written.
    std::filesystem::remove(settings);
    std::filesystem::create_directory(settings);
    const bool saved =
        RunSheet([](AlarmSettingsSheet& sheet) { sheet.Buttons().button(QDialogButtonBox::Ok)->click(); });
    QVERIFY(!saved);
    const auto shown = TakeMessages();
    QCOMPARE(shown.size(), std::size_t{1});
    QVERIFY2(shown[0].text.find("Failed to save the alarm parameters") != std::string::npos,
             shown[0].text.c_str());
    QVERIFY(shown[0].text.find(settings.string()) != std::string::npos);
    QCOMPARE(shown[0].boxType, unsigned{platform::kBoxError});
}

void PanesTest::sideScanWindowKeepsItsLeastSize() {
    QWidget mainWindow;
    auto* window = new NereoImageDisplay(&mainWindow);
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowTitle(), QStringLiteral("侧扫图像"));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // 315 x 175 dialog units of the interface font: about 8 x 11 Latin letters per 40 x 88 units.
    const QFontMetrics metrics = window->fontMetrics();
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    QCOMPARE(window->size(), QSize(315 * letters / (4 * 52), 175 * metrics.height() / 8));
    QCOMPARE(window->minimumSize(), QSize(300, 200));
    window->resize(120, 80);
    QCOMPARE(window->size(), QSize(300, 200));
    window->resize(640, 480);
    QCOMPARE(window->size(), QSize(640, 480));
    // The main window stays usable while it is open.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

void PanesTest::sideScanMenuSaysWhichEntryWasChosen() {
    NereoImageDisplay window(nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A right click opens the menu at the cursor.
    const QPoint at(40, 30);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, window.mapToGlobal(at));
    QApplication::sendEvent(&window, &event);
    QMenu& menu = window.ContextMenu();
    QTRY_VERIFY(menu.isVisible());
    QCOMPARE(menu.pos(), window.mapToGlobal(at));
    QCOMPARE(menu.actions().size(), 2);
    QCOMPARE(menu.actions()[0]->text(), QStringLiteral("设置"));
    QCOMPARE(menu.actions()[1]->text(), QStringLiteral("冻结"));
    menu.close();
    window.SettingsAction().trigger();
    window.FreezeAction().trigger();
    const auto shown = TakeMessages();
    QCOMPARE(shown.size(), std::size_t{2});
    QCOMPARE(shown[0].text, std::string("setting"));
    QCOMPARE(shown[1].text, std::string("freeze"));
}

void PanesTest::chartViewTakesFocusOnClickAndPaintsTheBackground() {
    // The chart's views read the survey program; one with no project will do.
    testsupport::TempFolder folder("panes-chart");
    platform::ui::QtMessageSink sink;
    testsupport::ScriptedPrompts prompts;
    marivane::SurveyProgram program(marivane::SurveyProgramEnvironment{
        marivane::ReadStartupSettings(folder.Path(), false), sink, prompts});
    QWidget window;
    auto* other = new QPushButton(QStringLiteral("x"), &window);
    auto* chart = new marivane::ui::CNavigationView(program, program.Chart(), sink, &window);
    auto* bottom = new marivane::ui::BottomView(program.Chart().guidance, false, &window);
    other->setGeometry(0, 0, 40, 20);
    chart->setGeometry(0, 30, 200, 120);
    bottom->setGeometry(0, 160, 200, 40);
    window.resize(200, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(50, 50));
    QVERIFY(chart->hasFocus());
    // Tab does not wander into the chart: only a click gives it the keys.
    QCOMPARE(chart->focusPolicy(), Qt::ClickFocus);

    const marivane::ViewColors colours;
    // The grid's lines and labels cross this small chart; without them only the ground is there.
    program.Chart().switches.grid = false;
    const QImage chartPicture = chart->grab().toImage();
    QCOMPARE(chartPicture.pixelColor(100, 60), ColourOf(colours[marivane::ViewColor::Background]));
    // The bottom view's gauge: the purple bar left of the centre, the cyan one right of it.
    const QImage bottomPicture = bottom->grab().toImage();
    QCOMPARE(bottomPicture.pixelColor(30, 31), QColor(128, 0, 128));
    QCOMPARE(bottomPicture.pixelColor(170, 31), QColor(0, 192, 192));
    delete chart;
    delete bottom;
    program.Shutdown();
}

void PanesTest::Screenshots(const QString& suffix, bool english) {
    const QString folder = QStringLiteral(SCREENSHOT_DIR);

    // A status bar with a survey that lost two streams.
    QMainWindow window;
    StatusBarPanes panes(*window.statusBar());
    panes.SetText(0, english ? QStringLiteral("Ready") : QStringLiteral("就绪"));
    panes.SetText(1, english ? QStringLiteral("Sound velocity: sonar surface")
                             : QStringLiteral("声速来源：声纳表面声速"));
    marivane::StatusPanes shown;
    shown.Pane(marivane::kPaneNetwork) = {PaneLook::Connected, english ? "Net Connected" : "网络已连接"};
    shown.Pane(marivane::kPaneGnss) = {PaneLook::Alarm, marivane::GnssQualityPaneText(5, english)};
    shown.Pane(marivane::kPaneSonar) = {PaneLook::Alarm, english ? "Slave Sonar NO Data" : "从探头无数据"};
    panes.Show(shown);
    window.resize(1600, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int pane = 0; pane < StatusBarPanes::kPaneCount; ++pane) {
        const QLabel* label = panes.Label(pane);
        if (pane < marivane::kPaneNetwork || shown.Pane(pane).look != PaneLook::Normal)
            QVERIFY2(Fits(*label), qPrintable(label->text()));
    }
    QVERIFY(platform::ui::SaveScreenshot(*window.statusBar(), folder + "/status_bar_" + suffix + ".png"));

    // The alarm sheet.
    AlarmSettingsSheet sheet(marivane::AlarmSettings{});
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    for (QAbstractButton* button : sheet.findChildren<QAbstractButton*>()) {
        const int needed = button->fontMetrics().horizontalAdvance(button->text());
        QVERIFY2(needed < button->width(), qPrintable(button->text()));
    }
    QVERIFY(platform::ui::SaveScreenshot(sheet, folder + "/alarm_settings_" + suffix + ".png"));

    // The side-scan window and its menu.
    NereoImageDisplay sideScan(nullptr);
    sideScan.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sideScan));
    QVERIFY(platform::ui::SaveScreenshot(sideScan, folder + "/side_scan_" + suffix + ".png"));
    sideScan.ContextMenu().popup(sideScan.mapToGlobal(QPoint(20, 20)));
    QTRY_VERIFY(sideScan.ContextMenu().isVisible());
    QVERIFY(
        platform::ui::SaveScreenshot(sideScan.ContextMenu(), folder + "/side_scan_menu_" + suffix + ".png"));
    sideScan.ContextMenu().close();

    if (english) {
        for (QWidget* w : std::initializer_list<QWidget*>{&sheet, &sideScan}) {
            for (const QString& text : ShownTexts(*w)) QVERIFY2(!HasChinese(text), qPrintable(text));
        }
    }
}

void PanesTest::looksRightInBothLanguages() {
    Screenshots(QStringLiteral("zh"), false);
    QString why;
    QVERIFY2(platform::ui::InstallLanguageLibrary(QStringLiteral("MarivaneMultiLang"), &why),
             qPrintable(why));
    AlarmSettingsSheet sheet(marivane::AlarmSettings{});
    QCOMPARE(sheet.windowTitle(), QStringLiteral("Alarm Settings"));
    QCOMPARE(sheet.Buttons().button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
    QCOMPARE(sheet.Buttons().button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    NereoImageDisplay sideScan(nullptr);
    QCOMPARE(sideScan.windowTitle(), QStringLiteral("Side Scan Image"));
    Screenshots(QStringLiteral("en"), true);
    platform::ui::RemoveLanguageLibrary(QStringLiteral("MarivaneMultiLang"));
    qInfo("screenshots in %s", SCREENSHOT_DIR);
}

SUITE_QTEST_MAIN(PanesTest)
#include "PanesTest.moc"
