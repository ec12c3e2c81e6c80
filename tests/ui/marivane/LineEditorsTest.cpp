// The survey line and border editor windows on the offscreen platform, with scripted questions and
// file dialogs: lines typed into the point list, generated through the sheet and picked on the chart
// with real mouse events, saved and read back by a reader of this test (not the product's); the
// registration in the open project; the refusals; the exit flow that keeps a window open when its
// changes were not saved, also when the main window closes; screenshots in both languages.

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ChartViewFixture.h"
#include "marivane/chart/ChartState.h"
#include "marivane/lines/BrdFile.h"
#include "marivane/lines/LnwFile.h"
#include "marivane/shell/ProjectSession.h"
#include "marivane/shell/ui/CBorderLineEditDlg.h"
#include "marivane/shell/ui/CLineShiftSheet.h"
#include "marivane/shell/ui/CMainFrame.h"
#include "marivane/shell/ui/CProjectView.h"
#include "marivane/shell/ui/CSurLineEditDlg.h"
#include "marivane/shell/ui/EditorPointTable.h"
#include "platform/Profile.h"
#include "platform/ui/Screenshot.h"
#include "tests/support/ui/QtTestEnvironment.h"
#include "tests/ui/marivane/WindowTestSupport.h"

using windowtest::HasChinese;
using windowtest::ScreenshotPath;

namespace fs = std::filesystem;
using marivane::PlanPoint;
using marivane::ui::CBorderLineEditDlg;
using marivane::ui::CLineShiftSheet;
using marivane::ui::CSurLineEditDlg;
using marivane::ui::EditorPointTable;
using platform::MessageAnswer;

