// The device pages and the device settings sheet on the offscreen platform: what they show for a
// project, typing into the installation list, what OK writes (byte-equal to the record's own writer)
// and hands to the three positioning objects, the data pane's device row, every refusal keeping the
// sheet open with nothing written, Cancel, Enter and Escape in the list, and screenshots in both
// languages.

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ChartViewFixture.h"
#include "beamora/Beamora.h"
#include "marivane/chart/ui/CDataInforView.h"
#include "marivane/program/SurveyProgram.h"
#include "marivane/shell/DeviceSettings.h"
#include "marivane/shell/ui/CDeviceLocationPage.h"
#include "marivane/shell/ui/CDeviveModelPage.h"
#include "marivane/shell/ui/CSheet.h"
#include "marivane/shell/ui/DeviceSettingsCommand.h"
#include "platform/ui/LanguageLibrary.h"
#include "platform/ui/Screenshot.h"
#include "tests/support/ui/QtTestEnvironment.h"
#include "tests/ui/marivane/WindowTestSupport.h"

using windowtest::ScreenshotPath;

namespace fs = std::filesystem;
using marivane::DeviceSensor;
using marivane::DeviceSettings;
using marivane::ui::CDeviceLocationPage;
using marivane::ui::CDeviveModelPage;
using marivane::ui::CSheet;

namespace {

std::string ReadAll(const fs::path& file) {
    // Reads the whole file as raw bytes, so line endings compare exactly. A missing file yields an
    // empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The project's device: TR240H, values with more digits than a cell shows, sensor s field f holding
// s + 1 + f / 8 + 1/1024.
DeviceSettings ProjectDevice(bool dualHead) {
    // Sensor s, field f holds s + 1 + f/8 + 1/1024, with s being the enum's integer value. The
    // transducer's first field is therefore 1 + 0 + 0.0009765625, shown as 1.001. The GPS latency
    // (s = 2, f = 6) is 3.751, and the heading field 3 (s = 4) is 5.376. The extra 1/1024 shows
    // whether a value not typed keeps its digits or gets rounded to the three decimals a cell
    // shows.
    DeviceSettings d;
    d.modelNo = 3;
    d.dualHead = dualHead ? 1 : 0;
    // The second transducer's offsets are filled even for a single-head device, so switching heads
    // has stored values to show.
    for (const DeviceSensor s : {DeviceSensor::Transducer, DeviceSensor::Transducer2, DeviceSensor::Gnss,
                                 DeviceSensor::Motion, DeviceSensor::Heading}) {
        for (std::size_t f = 0; f < 7; ++f)
            d.Offsets(s)[f] =
                static_cast<double>(static_cast<int>(s) + 1) + static_cast<double>(f) / 8.0 + 1.0 / 1024.0;
    }
    return d;
}

// The cell editor open in `table`, if any.
QLineEdit* OpenEditor(const QTableWidget& table) {
    // Editors may outlive their edit while hidden, so only a visible editor named "cellEditor"
    // counts. The first one found is returned.
    for (QLineEdit* editor : table.findChildren<QLineEdit*>(QStringLiteral("cellEditor")))
        if (editor->isVisible())
            return editor;
    return nullptr;
}

// Opens the editor of cell (row, column) as a user would, replaces its text with `text` and leaves
// the editor open unless `commit` (Enter).
void TypeCell(QTableWidget& table, int row, int column, const QString& text, bool commit) {
    // The table gets focus and the current cell first, so the edit opens the way a user's would.
    table.setFocus();
    table.setCurrentCell(row, column);
    table.editItem(table.item(row, column));
    QLineEdit* editor = OpenEditor(table);
    QVERIFY(editor != nullptr);
    // Selecting all and pressing Backspace empties the editor, so `text` replaces the old value
    // instead of being appended to it.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    if (commit) {
        QTest::keyClick(editor, Qt::Key_Return);
        // Without this turn of the event loop, the editor would still be open when checked.
        QCoreApplication::processEvents();  // the delegate commits on a queued call
        QVERIFY(OpenEditor(table) == nullptr);
    }
}

bool Same(const CInstallPara& a, const marivane::SensorOffsets& o) {
    // Converts each offset to float and passes fields 0, 1, 2, 4, 5, 3, 6 in that order, matching
    // the constructor's parameter order. The comparison is then exact float equality, so any other
    // conversion or order would fail.
    const CInstallPara b(static_cast<float>(o[0]), static_cast<float>(o[1]), static_cast<float>(o[2]),
                         static_cast<float>(o[4]), static_cast<float>(o[5]), static_cast<float>(o[3]),
                         static_cast<float>(o[6]));
    return a.x == b.x && a.y == b.y && a.z == b.z && a.roll == b.roll && a.pitch == b.pitch &&
           a.yaw == b.yaw && a.latency == b.latency;
}

}  // namespace

