// The coordinate system sheet on the offscreen platform: what it shows for a project, the fields each
// model shows, typing into the masked angle edits, what Finish writes (byte-equal to the record's own
// writer), every refusal keeping the sheet open with nothing written, Cancel, and screenshots of every
// tab in both languages.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ChartViewFixture.h"
#include "geodesy/ParaOfGeo.h"
#include "geodesy/ui/CEllipticalSettingPage.h"
#include "geodesy/ui/CEllipticalSettingSheet.h"
#include "marivane/program/SurveyProgram.h"
#include "marivane/shell/ui/CoordinateSettingsCommand.h"
#include "platform/ui/LanguageLibrary.h"
#include "platform/ui/Screenshot.h"
#include "tests/support/CoordinateSettings.h"
#include "tests/support/ui/QtTestEnvironment.h"
#include "tests/ui/marivane/WindowTestSupport.h"

using windowtest::HasChinese;
using windowtest::ScreenshotPath;

namespace fs = std::filesystem;
using geodesy::PageField;
using geodesy::ui::CEllipticalSettingPage;
using geodesy::ui::CEllipticalSettingSheet;

namespace {

// Reads the file in binary mode, so the byte comparisons below see exactly what was written, with
// no newline translation. A file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Returns the line edit that the page's controls hold for one field. This keeps the many lookups
// in the tests short.
QLineEdit* Edit(const CEllipticalSettingPage& page, PageField f) {
    return page.Controls().Edit(f);
}

// Types `keys` into a masked edit from its first place, as a user would after selecting it all.
void TypeMasked(QLineEdit* edit, const QString& keys) {
    edit->setFocus();
    edit->selectAll();
    // With everything selected, Delete clears every place of the mask, so no old digits are left
    // for the new keys to mix with.
    QTest::keyClick(edit, Qt::Key_Delete);
    // Moves the cursor to position 0 without selecting anything, so the first typed key fills the
    // first place of the mask.
    edit->home(false);
    QTest::keyClicks(edit, keys);
}

// Replaces the whole text of a plain number edit with `text`, as a user would after selecting it
// all.
void TypeNumber(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // keyClicks sends nothing for an empty string, so the selected old text would stay. The
    // explicit clear makes "" really leave the field empty, which the false northing refusal case
    // needs.
    if (text.isEmpty())
        edit->clear();
}

}  // namespace

// Qt Test runs init before and cleanup after each private slot. Every test therefore gets a fresh
// fixture folder holding its own Survey.ini.
class CoordinatePagesTest : public ChartViewFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void showsTheProjectRecordAndEachModelsFields();
    void maskedEditsTakeOnlyTheirCharacters();
    void finishWritesWhatTheRecordWriterWrites();
    void nonsenseIsRefusedWithTheSheetOpenAndNothingWritten();
    void cancelChangesNothing();
    void everyTabInBothLanguages();

  private:
    void MakeProgram(bool english);
    // Runs the coordinate system command; `act` works the sheet (and closes it, or leaves that to the
    // test by returning false, when Cancel is clicked here).
    bool RunCommand(const std::function<void(CEllipticalSettingSheet&)>& act);

    // The settings file that the coordinate command writes to. MakeProgram points the project at
    // it.
    fs::path settings_;
    // The exact bytes of Survey.ini after init. Tests compare against these bytes to prove that a
    // refusal or Cancel wrote nothing.
    std::string settingsBefore_;
};

void CoordinatePagesTest::init() {
    StartFixture("coordinates");
    settings_ = folder_->Path() / "Survey.ini";
    // Starts the file with an unrelated section. The byte comparisons therefore also show that
    // writing the coordinate record keeps the other sections of the file.
    settingsBefore_ = "[ParaOfAlarm]\nPPSLostAlarm=1\n";
    std::ofstream(settings_) << settingsBefore_;
    ASSERT_TRUE(geodesy::WriteParaOfGeo(testsupport::ProjectCoordinateSystem(), settings_));
    // Re-reads the file after the writer has run, so the baseline holds the writer's own
    // formatting rather than the short text above.
    settingsBefore_ = ReadAll(settings_);
}

