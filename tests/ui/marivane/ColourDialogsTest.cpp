// The colour settings dialog and the depth colour editor on the offscreen platform: the colours shown
// for a project, rows chosen through a scripted colour chooser (white refused for the vessel), what OK
// writes (byte-equal to the core's writers) and recolours (grid and chart), Cancel leaving files, table,
// grid and chart as they were (also after the editor changed things), every refusal of the editor said
// aloud, its File menu through the scripted file chooser, a full disk keeping the old colour file, and
// screenshots of both dialogs in both languages.

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ChartViewFixture.h"
#include "marivane/grid/ColourFile.h"
#include "marivane/grid/MatrixFile.h"
#include "marivane/program/SurveyProgram.h"
#include "marivane/session/ColourSettingsFlow.h"
#include "marivane/session/GridPlugin.h"
#include "marivane/shell/ViewColors.h"
#include "marivane/shell/ui/CColorListBox.h"
#include "marivane/shell/ui/CColorSelDlg.h"
#include "marivane/shell/ui/CColorSettingDlg.h"
#include "marivane/shell/ui/ColourSettingsCommand.h"
#include "platform/ui/LanguageLibrary.h"
#include "platform/ui/Screenshot.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ui/QtTestEnvironment.h"
#include "tests/ui/marivane/WindowTestSupport.h"

using windowtest::HasChinese;
using windowtest::ScreenshotPath;
using windowtest::TypeInto;

namespace fs = std::filesystem;
using marivane::BandSettings;
using marivane::ColourSettingsFlow;
using marivane::DepthColourTable;
using marivane::ViewColor;
using marivane::ViewColors;
using marivane::ui::CColorSelDlg;
using marivane::ui::CColorSettingDlg;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Answers the colour buttons in order; an unscripted choice fails the test.
class ScriptedChooser final : public marivane::ColourChooser {
  public:
    // Each call records where the chooser started and hands out the next scripted answer; a
    // scripted nullopt stands for a chooser the user cancelled.
    std::optional<platform::ColourRef> Choose(platform::ColourRef start) override {
        starts.push_back(start);
        if (answers.empty()) {
            // Fails the test, then behaves as a cancelled chooser so the dialog can go on.
            ADD_FAILURE() << "unexpected colour chooser";
            return std::nullopt;
        }
        const auto a = answers.front();
        answers.pop_front();
        return a;
    }
    // Consumed front first, one per colour button clicked; cleanup checks that none are left.
    std::deque<std::optional<platform::ColourRef>> answers;
    // Every start colour in call order, compared after the dialog is closed.
    std::vector<platform::ColourRef> starts;
};

// Every text of the window fits its control and is in the run's language.
void CheckNothingCut(QWidget& window, bool english) {
    // Each button must be at least as wide as it asks to be; texts of a single character are
    // exempt from the language check.
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        if (b->text().size() > 1)
            QVERIFY2(HasChinese(b->text()) != english, qPrintable(b->text()));
    }
    // Labels: no text cut and every text in the run's language.
    for (QLabel* l : window.findChildren<QLabel*>()) {
        QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
        QVERIFY2(HasChinese(l->text()) != english, qPrintable(l->text()));
    }
    // Group titles are checked for language only.
    for (QGroupBox* g : window.findChildren<QGroupBox*>())
        QVERIFY2(HasChinese(g->title()) != english, qPrintable(g->title()));
    // Combo boxes: the current text fits and is in the run's language.
    for (QComboBox* c : window.findChildren<QComboBox*>()) {
        QVERIFY2(c->width() >= c->sizeHint().width(), qPrintable(c->currentText()));
        QVERIFY2(HasChinese(c->currentText()) != english, qPrintable(c->currentText()));
    }
}

// The project's colour file as read at project open.
BandSettings StoredLayout() {
    // Depths 2 to 12 in steps of 1 with five key colours; the editor shows (12 − 2) / 1 + 2 = 12
    // rows for it.
    BandSettings s;
    s.minDepth = 2.0;
    s.maxDepth = 12.0;
    s.step = 1.0;
    s.keys = {0x000080, 0x008080, 0x008000, 0x800000, 0x800080};
    return s;
}

}  // namespace