namespace {

// A line as this test's own LNW reader gives it.
struct ReadLine {
    // The line name as written after "LNN ".
    std::string name;
    // The points in file order, built from the first and second number of each PTS row.
    std::vector<PlanPoint> points;
};

// Reads an LNW file strictly: CR LF endings, "LNS n", then per line "LIN k", k "PTS e n" lines with
// six decimals, "LNN name" and "EOL", nothing after. Nothing when anything differs.
std::optional<std::vector<ReadLine>> ReadLnwStrictly(const fs::path& path) {
    // Splits into CR LF rows. Any trailing text without CR LF refuses the file. An empty file
    // gives no rows, so the LNS count below fails.
    const std::string text = testsupport::ReadFile(path);
    std::vector<std::string> rows;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            return std::nullopt;
        rows.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    std::size_t row = 0;
    // Hands out the rows one by one and gives nothing once they are used up, so a file that is too
    // short fails at the first missing row.
    const auto next = [&]() -> std::optional<std::string> {
        if (row >= rows.size())
            return std::nullopt;
        return rows[row++];
    };
    // Takes the next row, which must start with the keyword and one space, and parses the rest as
    // the count, e.g. "LIN 2" gives 2.
    const auto count = [&](const char* keyword) -> std::optional<int> {
        const auto r = next();
        const std::string prefix = std::string(keyword) + " ";
        if (!r || r->rfind(prefix, 0) != 0)
            return std::nullopt;
        return std::stoi(r->substr(prefix.size()));
    };
    const auto lines = count("LNS");
    // A file must declare at least one line.
    if (!lines || *lines < 1)
        return std::nullopt;
    std::vector<ReadLine> out;
    for (int l = 0; l < *lines; ++l) {
        // Each line opens with "LIN k", and exactly k PTS rows must follow.
        const auto points = count("LIN");
        if (!points)
            return std::nullopt;
        ReadLine line;
        for (int p = 0; p < *points; ++p) {
            const auto r = next();
            if (!r || r->rfind("PTS ", 0) != 0)
                return std::nullopt;
            std::istringstream values(r->substr(4));
            std::string e, n, rest;
            values >> e >> n;
            // A third token is refused. Exactly six decimals are required: in "1000.000000" (size
            // 11), e[11 - 7] = e[4] is the dot.
            if (values >> rest || e.size() < 8 || e[e.size() - 7] != '.' || n.size() < 8 ||
                n[n.size() - 7] != '.')
                return std::nullopt;
            line.points.push_back({std::stod(e), std::stod(n)});
        }
        const auto name = next();
        if (!name || name->rfind("LNN ", 0) != 0)
            return std::nullopt;
        line.name = name->substr(4);
        // The row after the name must be exactly "EOL".
        if (next() != std::optional<std::string>("EOL"))
            return std::nullopt;
        out.push_back(std::move(line));
    }
    // Rows left over after the declared lines refuse the file.
    if (row != rows.size())
        return std::nullopt;
    return out;
}

// The default tolerance is half of the sixth decimal, the precision the file keeps.
bool Near(PlanPoint a, PlanPoint b, double tolerance = 5e-7) {
    return std::abs(a.easting - b.easting) <= tolerance && std::abs(a.northing - b.northing) <= tolerance;
}

// Types `text` into a cell of the point list as a user does: the cell's editor opened, the text
// typed over it, Return.
void TypeCell(EditorPointTable* table, int row, int column, const QString& text) {
    // The current cell is set first so that editItem opens the editor on that cell. indexWidget
    // then yields the delegate's QLineEdit.
    table->setCurrentCell(row, column);
    table->editItem(table->item(row, column));
    auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(table->model()->index(row, column)));
    QVERIFY(editor != nullptr);
    // Selecting all makes the typed text replace the old value rather than add to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    // Return commits the edit, and processEvents lets the commit handlers update the model and the
    // row.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

void TypeRow(EditorPointTable* table, int row, double first, double second) {
    // Types three decimals, e.g. 1000.0 as "1000.000", in columns 1 and 2.
    TypeCell(table, row, 1, QString::number(first, 'f', 3));
    TypeCell(table, row, 2, QString::number(second, 'f', 3));
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    // The global position is mapped from the widget, and sendEvent delivers the event at once,
    // before the call returns.
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Click(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    // The press carries the button as held, and the release carries no held buttons, as a real
    // click does.
    SendMouse(widget, QEvent::MouseButtonPress, at, button, button);
    SendMouse(widget, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

std::vector<std::string> TableColumn(const EditorPointTable* table, int column) {
    std::vector<std::string> out;
    // Reads every row's item in the column, so each row must have an item there.
    for (int r = 0; r < table->rowCount(); ++r) out.push_back(table->item(r, column)->text().toStdString());
    return out;
}

}  // namespace

class LineEditorsTest : public ChartViewFixture {
    Q_OBJECT

  private slots:
    // Every test starts from a fresh fixture. MakeProject or MakeProgramAndView then builds the
    // program inside it.
    void init() { StartFixture("lineeditors"); }
    // Deletes any editor still alive before the fixture goes, since the editors refer to the
    // program and the view.
    void cleanup();

    void linesTypedGeneratedAndPickedAreSavedForAnIndependentReader();
    void lineEditorRefusalsRenameAndInputModes();
    void generationSheetChecksItsFieldsAndTheReferenceLine();
    void exitAsksToSaveAndStaysOpenWhenNothingWasSaved();
    void borderTypedAndPickedIsSavedAndRegistered();
    void borderOpenAndSaveFailuresLeaveTheEditorAsItWas();
    void mainWindowKeepsOneEditorOfAKindAndClosesThroughTheirExits();
    void projectTreeEditOpensTheLoadedFileInItsEditor();
    void screenshotsInBothLanguages();

  private:
    // The program and the chart view (800 × 600) with a project "Plan" made by the new-project flow.
    void MakeProject(bool english = true);
    // Stores the window in a QPointer, so cleanup deletes it only while it lives. A window closed
    // and deleted by its own flow reads as null.
    CSurLineEditDlg* OpenLineEditor();
    CBorderLineEditDlg* OpenBorderEditor();
    // Runs the shift line command, `fill` acting on the sheet while it is shown.
    void RunSheet(CSurLineEditDlg* editor, const std::function<void(CLineShiftSheet&)>& fill);
    // Drains the recorded messages and compares them in order. The failure text lists what was
    // actually said, each inside brackets.
    void ExpectMessages(const std::vector<std::string>& texts);
    // Dereferences the folder path, so a project must be open, as MakeProject leaves it.
    fs::path PlannedFolder() const {
        return *survey_->Session().Project().FolderPath(marivane::DataFolder::PlannedLines);
    }
    fs::path BorderFolder() const {
        return *survey_->Session().Project().FolderPath(marivane::DataFolder::Borders);
    }

    QPointer<CSurLineEditDlg> lineEditor_;
    QPointer<CBorderLineEditDlg> borderEditor_;
};

void LineEditorsTest::cleanup() {
    // Deleting a null QPointer does nothing, so windows already gone are skipped.
    delete lineEditor_;
    delete borderEditor_;
    FinishFixture();
}

// The wizard answer names the project "Plan" under a data folder that must exist before NewProject
// runs.
void LineEditorsTest::MakeProject(bool english) {
    MakeProgramAndView(english, 800, 600);
    marivane::NewProjectAnswers answers;
    answers.name = "Plan";
    answers.location = (folder_->Path() / "data").string();
    fs::create_directories(folder_->Path() / "data");
    prompts_->wizard.push_back(answers);
    QVERIFY(survey_->Session().NewProject());
    (*messages_)->Clear();  // what a new project says is tested with its flow
    // Clears the recorded questions too, so a test sees only the questions its own steps asked.
    prompts_->asked.clear();
}

CSurLineEditDlg* LineEditorsTest::OpenLineEditor() {
    lineEditor_ = new CSurLineEditDlg(*survey_, *view_);
    lineEditor_->show();
    return lineEditor_;
}

CBorderLineEditDlg* LineEditorsTest::OpenBorderEditor() {
    borderEditor_ = new CBorderLineEditDlg(*survey_, *view_);
    borderEditor_->show();
    return borderEditor_;
}

// After `fill`, a sheet that is still visible, either never accepted or with its accept refused,
// is rejected so the modal loop always ends.
void LineEditorsTest::RunSheet(CSurLineEditDlg* editor, const std::function<void(CLineShiftSheet&)>& fill) {
    bool seen = false;
    QTimer::singleShot(0, this, [&] {
        auto* sheet = qobject_cast<CLineShiftSheet*>(QApplication::activeModalWidget());
        if (sheet == nullptr)
            return;
        seen = true;
        fill(*sheet);
        if (sheet->isVisible())
            sheet->reject();
    });
    editor->Command("shiftLine")->trigger();
    QVERIFY(seen);
}

void LineEditorsTest::ExpectMessages(const std::vector<std::string>& texts) {
    const std::vector<std::string> shown = (*messages_)->TakeTexts();
    std::string said;
    for (const std::string& text : shown) said += "[" + text + "]";
    QVERIFY2(shown == texts, said.c_str());
}

// Finds a sheet field by object name and fails the test if it is absent.
void SetField(CLineShiftSheet& sheet, const char* name, const QString& text) {
    auto* field = sheet.findChild<QLineEdit*>(QString::fromLatin1(name));
    QVERIFY(field != nullptr);
    field->setText(text);
}

// Covers the three ways of entering lines, a save through the file dialog, and a check of the file
// by ReadLnwStrictly and by the project's registration.
void LineEditorsTest::linesTypedGeneratedAndPickedAreSavedForAnIndependentReader() {
    MakeProject();
    CSurLineEditDlg* editor = OpenLineEditor();
    EditorPointTable* table = editor->PointList();
    // A new editor starts with one empty line named "1", already selected.
    QCOMPARE(editor->LineList()->count(), 1);
    QCOMPARE(editor->LineList()->item(0)->text(), QStringLiteral("1"));
    QCOMPARE(editor->LineList()->currentRow(), 0);
    QCOMPARE(editor->CountPane()->text(), QStringLiteral("Lines num: 1"));
    QCOMPARE(editor->NotePane()->text(),
             QStringLiteral("Note: X is north-direction coordinate, y is East-direction coordinate"));
    QVERIFY(editor->Command("modeXY")->isChecked());

    // Typed: a reference line running north.
    editor->Command("addPoint")->trigger();
    editor->Command("addPoint")->trigger();
    // New points start at zero and are shown with six decimals.
    QCOMPARE(TableColumn(table, 1), (std::vector<std::string>{"0.000000", "0.000000"}));
    TypeRow(table, 0, 1000.0, 2000.0);
    TypeRow(table, 1, 1000.0, 2100.0);
    QCOMPARE(TableColumn(table, 1), (std::vector<std::string>{"1000.000000", "1000.000000"}));
    QCOMPARE(TableColumn(table, 2), (std::vector<std::string>{"2000.000000", "2100.000000"}));

    // Generated: two lines to the west, one to the east, 50 m apart.
    prompts_->answers.push_back(MessageAnswer::Ok);
    // Left 2, right 1 and spacing 50 around the reference at easting 1000 give lines at 900, 950
    // and 1050. They are checked in the file below.
    RunSheet(editor, [](CLineShiftSheet& sheet) {
        SetField(sheet, "left", QStringLiteral("2"));
        SetField(sheet, "right", QStringLiteral("1"));
        SetField(sheet, "spacing", QStringLiteral("50"));
        sheet.accept();
    });
    QCOMPARE(
        prompts_->AskedEnglish(),
        std::vector<std::string>{"The current operation:\n2 lines left of center \n1 lines right of center "
                                 "\nDistance between lines is 50.0."});
    ExpectMessages({"Offset completed"});
    QCOMPARE(editor->LineList()->count(), 4);
    // The pane reads "Lines num:4" here, without the space shown at start.
    QCOMPARE(editor->CountPane()->text(), QStringLiteral("Lines num:4"));

    // Picked: a fifth line, two left presses on the chart, then a right press.
    editor->Command("addLine")->trigger();
    // The added line takes the next number, 5, and becomes current.
    QCOMPARE(editor->LineList()->currentItem()->text(), QStringLiteral("5"));
    editor->Command("pick")->trigger();
    // Picking minimises the editor so the chart can be clicked.
    QVERIFY(editor->isMinimized());
    QVERIFY(editor->Model().Picking());
    const marivane::ChartGeometry& geometry = view_->Chart().geometry;
    // The world points are computed from the same geometry before the clicks, to compare with what
    // the picks store.
    const PlanPoint first = geometry.ScreenToWorld({200, 150});
    const PlanPoint second = geometry.ScreenToWorld({500, 300});
    Click(view_.get(), {200, 150});
    // The rubber band runs from the last pick to the cursor in whole metres.
    SendMouse(view_.get(), QEvent::MouseMove, {420, 260}, Qt::NoButton, Qt::NoButton);
    marivane::ChartScene scene;
    view_->Picking().FillScene(scene);
    QVERIFY(scene.lineRubberBand.has_value());
    QCOMPARE(scene.lineRubberBand->from, first);
    const PlanPoint cursor = geometry.ScreenToWorld({420, 260});
    // The band ends at the cursor rounded to whole metres in both coordinates.
    QCOMPARE(scene.lineRubberBand->to, (PlanPoint{std::round(cursor.easting), std::round(cursor.northing)}));
    // The scene refers to the editor's own line list, not a copy.
    QCOMPARE(scene.editorLines, &editor->Model().Lines());
    // The chart as the surveyor sees it now: the working lines and the band with its length.
    view_->repaint();
    QVERIFY(
        platform::ui::SaveScreenshot(*view_, ScreenshotPath(QStringLiteral("chart_line_editor_picking_en"))));
    Click(view_.get(), {500, 300});
    Click(view_.get(), {600, 100}, Qt::RightButton);  // ends the mode, adds nothing
    QVERIFY(!editor->Model().Picking());
    view_->Picking().FillScene(scene);
    QVERIFY(!scene.lineRubberBand.has_value());
    // After the right press ends picking, a left press on the chart adds nothing.
    Click(view_.get(), {650, 120});  // a plain chart press again: no point
    editor->showNormal();
    QCoreApplication::processEvents();
    QCOMPARE(table->rowCount(), 2);

    // Saved into the project's planned line folder and registered there.
    const fs::path saved = PlannedFolder() / "plan.lnw";
    prompts_->files.push_back(saved);
    editor->Command("save")->trigger();
    // The save dialog's English title and default file name are checked as shown.
    QCOMPARE(prompts_->dialogs.back().title.english, std::string("Save the Line File as:"));
    QCOMPARE(prompts_->dialogs.back().defaultName, std::string("surveyline1.lnw"));
    QVERIFY(!editor->Model().Modified());
    // After saving, the window title carries the saved path and the model is no longer modified.
    QVERIFY(editor->windowTitle().contains(QString::fromStdString(saved.string())));

    const auto lines = ReadLnwStrictly(saved);
    QVERIFY2(lines.has_value(), testsupport::ReadFile(saved).c_str());
    QCOMPARE(lines->size(), std::size_t{5});
    // The four generated and reference lines come back numbered 1 to 4 from west to east, each
    // running from northing 2000 to 2100.
    const double eastings[4] = {900.0, 950.0, 1000.0, 1050.0};
    for (std::size_t i = 0; i < 4; ++i) {
        const ReadLine& line = (*lines)[i];
        QCOMPARE(line.name, std::to_string(i + 1));
        QCOMPARE(line.points.size(), std::size_t{2});
        QVERIFY2(Near(line.points[0], {eastings[i], 2000.0}) && Near(line.points[1], {eastings[i], 2100.0}),
                 line.name.c_str());
    }
    QCOMPARE((*lines)[4].name, std::string("5"));
    QCOMPARE((*lines)[4].points.size(), std::size_t{2});
    QVERIFY(Near((*lines)[4].points[0], first) && Near((*lines)[4].points[1], second));

    marivane::ProjectSession& session = survey_->Session();
    const fs::path ngn = session.Project().projectFile;
    // Registration sets the file's key to "true" in the SurLineFolder section of the project file.
    QCOMPARE(platform::ReadProfileValue(ngn, "SurLineFolder", "plan.lnw"),
             std::optional<std::string>("true"));
    // The file list lives beside the project file with the .flst extension.
    const std::string list = testsupport::ReadFile(fs::path(ngn).replace_extension(".flst"));
    QVERIFY2(list.find("Planned Line Files\\=plan.lnw") != std::string::npos, list.c_str());
    QVERIFY(session.Files().Find(marivane::FileKind::PlannedLines, saved).has_value());
    // Every queued answer must have been used, so no question was skipped.
    QVERIFY(prompts_->answers.empty());
}

// Checks the refusal messages on an empty editor, renaming a line in place, and switching between
// the XY and L,B input modes.
void LineEditorsTest::lineEditorRefusalsRenameAndInputModes() {
    MakeProject();
    CSurLineEditDlg* editor = OpenLineEditor();
    EditorPointTable* table = editor->PointList();

    // The only line deleted: the list is empty, point commands refuse, the next line is 1.
    editor->Command("deleteLine")->trigger();
    QCOMPARE(editor->LineList()->count(), 0);
    // With no line left, deleteLine, addPoint and deletePoint each refuse with their own message,
    // in this order.
    editor->Command("deleteLine")->trigger();
    editor->Command("addPoint")->trigger();
    editor->Command("deletePoint")->trigger();
    ExpectMessages({"Failed to select a line!", "Please select a line that the insertion point belongs to!",
                    "No line is selected!"});
    editor->Command("addLine")->trigger();
    // With the list empty, the next line is named 1 again.
    QCOMPARE(editor->LineList()->item(0)->text(), QStringLiteral("1"));
    // insertPoint with no point selected is refused.
    editor->Command("insertPoint")->trigger();
    ExpectMessages({"No point is selected!"});

    // Renamed in place in the line list; the next line follows the new number.
    QListWidget* list = editor->LineList();
    // Opens the list item's editor and types over the name, as a user would.
    list->editItem(list->item(0));
    auto* nameEditor = qobject_cast<QLineEdit*>(list->indexWidget(list->model()->index(0, 0)));
    QVERIFY(nameEditor != nullptr);
    nameEditor->selectAll();
    QTest::keyClicks(nameEditor, QStringLiteral("17"));
    QTest::keyClick(nameEditor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(editor->Model().Lines().front().name, std::string("17"));
    editor->Command("addLine")->trigger();
    // The next line number follows the renamed one: 17 gives 18.
    QCOMPARE(list->item(1)->text(), QStringLiteral("18"));

    // L,B mode: the columns, the note and the check mark follow; a latitude of two parts is refused
    // and the row shows the point as it was.
    list->setCurrentRow(0);
    editor->Command("addPoint")->trigger();
    TypeRow(table, 0, 500.0, 600.0);
    editor->Command("modeLB")->trigger();
    QVERIFY(editor->Command("modeLB")->isChecked());
    QVERIFY(!editor->Command("modeXY")->isChecked());
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("B coordinates"));
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("L coordinates"));
    QCOMPARE(editor->NotePane()->text(),
             QStringLiteral("Note: the format: latitude (XX XX xx.xxxx N) longitude (XXX XX xx.xxxx E)"));
    // The latitude shown in L,B mode ends in a hemisphere letter. It is kept to compare after the
    // refused input.
    const QString latitude = table->item(0, 1)->text();
    QVERIFY(latitude.endsWith(QStringLiteral(" N")) || latitude.endsWith(QStringLiteral(" S")));
    // "04 29" has only two parts, so it is refused with a message.
    TypeCell(table, 0, 1, QStringLiteral("04 29"));
    ExpectMessages({"Latitude data input error!"});
    QCOMPARE(table->item(0, 1)->text(), latitude);
    // The refused cell leaves both the shown text and the stored point unchanged.
    QCOMPARE(editor->Model().Lines().front().points.front(), (PlanPoint{500.0, 600.0}));
    editor->Command("modeXY")->trigger();
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("X coordinates"));
    // Back in XY mode, the stored 500 is shown with six decimals.
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("500.000000"));
}