void CoordinatePagesTest::cleanup() {
    FinishFixture();
}

void CoordinatePagesTest::MakeProgram(bool english) {
    MakeProgramAndView(english, 600, 400, false);
    marivane::ProjectSession& session = survey_->Session();
    // Pointing the project at the fixture folder and Survey.ini makes the command's save land in
    // settings_.
    session.Project().projectFolder = folder_->Path();
    session.Project().settingsFile = "Survey.ini";
    // The session record and the loaded coordinates start from the same record that init wrote.
    // Unchanged state can therefore be checked against ProjectCoordinateSystem().
    session.Geo() = testsupport::ProjectCoordinateSystem();
    survey_->Coordinates().Load(session.Geo());
}

bool CoordinatePagesTest::RunCommand(const std::function<void(CEllipticalSettingSheet&)>& act) {
    bool seen = false;
    // RunCoordinateSettings blocks in the sheet's modal loop. A zero-delay timer fires inside that
    // loop, so the sheet can be worked while it is the active modal widget.
    QTimer::singleShot(0, this, [&] {
        auto* sheet = qobject_cast<CEllipticalSettingSheet*>(QApplication::activeModalWidget());
        // If no sheet is modal when the timer fires, `seen` stays false and the check after the
        // command fails.
        if (sheet == nullptr)
            return;
        seen = true;
        act(*sheet);
        // A refusal leaves the sheet open. Clicking Cancel here ends the modal loop so the command
        // can return.
        if (sheet->isVisible())
            sheet->CancelButton()->click();
    });
    const bool result = marivane::ui::RunCoordinateSettings(*survey_, nullptr);
    // QVERIFY returns from the enclosing function on failure. Wrapping it in a lambda lets it
    // return void there instead of returning from this bool function.
    [&] { QVERIFY(seen); }();
    return result;
}