// Each slot builds its project with MakeProject on the fixture's program and view.
class ColourDialogsTest : public ChartViewFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void showsTheProjectsColoursAndDepthValues();
    void okWritesWhatTheWritersWriteAndRecoloursGridAndChart();
    void theEditorsValuesReachTheFileOnlyThroughOk();
    void cancelLeavesFilesTableGridAndChartAsTheyWere();
    void everyRefusalOfTheEditorIsSaidAndChangesNothing();
    void theEditorsFileMenuOpensAndSavesThroughTheChooser();
    void aFullDiskKeepsTheOldColourFile();
    void bothDialogsInBothLanguages();

  private:
    void MakeProject(bool english);
    DepthColourTable& Table() { return survey_->Grids().Colours(); }
    marivane::LoadedMatrix& Grid();
    // Runs the command with `act` working the dialog; Cancel when `act` left it open.
    bool Run(const std::function<void(CColorSelDlg&)>& act);
    // Clicks "水深颜色" and works the editor with `act`; Cancel when `act` left it open.
    void InEditor(CColorSelDlg& dialog, const std::function<void(CColorSettingDlg&)>& act);
    // The share of the chart's pixels in `colour`.
    double ChartShare(platform::ColourRef colour);

    // Handed to every dialog and editor; reset in init so no answers carry over between slots.
    ScriptedChooser chooser_;
    // The project, colour and grid files in the temporary folder, set by MakeProject.
    fs::path ngn_, clr_, mtrx_;
};

void ColourDialogsTest::init() {
    // A fresh chooser with no answers and no recorded starts for every slot.
    StartFixture("colours");
    chooser_ = ScriptedChooser{};
}

void ColourDialogsTest::cleanup() {
    // Read before the teardown, and checked after it, because a failing QVERIFY returns at once
    // and would otherwise skip FinishFixture.
    const bool allAnswered = chooser_.answers.empty();
    FinishFixture();
    QVERIFY(allAnswered);
}

void ColourDialogsTest::MakeProject(bool english) {
    // A 400 × 300 chart view; the chart-share checks below count its pixels.
    MakeProgramAndView(english, 400, 300);
    ngn_ = folder_->Path() / "Survey.ngn";
    clr_ = folder_->Path() / "Survey.clr";
    mtrx_ = folder_->Path() / "depth.mtrx";
    // A project naming its colour file and giving two view colours; every other colour stays at
    // its default.
    WriteFile(ngn_,
              "[FileOfProject]\nColorFile=Survey.clr\n[ParaOfViewColor]\nPBoatColor=65280\nPTextColor=255\n");
    // The colour file as the writer makes it from StoredLayout with an empty legend.
    WriteFile(clr_, marivane::FormatColourFile(StoredLayout(), {}));
    marivane::ProjectSession& session = survey_->Session();
    // The session is pointed at the files by hand, as a project open would.
    session.Project().projectFile = ngn_;
    session.Project().projectFolder = folder_->Path();
    session.Project().colourFile = "Survey.clr";
    QVERIFY(marivane::ReadViewColors(session.ViewColours(), ngn_));
    // Reading the file fills the table from StoredLayout.
    QVERIFY(marivane::LoadColourFile(Table(), clr_));  // as at project open: the legend is rebuilt

    // A 4 × 4 grid of 10 m cells with soundings in two cells.
    marivane::MatrixHeader header;
    // 4 × 4 cells of 10 m each side, 16 cells in all.
    header.rows = header.columns = 4;
    header.cellLength = header.cellWidth = header.length = header.width = 10.0;
    QVERIFY(marivane::WriteEmptyMatrixFile(mtrx_, header, 16));
    // Loaded as the first matrix file, which Grid reads back.
    QVERIFY(session.Files().Load(marivane::FileKind::Matrices, mtrx_, "depth.mtrx", true, session.Loaders()));
    QVERIFY(Grid().matrix.Valid());
    // Each sounding is coloured by the current table: x 5, y 5 falls in the first cell, read back
    // as PixelIndex(0, 0).
    QVERIFY(Grid().matrix.AddSounding(Table().SoundingColour(4.5), 5, 5, 4.5) >= 0);
    // x 25, y 15 gives column 2 and row 1 with 10 m cells, read back as PixelIndex(1, 2).
    QVERIFY(Grid().matrix.AddSounding(Table().SoundingColour(9.2), 25, 15, 9.2) >= 0);
}

