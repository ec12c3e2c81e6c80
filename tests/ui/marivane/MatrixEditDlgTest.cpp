// The matrix editor window on the offscreen platform over a real survey program with a project: fields
// taken on Enter, the File menu's flows with scripted choosers and questions, the outline's handles
// dragged on the chart with real mouse events and the grid saved with the header they made (read
// back by a small reader of its own), the refusals, closing with the main window, and screenshots.

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChartViewFixture.h"
#include "marivane/chart/ChartState.h"
#include "marivane/chart/PlanExtent.h"
#include "marivane/messages/MessageTargets.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/program/SurveyProgram.h"
#include "marivane/shell/LoadedFiles.h"
#include "marivane/shell/ui/CMainFrame.h"
#include "marivane/shell/ui/CMatrixEditDlg.h"
#include "marivane/shell/ui/MatrixEditCommand.h"
#include "platform/Profile.h"
#include "platform/ui/Screenshot.h"
#include "tests/support/ui/QtTestEnvironment.h"
#include "tests/ui/marivane/WindowTestSupport.h"

using windowtest::ScreenshotPath;

namespace fs = std::filesystem;
using marivane::MatrixField;
using marivane::PlanPoint;
using marivane::ui::CMatrixEditDlg;
using platform::MessageAnswer;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kPi = 3.14159265358979;

// The grid file's header as the file format lays it out, read without the program's decoder.
struct ReadHeader {
    double baseX = 0, baseY = 0, length = 0, width = 0, cellLength = 0, cellWidth = 0, rotation = 0;
    std::uint32_t rows = 0, columns = 0;
    double outline[8] = {};
    std::uintmax_t fileSize = 0;
    bool ok = false;
};

ReadHeader ReadGridHeader(const fs::path& path) {
    ReadHeader h;
    std::ifstream in(path, std::ios::binary);
    unsigned char b[256];
    if (!in.read(reinterpret_cast<char*>(b), sizeof b))
        return h;
    double* doubles[] = {&h.baseX, &h.baseY, &h.length, &h.width, &h.cellLength, &h.cellWidth, &h.rotation};
    for (int i = 0; i < 7; ++i) std::memcpy(doubles[i], b + 8 * i, 8);
    std::memcpy(&h.rows, b + 56, 4);
    std::memcpy(&h.columns, b + 60, 4);
    std::memcpy(h.outline, b + 64, 64);
    h.ok = std::all_of(b + 128, b + 256, [](unsigned char c) { return c == 0; });
    h.fileSize = fs::file_size(path);
    return h;
}

// A mouse event with the buttons held, sent as the window system would.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Sets the count of one cell of a grid file, as recording would.
void PutSounding(const fs::path& path, std::uint32_t cell) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    const std::uint32_t count = 3;
    f.seekp(256 + 8 * static_cast<std::streamoff>(cell));
    f.write(reinterpret_cast<const char*>(&count), 4);
}

}  // namespace

class MatrixEditDlgTest : public ChartViewFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void fieldsAreTakenOnEnterAndRefusedValuesShowTheKeptOnes();
    void handlesDraggedOnTheChartMakeTheSavedHeader();
    void fileMenuFlows();
    void refusalsAndQuestionsBeforeSaving();
    void closingTheMainWindowAsksToSave();
    void screenshotsInBothLanguages();

  private:
    void MakeEditor(bool english);
    fs::path MatrixFolder() const { return project_ / "Matrix Files"; }
    // Types `text` into a field and presses Enter there.
    void Type(MatrixField field, const QString& text);
    QPoint ScreenOf(PlanPoint p) const;
    void Drag(PlanPoint from, QPoint to);
    std::vector<std::string> TakeMessages() { return (*messages_)->TakeTexts(); }

    std::unique_ptr<CMatrixEditDlg> dialog_;
    fs::path project_, ngn_, outside_;
};

void MatrixEditDlgTest::init() {
    StartFixture("matrixedit");
}

void MatrixEditDlgTest::cleanup() {
    dialog_.reset();
    if (survey_ && survey_->Session().State().recording)
        survey_->StopRecording();
    if (survey_ && survey_->Session().State().surveying)
        survey_->StopSurvey();
    FinishFixture();
}