class DevicePagesTest : public ChartViewFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void modelPageShowsTheRecordAndRefusesNoChoice();
    void sheetShowsTheProjectsOffsets();
    void okWritesPushesAndRefreshesTheDataPane();
    void nonsenseIsRefusedWithTheSheetOpenAndNothingWritten();
    void cancelEnterAndEscapeChangeNothing();
    void pageFollowsTheHeadCountKeepingEdits();
    void pagesInBothLanguages();

  private:
    void MakeProgram(bool english, bool dualHead);
    // Runs the device settings command; `act` works the sheet (which is cancelled afterwards when it
    // is still open).
    bool RunCommand(const std::function<void(CSheet&)>& act);

    // The project's settings file, rewritten by init for every test and every loop pass.
    fs::path settings_;
    // The file's bytes before any action; a refused or cancelled sheet must leave them unchanged.
    std::string settingsBefore_;
};

void DevicePagesTest::init() {
    StartFixture("devices");
    settings_ = folder_->Path() / "Survey.ini";
    // Writes a model section and an unrelated alarm section first. WriteDeviceLocation then adds
    // the offsets around existing content, just as the reference file in the OK test is built.
    std::ofstream(settings_) << "[DeviceModel]\nModelNo=3\nDualHead=0\n[ParaOfAlarm]\nPPSLostAlarm=1\n";
    QVERIFY(marivane::WriteDeviceLocation(ProjectDevice(false), settings_));
    settingsBefore_ = ReadAll(settings_);
}

void DevicePagesTest::cleanup() {
    FinishFixture();
}

void DevicePagesTest::MakeProgram(bool english, bool dualHead) {
    // Builds a 600 × 400 program and view. The project is then pointed at the fixture folder so
    // the command writes settings_.
    MakeProgramAndView(english, 600, 400, false);
    marivane::ProjectSession& session = survey_->Session();
    session.Project().projectFolder = folder_->Path();
    session.Project().settingsFile = "Survey.ini";
    // Gives the session the same device already written to the file.
    session.Device() = ProjectDevice(dualHead);
}

bool DevicePagesTest::RunCommand(const std::function<void(CSheet&)>& act) {
    bool seen = false;
    // RunDeviceSettings blocks in the sheet's modal loop. This zero-delay timer therefore fires
    // inside that loop and finds the sheet as the active modal widget.
    QTimer::singleShot(0, this, [&] {
        auto* sheet = qobject_cast<CSheet*>(QApplication::activeModalWidget());
        if (sheet == nullptr)
            return;
        seen = true;
        act(*sheet);
        // An `act` that neither confirms nor cancels would leave the modal loop running, so the
        // sheet is cancelled here.
        if (sheet->isVisible())
            sheet->CancelButton()->click();
    });
    const bool result = marivane::ui::RunDeviceSettings(*survey_, nullptr);
    // QVERIFY returns without a value on failure, so it cannot be used directly in this bool
    // function and is wrapped in a lambda. `seen` fails the test if no sheet ever appeared.
    [&] { QVERIFY(seen); }();
    return result;
}