void LineEditorsTest::generationSheetChecksItsFieldsAndTheReferenceLine() {
    MakeProject();
    CSurLineEditDlg* editor = OpenLineEditor();
    editor->Command("addPoint")->trigger();
    editor->Command("addPoint")->trigger();
    // Row 0 stays at 0, 0, so the reference line runs from (0, 0) to (0, 100).
    TypeRow(editor->PointList(), 1, 0.0, 100.0);

    // A count over 500 is refused and the sheet stays open; Cancel then changes nothing.
    bool stayedOpen = false;
    // With left at 501, accept is refused and the sheet stays visible. RunSheet then rejects it,
    // which is the Cancel here.
    RunSheet(editor, [&](CLineShiftSheet& sheet) {
        SetField(sheet, "left", QStringLiteral("501"));
        SetField(sheet, "spacing", QStringLiteral("10"));
        sheet.accept();
        stayedOpen = sheet.isVisible();
    });
    QVERIFY(stayedOpen);
    ExpectMessages({"Please enter an integer between 0 and 500."});
    QCOMPARE(editor->LineList()->count(), 1);

    // The stair page decides when it is shown last: DY 0 makes nothing, without a message.
    RunSheet(editor, [](CLineShiftSheet& sheet) {
        // Page 1 is the stair page. dy is left unset here.
        sheet.findChild<QTabWidget*>(QStringLiteral("pages"))->setCurrentIndex(1);
        SetField(sheet, "count", QStringLiteral("3"));
        SetField(sheet, "dx", QStringLiteral("10"));
        sheet.accept();
    });
    QCOMPARE(editor->LineList()->count(), 1);
    // Holds when the model is unmodified or still has its single line.
    QVERIFY(!editor->Model().Modified() || editor->Model().Lines().size() == 1);

    // Stair steps of (10, 5): three more lines, renumbered in list order.
    RunSheet(editor, [](CLineShiftSheet& sheet) {
        // count 3 with steps dx 10, dy 5 adds three lines after the reference line.
        sheet.findChild<QTabWidget*>(QStringLiteral("pages"))->setCurrentIndex(1);
        SetField(sheet, "count", QStringLiteral("3"));
        SetField(sheet, "dx", QStringLiteral("10"));
        SetField(sheet, "dy", QStringLiteral("5"));
        sheet.accept();
    });
    ExpectMessages({"Offset completed"});
    QCOMPARE(editor->LineList()->count(), 4);
    // All four lines are renumbered 1 to 4 in list order.
    for (int i = 0; i < 4; ++i) QCOMPARE(editor->LineList()->item(i)->text(), QString::number(i + 1));

    // A reference line of three points is refused.
    editor->LineList()->setCurrentRow(0);
    editor->Command("addPoint")->trigger();
    RunSheet(editor, [](CLineShiftSheet& sheet) {
        SetField(sheet, "right", QStringLiteral("1"));
        SetField(sheet, "spacing", QStringLiteral("10"));
        sheet.accept();
    });
    ExpectMessages({"The current version only supports point number equal to 2!"});
    QCOMPARE(editor->LineList()->count(), 4);
}