void CoordinatePagesTest::showsTheProjectRecordAndEachModelsFields() {
    geodesy::ParaOfGeo record = testsupport::ProjectCoordinateSystem();
    // Worked example: degrees "22", minutes "30", seven seconds digits "0000000" and hemisphere
    // "S". These show as "22:30:00.00000 S" below.
    testsupport::SetGeoText(record.DatumLatitude, "22300000000S");
    record.HFittingType = 7;  // outside the list: the default shows
    CEllipticalSettingSheet sheet(record);
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    CEllipticalSettingPage& page = sheet.Page();
    const geodesy::ui::CoordinateControls& c = page.Controls();
    // The sheet has six tabs and opens on the first.
    QCOMPARE(page.Tabs()->count(), 6);
    QCOMPARE(page.Tabs()->currentIndex(), 0);
    QCOMPARE(sheet.windowTitle(), QStringLiteral("坐标系统设置"));
    QCOMPARE(c.projection->currentIndex(), 1);
    QCOMPARE(c.heightModel->currentIndex(), 0);
    QCOMPARE(c.planeModel->currentIndex(), 1);
    QCOMPARE(Edit(page, PageField::CentralMeridian)->displayText(), QStringLiteral("118:30:00.00000 E"));
    // The first character is the sign place, so mid(1) compares only the degrees, minutes and
    // seconds.
    QCOMPARE(Edit(page, PageField::PTransRa)->displayText().mid(1), QStringLiteral("000:01:00.00000"));
    QCOMPARE(Edit(page, PageField::DatumLatitude)->displayText(), QStringLiteral("22:30:00.00000 S"));
    QCOMPARE(Edit(page, PageField::ScaleRadio)->text(), QStringLiteral("0.9996"));
    QCOMPARE(Edit(page, PageField::NorthConst)->maxLength(), 31);

    // Only the selected child is visible; the datum latitude only for Mercator.
    page.Tabs()->setCurrentIndex(1);
    QVERIFY(!Edit(page, PageField::DatumLatitude)->isVisible());
    QVERIFY(!Edit(page, PageField::SourceSemimajor)->isVisible());
    // Projection index 2 shows the datum latitude and sets the scale to 1.0.
    c.projection->setCurrentIndex(2);
    QVERIFY(Edit(page, PageField::DatumLatitude)->isVisible());
    QCOMPARE(Edit(page, PageField::ScaleRadio)->text(), QStringLiteral("1.0"));
    // Transverse Mercator overwrites four values; back to UTM changes only the scale.
    TypeNumber(Edit(page, PageField::EastConst), QStringLiteral("300000"));
    c.projection->setCurrentIndex(1);
    // The 300000 typed just before is replaced by 500000.0 when switching to index 1, and the
    // altitude is reset to 0.
    QCOMPARE(Edit(page, PageField::EastConst)->text(), QStringLiteral("500000.0"));
    QCOMPARE(Edit(page, PageField::ProjectonAltitude)->text(), QStringLiteral("0"));
    TypeNumber(Edit(page, PageField::NorthConst), QStringLiteral("12.5"));
    c.projection->setCurrentIndex(0);
    QCOMPARE(Edit(page, PageField::ScaleRadio)->text(), QStringLiteral("0.9996"));
    // Switching from index 1 to index 0 restores the scale to 0.9996 but keeps the 12.5 typed into
    // the false northing.
    QCOMPARE(Edit(page, PageField::NorthConst)->text(), QStringLiteral("12.5"));
    QVERIFY(!Edit(page, PageField::DatumLatitude)->isVisible());
    // The central meridian survives the projection changes.
    QCOMPARE(Edit(page, PageField::CentralMeridian)->displayText(), QStringLiteral("118:30:00.00000 E"));

    // CN2000 fills read-only texts; user defined keeps them, editable.
    page.Tabs()->setCurrentIndex(0);
    // Index 4 fills the target semi-major axis and flattening and makes them read-only.
    c.targetEllipsoid->setCurrentIndex(4);
    QCOMPARE(Edit(page, PageField::TargetSemimajor)->text(), QStringLiteral("6378137.0"));
    QCOMPARE(Edit(page, PageField::TargetFlattening)->text(), QStringLiteral("298.257222101"));
    QVERIFY(Edit(page, PageField::TargetFlattening)->isReadOnly());
    // Index 0 keeps the values the previous ellipsoid filled in but lets them be edited.
    c.targetEllipsoid->setCurrentIndex(0);
    QCOMPARE(Edit(page, PageField::TargetFlattening)->text(), QStringLiteral("298.257222101"));
    QVERIFY(!Edit(page, PageField::TargetFlattening)->isReadOnly());
    // Changing the target ellipsoid leaves the source flattening read-only.
    QVERIFY(Edit(page, PageField::SourceFlattening)->isReadOnly());

    // The models show their fields.
    page.Tabs()->setCurrentIndex(2);
    QVERIFY(!Edit(page, PageField::ETransDx)->isVisible());
    // Datum model index 1 shows the seven-parameter edits, from Dx through Sc.
    c.datumModel->setCurrentIndex(1);
    QVERIFY(Edit(page, PageField::ETransDx)->isVisible() && Edit(page, PageField::ETransSc)->isVisible());
    page.Tabs()->setCurrentIndex(3);
    QVERIFY(Edit(page, PageField::PTransRa)->isVisible());
    // Plane model index 0 hides both the rotation and the scale edits.
    c.planeModel->setCurrentIndex(0);
    QVERIFY(!Edit(page, PageField::PTransRa)->isVisible() && !Edit(page, PageField::PTransSc)->isVisible());
    page.Tabs()->setCurrentIndex(4);
    // Height model index 2 shows X0 but not D. Index 1 shows A but not B, so each model shows only
    // its own coefficients.
    c.heightModel->setCurrentIndex(2);
    QVERIFY(Edit(page, PageField::HFittingX0)->isVisible() && !Edit(page, PageField::HFittingD)->isVisible());
    c.heightModel->setCurrentIndex(1);
    QVERIFY(Edit(page, PageField::HFittingA)->isVisible() && !Edit(page, PageField::HFittingB)->isVisible());
    sheet.close();
}