marivane::LoadedMatrix& ColourDialogsTest::Grid() {
    // The first matrix file of the session, the one MakeProject loaded.
    auto& list = survey_->Session().Files().List(marivane::FileKind::Matrices);
    auto* content = dynamic_cast<marivane::MatrixContent*>(list.at(0).content.get());
    return content->grid;
}

// The command shows its dialog modally, so the test's steps must run from inside that dialog's
// event loop.
bool ColourDialogsTest::Run(const std::function<void(CColorSelDlg&)>& act) {
    bool seen = false;
    // A zero timer fires once the modal loop is running; the dialog is then the active modal
    // widget.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<CColorSelDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        seen = true;
        act(*dialog);
        // Cancel when `act` left the dialog open, so the modal loop ends and RunColourSettings
        // returns.
        if (dialog->isVisible())
            dialog->CancelButton().click();
    });
    // True when the dialog ended with OK, false on Cancel or Escape, as the slots below expect.
    const bool result = marivane::ui::RunColourSettings(*survey_, nullptr, &chooser_);
    // QVERIFY returns without a value on failure, so it runs inside a lambda returning void rather
    // than in this bool function.
    [&] { QVERIFY(seen); }();
    return result;
}

void ColourDialogsTest::InEditor(CColorSelDlg& dialog, const std::function<void(CColorSettingDlg&)>& act) {
    bool seen = false;
    // The same trick one level down: the editor opens modally from the dialog's button.
    QTimer::singleShot(0, this, [&] {
        auto* editor = qobject_cast<CColorSettingDlg*>(QApplication::activeModalWidget());
        if (editor == nullptr)
            return;
        seen = true;
        act(*editor);
        if (editor->isVisible())
            editor->CancelButton().click();
    });
    // The click returns only after the editor has closed.
    dialog.DepthColoursButton().click();
    QVERIFY(seen);
}

double ColourDialogsTest::ChartShare(platform::ColourRef colour) {
    // A repaint is requested and events processed, so the grab shows the newest colours.
    view_->update();
    QCoreApplication::processEvents();
    const QImage image = view_->grab().toImage();
    // The colour's lowest byte is taken as red, the next as green, the third as blue.
    const QRgb wanted = qRgb(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                             static_cast<int>((colour >> 16) & 0xFF));
    qint64 hits = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) hits += (image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF);
    // The share of matching pixels among all the grab's pixels, from 0 to 1.
    return static_cast<double>(hits) / (static_cast<double>(image.width()) * image.height());
}

void ColourDialogsTest::showsTheProjectsColoursAndDepthValues() {
    MakeProject(false);
    const ViewColors& current = survey_->Session().ViewColours();
    // The vessel colour read from the project file.
    QCOMPARE(current[ViewColor::Vessel], 65280u);
    // Nothing is confirmed, so Run gives false once the helper cancels.
    QVERIFY(!Run([&](CColorSelDlg& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("颜色设置"));
        // Each row shows the project's colour and the label from the core's table.
        for (const marivane::ViewColorInfo& info : marivane::ViewColorTable()) {
            QCOMPARE(dialog.ShownColour(info.colour), current[info.colour]);
            QCOMPARE(dialog.RowButton(info.colour).text().toStdString(), std::string(info.label));
        }
        // The editor shows the values from the colour file.
        InEditor(dialog, [](CColorSettingDlg& editor) {
            QCOMPARE(editor.windowTitle(), QStringLiteral("水深颜色编辑器"));
            QCOMPARE(editor.MinEdit().text(), QStringLiteral("2.00"));
            QCOMPARE(editor.MaxEdit().text(), QStringLiteral("12.00"));
            QCOMPARE(editor.StepEdit().text(), QStringLiteral("1.00"));
            QCOMPARE(editor.FineEdit().text(), QStringLiteral("0"));
            const auto legend = marivane::MakeLegend(StoredLayout());
            QCOMPARE(editor.List().count(), 12);  // (12 − 2) / 1 + 2
            for (int i = 0; i < editor.List().count(); ++i) {
                // Each row matches the legend the core builds from the same values.
                QCOMPARE(editor.List().item(i)->text().toStdString(), legend[i].label);
                QCOMPARE(editor.List().ColourAt(i), legend[i].colour);
            }
            // The first and last rows stand for depths outside the range, so they carry only the
            // bound.
            QCOMPARE(editor.List().item(0)->text(), QStringLiteral("<2.00"));
            QCOMPARE(editor.List().item(11)->text(), QStringLiteral(">12.00"));
            // Open and Save work on the project's colour file, which exists.
            QVERIFY(editor.OpenAction().isEnabled());
            QVERIFY(editor.SaveAction().isEnabled());
        });
    }));
}