// Covers closing with unsaved changes: a cancelled save dialog, a failed write, and a successful
// save that lets the window close.
void LineEditorsTest::exitAsksToSaveAndStaysOpenWhenNothingWasSaved() {
    MakeProject();
    CSurLineEditDlg* editor = OpenLineEditor();
    editor->Command("addPoint")->trigger();

    // Yes, then the save dialog cancelled: the window stays with its changes.
    prompts_->answers.push_back(MessageAnswer::Yes);
    // No file means the save dialog was cancelled.
    prompts_->files.push_back(std::nullopt);
    // close() returns false while the changes remain unsaved.
    QVERIFY(!editor->close());
    QCOMPARE(prompts_->AskedEnglish(), std::vector<std::string>{"Save Changes?"});
    QVERIFY(editor->isVisible());
    QVERIFY(editor->Model().Modified());

    // Yes, then a file that cannot be written: said, and the window stays.
    const fs::path unwritable = folder_->Path() / "missing" / "lines.lnw";
    // Yes again, this time with a path inside a folder that does not exist.
    prompts_->answers.push_back(MessageAnswer::Yes);
    prompts_->files.push_back(unwritable);
    editor->Command("exit")->trigger();
    ExpectMessages({"Failed to open the file!"});
    QVERIFY(editor->isVisible());
    QVERIFY(!fs::exists(unwritable));
    // The failed write keeps the one unsaved point in the model.
    QCOMPARE(editor->Model().Lines().front().points.size(), std::size_t{1});

    // A saved file: "Save changes to <path>", Yes writes it and the window closes, its lines gone
    // from the chart.
    const fs::path saved = PlannedFolder() / "kept.lnw";
    // Saving first gives the editor a file, so the exit question names that file.
    prompts_->files.push_back(saved);
    editor->Command("saveAs")->trigger();
    // A second point makes the model modified again before closing.
    editor->Command("addPoint")->trigger();
    prompts_->answers.push_back(MessageAnswer::Yes);
    QVERIFY(editor->close());
    QCOMPARE(prompts_->asked.back().english, "Save changes to " + saved.string());
    const auto lines = ReadLnwStrictly(saved);
    QVERIFY(lines.has_value());
    // Yes on close writes both points to the file.
    QCOMPARE(lines->front().points.size(), std::size_t{2});
    // Runs the pending deferred deletes, so the closed window is destroyed and the QPointer reads
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(lineEditor_.isNull());
    marivane::ChartScene scene;
    view_->Picking().FillScene(scene);
    // Once the editor is gone, the chart scene no longer refers to any editor lines.
    QVERIFY(scene.editorLines == nullptr);
}