void DevicePagesTest::modelPageShowsTheRecordAndRefusesNoChoice() {
    MakeProgram(true, false);
    CDeviveModelPage page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QStringList names;
    for (int i = 0; i < page.ModelList().count(); ++i) names << page.ModelList().item(i)->text();
    QCOMPARE(names, QStringList({"TR240", "TR120", "TR240P", "TR240H", "TR9600"}));

    DeviceSettings device = ProjectDevice(true);
    device.modelNo = 4;
    page.SetDevice(device);
    // modelNo 4 selects the fifth entry, TR9600.
    QCOMPARE(page.ModelList().currentRow(), 4);
    QVERIFY(page.DualHeadCheck().isChecked());
    QCOMPARE(page.Picture().File(), QStringLiteral(":/devices/TR9600.svg"));
    QVERIFY(page.Picture().Load(4));
    // A damaged index shows the first model; choosing another model shows its picture.
    device.modelNo = 17;
    page.SetDevice(device);
    QCOMPARE(page.ModelList().currentRow(), 0);
    QCOMPARE(page.Picture().File(), QStringLiteral(":/devices/TR240.svg"));
    QTest::mouseClick(page.ModelList().viewport(), Qt::LeftButton, {},
                      page.ModelList().visualItemRect(page.ModelList().item(2)).center());
    QCOMPARE(page.Picture().File(), QStringLiteral(":/devices/TR240P.svg"));

    QSignalSpy dualHead(&page, &CDeviveModelPage::dualHeadChanged);
    page.DualHeadCheck().click();
    QCOMPARE(dualHead.count(), 1);
    // The record had two heads, so unticking the box emits false.
    QCOMPARE(dualHead.at(0).at(0).toBool(), false);

    DeviceSettings stored = ProjectDevice(true);
    QVERIFY(page.Store(stored));
    // Store takes the clicked row 2 and the cleared box, and leaves the offsets alone.
    QCOMPARE(stored.modelNo, 2);
    QCOMPARE(stored.dualHead, 0);
    QCOMPARE(stored.gnss, ProjectDevice(true).gnss);

    // With no model selected, Store refuses, leaves the record as it was and shows a single
    // message.
    page.ModelList().clearSelection();
    DeviceSettings untouched = ProjectDevice(true);
    QVERIFY(!page.Store(untouched));
    QCOMPARE(untouched, ProjectDevice(true));
    const std::vector<testsupport::ShownMessage> shown = (*messages_)->Shown();
    QCOMPARE(shown.size(), std::size_t{1});
    QCOMPARE(shown[0].text, std::string("Not selected!"));
    QCOMPARE(shown[0].boxType, 0x31u);
    (*messages_)->TakeTexts();
}

void DevicePagesTest::sheetShowsTheProjectsOffsets() {
    // The table differs by head count: four rows for one head, five for two, with GPS and
    // everything after it moving down one row.
    for (const bool dualHead : {false, true}) {
        MakeProgram(true, dualHead);
        RunCommand([&](CSheet& sheet) {
            QCOMPARE(sheet.windowTitle(), QStringLiteral("Device Settings"));
            QCOMPARE(sheet.findChild<QTabWidget*>()->count(), 1);
            QTableWidget& table = sheet.LocationPage().Table();
            QCOMPARE(table.columnCount(), 8);
            QStringList headers;
            for (int c = 0; c < 8; ++c) headers << table.horizontalHeaderItem(c)->text();
            QCOMPARE(headers, QStringList({"Device", "Starboard(m)", "Forward(m)", "Vertical(m)", "Yaw(Deg)",
                                           "Roll(Deg)", "Pitch(Deg)", "Latency(s)"}));
            QStringList rows;
            for (int r = 0; r < table.rowCount(); ++r) rows << table.item(r, 0)->text();
            QCOMPARE(rows, dualHead ? QStringList({"Transducer1", "Transducer2", "GPS", "Motion", "Heading"})
                                    : QStringList({"Transducer", "GPS", "Motion", "Heading"}));
            QVERIFY(!(table.item(0, 0)->flags() & Qt::ItemIsEditable));
            QCOMPARE(table.item(0, 1)->text(), QStringLiteral("1.001"));
            // Row 1 is GPS with one head, giving 3 + 6/8 + 1/1024 → 3.751. With two heads it is
            // Transducer2, giving 2 + 6/8 + 1/1024 → 2.751.
            QCOMPARE(table.item(1, 7)->text(), dualHead ? QStringLiteral("2.751") : QStringLiteral("3.751"));
            QCOMPARE(table.item(table.rowCount() - 1, 4)->text(), QStringLiteral("5.376"));
            // Every column title fits its column.
            for (int c = 0; c < 8; ++c)
                QVERIFY2(table.columnWidth(c) >=
                             table.horizontalHeader()->fontMetrics().horizontalAdvance(headers.at(c)),
                         qPrintable(headers.at(c)));
        });
        // Rebuilds the fixture so the second pass starts from the original file and a new program.
        cleanup();
        init();
    }
}

