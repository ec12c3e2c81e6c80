// The chart view and the bottom view on the offscreen platform: real key, wheel and mouse events
// change the chart's mapping exactly as its core says, the view toolbar's commands, clearing the
// track, the cursor read-out, the bottom view's pointer at a few distances, the English texts and
// screenshots in both languages.

#include <QAction>
#include <QSignalSpy>
#include <QToolBar>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChartViewFixture.h"
#include "marivane/chart/BottomGauge.h"
#include "marivane/chart/ChartKeys.h"
#include "marivane/chart/ChartState.h"
#include "marivane/chart/ui/BottomView.h"
#include "marivane/chart/ui/CNavigationView.h"
#include "marivane/messages/MessageTargets.h"
#include "marivane/messages/WindowMessages.h"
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
using marivane::ChartCommand;
using marivane::ChartGeometry;
using marivane::PixelPoint;
using marivane::PlanPoint;
using marivane::TrackPoint;
using marivane::ui::CNavigationView;

namespace {

// The size every chart test uses: MakeView checks that the chart's client rectangle equals it, and
// the pan check below depends on the width (5 % of 800 is 40 pixels).
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The antenna 3 m east of the transducer, as the sonar reports a vessel.
TrackPoint At(double e, double n) {
    // The 3 m east shift goes only into the first pair of values, so the last pair keeps the point
    // passed in; the fit check below reads the transducer easting and northing from it.
    return {e + 3.0, n, e, n};
}

// Exact comparison of doubles is intended: the expected mapping is a copy of the same starting
// mapping with the same command applied, so both go through the same arithmetic and agree bit for
// bit.
bool SameMapping(const ChartGeometry& a, const ChartGeometry& b) {
    return a.OffsetX() == b.OffsetX() && a.OffsetY() == b.OffsetY() && a.Scale() == b.Scale() &&
           a.Rotation() == b.Rotation();
}

// A mouse event with the buttons held, sent as the window system would.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    // The global position is derived from the local one, so a handler reading either sees the same
    // spot; sendEvent delivers the event at once, so the chart state can be checked right after
    // the call returns.
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void SendWheel(QWidget* widget, QPoint at, int delta) {
    // The angle delta is (0, delta) with no pixel delta: 120 is one notch, 60 half a notch, and a
    // negative value turns the wheel towards the user.
    QWheelEvent event(QPointF(at), widget->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

}  // namespace

// Each slot gets its own temporary folder, program and view from init, and the whole set is taken
// down again in cleanup.
class ChartViewTest : public ChartViewFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void keysMoveTheChartAsTheCoreSays();
    void wheelZoomsAboutTheCursorUpToTheLimits();
    void dragMovesThePictureAndMeasureShowsItsLength();
    void viewToolbarCarriesTheChartsCommands();
    void trackModeMessagesAndCtrlDigits();
    void clearTrackAsksFirst();
    void cursorReadoutFollowsTheMouse();
    void bottomViewPointsToTheVesselsSide();
    void englishTextsAndScreenshots();

  private:
    void MakeView(bool english);
    marivane::ChartState& Chart() { return survey_->Chart(); }
    // A copy of the mapping to apply the same command to, as the core would.
    ChartGeometry Reference() const { return survey_->Chart().geometry; }
};

void ChartViewTest::init() {
    // Runs before every slot: a fresh temporary folder and a message recorder, ready for MakeView.
    StartFixture("chartview");
}

void ChartViewTest::cleanup() {
    // Runs after every slot; any message a test raised and did not take with TakeTexts fails the
    // test here.
    FinishFixture();
}

void ChartViewTest::MakeView(bool english) {
    // Focus on the view makes QTest::keyClick reach its key handling, and the client check proves
    // the resize reached the chart's mapping before any mapping is compared.
    MakeProgramAndView(english, kWidth, kHeight);
    view_->setFocus();
    QCOMPARE(Chart().geometry.Client(), (marivane::ClientRect{0, 0, kWidth, kHeight}));
}

// ---- Keys, wheel, mouse -----------------------------------------------------------------------------

void ChartViewTest::keysMoveTheChartAsTheCoreSays() {
    MakeView(true);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        ChartCommand command;
    };
    // Each key and modifier paired with the command the core gives it; the cases run in order, so
    // each starts from the mapping the previous one left.
    const Case cases[] = {
        {Qt::Key_Left, Qt::NoModifier, ChartCommand::PanLeft},
        {Qt::Key_Up, Qt::NoModifier, ChartCommand::PanUp},
        {Qt::Key_PageUp, Qt::NoModifier, ChartCommand::ZoomIn},
        {Qt::Key_PageDown, Qt::ControlModifier, ChartCommand::ZoomOutFast},
        {Qt::Key_Right, Qt::ControlModifier, ChartCommand::TurnClockwise10},
        {Qt::Key_Down, Qt::NoModifier, ChartCommand::PanDown},  // turned: still along the screen
        {Qt::Key_End, Qt::NoModifier, ChartCommand::ViewReverse},
        {Qt::Key_Home, Qt::ControlModifier, ChartCommand::NorthUp},
    };
    for (const Case& c : cases) {
        // The expectation is taken from the live mapping just before the key, so the pan after the
        // 10° turn is checked in the turned picture.
        ChartGeometry expected = Reference();
        // Apply must return true for each command, so every case changes the mapping.
        QVERIFY(expected.Apply(c.command));
        QTest::keyClick(view_.get(), c.key, c.modifiers);
        // On failure the message names the command by its number.
        QVERIFY2(SameMapping(Chart().geometry, expected), qPrintable(QString::number(int(c.command))));
    }
    // The first pan moved the picture right by 5 % of the width.
    ChartGeometry fresh;
    // A fresh geometry with the same client as the view, to show the pan step in plain numbers.
    fresh.SetClient({0, 0, kWidth, kHeight});
    ChartGeometry panned = fresh;
    panned.Apply(ChartCommand::PanLeft);
    // 5 % of the 800-pixel width: PanLeft moves the offset by +40.
    QCOMPARE(panned.OffsetX() - fresh.OffsetX(), 40.0);

