#pragma once
// The chart view in the upper row of the main window's splitter: the survey area in plan with the
// vertical view toolbar on its right edge. It draws what the program's ChartState and the project
// hold, and forwards what the user does to the chart's core: plain keys (arrows, Page Up and Down,
// Home, End and the chart's Ctrl keys) through ChartKeyCommand while it has the focus, the wheel
// through WheelSteps, the mouse to the geometry's drag and measure, the toolbar's and the View
// menu's commands to RunCommand. The Ctrl keys that stand for the main window's commands are the
// main window's actions, with their enabling.
//
// The chart view receives the messages posted to window::ChartView: WM_SET_TRACK_MODE (the track
// mode read from the project or chosen in the display settings) and WM_RECORDING_STOPPED (the
// automatic line switch).

#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

#include "marivane/chart/ChartCommand.h"
#include "marivane/chart/ChartViewCommands.h"
#include "marivane/chart/EditorPicking.h"
#include "marivane/chart/OutlineHandles.h"
#include "marivane/chart/PlanExtent.h"
#include "marivane/chart/WheelSteps.h"
#include "marivane/chart/ui/ChartPictureCache.h"
#include "marivane/lines/BrdFile.h"
#include "marivane/lines/SurveyLines.h"

class QAction;
class QTimer;
class QToolBar;

namespace platform::ui {
class QtMessageSink;
}

namespace marivane {
class SurveyProgram;
class DataPaneModel;
struct ChartState;
}  // namespace marivane

namespace marivane::ui {

class CNavigationView : public QWidget {
    Q_OBJECT

  public:
    CNavigationView(SurveyProgram& program, ChartState& chart, platform::ui::QtMessageSink& sink,
                    QWidget* parent = nullptr);
    ~CNavigationView() override;

    QSize sizeHint() const override;

    ChartState& Chart() const { return chart_; }
    QToolBar* ViewToolBar() const { return toolbar_; }
    // The toolbar's button of `command` (fit window, drag, clear track, the four turns, north up,
    // view reverse, measure, previous, next and reverse line); null for any other command.
    QAction* ToolAction(ChartCommand command) const;
    // The View menu's check items of the north arrow, the grid and the track (the coverage is the
    // main window's command, with its Ctrl+L).
    QAction* SwitchAction(DisplaySwitch which) const;

    // Carries out one of the chart's commands and redraws as it says.
    void RunCommand(ChartCommand command);
    void ToggleDisplaySwitch(DisplaySwitch which);
    // The view options dialog over the project's display settings; OK writes them.
    void RunDisplaySettings();

    // Repaints the chart without the view toolbar's strip (after new track points, a command, a
    // changed project).
    void Redraw();

    // The data pane's model, whose speed, depth and heading the overlay and the vessel show (none:
    // empty texts, heading 0). The model must outlive the view; the frame repaints the chart when
    // the pane says an overlay value changed.
    void SetDataPane(const DataPaneModel* model) { dataPane_ = model; }
    // The line and border editors' pick modes: the editors register here while open; a left press
    // picks while either picks, a right press ends the modes, and the scene shows their figures.
    EditorPicking& Picking() { return picking_; }

    // How many times the static layers were drawn again (the cached picture rebuilt).
    int StaticRebuilds() const { return cache_.Rebuilds(); }
    const BackgroundImageCache& BackgroundImages() const { return cache_.BackgroundImages(); }

    // The matrix editor's outline: while `header` is set the chart draws its outline with the corner
    // handles, and a left press near a corner grabs it and drags it (chart/OutlineHandles); every change
    // and the release are told to `notify` with their notification codes. nullptr ends the editing.
    void SetMatrixOutlineEditing(MatrixHeader* header, std::function<void(int code)> notify);

  signals:
    // The cursor's position over the chart, for status pane 0.
    void cursorReadout(const QString& text);
    // The line or its direction changed by a command: the bottom view shows the new deviation.
    void guidanceChanged();
    // A press on the chart added a point to an editor (or ended its pick mode): it lists it anew.
    void editorPointPicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void BuildToolBar();
    // The mouse press of an editor's pick mode; true when it was the editors'.
    bool PickPress(QMouseEvent* event);
    void OnMessage(unsigned id, std::uintptr_t wParam);
    void SwitchLineAfterRecording();
    void ClearTrack();
    PlanExtent ShownExtent() const;
    // Fills scene_ from the program, the session and the data pane; the lists are pointed at, the
    // planned lines, borders and swath edges are copied into members that keep their capacity.
    void FillScene();
    // A drag or a wheel zoom moved the chart: the cached picture is shown moved until the user
    // pauses for kSettleMs, then the chart is drawn again.
    void Moved();
    static constexpr int kSettleMs = 50;
    // The outline handles' share of the mouse; true when the event was theirs.
    bool OutlinePress(PixelPoint at);
    bool OutlineMove(PixelPoint at);
    bool OutlineRelease();

    SurveyProgram& program_;
    ChartState& chart_;
    platform::ui::QtMessageSink& sink_;
    bool english_;
    QToolBar* toolbar_ = nullptr;
    std::array<QAction*, 13> tools_{};
    std::array<ChartCommand, 13> toolCommands_{};
    std::array<QAction*, 3> switches_{};
    WheelSteps wheel_;

    const DataPaneModel* dataPane_ = nullptr;
    ChartScene scene_;
    LoadedLineFiles lines_;
    LoadedBorderFiles borders_;
    std::vector<SwathEdge> swathEdges_;
    std::vector<ChartGrid> grids_;
    std::vector<ChartDrawing> drawings_;
    std::vector<ChartBackgroundImage> images_;
    TrackChunks liveChunks_;
    std::unordered_map<const TrackFileContent*, TrackChunks> fileChunks_;
    std::vector<const TrackChunks*> fileChunkList_;
    QTimer* settle_ = nullptr;
    bool moving_ = false;
    ChartPictureCache cache_;
    QImage frame_;

    MatrixHeader* editedMatrix_ = nullptr;
    std::function<void(int)> outlineNotify_;
    OutlineGrab outlineGrab_{};
    EditorPicking picking_;
};

}  // namespace marivane::ui