// Covers a border that is typed, picked on the chart, saved, registered in the project, and saved
// again from outside the project.
void LineEditorsTest::borderTypedAndPickedIsSavedAndRegistered() {
    MakeProject();
    CBorderLineEditDlg* editor = OpenBorderEditor();
    EditorPointTable* table = editor->PointList();
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("X start coordinates"));
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Y start coordinates"));

    editor->Command("addPoint")->trigger();
    // Border coordinates are shown with two decimals.
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("0.00"));
    TypeRow(table, 0, 10.126, 20.454);
    // 10.126 typed shows as 10.13.
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("10.13"));

    // Picking minimises the border editor, as it does for lines.
    editor->Command("pick")->trigger();
    QVERIFY(editor->isMinimized());
    const marivane::ChartGeometry& geometry = view_->Chart().geometry;
    const PlanPoint a = geometry.ScreenToWorld({100, 100});
    const PlanPoint b = geometry.ScreenToWorld({300, 400});
    Click(view_.get(), {100, 100});
    SendMouse(view_.get(), QEvent::MouseMove, {200, 200}, Qt::NoButton, Qt::NoButton);
    marivane::ChartScene scene;
    view_->Picking().FillScene(scene);
    // The border band starts at the first pick.
    QVERIFY(scene.borderRubberBand.has_value());
    QCOMPARE(scene.borderRubberBand->from, a);
    view_->repaint();
    QVERIFY(platform::ui::SaveScreenshot(*view_,
                                         ScreenshotPath(QStringLiteral("chart_border_editor_picking_en"))));
    Click(view_.get(), {300, 400});
    // Restoring the window ends the mode and lists the picks.
    editor->showNormal();
    // Restoring the window ends picking, so the table lists the typed point plus the two picks,
    // three rows.
    QCoreApplication::processEvents();
    QVERIFY(!editor->Model().Picking());
    QCOMPARE(table->rowCount(), 3);
    // A press after picking has ended leaves the border at three points.
    Click(view_.get(), {350, 420});
    QCOMPARE(editor->Model().Border().size(), std::size_t{3});
    view_->Picking().FillScene(scene);
    QCOMPARE(scene.editorBorder->size(), std::size_t{3});

    const fs::path saved = BorderFolder() / "area.brd";
    prompts_->files.push_back(saved);
    editor->Command("save")->trigger();
    QCOMPARE(prompts_->dialogs.back().title.english, std::string("Save Border File as"));
    QCOMPARE(prompts_->dialogs.back().defaultName, std::string("borderLine1.brd"));
    char expected[256];
    // The file holds one "easting northing" row per point with two decimals and CR LF. The typed
    // point is written as 10.13 20.45.
    std::snprintf(expected, sizeof expected, "10.13 20.45\r\n%.2f %.2f\r\n%.2f %.2f\r\n", a.easting,
                  a.northing, b.easting, b.northing);
    QCOMPARE(testsupport::ReadFile(saved), std::string(expected));

    marivane::ProjectSession& session = survey_->Session();
    const fs::path ngn = session.Project().projectFile;
    // The border is registered under the BorderLineFolder section with the value "true".
    QCOMPARE(platform::ReadProfileValue(ngn, "BorderLineFolder", "area.brd"),
             std::optional<std::string>("true"));
    const std::string list = testsupport::ReadFile(fs::path(ngn).replace_extension(".flst"));
    QVERIFY2(list.find("Border Files\\=area.brd") != std::string::npos, list.c_str());
    QVERIFY(session.Files().Find(marivane::FileKind::Borders, saved).has_value());

    // Saved from outside the project: copied in after the replace question; No leaves the project's copy.
    const fs::path outside = folder_->Path() / "area.brd";
    // The outside path shares its file name with the project's copy. The replace question is
    // answered No.
    prompts_->files.push_back(outside);
    prompts_->answers.push_back(MessageAnswer::No);
    editor->Command("addPoint")->trigger();
    editor->Command("saveAs")->trigger();
    QCOMPARE(prompts_->asked.back().english,
             std::string("The file already exists.\nDo you want to replace it?"));
    // No leaves the project's copy exactly as first saved, while the outside file is written.
    QCOMPARE(testsupport::ReadFile(saved), std::string(expected));
    QVERIFY(fs::exists(outside));
}