void DevicePagesTest::okWritesPushesAndRefreshesTheDataPane() {
    for (const bool dualHead : {false, true}) {
        MakeProgram(true, dualHead);
        // Built before the command runs, so it must pick up the device change through its
        // messages.
        marivane::ui::CDataInforView pane(survey_->Engine(), survey_->Session(), true, *sink_);
        marivane::AcquisitionEngine& engine = survey_->Engine();
        const CInstallPara untouched(9, 9, 9, 9, 9, 9, 9);
        // Sevens... rather, nines that only a pushed second-transducer value could overwrite, so a
        // single-head save is seen to leave head2 alone.
        engine.head2.SetInstallTransducer(untouched);

        const bool saved = RunCommand([&](CSheet& sheet) {
            QTableWidget& table = sheet.LocationPage().Table();
            // The GPS row index depends on the head count. Heading is two rows further down, at
            // gps + 2.
            const int gps = dualHead ? 2 : 1;
            TypeCell(table, 0, 1, QStringLiteral("-1.25"), true);
            TypeCell(table, gps, 4, QStringLiteral("12.34567"), true);
            // The cell shows three decimals, and the stored value is 12.346 as well, not 12.34567.
            QCOMPARE(table.item(gps, 4)->text(), QStringLiteral("12.346"));
            if (dualHead)
                TypeCell(table, 1, 3, QStringLiteral("0.5"), true);
            // The last edit is still open when OK is clicked: it is taken all the same.
            TypeCell(table, gps + 2, 7, QStringLiteral(" .02"), false);
            sheet.OkButton()->click();
            QVERIFY(!sheet.isVisible());
        });
        QVERIFY(saved);
        QCOMPARE((*messages_)->TakeTexts(), std::vector<std::string>{"Device parameters set successfully!"});

        // An independent reading of what was typed; every value not typed keeps all its digits.
        DeviceSettings expected = ProjectDevice(dualHead);
        expected.transducer[marivane::kOffsetX] = -1.25;
        expected.gnss[marivane::kOffsetForward] = 12.346;
        if (dualHead)
            expected.transducer2[marivane::kOffsetZ] = 0.5;
        expected.heading[marivane::kOffsetLatency] = 0.02;
        QVERIFY(survey_->Session().Device() == expected);

        const fs::path reference = folder_->Path() / "Reference.ini";
        std::ofstream(reference) << "[DeviceModel]\nModelNo=3\nDualHead=0\n[ParaOfAlarm]\nPPSLostAlarm=1\n";
        // Writes the original device and then `expected`, repeating the history of settings_. A
        // byte-equal result therefore shows the command wrote nothing more or less than the
        // record's own writer.
        QVERIFY(marivane::WriteDeviceLocation(ProjectDevice(false), reference));
        QVERIFY(marivane::WriteDeviceLocation(expected, reference));
        QCOMPARE(ReadAll(settings_), ReadAll(reference));

        // The first transducer goes to both head1 and track; the second goes to head2 only with
        // two heads.
        QVERIFY(Same(engine.head1.GetInstallTransducer(), expected.transducer));
        QVERIFY(Same(engine.track.GetInstallTransducer(), expected.transducer));
        if (dualHead)
            QVERIFY(Same(engine.head2.GetInstallTransducer(), expected.transducer2));
        else
            QCOMPARE(engine.head2.GetInstallTransducer().x, 9.0f);
        // GPS, motion and heading offsets go to all three positioning objects whatever the head
        // count.
        for (CBeamora* o : {&engine.head1, &engine.head2, &engine.track}) {
            QVERIFY(Same(o->GetInstallGPS(), expected.gnss));
            QVERIFY(Same(o->GetInstallMRU(), expected.motion));
            QVERIFY(Same(o->GetInstallCompass(), expected.heading));
        }
        // Waits because the pane learns of the device through posted messages.
        QTRY_COMPARE(pane.Table().item(0, 1)->text(),
                     dualHead ? QStringLiteral("TR240H Dual Head") : QStringLiteral("TR240H"));
        cleanup();
        init();
    }
}