void ColourDialogsTest::okWritesWhatTheWritersWriteAndRecoloursGridAndChart() {
    MakeProject(true);
    // The project file's bytes before the dialog, the input for the reference write below.
    const std::string ngnBefore = ReadFile(ngn_);
    const platform::ColourRef background = platform::Rgb(40, 90, 160);
    // Track recoloured; white refused for the vessel (said, the row keeps its colour); a cancelled
    // chooser changes nothing; the background recoloured.
    chooser_.answers = {0x112233u, platform::Rgb(255, 255, 255), std::nullopt, background};
    QVERIFY(Run([&](CColorSelDlg& dialog) {
        dialog.RowButton(ViewColor::Track).click();
        QCOMPARE(dialog.ShownColour(ViewColor::Track), 0x112233u);
        // The refusal is a message and the row keeps 65280.
        dialog.RowButton(ViewColor::Vessel).click();
        QCOMPARE((*messages_)->TakeTexts(), std::vector<std::string>{"Please select a different color!"});
        QCOMPARE(dialog.ShownColour(ViewColor::Vessel), 65280u);
        // A cancelled chooser leaves 255.
        dialog.RowButton(ViewColor::Text).click();
        QCOMPARE(dialog.ShownColour(ViewColor::Text), 255u);
        dialog.RowButton(ViewColor::Background).click();
        // Nothing is current or written before OK.
        QCOMPARE(survey_->Session().ViewColours()[ViewColor::Track], ViewColors{}[ViewColor::Track]);
        QCOMPARE(ReadFile(ngn_), ngnBefore);
        dialog.OkButton().click();
    }));
    // Each chooser started at the row's colour.
    QCOMPARE(chooser_.starts, (std::vector<platform::ColourRef>{ViewColors{}[ViewColor::Track], 65280u, 255u,
                                                                ViewColors{}[ViewColor::Background]}));

    // The default colours with the project's two values and the two chosen ones.
    ViewColors expected;
    expected[ViewColor::Vessel] = 65280u;
    expected[ViewColor::Text] = 255u;
    expected[ViewColor::Track] = 0x112233u;
    expected[ViewColor::Background] = background;
    QCOMPARE(survey_->Session().ViewColours(), expected);
    // The project file is what the writer makes of the old one.
    const fs::path reference = folder_->Path() / "reference.ngn";
    WriteFile(reference, ngnBefore);
    QVERIFY(marivane::WriteViewColors(expected, reference));
    QCOMPARE(ReadFile(ngn_), ReadFile(reference));

    // The colour file: the values read at project open with the legend rebuilt then; the legend is
    // emptied afterwards.
    QCOMPARE(ReadFile(clr_),
             marivane::FormatColourFile(StoredLayout(), marivane::MakeLegend(StoredLayout())));
    // After the write the table's legend is empty while its settings stay as loaded.
    QVERIFY(Table().Legend().empty());
    QCOMPARE(Table().Settings(), StoredLayout());

    // The chart shows the new background.
    QVERIFY(ChartShare(background) > 0.5);
}