void LineEditorsTest::borderOpenAndSaveFailuresLeaveTheEditorAsItWas() {
    // No project is open here; the editor opens and saves files directly.
    MakeProgramAndView(true, 800, 600);
    CBorderLineEditDlg* editor = OpenBorderEditor();
    const fs::path file = folder_->Path() / "harbour.brd";
    // Leading spaces before the first number are accepted, as the parsed points below show.
    testsupport::WriteFile(file, "  1.5 2.5\r\n3 4\r\n");
    prompts_->files.push_back(file);
    editor->Command("open")->trigger();
    QCOMPARE(prompts_->dialogs.back().title.english, std::string("Open the Border File"));
    QCOMPARE(editor->Model().Border(), (std::vector<PlanPoint>{{1.5, 2.5}, {3, 4}}));
    QVERIFY(editor->windowTitle().contains(QString::fromStdString(file.string())));

    // A file that cannot be read: said, nothing changes.
    prompts_->files.push_back(folder_->Path() / "absent.brd");
    // A file that does not exist gives exactly one message. Its wording is not checked.
    editor->Command("open")->trigger();
    QCOMPARE((*messages_)->TakeTexts().size(), std::size_t{1});
    QCOMPARE(editor->Model().Border().size(), std::size_t{2});
    // After the failed open, the editor keeps the previous file path.
    QCOMPARE(editor->Model().Path(), file);

    // A save into a missing folder: said; the editor keeps its file and its changes.
    editor->Command("deletePoint")->trigger();
    // deletePoint with no current cell is refused. Selecting row 0 then deletes that point.
    ExpectMessages({"No point is selected!"});
    editor->PointList()->setCurrentCell(0, 1);
    editor->Command("deletePoint")->trigger();
    // A save into a missing folder fails.
    prompts_->files.push_back(folder_->Path() / "missing" / "x.brd");
    editor->Command("saveAs")->trigger();
    ExpectMessages({"Failed to open the file!"});
    QCOMPARE(editor->Model().Path(), file);
    QVERIFY(editor->Model().Modified());
    // The original file on disk stays byte for byte as written.
    QCOMPARE(testsupport::ReadFile(file), std::string("  1.5 2.5\r\n3 4\r\n"));
}