    // Home fits to what is shown: with nothing, the start mapping.
    QTest::keyClick(view_.get(), Qt::Key_Home);
    QCOMPARE(Chart().geometry.OffsetX(), ChartGeometry::kStartOffsetX);
    QCOMPARE(Chart().geometry.Scale(), ChartGeometry::kStartScale);

    // Track mode 2 (vessel centred): the arrows do nothing, Page Up still zooms.
    Chart().geometry.SetTrackMode(marivane::kTrackCentred);
    const ChartGeometry before = Reference();
    QTest::keyClick(view_.get(), Qt::Key_Left);
    QVERIFY(SameMapping(Chart().geometry, before));
    QTest::keyClick(view_.get(), Qt::Key_PageUp);
    // Scale is plan units per pixel (the measurement below takes pixels times Scale), so zooming
    // in makes it smaller.
    QVERIFY(Chart().geometry.Scale() < before.Scale());
}

void ChartViewTest::wheelZoomsAboutTheCursorUpToTheLimits() {
    MakeView(true);
    // Inside the client, away from the toolbar strip along the right edge.
    const QPoint cursor(300, 200);
    // Half notches add up to one step.
    ChartGeometry expected = Reference();
    // One full step about the cursor, applied to a copy for comparison.
    QVERIFY(expected.WheelZoom({cursor.x(), cursor.y()}, 1));
    SendWheel(view_.get(), cursor, 60);
    // Half a notch alone changes nothing: the scale is still the start scale.
    QCOMPARE(Chart().geometry.Scale(), ChartGeometry::kStartScale);
    SendWheel(view_.get(), cursor, 60);
    // The second half notch completes one step, matching the copy exactly.
    QVERIFY(SameMapping(Chart().geometry, expected));
    // The plan point under the cursor stays there.
    const PlanPoint under = Chart().geometry.ScreenToWorld(cursor.x(), cursor.y());
    SendWheel(view_.get(), cursor, 120);
    const PlanPoint after = Chart().geometry.ScreenToWorld(cursor.x(), cursor.y());
    // Two pixels' worth of plan distance at the new scale is allowed for rounding of the zoom
    // centre.
    QVERIFY(std::abs(after.easting - under.easting) < 2 * Chart().geometry.Scale());
    QVERIFY(std::abs(after.northing - under.northing) < 2 * Chart().geometry.Scale());

    // Far in and far out the scale stops at its limits.
    for (int i = 0; i < 200; ++i) SendWheel(view_.get(), cursor, 120);
    const double finest = Chart().geometry.Scale();
    // The zoom may pass the limit by less than one step factor but never by a whole step: finest
    // lies in (kMinScale / kZoomStep, kMinScale].
    QVERIFY(finest <= ChartGeometry::kMinScale &&
            finest > ChartGeometry::kMinScale / ChartGeometry::kZoomStep);
    // Twice as many notches out, since this starts from the finest scale rather than the start
    // scale.
    for (int i = 0; i < 400; ++i) SendWheel(view_.get(), cursor, -120);
    const double coarsest = Chart().geometry.Scale();
    // The same rule on the other side: coarsest lies in [kMaxScale, kMaxScale × kZoomStep).
    QVERIFY(coarsest >= ChartGeometry::kMaxScale &&
            coarsest < ChartGeometry::kMaxScale * ChartGeometry::kZoomStep);
}