void ColourDialogsTest::theEditorsValuesReachTheFileOnlyThroughOk() {
    MakeProject(true);
    // A copy of the grid's pixels, to show later that the recolouring changed them.
    const std::vector<std::uint32_t> pixelsBefore(Grid().matrix.Pixels().begin(),
                                                  Grid().matrix.Pixels().end());
    // One answer, for the fifth key button.
    chooser_.answers = {0x0000FFu};
    // Depths 0 to 20 in steps of 5, giving (20 − 0) / 5 + 2 = 6 rows, with the fifth key replaced.
    BandSettings edited = StoredLayout();
    edited.minDepth = 0.0;
    edited.maxDepth = 20.0;
    edited.step = 5.0;
    edited.keys[4] = 0x0000FFu;
    QVERIFY(Run([&](CColorSelDlg& dialog) {
        InEditor(dialog, [&](CColorSettingDlg& editor) {
            TypeInto(editor.MinEdit(), QStringLiteral("0"));
            TypeInto(editor.MaxEdit(), QStringLiteral("20"));
            TypeInto(editor.StepEdit(), QStringLiteral("5"));
            QTest::mouseClick(&editor.ApplyButton(), Qt::LeftButton);
            QCOMPARE(editor.List().count(), 6);
            // The fifth key colours the last of the six rows.
            QTest::mouseClick(&editor.KeyButton(4), Qt::LeftButton);
            QCOMPARE(editor.List().ColourAt(5), 0x0000FFu);
            QTest::mouseClick(&editor.OkButton(), Qt::LeftButton);
        });
        // The editor's OK has not touched the file; only the settings dialog's OK writes.
        QCOMPARE(ReadFile(clr_), marivane::FormatColourFile(StoredLayout(), {}));  // not yet
        dialog.OkButton().click();
    }));
    // After OK the table holds the edited values.
    QCOMPARE(Table().Settings(), edited);
    QCOMPARE(ReadFile(clr_), marivane::FormatColourFile(edited, marivane::MakeLegend(edited)));
    // The grid's cells are coloured by the new bands (whole-grid rule): 4.5 m in band 1, 9.2 m in band 2.
    const auto bands = marivane::GenerateBandColours(edited);
    QCOMPARE(Table().BandColours().size(), bands.size());
    const auto pixels = Grid().matrix.Pixels();
    // With bands from 0 in steps of 5, 4.5 m is in bands[1] and 9.2 m in bands[2].
    QCOMPARE(pixels[Grid().matrix.PixelIndex(0, 0)] & 0xFFFFFFu, marivane::PixelColour(bands[1]));
    QCOMPARE(pixels[Grid().matrix.PixelIndex(1, 2)] & 0xFFFFFFu, marivane::PixelColour(bands[2]));
    // The whole grid was recoloured, not just its two cells.
    QVERIFY(std::vector<std::uint32_t>(pixels.begin(), pixels.end()) != pixelsBefore);
}