void CoordinatePagesTest::maskedEditsTakeOnlyTheirCharacters() {
    // A bare page with no sheet and no program, so only the edits' own input rules are tested.
    CEllipticalSettingPage page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.Tabs()->setCurrentIndex(1);
    QLineEdit* meridian = Edit(page, PageField::CentralMeridian);
    // Letters other than the hemisphere's are not taken; a lower-case hemisphere becomes upper case.
    TypeMasked(meridian, QStringLiteral("12x0300000000w"));
    // Worked example: the "x" is dropped and the twelve digits fill 120:30:00.00000. The
    // lower-case "w" lands in the hemisphere place as "W".
    QCOMPARE(meridian->displayText(), QStringLiteral("120:30:00.00000 W"));
    TypeMasked(meridian, QStringLiteral("1203000000000N"));
    // After twelve digits the extra "0" and the "N" are both refused in the hemisphere place,
    // which stays blank as "_". Only E or W is taken for a meridian.
    QCOMPARE(meridian->displayText(), QStringLiteral("120:30:00.00000 _"));
    TypeMasked(meridian, QStringLiteral("120300000000e"));
    QCOMPARE(meridian->displayText(), QStringLiteral("120:30:00.00000 E"));

    page.Controls().projection->setCurrentIndex(2);
    QLineEdit* latitude = Edit(page, PageField::DatumLatitude);
    // A latitude has two degree digits, so eleven digits fill it before the hemisphere.
    TypeMasked(latitude, QStringLiteral("30150000000s"));
    QCOMPARE(latitude->displayText(), QStringLiteral("30:15:00.00000 S"));

    page.Controls().planeModel->setCurrentIndex(1);
    QLineEdit* rotation = Edit(page, PageField::PTransRa);
    // The sign is typed first, then 3 degree, 2 minute and 7 seconds digits.
    TypeMasked(rotation, QStringLiteral("-001300000000"));
    QCOMPARE(rotation->displayText(), QStringLiteral("-001:30:00.00000"));

    // Finish builds the record from the fields. Separators are dropped and the hemisphere letter
    // or sign is kept, as the three comparisons show.
    const std::optional<geodesy::ParaOfGeo> record = page.Finish();
    QVERIFY(record.has_value());
    QCOMPARE(std::string(record->CentralMeridian), std::string("120300000000E"));
    QCOMPARE(std::string(record->DatumLatitude), std::string("30150000000S"));
    QCOMPARE(std::string(record->PTransRa), std::string("-001300000000"));
    // The default's blank sign is kept as a blank.
    CEllipticalSettingPage fresh;
    // The default rotation is stored with a blank sign and zeros.
    QCOMPARE(std::string(fresh.Finish()->PTransRa), std::string(" 000000000000"));
}