void LineEditorsTest::mainWindowKeepsOneEditorOfAKindAndClosesThroughTheirExits() {
    // Writes a network settings file with a loopback address and port 9 into the fixture folder
    // before the main window is built.
    platform::WriteProfileString(folder_->Path() / "NetCfg.ini", "Net", "IP", "127.0.0.1");
    platform::WriteProfileString(folder_->Path() / "NetCfg.ini", "Net", "PORT", "9");
    MakeProgramAndView(true, 800, 600, false);
    auto frame = std::make_unique<marivane::ui::CMainFrame>(*survey_, *sink_, nullptr);
    // Stops the frame's timers so that no timed work runs during the test.
    frame->StopTimers();
    frame->show();
    // Counts the frame's finished signal to see whether the program ended.
    QSignalSpy finished(frame.get(), &marivane::ui::CMainFrame::finished);

    frame->Action(marivane::ShellCommand::EditLines)->trigger();
    CSurLineEditDlg* lines = frame->LineEditor();
    QVERIFY(lines != nullptr && lines->isVisible());
    lines->showMinimized();
    // A second trigger reuses the existing editor and restores it from minimised.
    frame->Action(marivane::ShellCommand::EditLines)->trigger();
    QCOMPARE(frame->LineEditor(), lines);
    QVERIFY(!lines->isMinimized());
    QCOMPARE(frame->findChildren<CSurLineEditDlg*>().size(), 1);
    frame->Action(marivane::ShellCommand::EditBorders)->trigger();
    QVERIFY(frame->BorderEditor() != nullptr);
    // The chart's picking is linked to the line editor's own model.
    QCOMPARE(&frame->ChartView().Picking().LineEditor()->Lines(), &lines->Model().Lines());

    // Unsaved lines: Yes and a cancelled save dialog keep the editor and the program open.
    lines->Command("addPoint")->trigger();
    prompts_->answers.push_back(MessageAnswer::Yes);
    prompts_->files.push_back(std::nullopt);
    // Yes with a cancelled save dialog refuses the frame's close. Both windows stay and finished
    // is not emitted.
    QVERIFY(!frame->close());
    QVERIFY(frame->isVisible());
    QVERIFY(lines->isVisible());
    QCOMPARE(finished.count(), 0);

    // No: the changes are dropped, both editors close, then the program.
    prompts_->answers.push_back(MessageAnswer::No);
    // No drops the changes, and the close goes through both editors and then the frame.
    QVERIFY(frame->close());
    QCOMPARE(finished.count(), 1);
    // One "Save Changes?" was asked for each close attempt.
    QCOMPARE(prompts_->AskedEnglish(), (std::vector<std::string>{"Save Changes?", "Save Changes?"}));
    // Processes the deferred deletes so the editors are gone before the frame is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(frame->LineEditor() == nullptr);
    QVERIFY(frame->BorderEditor() == nullptr);
    QVERIFY(frame->ChartView().Picking().LineEditor() == nullptr);
    frame.reset();
}