void ColourDialogsTest::cancelLeavesFilesTableGridAndChartAsTheyWere() {
    MakeProject(true);
    const std::string ngnBefore = ReadFile(ngn_), clrBefore = ReadFile(clr_);
    // A full copy of the table, for comparing settings, bands and legend at the end.
    const DepthColourTable tableBefore = Table();
    const std::vector<std::uint32_t> pixelsBefore(Grid().matrix.Pixels().begin(),
                                                  Grid().matrix.Pixels().end());
    const ViewColors coloursBefore = survey_->Session().ViewColours();
    // The background's share before any dialog; it must be over half and the same at the end.
    const double whiteBefore = ChartShare(coloursBefore[ViewColor::Background]);
    QVERIFY(whiteBefore > 0.5);

    // One answer for the background row, one for the first key.
    chooser_.answers = {0x445566u, 0x010203u};
    const auto work = [&](CColorSelDlg& dialog) {
        dialog.RowButton(ViewColor::Background).click();
        // Restore puts the rows back to the defaults, so the vessel shows its default again.
        dialog.RestoreButton().click();
        QCOMPARE(dialog.ShownColour(ViewColor::Vessel), ViewColors{}[ViewColor::Vessel]);
        InEditor(dialog, [&](CColorSettingDlg& editor) {
            // Step 0.5 gives (12 − 2) / 0.5 + 2 = 22 rows.
            TypeInto(editor.StepEdit(), QStringLiteral("0.5"));
            QTest::mouseClick(&editor.ApplyButton(), Qt::LeftButton);
            QTest::mouseClick(&editor.ReverseButton(), Qt::LeftButton);
            QTest::mouseClick(&editor.KeyButton(0), Qt::LeftButton);
            QTest::mouseClick(&editor.OkButton(), Qt::LeftButton);
        });
        // The editor's OK changes the live table before the dialog's OK, so Cancel must put it
        // back.
        QCOMPARE(Table().Settings().step, 0.5);  // the editor's OK rebuilt the current layout
    };
    // Cancel of the dialog, and Escape, drop everything.
    QVERIFY(!Run([&](CColorSelDlg& dialog) {
        work(dialog);
        dialog.CancelButton().click();
    }));
    // Refilled, since the first run used both answers.
    chooser_.answers = {0x445566u, 0x010203u};
    QVERIFY(!Run([&](CColorSelDlg& dialog) {
        work(dialog);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }));
    // The editor's own Cancel drops what it did, too.
    QVERIFY(!Run([&](CColorSelDlg& dialog) {
        InEditor(dialog, [&](CColorSettingDlg& editor) {
            QTest::mouseClick(&editor.ReverseButton(), Qt::LeftButton);
            QTest::mouseClick(&editor.CancelButton(), Qt::LeftButton);
        });
        // Checked while the dialog is still open: the legend is back as before.
        QCOMPARE(Table().Legend(), tableBefore.Legend());
    }));

    // Both files, the table, the grid, the view colours and the chart are compared with the state
    // before all three runs.
    QCOMPARE(ReadFile(ngn_), ngnBefore);
    QCOMPARE(ReadFile(clr_), clrBefore);
    QCOMPARE(Table().Settings(), tableBefore.Settings());
    QVERIFY(std::ranges::equal(Table().BandColours(), tableBefore.BandColours()));
    QCOMPARE(Table().Legend(), tableBefore.Legend());
    QVERIFY(std::ranges::equal(Grid().matrix.Pixels(), pixelsBefore));
    QCOMPARE(survey_->Session().ViewColours(), coloursBefore);
    QCOMPARE(ChartShare(coloursBefore[ViewColor::Background]), whiteBefore);
}

void ColourDialogsTest::everyRefusalOfTheEditorIsSaidAndChangesNothing() {
    MakeProject(true);
    // The flow and the editor without the settings dialog; the flow is cancelled at the end.
    ColourSettingsFlow flow(survey_->Session(), Table());
    CColorSettingDlg editor(flow, chooser_);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The editor's entries before any refusal; each refusal must leave them so.
    const auto entries = flow.Editor()->Entries();
    const struct {
        const char *min, *max, *step;
        const char* message;
    } refused[] = {
        {"2", "12", "0", "The step must be greater than 0! The values were not changed."},
        {"2", "12", "-1", "The step must be greater than 0! The values were not changed."},
        {"12", "2", "1",
         "The maximum depth must be greater than the minimum depth! The values were not changed."},
        {"5", "5", "1",
         "The maximum depth must be greater than the minimum depth! The values were not changed."},
        {"0", "2000", "1", "More than 1024 colour bands: choose a larger step! The values were not changed."},
        {"2", "12", "",
         "The minimum, the maximum, the step and the fine adjustment must be decimal numbers! The "
         "values were not changed."},
    };
    // Each case types the three fields, presses Apply, and must give its message and nothing else.
    for (const auto& c : refused) {
        TypeInto(editor.MinEdit(), QString::fromLatin1(c.min));
        TypeInto(editor.MaxEdit(), QString::fromLatin1(c.max));
        TypeInto(editor.StepEdit(), QString::fromLatin1(c.step));
        QTest::mouseClick(&editor.ApplyButton(), Qt::LeftButton);
        QCOMPARE((*messages_)->TakeTexts(), std::vector<std::string>{c.message});
        QCOMPARE(flow.Editor()->Entries(), entries);
        QCOMPARE(editor.List().count(), static_cast<int>(entries.size()));
    }
    // The fields take decimal digits only: letters, exponents and "inf" never reach the editor.
    TypeInto(editor.FineEdit(), QStringLiteral("1e5inf"));
    QCOMPARE(editor.FineEdit().text(), QStringLiteral("15"));
    // With nothing left, the field is empty.
    TypeInto(editor.FineEdit(), QStringLiteral("abc"));
    QCOMPARE(editor.FineEdit().text(), QString());
    // A fine step with an empty field gives one message and leaves the values as stored.
    QTest::mouseClick(&editor.FineUpButton(), Qt::LeftButton);
    QCOMPARE((*messages_)->TakeTexts().size(), std::size_t{1});
    QCOMPARE(flow.Editor()->Values(), StoredLayout());
    // "－" with f = 3 while D0 = 2: D0 = 0, D1 = 10 (the list as it was).
    TypeInto(editor.FineEdit(), QStringLiteral("3"));
    QTest::mouseClick(&editor.FineDownButton(), Qt::LeftButton);
    QCOMPARE(flow.Editor()->Values().minDepth, 0.0);
    QCOMPARE(flow.Editor()->Values().maxDepth, 10.0);
    // The span of 10 with step 1 keeps (10 − 0) / 1 + 2 = 12 rows.
    QCOMPARE(editor.List().count(), 12);
    // Restore defaults: 71 bands and the fine value 0.1 shown.
    QTest::mouseClick(&editor.RestoreButton(), Qt::LeftButton);
    QCOMPARE(editor.List().count(), 71);
    QCOMPARE(editor.FineEdit().text(), QStringLiteral("0.1"));
    // Rejected, and the flow cancelled, so the table is left as loaded.
    editor.reject();
    flow.Cancel();
}