void DevicePagesTest::nonsenseIsRefusedWithTheSheetOpenAndNothingWritten() {
    MakeProgram(true, true);
    struct Case {
        int row;
        int column;
        const char* typed;
        const char* message;
    };
    // Each case types one bad cell on a dual-head sheet. The first five are not accepted as
    // numbers, whether they are empty, "nan", "-inf" or an overflowing "1e999". The last three are
    // numbers outside their column's range.
    const Case cases[] = {
        {0, 1, "abc", "Transducer1, Starboard(m): \"abc\" is not a decimal number."},
        {1, 2, "nan", "Transducer2, Forward(m): \"nan\" is not a decimal number."},
        {2, 3, "1e999", "GPS, Vertical(m): \"1e999\" is not a decimal number."},
        {3, 4, "", "Motion, Yaw(Deg): \"\" is not a decimal number."},
        {4, 5, "-inf", "Heading, Roll(Deg): \"-inf\" is not a decimal number."},
        {2, 1, "1000.5", "GPS, Starboard(m): must be between -1000 and 1000."},
        {3, 6, "400", "Motion, Pitch(Deg): must be between -360 and 360."},
        {4, 7, "-12", "Heading, Latency(s): must be between -10 and 10."},
    };
    for (const Case& k : cases) {
        bool stayedOpen = false;
        const bool saved = RunCommand([&](CSheet& sheet) {
            QTableWidget& table = sheet.LocationPage().Table();
            TypeCell(table, 0, 2, QStringLiteral("7"), true);  // a good edit is not taken either
            TypeCell(table, k.row, k.column, QString::fromUtf8(k.typed), true);
            // Moving the current cell away means stayedOpen can only hold if OK moved the focus
            // back to the offending cell.
            table.setCurrentCell(0, 0);
            sheet.OkButton()->click();
            stayedOpen = sheet.isVisible() && table.currentRow() == k.row &&
                         table.currentColumn() == k.column && sheet.focusWidget() == &table;
        });
        QVERIFY2(!saved, k.message);
        QVERIFY2(stayedOpen, k.message);
        const std::vector<testsupport::ShownMessage> shown = (*messages_)->Shown();
        QCOMPARE(shown.size(), std::size_t{1});
        QCOMPARE(shown[0].text, std::string(k.message));
        // Refusals use box type 0x30, while the model page's "Not selected!" uses 0x31.
        QCOMPARE(shown[0].boxType, 0x30u);
        (*messages_)->TakeTexts();
        // Neither the file nor the session may change, even for the valid edit typed first.
        QCOMPARE(ReadAll(settings_), settingsBefore_);
        QVERIFY(survey_->Session().Device() == ProjectDevice(true));
    }
    // A cell takes at most 31 characters.
    RunCommand([&](CSheet& sheet) {
        QTableWidget& table = sheet.LocationPage().Table();
        // Forty characters typed; the editor keeps only the first 31.
        TypeCell(table, 0, 1, QString(40, QLatin1Char('1')), false);
        QLineEdit* editor = OpenEditor(table);
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->text().size(), 31);
    });
}

void DevicePagesTest::cancelEnterAndEscapeChangeNothing() {
    MakeProgram(true, false);
    const bool saved = RunCommand([&](CSheet& sheet) {
        QTableWidget& table = sheet.LocationPage().Table();
        // A committed edit that Cancel must then discard.
        TypeCell(table, 1, 1, QStringLiteral("5"), true);
        // Enter and Escape on the list neither confirm nor close the sheet; Enter edits the cell.
        table.setFocus();
        table.setCurrentCell(2, 2);
        QTest::keyClick(&table, Qt::Key_Escape);
        QVERIFY(sheet.isVisible());
        QTest::keyClick(&table, Qt::Key_Return);
        QVERIFY(sheet.isVisible());
        QVERIFY(sheet.LocationPage().Table().Editing());
        QLineEdit* editor = OpenEditor(table);
        QVERIFY(editor != nullptr);
        // Escape inside the editor ends the edit only; the sheet stays open.
        QTest::keyClick(editor, Qt::Key_Escape);  // ends the edit only
        QVERIFY(sheet.isVisible());
        sheet.CancelButton()->click();
        QVERIFY(!sheet.isVisible());
    });
    QVERIFY(!saved);
    QCOMPARE(ReadAll(settings_), settingsBefore_);
    QVERIFY(survey_->Session().Device() == ProjectDevice(false));
    // Nothing was pushed to the positioning objects, so head1's GPS x keeps 0.
    QCOMPARE(survey_->Engine().head1.GetInstallGPS().x, 0.0f);
}