void MatrixEditDlgTest::MakeEditor(bool english) {
    MakeProgramAndView(english, kWidth, kHeight);
    marivane::NewProjectAnswers answers;
    answers.name = "Bay";
    answers.location = folder_->Path().string();
    prompts_->wizard.push_back(answers);
    QVERIFY(survey_->Session().NewProject());
    project_ = folder_->Path() / "Bay";
    ngn_ = project_ / "Bay.ngn";
    outside_ = folder_->Path() / "outside";
    fs::create_directories(outside_);
    QVERIFY(fs::is_directory(MatrixFolder()));
    (*messages_)->Clear();
    prompts_->asked.clear();
    prompts_->dialogs.clear();
    dialog_ = std::make_unique<CMatrixEditDlg>(survey_->Session(), view_.get());
    dialog_->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog_.get()));
}

void MatrixEditDlgTest::Type(MatrixField field, const QString& text) {
    QLineEdit* edit = dialog_->Field(field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

QPoint MatrixEditDlgTest::ScreenOf(PlanPoint p) const {
    const auto s = survey_->Chart().geometry.WorldToScreen(p);
    return {static_cast<int>(std::lround(s.x)), static_cast<int>(std::lround(s.y))};
}

void MatrixEditDlgTest::Drag(PlanPoint from, QPoint to) {
    const QPoint start = ScreenOf(from);
    SendMouse(view_.get(), QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    SendMouse(view_.get(), QEvent::MouseMove, (start + to) / 2, Qt::NoButton, Qt::LeftButton);
    SendMouse(view_.get(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(view_.get(), QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// ---- Fields ---------------------------------------------------------------------------------------------

void MatrixEditDlgTest::fieldsAreTakenOnEnterAndRefusedValuesShowTheKeptOnes() {
    MakeEditor(true);
    QCOMPARE(dialog_->Field(MatrixField::CellLength)->text(), QStringLiteral("5.0"));
    QCOMPARE(dialog_->CellsFigure()->text(), QStringLiteral("Cells number:0"));

    Type(MatrixField::BaseX, QStringLiteral("1000"));
    Type(MatrixField::BaseY, QStringLiteral("2000"));
    Type(MatrixField::Length, QStringLiteral("100"));
    Type(MatrixField::Width, QStringLiteral("52"));
    const auto& h = dialog_->Flow().Editor().Header();
    QCOMPARE(h.length, 100.0);
    QCOMPARE(h.width, 52.0);
    QCOMPARE(h.outline[marivane::kP2].easting, 1100.0);
    QCOMPARE(dialog_->Field(MatrixField::BaseX)->text(), QStringLiteral("1000.00"));
    // The cells the file will hold: 20 columns × 10 rows.
    QCOMPARE(dialog_->CellsFigure()->text(), QStringLiteral("Cells number:200"));
    QVERIFY(dialog_->Flow().Modified());

    // A typed value that is not taken is replaced by the one kept; so is a cell size beyond the grid.
    for (const auto& [field, text] :
         std::vector<std::pair<MatrixField, QString>>{{MatrixField::Length, QStringLiteral("-5")},
                                                      {MatrixField::Width, QStringLiteral("inf")},
                                                      {MatrixField::CellWidth, QStringLiteral("nan")},
                                                      {MatrixField::CellLength, QStringLiteral("101")}}) {
        Type(field, text);
        QCOMPARE(dialog_->Field(field)->text(),
                 QString::fromStdString(dialog_->Flow().Editor().FieldText(field)));
    }
    QCOMPARE(h.length, 100.0);
    QCOMPARE(h.cellLength, 5.0);

    // A huge rotation is reduced at once; the outline turns about the base point.
    Type(MatrixField::Rotation, QStringLiteral("1e300"));
    QVERIFY(h.rotation >= 0.0 && h.rotation <= 360.0);
    QCOMPARE(h.outline[marivane::kP0].easting, 1000.0);

    // Too many cells: the warning, the value kept.
    Type(MatrixField::Rotation, QStringLiteral("0"));
    Type(MatrixField::Length, QStringLiteral("200000"));
    Type(MatrixField::Width, QStringLiteral("20000"));  // 40,000 × 4,000 cells
    QCOMPARE(TakeMessages(), std::vector<std::string>{marivane::kMatrixTooManyCellsEn});
    QCOMPARE(dialog_->CellsFigure()->text(), QStringLiteral("Cells number:0"));

    // Escape leaves the window open.
    QTest::keyClick(dialog_->Field(MatrixField::Width), Qt::Key_Escape);
    QVERIFY(dialog_->isVisible());
}

// ---- The outline on the chart ---------------------------------------------------------------------------

void MatrixEditDlgTest::handlesDraggedOnTheChartMakeTheSavedHeader() {
    MakeEditor(true);
    Type(MatrixField::BaseX, QStringLiteral("1000"));
    Type(MatrixField::BaseY, QStringLiteral("2000"));
    Type(MatrixField::Length, QStringLiteral("100"));
    Type(MatrixField::Width, QStringLiteral("50"));
    Type(MatrixField::CellLength, QStringLiteral("2"));
    Type(MatrixField::CellWidth, QStringLiteral("2"));
    marivane::PlanExtent area;
    area.Add({950.0, 1950.0});
    area.Add({1250.0, 2150.0});
    QVERIFY(survey_->Chart().geometry.FitWindow(area));
    view_->Redraw();
    const auto& h = dialog_->Flow().Editor().Header();
    const auto& geometry = survey_->Chart().geometry;

    // The base point: the whole outline follows it, the base fields too.
    const QPoint baseTo = ScreenOf({1000.0, 2000.0}) + QPoint(-30, 20);
    const PlanPoint base = geometry.ScreenToWorld(marivane::PixelPoint{baseTo.x(), baseTo.y()});
    Drag(h.outline[marivane::kP0], baseTo);
    QCOMPARE(h.baseX, base.easting);
    QCOMPARE(h.baseY, base.northing);
    QCOMPARE(h.length, 100.0);
    QCOMPARE(dialog_->Field(MatrixField::BaseX)->text(), QString::asprintf("%.2f", base.easting));

    // The end of the length side, pulled east along it: the cursor's easting sets the length.
    const QPoint lengthTo = ScreenOf(h.outline[marivane::kP1]) + QPoint(45, 7);
    const double length =
        geometry.ScreenToWorld(marivane::PixelPoint{lengthTo.x(), lengthTo.y()}).easting - base.easting;
    Drag(h.outline[marivane::kP1], lengthTo);
    QVERIFY(std::fabs(h.length - length) < 1e-9);
    QCOMPARE(dialog_->Field(MatrixField::Length)->text(), QString::asprintf("%.1f", length));

    // The end of the width side, pulled north (up the screen).
    const QPoint widthTo = ScreenOf(h.outline[marivane::kP3]) + QPoint(-4, -25);
    const double width =
        geometry.ScreenToWorld(marivane::PixelPoint{widthTo.x(), widthTo.y()}).northing - base.northing;
    Drag(h.outline[marivane::kP3], widthTo);
    QVERIFY(std::fabs(h.width - width) < 1e-9);
    QCOMPARE(dialog_->Field(MatrixField::Width)->text(), QString::asprintf("%.1f", width));

    // Saved as "dragged" outside the project: written there, then copied into the matrix folder.
    prompts_->files.push_back(outside_ / "dragged");
    dialog_->SaveAsAction()->trigger();
    QCOMPARE(prompts_->dialogs.back().title.english, std::string("Save the Matrix File as"));
    QCOMPARE(prompts_->dialogs.back().defaultName, std::string("Matrix1.mtrx"));
    QVERIFY(fs::equivalent(prompts_->dialogs.back().initialFolder, MatrixFolder()));
    for (const fs::path& file : {outside_ / "dragged.mtrx", MatrixFolder() / "dragged.mtrx"}) {
        const ReadHeader r = ReadGridHeader(file);
        QVERIFY2(r.ok, file.c_str());
        QCOMPARE(r.baseX, base.easting);
        QCOMPARE(r.baseY, base.northing);
        QVERIFY(std::fabs(r.length - length) < 1e-9);
        QVERIFY(std::fabs(r.width - width) < 1e-9);
        QCOMPARE(r.cellLength, 2.0);
        QCOMPARE(r.cellWidth, 2.0);
        QCOMPARE(r.rotation, 0.0);
        QCOMPARE(r.columns, static_cast<std::uint32_t>(std::trunc(length / 2.0)));
        QCOMPARE(r.rows, static_cast<std::uint32_t>(std::trunc(width / 2.0)));
        const double corners[8] = {base.easting,  base.northing,         base.easting + length,
                                   base.northing, base.easting + length, base.northing + width,
                                   base.easting,  base.northing + width};
        for (int i = 0; i < 8; ++i)
            QVERIFY2(std::fabs(r.outline[i] - corners[i]) < 1e-9, qPrintable(QString::number(i)));
        QCOMPARE(r.fileSize, std::uintmax_t{256} + 8u * std::uintmax_t{r.rows} * r.columns);
    }
    QCOMPARE(platform::ReadProfileValue(ngn_, "MatrixFolder", "dragged.mtrx"), std::string("true"));
    const auto& grids = survey_->Session().Files().List(marivane::FileKind::Matrices);
    QCOMPARE(grids.size(), std::size_t{1});
    QCOMPARE(grids.front().path, MatrixFolder() / "dragged.mtrx");
    QVERIFY(!dialog_->Flow().Modified());

    // The opposite corner turns the outline about the base point: a quarter turn counter-clockwise
    // from its direction is a rotation of 270 degrees less the corner's own angle.
    const PlanPoint p2 = h.outline[marivane::kP2];
    const double cornerAngle = std::atan2(p2.northing - base.northing, p2.easting - base.easting);
    const QPoint turnTo =
        ScreenOf({base.easting - (p2.northing - base.northing), base.northing + (p2.easting - base.easting)});
    const PlanPoint c = geometry.ScreenToWorld(marivane::PixelPoint{turnTo.x(), turnTo.y()});
    const double turn = std::atan2(c.northing - base.northing, c.easting - base.easting) - cornerAngle;
    double expected = -turn * 180.0 / kPi;
    if (expected < 0.0)
        expected += 360.0;
    // Dragged in steps, the picture painted after each: while the corner is held the outline is drawn
    // over the cached picture (one rebuild when it is taken, none for the moves), and once let go it
    // takes its place among the layers again (one more).
    view_->repaint();
    const int rebuilds = view_->StaticRebuilds();
    const QPoint from = ScreenOf(p2);
    SendMouse(view_.get(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 6; ++step) {
        SendMouse(view_.get(), QEvent::MouseMove, from + (turnTo - from) * step / 6, Qt::NoButton,
                  Qt::LeftButton);
        view_->repaint();
    }
    QCOMPARE(view_->StaticRebuilds(), rebuilds + 1);
    SendMouse(view_.get(), QEvent::MouseButtonRelease, turnTo, Qt::LeftButton, Qt::NoButton);
    view_->repaint();
    QCOMPARE(view_->StaticRebuilds(), rebuilds + 2);
    QVERIFY2(std::fabs(h.rotation - expected) < 1e-9, qPrintable(QString::number(h.rotation)));
    QVERIFY(std::fabs(h.rotation - 270.0) < 1.0);
    QCOMPARE(dialog_->Field(MatrixField::Rotation)->text(), QString::asprintf("%.2f", h.rotation + 1e-12));
    QVERIFY(dialog_->Flow().Modified());

    // A press away from the corners is the chart's own (nothing of the outline moves).
    const auto before = h;
    Drag({base.easting + 500.0, base.northing + 500.0}, QPoint(10, 10));
    QCOMPARE(h, before);
    QVERIFY(TakeMessages().empty());
}

// ---- File menu ------------------------------------------------------------------------------------------

void MatrixEditDlgTest::fileMenuFlows() {
    MakeEditor(true);
    Type(MatrixField::Length, QStringLiteral("30"));
    Type(MatrixField::Width, QStringLiteral("20"));

    // Save with no file yet runs save as; cancelling it writes nothing.
    prompts_->files.push_back(std::nullopt);
    dialog_->SaveAction()->trigger();
    QCOMPARE(prompts_->dialogs.size(), std::size_t{1});
    QVERIFY(prompts_->dialogs.back().save);
    QVERIFY(fs::is_empty(MatrixFolder()));
    QVERIFY(dialog_->Flow().Modified());

    // A name without extension in the matrix folder: saved there, registered where it is.
    prompts_->files.push_back(MatrixFolder() / "first");
    dialog_->SaveAction()->trigger();
    const fs::path first = MatrixFolder() / "first.mtrx";
    QCOMPARE(ReadGridHeader(first).columns, 6u);
    QCOMPARE(dialog_->Flow().Editor().CurrentPath(), first);
    QCOMPARE(platform::ReadProfileValue(ngn_, "MatrixFolder", "first.mtrx"), std::string("true"));
    QCOMPARE(survey_->Session().Files().List(marivane::FileKind::Matrices).size(), std::size_t{1});

    // Save again: no chooser, the same file.
    Type(MatrixField::Length, QStringLiteral("40"));
    dialog_->SaveAction()->trigger();
    QCOMPARE(prompts_->dialogs.size(), std::size_t{2});
    QCOMPARE(ReadGridHeader(first).columns, 8u);
    QCOMPARE(survey_->Session().Files().List(marivane::FileKind::Matrices).size(), std::size_t{1});

    // New clears the fields; open brings the saved grid back, the current file again does nothing.
    dialog_->NewAction()->trigger();
    QCOMPARE(dialog_->Field(MatrixField::Length)->text(), QStringLiteral("0.0"));
    QCOMPARE(dialog_->Field(MatrixField::CellWidth)->text(), QStringLiteral("5.0"));
    prompts_->files.push_back(first);
    dialog_->OpenAction()->trigger();
    QCOMPARE(prompts_->dialogs.back().title.english, std::string("Open the Matrix File"));
    QVERIFY(fs::equivalent(prompts_->dialogs.back().initialFolder, project_));
    QCOMPARE(dialog_->Field(MatrixField::Length)->text(), QStringLiteral("40.0"));
    QVERIFY(!dialog_->Flow().Modified());
    prompts_->files.push_back(first);
    dialog_->OpenAction()->trigger();
    QVERIFY(TakeMessages().empty());

    // A missing file and a damaged one are reported; the fields stay.
    prompts_->files.push_back(outside_ / "gone.mtrx");
    dialog_->OpenAction()->trigger();
    std::ofstream(outside_ / "short.mtrx") << "too short";
    prompts_->files.push_back(outside_ / "short.mtrx");
    dialog_->OpenAction()->trigger();
    QCOMPARE(TakeMessages(),
             (std::vector<std::string>{
                 (outside_ / "gone.mtrx").string() + " File path error!",
                 "Failed to read the matrix file " + (outside_ / "short.mtrx").string() + " !"}));
    QCOMPARE(dialog_->Field(MatrixField::Length)->text(), QStringLiteral("40.0"));

    // Save as outside under a name the matrix folder holds: No to replacing leaves the project's copy.
    prompts_->files.push_back(outside_ / "first.mtrx");
    prompts_->answers.push_back(MessageAnswer::No);
    Type(MatrixField::Width, QStringLiteral("30"));
    dialog_->SaveAsAction()->trigger();
    QCOMPARE(prompts_->AskedEnglish(), std::vector<std::string>{marivane::kMatrixReplaceEn});
    QCOMPARE(ReadGridHeader(outside_ / "first.mtrx").rows, 6u);
    QCOMPARE(ReadGridHeader(first).rows, 4u);
    // Yes replaces it.
    prompts_->files.push_back(outside_ / "first.mtrx");
    prompts_->answers.push_back(MessageAnswer::Yes);
    dialog_->SaveAsAction()->trigger();
    QCOMPARE(ReadGridHeader(first).rows, 6u);

    // A folder that cannot be written: the failure is said and the grid stays modified.
    Type(MatrixField::Width, QStringLiteral("40"));
    prompts_->files.push_back(outside_ / "no such folder" / "x.mtrx");
    dialog_->SaveAsAction()->trigger();
    QCOMPARE(TakeMessages(), std::vector<std::string>{marivane::kMatrixSaveFailedEn});
    QVERIFY(dialog_->Flow().Modified());

    // Exit asks to save the changes; No closes without writing.
    prompts_->asked.clear();
    prompts_->answers.push_back(MessageAnswer::No);
    dialog_->ExitAction()->trigger();
    QCOMPARE(prompts_->AskedEnglish(), std::vector<std::string>{marivane::kMatrixSaveChangesEn});
    QVERIFY(!dialog_->isVisible());
    QVERIFY(prompts_->answers.empty() && prompts_->files.empty());
}

// ---- Refusals -------------------------------------------------------------------------------------------

void MatrixEditDlgTest::refusalsAndQuestionsBeforeSaving() {
    MakeEditor(true);
    Type(MatrixField::Length, QStringLiteral("30"));
    Type(MatrixField::Width, QStringLiteral("20"));
    const fs::path grid = MatrixFolder() / "grid.mtrx";
    prompts_->files.push_back(grid);
    dialog_->SaveAsAction()->trigger();
    QCOMPARE(ReadGridHeader(grid).columns, 6u);

    // Soundings in the file: asked first; Cancel keeps them.
    PutSounding(grid, 5);
    Type(MatrixField::Length, QStringLiteral("40"));
    prompts_->answers.push_back(MessageAnswer::Cancel);
    dialog_->SaveAction()->trigger();
    QCOMPARE(
        prompts_->AskedEnglish(),
        std::vector<std::string>{"The matrix file " + grid.string() +
                                 " holds soundings; saving empties every cell.\nDo you want to continue?"});
    QCOMPARE(ReadGridHeader(grid).columns, 6u);
    QVERIFY(dialog_->Flow().Modified());
    // OK empties the grid.
    prompts_->answers.push_back(MessageAnswer::Ok);
    dialog_->SaveAction()->trigger();
    QCOMPARE(ReadGridHeader(grid).columns, 8u);
    QVERIFY(!dialog_->Flow().Modified());

    // Too many cells: refused before any chooser.
    Type(MatrixField::CellLength, QStringLiteral("0.001"));
    Type(MatrixField::CellWidth, QStringLiteral("0.001"));
    (*messages_)->Clear();
    dialog_->SaveAction()->trigger();
    QCOMPARE(TakeMessages(), std::vector<std::string>{marivane::kMatrixTooManyCellsEn});
    QCOMPARE(ReadGridHeader(grid).columns, 8u);
    Type(MatrixField::CellLength, QStringLiteral("5"));
    Type(MatrixField::CellWidth, QStringLiteral("5"));
    (*messages_)->Clear();

    // The locked grid while recording: never replaced, neither in place nor as the project's copy.
    survey_->Session().Files().SetLockedMatrix(0);
    QVERIFY(survey_->Session().WriteLockedMatrix());
    QVERIFY(survey_->StartSurvey());
    QVERIFY(survey_->StartRecording());
    (*messages_)->Clear();
    const std::string refusal =
        " is being recorded: it cannot be removed, deleted, cleared or replaced until recording stops!";
    const auto sizeBefore = fs::file_size(grid);
    dialog_->SaveAction()->trigger();
    prompts_->files.push_back(outside_ / "grid.mtrx");
    dialog_->SaveAsAction()->trigger();
    QCOMPARE(TakeMessages(), (std::vector<std::string>{grid.string() + refusal, grid.string() + refusal}));
    QCOMPARE(fs::file_size(grid), sizeBefore);
    QVERIFY(!fs::exists(outside_ / "grid.mtrx"));
    QVERIFY(survey_->StopRecording());
    (*messages_)->Clear();
    QVERIFY(prompts_->answers.empty() && prompts_->files.empty());
}

// ---- Closing --------------------------------------------------------------------------------------------

void MatrixEditDlgTest::closingTheMainWindowAsksToSave() {
    MakeEditor(true);
    dialog_.reset();
    marivane::ui::CMainFrame frame(*survey_, *sink_, nullptr);
    frame.StopTimers();
    // The project was made before this window: its pane builds the project's tree as an open would.
    sink_->Post(marivane::window::ProjectPane, marivane::WM_REFRESH_PROJECT_TREE, 0, 0);
    frame.show();
    QCoreApplication::processEvents();
    QSignalSpy finished(&frame, &marivane::ui::CMainFrame::finished);
    frame.Action(marivane::ShellCommand::EditMatrix)->trigger();
    frame.Action(marivane::ShellCommand::EditMatrix)->trigger();  // the same window again
    const auto editors = frame.findChildren<CMatrixEditDlg*>();
    QCOMPARE(editors.size(), qsizetype{1});
    CMatrixEditDlg* editor = editors.front();
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->windowTitle(), QStringLiteral("Matrix Editor"));
    editor->Flow().TakeField(MatrixField::Length, "30");
    editor->Flow().TakeField(MatrixField::Width, "20");

    // Cancel keeps both open; Yes with the chooser cancelled too.
    const std::string question = marivane::kMatrixSaveChangesEn;
    prompts_->answers = {MessageAnswer::Cancel, MessageAnswer::Yes};
    prompts_->files.push_back(std::nullopt);
    QVERIFY(!frame.close());
    QVERIFY(!frame.close());
    QVERIFY(editor->isVisible());
    QCOMPARE(prompts_->AskedEnglish(), (std::vector<std::string>{question, question}));
    QCOMPARE(finished.count(), 0);

    // Yes and a name: saved, then both close.
    prompts_->answers = {MessageAnswer::Yes};
    prompts_->files.push_back(MatrixFolder() / "last.mtrx");
    QVERIFY(frame.close());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(ReadGridHeader(MatrixFolder() / "last.mtrx").columns, 6u);
    // The project pane lists the new grid.
    QCoreApplication::processEvents();
    auto* tree = frame.ProjectDock()->findChild<QTreeWidget*>();
    QVERIFY(tree != nullptr);
    QVERIFY(!tree->findItems(QStringLiteral("last.mtrx"), Qt::MatchRecursive).isEmpty());
}

// ---- Screenshots ----------------------------------------------------------------------------------------

void MatrixEditDlgTest::screenshotsInBothLanguages() {
    for (const bool english : {false, true}) {
        MakeEditor(english);
        Type(MatrixField::BaseX, QStringLiteral("500000"));
        Type(MatrixField::BaseY, QStringLiteral("3400000"));
        Type(MatrixField::Length, QStringLiteral("400"));
        Type(MatrixField::Width, QStringLiteral("250"));
        Type(MatrixField::Rotation, QStringLiteral("20"));
        marivane::PlanExtent area;
        area.Add({499800.0, 3399800.0});
        area.Add({500600.0, 3400400.0});
        QVERIFY(survey_->Chart().geometry.FitWindow(area));
        view_->Redraw();
        QCOMPARE(dialog_->windowTitle(),
                 english ? QStringLiteral("Matrix Editor") : QStringLiteral("矩阵编辑器"));
        QCOMPARE(dialog_->CellsFigure()->text(),
                 english ? QStringLiteral("Cells number:4000") : QStringLiteral("单元格数：4000"));
        for (QLineEdit* edit : dialog_->findChildren<QLineEdit*>())
            QVERIFY2(edit->width() >= edit->fontMetrics().horizontalAdvance(edit->text()),
                     qPrintable(edit->text()));
        const QString language = english ? QStringLiteral("en") : QStringLiteral("zh");
        QVERIFY(platform::ui::SaveScreenshot(*dialog_,
                                             ScreenshotPath(QStringLiteral("matrix-editor-") + language)));
        QVERIFY(platform::ui::SaveScreenshot(
            *view_, ScreenshotPath(QStringLiteral("matrix-outline-chart-") + language)));
        dialog_.reset();
        if (!english) {
            FinishFixture();
            StartFixture("matrixedit");
        }
    }
}

SUITE_QTEST_MAIN(MatrixEditDlgTest)
#include "MatrixEditDlgTest.moc"