void ColourDialogsTest::theEditorsFileMenuOpensAndSavesThroughTheChooser() {
    MakeProject(true);
    // Depths 1 to 3 with five small key values; the step keeps its default.
    BandSettings other;
    other.minDepth = 1.0;
    other.maxDepth = 3.0;
    other.keys = {1, 2, 3, 4, 5};
    // A legend of three pairs, shown as three rows after the open.
    const std::vector<marivane::LegendEntry> pairs = {
        {0x0000FF, "shallow"}, {0x00FF00, "middle"}, {0xFF0000, "deep"}};
    WriteFile(folder_->Path() / "other.clr", marivane::FormatColourFile(other, pairs));
    // A file the reader rejects, for the second open.
    WriteFile(folder_->Path() / "damaged.clr", "5\n3.00\n1.00\n1.00\n1 2 3 4 5\nshallow 255");

    ColourSettingsFlow flow(survey_->Session(), Table());
    CColorSettingDlg editor(flow, chooser_);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The next answer of the scripted file chooser.
    prompts_->files.push_back(folder_->Path() / "other.clr");
    editor.OpenAction().trigger();
    // The chooser was asked once, with the title, filter and start folder checked below.
    QCOMPARE(prompts_->dialogs.size(), std::size_t{1});
    QCOMPARE(prompts_->dialogs[0].title.english, std::string("Open Color File"));
    QCOMPARE(prompts_->dialogs[0].filter, std::string("Pexa Color Files (*.ckr)|*.clr||"));
    QCOMPARE(prompts_->dialogs[0].initialFolder, folder_->Path());
    // The rows come from the file's legend pairs, not from bands made from the values.
    QCOMPARE(editor.List().count(), 3);
    QCOMPARE(editor.List().item(1)->text(), QStringLiteral("middle"));
    QCOMPARE(editor.List().ColourAt(2), 0xFF0000u);
    QCOMPARE(flow.Editor()->Values(), other);

    // A damaged file and a file that cannot be read are said aloud; nothing changes.
    prompts_->files.push_back(folder_->Path() / "damaged.clr");
    editor.OpenAction().trigger();
    QCOMPARE((*messages_)->TakeTexts(), std::vector<std::string>{"Pexa Color Files have been destroyed!"});
    prompts_->files.push_back(folder_->Path() / "missing.clr");
    editor.OpenAction().trigger();
    const std::vector<std::string> unreadable = (*messages_)->TakeTexts();
    QCOMPARE(unreadable.size(), std::size_t{1});
    QVERIFY(unreadable[0].starts_with("Failed to read the colour file"));
    QCOMPARE(editor.List().count(), 3);

    // Save rewrites the project's colour file from the editor's values and the legend.
    editor.SaveAction().trigger();
    QCOMPARE(ReadFile(clr_), marivane::FormatColourFile(other, pairs));
    editor.reject();
    flow.Cancel();

    // Without a colour file in the project both stay greyed.
    survey_->Session().Project().colourFile = "none.clr";
    ColourSettingsFlow without(survey_->Session(), Table());
    CColorSettingDlg greyed(without, chooser_);
    QVERIFY(!greyed.OpenAction().isEnabled());
    QVERIFY(!greyed.SaveAction().isEnabled());
    greyed.reject();
    without.Cancel();
}