void CoordinatePagesTest::finishWritesWhatTheRecordWriterWrites() {
    // The English program makes the success and refusal messages English.
    MakeProgram(true);
    const bool saved = RunCommand([](CEllipticalSettingSheet& sheet) {
        CEllipticalSettingPage& page = sheet.Page();
        const geodesy::ui::CoordinateControls& c = page.Controls();
        // Source ellipsoid index 0 makes the source semi-major axis and flattening editable, so
        // the typed values are kept.
        c.sourceEllipsoid->setCurrentIndex(0);
        TypeNumber(Edit(page, PageField::SourceSemimajor), QStringLiteral("6378245.5"));
        TypeNumber(Edit(page, PageField::SourceFlattening), QStringLiteral("298.3"));
        c.targetEllipsoid->setCurrentIndex(4);
        page.Tabs()->setCurrentIndex(1);
        c.projection->setCurrentIndex(2);
        TypeMasked(Edit(page, PageField::CentralMeridian), QStringLiteral("120300000000E"));
        // The lower-case "n" is stored as "N", as the expected record at 275 shows.
        TypeMasked(Edit(page, PageField::DatumLatitude), QStringLiteral("22301550000n"));
        // The leading space is typed on purpose. The expected record stores "250000.25" without
        // it.
        TypeNumber(Edit(page, PageField::EastConst), QStringLiteral(" 250000.25"));
        page.Tabs()->setCurrentIndex(2);
        c.datumModel->setCurrentIndex(1);
        TypeNumber(Edit(page, PageField::ETransRz), QStringLiteral("-1.25"));
        page.Tabs()->setCurrentIndex(3);
        TypeMasked(Edit(page, PageField::PTransRa), QStringLiteral("+000020000000"));
        page.Tabs()->setCurrentIndex(4);
        c.heightModel->setCurrentIndex(2);
        TypeNumber(Edit(page, PageField::HFittingX0), QStringLiteral("3400000"));
        page.Tabs()->setCurrentIndex(5);
        TypeNumber(Edit(page, PageField::CTransDz), QStringLiteral("-0.5"));
        sheet.FinishButton()->click();
    });
    QVERIFY(saved);
    // A successful Finish shows exactly one message.
    QCOMPARE((*messages_)->TakeTexts(),
             std::vector<std::string>{"Coordinate system parameter setted successfully!"});

    // An independent reading of what was typed.
    geodesy::ParaOfGeo expected = testsupport::ProjectCoordinateSystem();
    using testsupport::SetGeoText;
    expected.SourceEllipsoid = 0;
    SetGeoText(expected.SourceSemimajor, "6378245.5");
    SetGeoText(expected.SourceFlattening, "298.3");
    expected.TargetEllipsoid = 4;
    // Only the flattening is set here because choosing index 4 filled it. The other target values
    // are left as the project record has them.
    SetGeoText(expected.TargetFlattening, "298.257222101");
    expected.ProjectionType = 2;
    SetGeoText(expected.CentralMeridian, "120300000000E");
    SetGeoText(expected.DatumLatitude, "22301550000N");
    // Choosing projection index 2 set the scale to 1.0, as the first test shows.
    SetGeoText(expected.ScaleRadio, "1.0");
    SetGeoText(expected.EastConst, "250000.25");
    expected.ETransType = 1;
    SetGeoText(expected.ETransRz, "-1.25");
    SetGeoText(expected.PTransRa, "+000020000000");
    expected.HFittingType = 2;
    SetGeoText(expected.HFittingX0, "3400000");
    SetGeoText(expected.CTransDz, "-0.5");
    // ToBlock turns each record into a whole-record image, so every field is compared at once.
    QVERIFY(geodesy::ToBlock(survey_->Session().Geo()) == geodesy::ToBlock(expected));
    QVERIFY(geodesy::ToBlock(survey_->Coordinates().Parameters()) == geodesy::ToBlock(expected));
    QVERIFY(survey_->Coordinates().IsReady());
    // Worked example: 120:30 is 120 + 30/60, which gives 120.5 degrees.
    QCOMPARE(survey_->Coordinates().Values().centralMeridian, 120.5);

    const fs::path reference = folder_->Path() / "Reference.ini";
    // The reference file gets the same baseline bytes and then the record writer's output for the
    // expected record. Equal files show that Finish wrote exactly what WriteParaOfGeo writes.
    std::ofstream(reference) << settingsBefore_;
    QVERIFY(geodesy::WriteParaOfGeo(expected, reference));
    QCOMPARE(ReadAll(settings_), ReadAll(reference));
}