void ChartViewTest::dragMovesThePictureAndMeasureShowsItsLength() {
    MakeView(true);
    // A turned mapping, so the drag must turn the screen movement back into plan movement.
    Chart().geometry.Rotate(33.0);
    const QPoint from(200, 300), to(260, 340);
    // The plan point under the press, followed through the drag.
    const PlanPoint grabbed = Chart().geometry.ScreenToWorld(from.x(), from.y());

    // The toolbar action turns drag mode on; the mode, the checked button and the open-hand cursor
    // must all agree.
    view_->ToolAction(ChartCommand::ToggleDrag)->trigger();
    QVERIFY(Chart().geometry.DragMode());
    QVERIFY(view_->ToolAction(ChartCommand::ToggleDrag)->isChecked());
    QCOMPARE(view_->cursor().shape(), Qt::OpenHandCursor);
    SendMouse(view_.get(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // A move in between, so the drag is applied in two steps, each of which may round by a pixel;
    // hence the tolerance of 2 below.
    SendMouse(view_.get(), QEvent::MouseMove, QPoint(230, 310), Qt::NoButton, Qt::LeftButton);
    SendMouse(view_.get(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(view_.get(), QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    // The release ends the drag.
    QVERIFY(!Chart().geometry.Dragging());
    // The plan point that was under the press is now under the release (within a pixel per step).
    const marivane::ScreenPoint now = Chart().geometry.WorldToScreen(grabbed);
    QVERIFY2(std::abs(now.x - to.x()) <= 2 && std::abs(now.y - to.y()) <= 2,
             qPrintable(QStringLiteral("%1 %2").arg(now.x).arg(now.y)));
    // Triggering again leaves drag mode, so the press below measures instead of dragging.
    view_->ToolAction(ChartCommand::ToggleDrag)->trigger();
    QVERIFY(!Chart().geometry.DragMode());

    // Measure: armed by the toolbar, from the press to the cursor, gone at the release.
    view_->ToolAction(ChartCommand::Measure)->trigger();
    SendMouse(view_.get(), QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton, Qt::LeftButton);
    // From (100, 100) to (400, 500) is 300 by 400 pixels, so 500 pixels, and the length must be
    // 500 × Scale within two pixels' worth.
    SendMouse(view_.get(), QEvent::MouseMove, QPoint(400, 500), Qt::NoButton, Qt::LeftButton);
    QVERIFY(Chart().geometry.Measuring());
    const double length = Chart().geometry.MeasureLength();
    QVERIFY(std::abs(length - 500.0 * Chart().geometry.Scale()) < 2 * Chart().geometry.Scale());
    // The text gives the length with two decimals after a fixed lead-in.
    QCOMPARE(QString::fromStdString(Chart().geometry.MeasureText()),
             QStringLiteral("   Length:%1 m").arg(length, 0, 'f', 2));
    SendMouse(view_.get(), QEvent::MouseButtonRelease, QPoint(400, 500), Qt::LeftButton, Qt::NoButton);
    // The release ends the measurement and disarms it; another one needs the toolbar again.
    QVERIFY(!Chart().geometry.Measuring());
    QVERIFY(!Chart().geometry.MeasureArmed());
}

void ChartViewTest::viewToolbarCarriesTheChartsCommands() {
    MakeView(true);
    QToolBar* toolbar = view_->ViewToolBar();
    // A strip of fixed width along the right edge, as tall as the view.
    QCOMPARE(toolbar->geometry(),
             QRect(kWidth - marivane::kViewToolbarWidth, 0, marivane::kViewToolbarWidth, kHeight));
    // The order the buttons must appear in on the toolbar.
    const ChartCommand order[] = {ChartCommand::FitWindow,          ChartCommand::ToggleDrag,
                                  ChartCommand::ClearTrack,         ChartCommand::TurnClockwise10,
                                  ChartCommand::TurnClockwise1,     ChartCommand::TurnAnticlockwise10,
                                  ChartCommand::TurnAnticlockwise1, ChartCommand::NorthUp,
                                  ChartCommand::ViewReverse,        ChartCommand::Measure,
                                  ChartCommand::PreviousLine,       ChartCommand::NextLine,
                                  ChartCommand::ReverseLine};
    const QList<QAction*> actions = toolbar->actions();
    // Exactly thirteen actions: nothing extra may sit on the toolbar.
    QCOMPARE(actions.size(), 13);
    for (int i = 0; i < 13; ++i) {
        QCOMPARE(actions[i], view_->ToolAction(order[i]));
        // Each button needs an icon and a tooltip.
        QVERIFY(!actions[i]->icon().isNull());
        QVERIFY(!actions[i]->toolTip().isEmpty());
    }
    // Every button fits the strip.
    for (QAction* action : actions)
        QVERIFY(toolbar->widgetForAction(action)->width() <= marivane::kViewToolbarWidth);

    // The turns and north up, view reverse, fit.
    struct Step {
        ChartCommand command;
        double rotation;
    };
    // Each turn builds on the previous rotation, starting from 0: −1 wraps to 359, +10 gives 9, +1
    // gives 10, −10 gives 0; view reverse gives 180 and north up 0 again.
    for (const Step s : {Step{ChartCommand::TurnAnticlockwise1, 359}, Step{ChartCommand::TurnClockwise10, 9},
                         Step{ChartCommand::TurnClockwise1, 10}, Step{ChartCommand::TurnAnticlockwise10, 0},
                         Step{ChartCommand::ViewReverse, 180}, Step{ChartCommand::NorthUp, 0}}) {
        view_->ToolAction(s.command)->trigger();
        QCOMPARE(Chart().geometry.Rotation(), s.rotation);
    }
    // Fit to window takes in the live track.
    survey_->Engine().trackList.Set({At(1000, 2000), At(1400, 2300)});
    survey_->MergeTrackPoints();
    view_->ToolAction(ChartCommand::FitWindow)->trigger();
    for (const TrackPoint& p : survey_->LiveTrack()) {
        const PixelPoint at = Chart().geometry.PixelOf({p.transducerEasting, p.transducerNorthing});
        // Each point of the track must land strictly inside the client after the fit.
        QVERIFY(at.x > 0 && at.x < kWidth && at.y > 0 && at.y < kHeight);
    }
    // The line commands without a current line say so and change nothing.
    for (const ChartCommand c :
         {ChartCommand::PreviousLine, ChartCommand::NextLine, ChartCommand::ReverseLine})
        view_->ToolAction(c)->trigger();
    // The three line commands each raise the same message; taking them here keeps cleanup from
    // failing.
    QCOMPARE((*messages_)->TakeTexts(), std::vector<std::string>(3, "Reference line is not selected"));
}

void ChartViewTest::trackModeMessagesAndCtrlDigits() {
    MakeView(true);
    // The display settings and the project's reading post the mode to the chart.
    sink_->Post(marivane::window::ChartView, marivane::WM_SET_TRACK_MODE, 3);
    QTRY_COMPARE(Chart().geometry.TrackMode(), 3);
    // Ctrl+1 .. Ctrl+4 choose it and keep it in the project file.
    const fs::path project = folder_->Path() / "p.ngn";
    survey_->Session().Project().projectFile = project;
    for (const int mode : {0, 2, 1}) {
        // Ctrl+1 is mode 0 and Ctrl+3 mode 2; the order 0, 2, 1 makes each press change the mode
        // (3 → 0 → 2 → 1).
        QTest::keyClick(view_.get(), static_cast<Qt::Key>(Qt::Key_1 + mode), Qt::ControlModifier);
        QCOMPARE(Chart().geometry.TrackMode(), mode);
        QCOMPARE(survey_->Session().Display().trackMode, mode);
        // The mode is written as its number under DisplaySet.
        QCOMPARE(platform::GetProfileString(project, "DisplaySet", "ShipTrackMode", ""),
                 std::to_string(mode));
    }
    survey_->Session().Project().projectFile.clear();
}

void ChartViewTest::clearTrackAsksFirst() {
    MakeView(true);
    // Two points through the engine and merged, so the live track has something to clear.
    survey_->Engine().trackList.Set({At(10, 20), At(11, 21)});
    survey_->MergeTrackPoints();
    QCOMPARE(survey_->LiveTrack().size(), std::size_t{2});
    const std::string question = "Are you sure you want to clean the track data?";

    (*messages_)->SetAnswer(platform::MessageAnswer::Cancel);
    view_->ToolAction(ChartCommand::ClearTrack)->trigger();
    QCOMPARE((*messages_)->TakeTexts(), std::vector<std::string>{question});
    QCOMPARE(survey_->LiveTrack().size(), std::size_t{2});

    (*messages_)->SetAnswer(platform::MessageAnswer::Ok);
    view_->ToolAction(ChartCommand::ClearTrack)->trigger();
    QCOMPARE((*messages_)->TakeTexts(), std::vector<std::string>{question});
    QVERIFY(survey_->LiveTrack().empty());
}

void ChartViewTest::cursorReadoutFollowsTheMouse() {
    MakeView(true);
    // The spy counts each read-out the view sends.
    QSignalSpy readout(view_.get(), &CNavigationView::cursorReadout);
    // Written as 600 − 100: a point 100 pixels above the bottom edge of the 600-pixel view.
    SendMouse(view_.get(), QEvent::MouseMove, QPoint(200, 600 - 100), Qt::NoButton, Qt::NoButton);
    // One move gives exactly one read-out.
    QCOMPARE(readout.size(), 1);
    // At the start mapping, screen (200, 500) is easting 0, northing 200.
    const QString text = readout.at(0).at(0).toString();
    // The sign before 0.00 is optional, since a tiny negative easting prints as -0.00; after the
    // two coordinates comes a time of day.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("^ +-?0\\.00 X +200\\.00 Y   \\d\\d:\\d\\d:"))),
             qPrintable(text));
}

void ChartViewTest::bottomViewPointsToTheVesselsSide() {
    // A Chinese program; the bottom view is made with the same language flag (false).
    MakeView(false);
    marivane::ui::BottomView bottom(Chart().guidance, false);
    bottom.resize(1000, 80);
    bottom.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bottom));
    // A north-south line run from its last point to its first (the start direction): the vessel
    // east of it is on its left.
    marivane::LoadedLineFiles lines;
    // One line file with the line L1 from (0, 0) to (0, 1000), made current below.
    lines.files.push_back({"/survey/a.lnw", true, {{"L1", {{0, 0}, {0, 1000}}}}});
    lines.current = {0, 0};
    struct Case {
        double east;
        bool left;
    };
    // 5 m east is on the left with a pointer; 50 m west on the right; 1500 m east beyond the gauge
    // so no pointer; 0 on the line so neither side.
    for (const Case c : {Case{5, true}, Case{-50, false}, Case{1500, true}, Case{0, false}}) {
        Chart().guidance.UpdateDeviation(lines, {c.east, 500});
        // On the line the vessel counts as not left, whichever way the line runs.
        QCOMPARE(Chart().guidance.VesselLeft(), c.left && c.east != 0);
        // The gauge the core makes for the widget's own size, to find where the pointer was drawn.
        const marivane::BottomGauge gauge = marivane::MakeBottomGauge(1000, 80, Chart().guidance.Deviation(),
                                                                      Chart().guidance.VesselLeft(), false);
        const QImage picture = bottom.grab().toImage();
        if (gauge.pointer) {
            // Inside the marker, above its tip: grey.
            const PixelPoint tip = (*gauge.pointer)[0];
            // Twenty pixels above the pointer's first point lies inside the marker, which is drawn
            // grey.
            QCOMPARE(picture.pixelColor(tip.x, tip.y - 20), QColor(127, 127, 127));
        } else {
            // No pointer only when the vessel is more than 1000 m off or on the line.
            QVERIFY(std::abs(c.east) > 1000 || c.east == 0);
        }
        // The 5 m case is kept as a picture.
        if (c.east == 5)
            QVERIFY(
                platform::ui::SaveScreenshot(bottom, ScreenshotPath(QStringLiteral("bottom-view-5m-zh"))));
    }
}

// ---- Texts and pictures --------------------------------------------------------------------------------

void ChartViewTest::englishTextsAndScreenshots() {
    // Both languages in one slot; cleanup and init at the end of each pass give the second pass a
    // fresh program, and the framework's own cleanup ends the last one.
    for (const bool english : {false, true}) {
        MakeView(english);
        const QString language = english ? QStringLiteral("en") : QStringLiteral("zh");
        // The toolbar's actions plus three display switches, all checked for language.
        QList<QAction*> actions = view_->ViewToolBar()->actions();
        for (const marivane::DisplaySwitch s :
             {marivane::DisplaySwitch::NorthArrow, marivane::DisplaySwitch::Grid,
              marivane::DisplaySwitch::Track})
            actions << view_->SwitchAction(s);
        for (QAction* action : actions)
            QVERIFY2(HasChinese(action->text()) != english, qPrintable(action->text()));
        QVERIFY(HasChinese(view_->ViewToolBar()->windowTitle()) != english);

        // A track with the vessel at its end and a measurement under way.
        std::vector<TrackPoint> track;
        // 41 points eastwards from 300 to 620 in steps of 8, weaving 60 m either side of northing
        // 150.
        for (int i = 0; i <= 40; ++i) track.push_back(At(300 + i * 8.0, 150 + 60 * std::sin(i / 6.0)));
        survey_->Engine().trackList.Set(track);
        survey_->MergeTrackPoints();
        // Fit so the whole track is in the picture, then arm Measure.
        view_->ToolAction(ChartCommand::FitWindow)->trigger();
        view_->ToolAction(ChartCommand::Measure)->trigger();
        // Pressed and moved but not released, so the picture shows the measurement under way.
        SendMouse(view_.get(), QEvent::MouseButtonPress, QPoint(150, 450), Qt::LeftButton, Qt::LeftButton);
        SendMouse(view_.get(), QEvent::MouseMove, QPoint(500, 200), Qt::NoButton, Qt::LeftButton);
        QVERIFY(platform::ui::SaveScreenshot(*view_, ScreenshotPath("chart-view-" + language)));
        // Released after the picture, so no measurement is left running at teardown.
        SendMouse(view_.get(), QEvent::MouseButtonRelease, QPoint(500, 200), Qt::LeftButton, Qt::NoButton);

        marivane::ui::BottomView bottom(Chart().guidance, english);
        bottom.resize(kWidth, 80);
        marivane::LoadedLineFiles lines;
        lines.files.push_back({"/survey/a.lnw", true, {{"L1", {{0, 0}, {0, 1000}}}}});
        lines.current = {0, 0};
        // 37.5 m west of the north-south line.
        Chart().guidance.UpdateDeviation(lines, {-37.5, 500});
        bottom.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bottom));
        QVERIFY(platform::ui::SaveScreenshot(bottom, ScreenshotPath("bottom-view-" + language)));
        // Takes the program down and builds a fresh one for the next language.
        cleanup();
        init();
    }
}

// The suite's main runs the slots of ChartViewTest.
SUITE_QTEST_MAIN(ChartViewTest)
#include "ChartViewTest.moc"