void ColourDialogsTest::aFullDiskKeepsTheOldColourFile() {
    MakeProject(true);
    const std::string clrBefore = ReadFile(clr_);
    QVERIFY(Run([&](CColorSelDlg& dialog) {
        InEditor(dialog, [&](CColorSettingDlg& editor) {
            // Step 0.01 gives (12 − 2) / 0.01 + 2 = 1002 rows.
            TypeInto(editor.StepEdit(), QStringLiteral("0.01"));  // 1,001 bands: a large file
            QTest::mouseClick(&editor.ApplyButton(), Qt::LeftButton);
            QCOMPARE(editor.List().count(), 1002);
            QTest::mouseClick(&editor.OkButton(), Qt::LeftButton);
        });
        // Room for the project file's colours, none for the new colour file.
        testsupport::FileSizeLimit full(4096);
        dialog.OkButton().click();
    }));
    // The colours are in use, the failure said with the file's name, the old file whole.
    QCOMPARE(Table().Settings().step, 0.01);
    const std::vector<std::string> said = (*messages_)->TakeTexts();
    QCOMPARE(said.size(), std::size_t{1});
    // One message naming the colour file.
    QCOMPARE(said[0],
             "Failed to save the colour file \"" + clr_.string() + "\"! The file was left as it was.");
    // The old file is still whole.
    QCOMPARE(ReadFile(clr_), clrBefore);
}

void ColourDialogsTest::bothDialogsInBothLanguages() {
    // Both languages in one slot, with cleanup and init between passes.
    for (const bool english : {false, true}) {
        MakeProject(english);
        // Qt's own Chinese texts for the Chinese run, removed again before cleanup.
        if (!english)
            QVERIFY(platform::ui::InstallQtChinese());
        const QString lang = english ? QStringLiteral("en") : QStringLiteral("zh");
        {
            ColourSettingsFlow flow(survey_->Session(), Table());
            CColorSelDlg dialog(flow, chooser_);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QCOMPARE(dialog.windowTitle(),
                     english ? QStringLiteral("Colour Settings") : QStringLiteral("颜色设置"));
            QCOMPARE(dialog.RowButton(ViewColor::Vessel).text(),
                     english ? QStringLiteral("Vessel") : QStringLiteral("船"));
            CheckNothingCut(dialog, english);
            QVERIFY(platform::ui::SaveScreenshot(
                dialog, ScreenshotPath(QStringLiteral("colour-settings-%1").arg(lang))));

            // The editor opens with the settings dialog as its parent.
            CColorSettingDlg editor(flow, chooser_, &dialog);
            editor.show();
            QVERIFY(QTest::qWaitForWindowExposed(&editor));
            // A row is selected so the picture shows a selected row.
            editor.List().setCurrentRow(3);
            QCOMPARE(editor.windowTitle(),
                     english ? QStringLiteral("Depth Colour Editor") : QStringLiteral("水深颜色编辑器"));
            CheckNothingCut(editor, english);
            QVERIFY(platform::ui::SaveScreenshot(
                editor, ScreenshotPath(QStringLiteral("colour-editor-%1").arg(lang))));
            editor.reject();
            dialog.reject();
        }
        if (!english)
            platform::ui::RemoveQtChinese();
        // A fresh program and chooser for the next language.
        cleanup();
        init();
    }
}

// The suite's main runs the slots of ColourDialogsTest.
SUITE_QTEST_MAIN(ColourDialogsTest)
#include "ColourDialogsTest.moc"