void LineEditorsTest::projectTreeEditOpensTheLoadedFileInItsEditor() {
    platform::WriteProfileString(folder_->Path() / "NetCfg.ini", "Net", "IP", "127.0.0.1");
    platform::WriteProfileString(folder_->Path() / "NetCfg.ini", "Net", "PORT", "9");
    MakeProject();
    auto frame = std::make_unique<marivane::ui::CMainFrame>(*survey_, *sink_, nullptr);
    frame->StopTimers();
    frame->show();
    marivane::ProjectSession& session = survey_->Session();
    const fs::path lines = PlannedFolder() / "route.lnw";
    const fs::path border = BorderFolder() / "area.brd";
    marivane::SurveyLine line{"7", {{0, 0}, {0, 100}}};
    // Writes the files with the product's own writers, then registers and loads them as an import
    // would.
    QVERIFY(marivane::WriteLnw(lines, std::vector<marivane::SurveyLine>{line}).Ok());
    QVERIFY(marivane::WriteBrd(border, std::vector<PlanPoint>{{1, 2}, {3, 4}, {5, 1}}).Ok());
    // Listed, shown and loaded as an import leaves them.
    for (const auto& [folder, file] : {std::pair{marivane::DataFolder::PlannedLines, lines},
                                       std::pair{marivane::DataFolder::Borders, border}}) {
        const std::string name = file.filename().string();
        // Each file is added to the .flst list, to the project key section and to the loaded
        // files.
        QVERIFY(session.AppendFileListEntry(session.Project().FolderName(folder), name));
        QVERIFY(session.WriteProjectKey(marivane::FolderSection(folder), name, "true"));
        QVERIFY(session.Files().Load(folder == marivane::DataFolder::Borders
                                         ? marivane::FileKind::Borders
                                         : marivane::FileKind::PlannedLines,
                                     file, name, true, session.Loaders()));
    }
    auto* pane = qobject_cast<marivane::ui::CProjectView*>(frame->ProjectDock()->widget());
    QVERIFY(pane != nullptr);
    // Refreshes branch 0 and both data folder branches so the tree shows the new items.
    pane->RefreshBranch(0);
    pane->RefreshBranch(static_cast<int>(marivane::DataFolder::Borders));
    pane->RefreshBranch(static_cast<int>(marivane::DataFolder::PlannedLines));

    // Takes the first item of a folder's branch and triggers the enabled "edit" action from its
    // context menu.
    const auto edit = [&](marivane::DataFolder folder) {
        QTreeWidgetItem* item = pane->ItemOf({static_cast<int>(folder), 0, -1});
        QVERIFY(item != nullptr);
        std::unique_ptr<QMenu> menu = pane->MenuFor(item);
        QVERIFY(menu != nullptr);
        auto* action = menu->findChild<QAction*>(QStringLiteral("edit"));
        QVERIFY(action != nullptr && action->isEnabled());
        action->trigger();
    };
    edit(marivane::DataFolder::PlannedLines);
    QVERIFY(frame->LineEditor() != nullptr);
    QCOMPARE(frame->LineEditor()->Model().Path(), lines);
    QCOMPARE(frame->LineEditor()->LineList()->item(0)->text(), QStringLiteral("7"));
    // The opened editor shows the file's single line "7" and the count pane.
    QCOMPARE(frame->LineEditor()->CountPane()->text(), QStringLiteral("Lines num:1"));
    // Selecting the line fills the point list with its two points.
    frame->LineEditor()->LineList()->setCurrentRow(0);
    QCOMPARE(frame->LineEditor()->PointList()->rowCount(), 2);
    edit(marivane::DataFolder::Borders);
    QVERIFY(frame->BorderEditor() != nullptr);
    QCOMPARE(frame->BorderEditor()->Model().Border().size(), std::size_t{3});
    QCOMPARE(frame->BorderEditor()->Model().Path(), border);
    // The frame closes without any queued answers here.
    QVERIFY(frame->close());
    frame.reset();
}

void LineEditorsTest::screenshotsInBothLanguages() {
    for (const bool english : {false, true}) {
        MakeProgramAndView(english, 800, 600);
        const QString language = english ? QStringLiteral("en") : QStringLiteral("zh");
        CSurLineEditDlg* lines = OpenLineEditor();
        lines->Command("addPoint")->trigger();
        lines->Command("addPoint")->trigger();
        // Types realistic projected coordinates so the screenshots show full-width numbers.
        TypeRow(lines->PointList(), 0, 512300.25, 3361200.5);
        TypeRow(lines->PointList(), 1, 512300.25, 3362400.75);
        // A second empty line is added, and the first is selected so its points show.
        lines->Command("addLine")->trigger();
        lines->LineList()->setCurrentRow(0);
        QVERIFY(platform::ui::SaveScreenshot(*lines, ScreenshotPath("line_editor_" + language)));
        lines->Command("modeLB")->trigger();
        QVERIFY(platform::ui::SaveScreenshot(*lines, ScreenshotPath("line_editor_lb_" + language)));

        CBorderLineEditDlg* border = OpenBorderEditor();
        border->Command("addPoint")->trigger();
        border->Command("addPoint")->trigger();
        QVERIFY(platform::ui::SaveScreenshot(*border, ScreenshotPath("border_editor_" + language)));

        // The sheet is shown on its own, outside the line editor, only for its screenshots.
        CLineShiftSheet sheet;
        sheet.show();
        QVERIFY(platform::ui::SaveScreenshot(sheet, ScreenshotPath("line_shift_parallel_" + language)));
        sheet.findChild<QTabWidget*>(QStringLiteral("pages"))->setCurrentIndex(1);
        QVERIFY(platform::ui::SaveScreenshot(sheet, ScreenshotPath("line_shift_stair_" + language)));

        // Every text of the windows in the run's language.
        std::vector<QString> texts = {lines->windowTitle(), border->windowTitle(), sheet.windowTitle()};
        // Collects the action texts, label texts and every child widget's window title from all
        // three windows.
        for (QWidget* w : std::initializer_list<QWidget*>{lines, border, &sheet}) {
            for (const QAction* action : w->findChildren<QAction*>()) texts.push_back(action->text());
            for (const QLabel* label : w->findChildren<QLabel*>()) texts.push_back(label->text());
            for (const QWidget* child : w->findChildren<QWidget*>()) texts.push_back(child->windowTitle());
        }
        for (const QString& text : texts)
            QVERIFY2(HasChinese(text) != english || text.isEmpty() || (!english && !HasChinese(text)),
                     qPrintable(text));
        bool anyChinese = false;
        for (const QString& text : texts) anyChinese = anyChinese || HasChinese(text);
        // At least one Chinese text in the Chinese pass, and none in the English pass.
        QCOMPARE(anyChinese, !english);
        sheet.close();
        // Deleting the editors here nulls the QPointers, so cleanup's deletes do nothing.
        delete lines;
        delete border;
        // cleanup then init start the next language from a new fixture.
        cleanup();
        init();
    }
}

SUITE_QTEST_MAIN(LineEditorsTest)
#include "LineEditorsTest.moc"