void CoordinatePagesTest::nonsenseIsRefusedWithTheSheetOpenAndNothingWritten() {
    MakeProgram(true);
    // `tab` is where the refusal must bring the user back to. `masked` chooses how the text is
    // typed.
    struct Case {
        int tab;
        PageField field;
        const char* typed;
        bool masked;
        const char* message;
    };
    // Worked examples: "120600000000E" has 60 minutes. "+000006000000" has seconds digits 6000000,
    // which is 60.00000 seconds. "12030" leaves places unfilled, and "1e999" overflows a double.
    const Case cases[] = {
        {1, PageField::ScaleRadio, "abc", false, "Scale factor: \"abc\" is not a decimal number."},
        {1, PageField::ScaleRadio, "nan", false, "Scale factor: \"nan\" is not a decimal number."},
        {1, PageField::EastConst, "1e999", false, "False easting (m): \"1e999\" is not a decimal number."},
        {1, PageField::ScaleRadio, "0", false, "Scale factor: must be greater than 0."},
        {1, PageField::NorthConst, "", false, "False northing (m): \"\" is not a decimal number."},
        {1, PageField::CentralMeridian, "", true, "Central meridian: is not complete."},
        {1, PageField::CentralMeridian, "12030", true, "Central meridian: is not complete."},
        {1, PageField::CentralMeridian, "120600000000E", true,
         "Central meridian: minutes and seconds must be less than 60."},
        {1, PageField::CentralMeridian, "181000000000E", true, "Central meridian: may not exceed 180°."},
        {1, PageField::DatumLatitude, "91000000000N", true, "Datum latitude: may not exceed 90°."},
        {3, PageField::PTransRa, "+000006000000", true,
         "Rotation: minutes and seconds must be less than 60."},
        {3, PageField::PTransSc, "-1", false, "Scale factor: must be greater than 0."},
        {0, PageField::SourceFlattening, "0", false, "Source 1/f: must be greater than 0."},
        {0, PageField::SourceSemimajor, "-6378137", false, "Source a (m): must be greater than 0."},
    };
    // Each case runs a new command on the same program. Because a refusal writes nothing, the file
    // stays at the baseline for every case.
    for (const Case& k : cases) {
        bool stayedOpen = false;
        const bool saved = RunCommand([&](CEllipticalSettingSheet& sheet) {
            CEllipticalSettingPage& page = sheet.Page();
            // Projection index 2 and source index 0 make the datum latitude and source edits
            // visible and editable for every case.
            page.Controls().projection->setCurrentIndex(2);
            page.Controls().sourceEllipsoid->setCurrentIndex(0);
            // No case expects tab 5, so finding the case's own tab afterwards proves the sheet
            // switched to it.
            page.Tabs()->setCurrentIndex(5);  // the refusal brings its tab forward
            QLineEdit* edit = Edit(page, k.field);
            if (k.masked)
                TypeMasked(edit, QString::fromUtf8(k.typed));
            else
                TypeNumber(edit, QString::fromUtf8(k.typed));
            sheet.FinishButton()->click();
            // This is read right after Finish inside the callback, before RunCommand cancels the
            // sheet that was left open.
            stayedOpen =
                sheet.isVisible() && page.Tabs()->currentIndex() == k.tab && sheet.focusWidget() == edit;
        });
        QVERIFY2(!saved, k.message);
        QVERIFY2(stayedOpen, k.message);
        // Each refusal shows exactly its one message.
        QCOMPARE((*messages_)->TakeTexts(), std::vector<std::string>{k.message});
        QCOMPARE(ReadAll(settings_), settingsBefore_);
        // The session record keeps the project values after a refusal.
        QVERIFY(geodesy::ToBlock(survey_->Session().Geo()) ==
                geodesy::ToBlock(testsupport::ProjectCoordinateSystem()));
    }
}

void CoordinatePagesTest::cancelChangesNothing() {
    MakeProgram(true);
    const bool saved = RunCommand([](CEllipticalSettingSheet& sheet) {
        // Changes are made before cancelling, so unchanged file bytes and record show that Cancel
        // drops them.
        sheet.Page().Controls().projection->setCurrentIndex(0);
        sheet.Page().Controls().heightModel->setCurrentIndex(3);
        sheet.CancelButton()->click();
    });
    QVERIFY(!saved);
    QCOMPARE(ReadAll(settings_), settingsBefore_);
    QVERIFY(geodesy::ToBlock(survey_->Session().Geo()) ==
            geodesy::ToBlock(testsupport::ProjectCoordinateSystem()));
}