// The new-project wizard turns the second transducer on and off from the model page while the list
// holds edits; what is typed survives and the second transducer's values stay stored.
void DevicePagesTest::pageFollowsTheHeadCountKeepingEdits() {
    MakeProgram(true, false);
    // A bare page with no sheet and no command, driven the way the wizard drives it.
    CDeviceLocationPage page;
    page.SetDevice(ProjectDevice(false));
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTableWidget& table = page.Table();
    QCOMPARE(table.rowCount(), 4);
    // Row 1 is GPS while there is one head.
    TypeCell(table, 1, 2, QStringLiteral("-3.5"), true);  // GPS forward
    page.SetDualHead(true);
    QCOMPARE(table.rowCount(), 5);
    QCOMPARE(table.item(2, 0)->text(), QStringLiteral("GPS"));
    // The edit typed before the switch follows GPS down to row 2, formatted to three decimals.
    QCOMPARE(table.item(2, 2)->text(), QStringLiteral("-3.500"));
    // The new row 1 shows the second transducer's stored value: 2 + 0 + 1/1024 → 2.001.
    QCOMPARE(table.item(1, 1)->text(), QStringLiteral("2.001"));
    TypeCell(table, 1, 1, QStringLiteral("0.75"), true);  // second transducer starboard
    // Hiding the row does not drop the 0.75 typed into it; Store still writes it.
    page.SetDualHead(false);
    QCOMPARE(table.rowCount(), 4);

    DeviceSettings stored = ProjectDevice(false);
    stored.modelNo = 1;
    // Store succeeds, and the model number set beforehand survives.
    QVERIFY(page.Store(stored));
    DeviceSettings expected = ProjectDevice(false);
    expected.modelNo = 1;  // the page leaves the model and the head count alone
    expected.gnss[marivane::kOffsetY] = -3.5;
    expected.transducer2[marivane::kOffsetX] = 0.75;
    QVERIFY(stored == expected);
}

void DevicePagesTest::pagesInBothLanguages() {
    for (const bool english : {false, true}) {
        MakeProgram(english, true);
        // Installs the Chinese translation before any widget is built, so their texts come out in
        // Chinese. It is removed again at the end of the pass.
        if (!english)
            QVERIFY(platform::ui::InstallQtChinese());
        const QString language = english ? QStringLiteral("en") : QStringLiteral("zh");

        CDeviveModelPage model;
        model.SetDevice(ProjectDevice(true));
        model.show();
        QVERIFY(QTest::qWaitForWindowExposed(&model));
        QCOMPARE(model.DualHeadCheck().text(),
                 english ? QStringLiteral("Dual head mode") : QStringLiteral("双探头模式"));
        // The box must be at least as wide as it asks to be, so its text is not cut.
        QVERIFY(model.DualHeadCheck().width() >= model.DualHeadCheck().sizeHint().width());
        QVERIFY(platform::ui::SaveScreenshot(
            model, ScreenshotPath(QStringLiteral("device-model-%1").arg(language))));
        model.close();

        CDeviceLocationPage location;
        location.SetDevice(ProjectDevice(true));
        // Switched to one head after being given a two-head device, so the picture shows the
        // four-row list.
        location.SetDualHead(false);
        location.show();
        QVERIFY(QTest::qWaitForWindowExposed(&location));
        QVERIFY(platform::ui::SaveScreenshot(
            location, ScreenshotPath(QStringLiteral("device-location-%1").arg(language))));
        location.close();

        // Built directly from the session's device, without the command, so it stays open for the
        // picture.
        CSheet sheet(survey_->Session().Device());
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QCOMPARE(sheet.windowTitle(),
                 english ? QStringLiteral("Device Settings") : QStringLiteral("设备设置"));
        QCOMPARE(sheet.findChild<QTabWidget*>()->tabText(0),
                 english ? QStringLiteral("Device Location") : QStringLiteral("设备位置"));
        QCOMPARE(sheet.OkButton()->text(), english ? QStringLiteral("OK") : QStringLiteral("确定"));
        QTableWidget& table = sheet.LocationPage().Table();
        QCOMPARE(table.item(1, 0)->text(),
                 english ? QStringLiteral("Transducer2") : QStringLiteral("换能器2"));
        QCOMPARE(table.horizontalHeaderItem(7)->text(),
                 english ? QStringLiteral("Latency(s)") : QStringLiteral("时延/秒"));
        // The whole list shows without scrolling.
        int columns = 0;
        for (int c = 0; c < table.columnCount(); ++c) columns += table.columnWidth(c);
        // The sum of all column widths and the height of every row must fit the viewport, so no
        // scroll bar is needed.
        QVERIFY(table.viewport()->width() >= columns);
        QVERIFY(table.viewport()->height() >= table.rowCount() * table.rowHeight(0));
        QVERIFY(platform::ui::SaveScreenshot(
            sheet, ScreenshotPath(QStringLiteral("device-sheet-%1").arg(language))));
        sheet.close();

        // The translation is removed and the fixture rebuilt, so the English pass starts clean.
        platform::ui::RemoveQtChinese();
        cleanup();
        init();
    }
}

SUITE_QTEST_MAIN(DevicePagesTest)
#include "DevicePagesTest.moc"