void CoordinatePagesTest::everyTabInBothLanguages() {
    // These names go into the screenshot file names, in tab order.
    const char* tabNames[] = {"ellipsoid", "projection", "convert", "plane", "heightfitting", "translation"};
    const QString english[] = {QStringLiteral("Ellipsoid"),     QStringLiteral("Projection"),
                               QStringLiteral("Convert"),       QStringLiteral("Plane"),
                               QStringLiteral("HeightFitting"), QStringLiteral("Translation")};
    // The Chinese run comes first. Each run rebuilds the program in its language.
    for (const bool inEnglish : {false, true}) {
        MakeProgram(inEnglish);
        // Qt's own Chinese translations are installed only for the Chinese run and removed at 407.
        if (!inEnglish)
            QVERIFY(platform::ui::InstallQtChinese());
        // Every field shown: Mercator, both transformations, surface fitting.
        geodesy::ParaOfGeo record = testsupport::ProjectCoordinateSystem();
        record.ProjectionType = 2;
        record.ETransType = 1;
        // With ProjectionType 2, ETransType 1 and HFittingType 3, every optional field is shown
        // for the screenshots.
        record.HFittingType = 3;
        record.SourceEllipsoid = 0;
        CEllipticalSettingSheet sheet(record);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QCOMPARE(sheet.windowTitle(),
                 inEnglish ? QStringLiteral("Coordinate System Settings") : QStringLiteral("坐标系统设置"));
        QCOMPARE(sheet.FinishButton()->text(), inEnglish ? QStringLiteral("Finish") : QStringLiteral("完成"));
        QTabWidget* tabs = sheet.Page().Tabs();
        for (int t = 0; t < tabs->count(); ++t) {
            if (inEnglish)
                QCOMPARE(tabs->tabText(t), english[t]);
            else
                QVERIFY(HasChinese(tabs->tabText(t)));
            tabs->setCurrentIndex(t);
            // Lets the newly shown tab lay out before widths are measured.
            QCoreApplication::processEvents();
            QWidget* child = tabs->currentWidget();
            for (QLabel* l : child->findChildren<QLabel*>()) {
                // Labels of two characters or fewer, and "1/f:", carry no words to check. Every
                // other label must be Chinese exactly when the run is Chinese.
                if (l->text().size() > 2 && l->text() != QStringLiteral("1/f:"))
                    QVERIFY2(HasChinese(l->text()) != inEnglish, qPrintable(l->text()));
                // A visible label must be at least as wide as its size hint, so its text is not
                // cut off in either language.
                if (l->isVisible())
                    QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
            }
            for (QComboBox* combo : child->findChildren<QComboBox*>())
                QVERIFY2(combo->width() >= combo->sizeHint().width(), qPrintable(combo->currentText()));
            // Only visible edits are checked, against the minimum size hint rather than the full
            // size hint.
            for (QLineEdit* e : child->findChildren<QLineEdit*>())
                if (e->isVisible())
                    QVERIFY2(e->width() >= e->minimumSizeHint().width(), qPrintable(e->objectName()));
            // The file name has the form "coordinate-<tab>-<language>", for example
            // coordinate-plane-en.
            QVERIFY(platform::ui::SaveScreenshot(
                sheet, ScreenshotPath(QStringLiteral("coordinate-%1-%2")
                                          .arg(QString::fromLatin1(tabNames[t]),
                                               inEnglish ? QStringLiteral("en") : QStringLiteral("zh")))));
        }
        sheet.close();
        platform::ui::RemoveQtChinese();
        // Resets the fixture so the next language starts from a fresh folder and Survey.ini. After
        // the last run, init leaves a started fixture for the cleanup Qt Test runs after this
        // slot.
        cleanup();
        init();
    }
}

SUITE_QTEST_MAIN(CoordinatePagesTest)
#include "CoordinatePagesTest.moc"
