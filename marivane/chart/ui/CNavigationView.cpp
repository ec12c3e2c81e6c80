/*
 * Draws the survey chart from ChartState and the program's session, and turns toolbar actions,
 * keys, the wheel and the mouse into ChartCommand and ChartGeometry calls. Repaints go through
 * Redraw, which repaints the rectangle the geometry reports, or through Moved, which marks a drag
 * or zoom in progress. While moving, paintEvent can draw a quicker moved frame; a single-shot
 * settle timer ends that state and asks for a full draw. Each paintEvent rebuilds scene_ from the
 * loaded files, the live track, the data pane and the editor's picking, draws it through cache_
 * into frame_, and then writes the line-start and vessel screen points back into the geometry.
 * Posted messages for the ChartView target reach OnMessage through the sink, and a matrix editor
 * can attach its outline so that its corners are dragged on the chart.
 */
#include "marivane/chart/ui/CNavigationView.h"

#include <QAction>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "marivane/chart/BackgroundLayers.h"
#include "marivane/chart/ChartKeys.h"
#include "marivane/chart/ChartState.h"
#include "marivane/chart/CursorReadout.h"
#include "marivane/chart/DataPaneModel.h"
#include "marivane/chart/ui/CDisplaySetting.h"
#include "marivane/messages/MessageTargets.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/program/SurveyProgram.h"
#include "marivane/session/BackgroundPlugin.h"
#include "marivane/session/GridPlugin.h"
#include "marivane/session/LinePlugin.h"
#include "platform/ui/QtMessageSink.h"

// Outside every namespace: the registration function rcc writes is a global one.
static void RegisterViewToolbarPictures() {
    Q_INIT_RESOURCE(ViewToolbar);
}

namespace marivane::ui {

namespace {

// Converts a device-independent mouse position into the integer pixel point the geometry works in.
PixelPoint ToPixel(const QPointF& p) {
    return {TruncatePixel(p.x()), TruncatePixel(p.y())};
}

// The view toolbar's buttons, top to bottom: command, picture and built-in tooltip.
struct ToolButton {
    ChartCommand command;
    const char* picture;
    const char* chinese;
};

// The order of this array sets both the toolbar's order and the index used in tools_ and
// toolCommands_. The texts are marked for translation under the class's context, so tr() in
// BuildToolBar finds them.
constexpr ToolButton kToolButtons[] = {
    {ChartCommand::FitWindow, "fit-window", QT_TRANSLATE_NOOP("marivane::ui::CNavigationView", "全图显示")},
    {ChartCommand::ToggleDrag, "drag", QT_TRANSLATE_NOOP("marivane::ui::CNavigationView", "拖动")},
    {ChartCommand::ClearTrack, "clear-track", QT_TRANSLATE_NOOP("marivane::ui::CNavigationView", "清除航迹")},
    {ChartCommand::TurnClockwise10, "turn-clockwise-10",
     QT_TRANSLATE_NOOP("marivane::ui::CNavigationView", "顺时针旋转10°")},
    {ChartCommand::TurnClockwise1, "turn-clockwise-1",
     QT_TRANSLATE_NOOP("marivane::ui::CNavigationView", "顺时针旋转1°")},
    {ChartCommand::TurnAnticlockwise10, "turn-anticlockwise-10",
     QT_TRANSLATE_NOOP("marivane::ui::CNavigationView", "逆时针旋转10°")},
    {ChartCommand::TurnAnticlockwise1, "turn-anticlockwise-1",
     QT_TRANSLATE_NOOP("marivane::ui::CNavigationView", "逆时针旋转1°")},
    {ChartCommand::NorthUp, "north-up", QT_TRANSLATE_NOOP("marivane::ui::CNavigationView", "北向上")},
    {ChartCommand::ViewReverse, "view-reverse",
     QT_TRANSLATE_NOOP("marivane::ui::CNavigationView", "视图反转")},
    {ChartCommand::Measure, "measure", QT_TRANSLATE_NOOP("marivane::ui::CNavigationView", "测量距离")},
    {ChartCommand::PreviousLine, "previous-line",
     QT_TRANSLATE_NOOP("marivane::ui::CNavigationView", "上一条测线")},
    {ChartCommand::NextLine, "next-line", QT_TRANSLATE_NOOP("marivane::ui::CNavigationView", "下一条测线")},
    {ChartCommand::ReverseLine, "reverse-line",
     QT_TRANSLATE_NOOP("marivane::ui::CNavigationView", "测线反向")},
};

// The key becomes the action's object name, and the text is the source text passed to tr().
struct SwitchItem {
    DisplaySwitch which;
    const char* key;
    const char* chinese;
};

// These actions are created with the toolbar but are not added to it here; SwitchAction finds them
// in switches_ by the same index.
constexpr SwitchItem kSwitchItems[] = {
    {DisplaySwitch::NorthArrow, "north-arrow", QT_TRANSLATE_NOOP("marivane::ui::CNavigationView", "指北针")},
    {DisplaySwitch::Grid, "grid", QT_TRANSLATE_NOOP("marivane::ui::CNavigationView", "网格")},
    {DisplaySwitch::Track, "track", QT_TRANSLATE_NOOP("marivane::ui::CNavigationView", "航迹")},
};

// Only the digits 1 to 4 and the listed letters and navigation keys have a ChartKey; every other
// key maps to Other.
ChartKey ChartKeyOf(int key) {
    switch (key) {
        case Qt::Key_Left:
            return ChartKey::Left;
        case Qt::Key_Right:
            return ChartKey::Right;
        case Qt::Key_Up:
            return ChartKey::Up;
        case Qt::Key_Down:
            return ChartKey::Down;
        case Qt::Key_Home:
            return ChartKey::Home;
        case Qt::Key_End:
            return ChartKey::End;
        case Qt::Key_PageUp:
            return ChartKey::PageUp;
        case Qt::Key_PageDown:
            return ChartKey::PageDown;
        case Qt::Key_1:
            return ChartKey::Digit1;
        case Qt::Key_2:
            return ChartKey::Digit2;
        case Qt::Key_3:
            return ChartKey::Digit3;
        case Qt::Key_4:
            return ChartKey::Digit4;
        case Qt::Key_D:
            return ChartKey::D;
        case Qt::Key_E:
            return ChartKey::E;
        case Qt::Key_G:
            return ChartKey::G;
        case Qt::Key_H:
            return ChartKey::H;
        case Qt::Key_K:
            return ChartKey::K;
        case Qt::Key_L:
            return ChartKey::L;
        case Qt::Key_M:
            return ChartKey::M;
        case Qt::Key_Q:
            return ChartKey::Q;
        case Qt::Key_R:
            return ChartKey::R;
        case Qt::Key_T:
            return ChartKey::T;
        case Qt::Key_W:
            return ChartKey::W;
        case Qt::Key_Y:
            return ChartKey::Y;
        default:
            return ChartKey::Other;
    }
}

// The loaded background drawings and images, in their lists' order.
void CollectBackgrounds(const LoadedFiles& files, std::vector<ChartDrawing>& drawings,
                        std::vector<ChartBackgroundImage>& images) {
    // Both lists are cleared first so that a repeated call reuses the same vectors. dynamic_cast
    // skips any file whose content is missing or of another type. The stored pointers point into
    // content owned by the loaded files.
    drawings.clear();
    for (const LoadedFile& file : files.List(FileKind::BackgroundDxf))
        if (const auto* content = dynamic_cast<const DrawingContent*>(file.content.get()))
            drawings.push_back({&content->drawing, file.shown});
    images.clear();
    for (const LoadedFile& file : files.List(FileKind::BackgroundTif))
        if (const auto* content = dynamic_cast<const ImageChartContent*>(file.content.get()))
            images.push_back({&content->image, file.shown});
}

}  // namespace

CNavigationView::CNavigationView(SurveyProgram& program, ChartState& chart, platform::ui::QtMessageSink& sink,
                                 QWidget* parent)
    : QWidget(parent), program_(program), chart_(chart), sink_(sink), english_(program.English()) {
    // The function-local static makes the resource registration run once per process, however many
    // views are built.
    static const bool registered = (RegisterViewToolbarPictures(), true);
    (void)registered;
    setObjectName(QStringLiteral("chartView"));
    // The chart's keys reach it once it was clicked; the mouse moves report the cursor.
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    // Qt skips clearing the widget before painting, because paintEvent draws the whole frame image
    // at the origin.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The chart starts in the track mode saved in the session's display settings.
    chart_.geometry.SetTrackMode(program_.Session().Display().trackMode);
    BuildToolBar();
    // Each Moved() restarts this single-shot timer, so moving_ is cleared, and a full redraw
    // follows, only after kSettleMs with no further movement.
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    connect(settle_, &QTimer::timeout, this, [this] {
        moving_ = false;
        Redraw();
    });

    // The handler is removed in the destructor, so the sink stops calling into this view once it
    // is gone.
    sink_.SetHandler(window::ChartView, this, [this](const platform::PostedMessage& message) {
        OnMessage(message.id, message.wParam);
    });
}

CNavigationView::~CNavigationView() {
    sink_.RemoveHandler(window::ChartView);
}

QSize CNavigationView::sizeHint() const {
    const int em = fontMetrics().averageCharWidth();
    return {80 * em, 50 * em};
}

void CNavigationView::BuildToolBar() {
    toolbar_ = new QToolBar(tr("视图工具栏"), this);
    toolbar_->setObjectName(QStringLiteral("viewToolBar"));
    toolbar_->setOrientation(Qt::Vertical);
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(20, 20));
    toolbar_->setContentsMargins(0, 0, 0, 0);
    toolbar_->setFocusPolicy(Qt::NoFocus);
    // The strip is the toolbar's own: the chart never paints under it.
    toolbar_->setAutoFillBackground(true);
    // Index i matches across kToolButtons, tools_ and toolCommands_.
    for (std::size_t i = 0; i < std::size(kToolButtons); ++i) {
        const ToolButton& button = kToolButtons[i];
        auto* action = new QAction(QIcon(QStringLiteral(":/view/%1.svg").arg(QLatin1String(button.picture))),
                                   tr(button.chinese), this);
        action->setObjectName(QLatin1String(button.picture));
        action->setToolTip(action->text());
        // Only the drag button keeps a checked state; RunCommand keeps it in step with the
        // geometry's drag mode.
        action->setCheckable(button.command == ChartCommand::ToggleDrag);
        const ChartCommand command = button.command;
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
        toolbar_->addAction(action);
        tools_[i] = action;
        toolCommands_[i] = command;
    }
    for (std::size_t i = 0; i < std::size(kSwitchItems); ++i) {
        auto* action = new QAction(tr(kSwitchItems[i].chinese), this);
        action->setObjectName(QLatin1String(kSwitchItems[i].key));
        action->setCheckable(true);
        // The initial check state comes from chart_.switches; ToggleDisplaySwitch updates it after
        // each change.
        action->setChecked(SwitchOn(chart_.switches, kSwitchItems[i].which));
        const DisplaySwitch which = kSwitchItems[i].which;
        connect(action, &QAction::triggered, this, [this, which] { ToggleDisplaySwitch(which); });
        switches_[i] = action;
    }
}

// Returns nullptr for a command that has no toolbar button, such as the track modes.
QAction* CNavigationView::ToolAction(ChartCommand command) const {
    for (std::size_t i = 0; i < tools_.size(); ++i)
        if (toolCommands_[i] == command)
            return tools_[i];
    return nullptr;
}

QAction* CNavigationView::SwitchAction(DisplaySwitch which) const {
    for (std::size_t i = 0; i < std::size(kSwitchItems); ++i)
        if (kSwitchItems[i].which == which)
            return switches_[i];
    return nullptr;
}

// ---- Commands --------------------------------------------------------------------------------------

void CNavigationView::RunCommand(ChartCommand command) {
    ChartGeometry& geometry = chart_.geometry;
    ProjectSession& session = program_.Session();
    // Commands with their own handling return from the switch; the rest fall through to
    // geometry.Apply, which reports whether the view changed.
    switch (command) {
        case ChartCommand::None:
            return;
        case ChartCommand::FitWindow:
            if (geometry.FitWindow(ShownExtent()))
                Redraw();
            return;
        case ChartCommand::TrackMode0:
        case ChartCommand::TrackMode1:
        case ChartCommand::TrackMode2:
        case ChartCommand::TrackMode3:
            // The mode number is the command's offset from TrackMode0; for example, TrackMode2
            // gives mode 2.
            ChooseTrackMode(geometry, session.Display(),
                            static_cast<int>(command) - static_cast<int>(ChartCommand::TrackMode0),
                            session.Project().projectFile);
            Redraw();
            return;
        case ChartCommand::ToggleDrag:
            geometry.ToggleDragMode();
            // Keeps the button's check state in step when drag mode is toggled by a key rather
            // than by a click.
            if (QAction* drag = ToolAction(ChartCommand::ToggleDrag))
                drag->setChecked(geometry.DragMode());
            if (geometry.DragMode())
                setCursor(Qt::OpenHandCursor);
            else
                unsetCursor();
            return;
        case ChartCommand::Measure:
            geometry.ArmMeasure();
            return;
        case ChartCommand::ClearTrack:
            ClearTrack();
            return;
        case ChartCommand::PreviousLine:
        case ChartCommand::NextLine:
        case ChartCommand::ReverseLine:
            // The redraw and the guidanceChanged signal happen only when the program reports that
            // the line command took effect.
            if (program_.ApplyLineCommand(command)) {
                Redraw();
                emit guidanceChanged();
            }
            return;
        case ChartCommand::ToggleCoverage:
            // Coverage has no action in kSwitchItems, so SwitchAction returns nullptr and only the
            // redraw follows.
            ToggleDisplaySwitch(DisplaySwitch::Coverage);
            return;
        default:
            break;
    }
    if (geometry.Apply(command))
        Redraw();
}

void CNavigationView::ToggleDisplaySwitch(DisplaySwitch which) {
    ToggleSwitch(chart_.switches, which);
    if (QAction* action = SwitchAction(which))
        action->setChecked(SwitchOn(chart_.switches, which));
    Redraw();
}

void CNavigationView::RunDisplaySettings() {
    ProjectSession& session = program_.Session();
    // The dialog is modal and lives on the stack; DisplayDialogFor receives whether a project is
    // open.
    CDisplaySetting dialog(DisplayDialogFor(session.Display(), session.Project().IsOpen()), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Runs only after OK; Cancel leaves the settings unchanged.
    ConfirmDisplayDialog(session.Display(), dialog.Value(), session.Project().projectFile, program_.Engine(),
                         program_.Sink());
    // The overlay and the track point may have changed; the track mode arrives by its message.
    Redraw();
}

void CNavigationView::SwitchLineAfterRecording() {
    // Does nothing more when the program reports that no line switch followed the stop.
    if (!program_.OnRecordingStopped())
        return;
    Redraw();
    emit guidanceChanged();
}

void CNavigationView::ClearTrack() {
    ProjectSession& session = program_.Session();
    // If the user declines, nothing is cleared. Otherwise the live track is cleared first, then
    // empty track files are unloaded, then the swath edges are removed.
    if (!ConfirmClearTrack(session.State()))
        return;
    program_.ClearLiveTrack();
    UnloadEmptyTrackFiles(session.Files());
    program_.Pipeline().Results().ClearChartSwathEdges();
    Redraw();
}

// FitWindow uses this extent. Planned lines and borders count only when they are shown and of the
// expected content type.
PlanExtent CNavigationView::ShownExtent() const {
    PlanExtent extent;
    const LoadedFiles& files = program_.Session().Files();
    for (const LoadedFile& file : files.List(FileKind::PlannedLines)) {
        const auto* content = dynamic_cast<const LineFileContent*>(file.content.get());
        if (!file.shown || content == nullptr)
            continue;
        for (const SurveyLine& line : content->lines)
            for (const PlanPoint& p : line.points) extent.Add(p);
    }
    for (const LoadedFile& file : files.List(FileKind::Borders)) {
        const auto* content = dynamic_cast<const BorderFileContent*>(file.content.get());
        if (!file.shown || content == nullptr)
            continue;
        for (const PlanPoint& p : content->border) extent.Add(p);
    }
    AddTrackExtent(extent, files, program_.LiveTrack(), program_.Session().Display().trackPointMode);
    std::vector<ChartDrawing> drawings;
    std::vector<ChartBackgroundImage> images;
    CollectBackgrounds(files, drawings, images);
    AddBackgroundExtent(extent, drawings, images);
    return extent;
}

// ---- Messages ----------------------------------------------------------------------------------------

void CNavigationView::OnMessage(unsigned id, std::uintptr_t wParam) {
    switch (id) {
        case WM_SET_TRACK_MODE:
            // wParam carries the track mode number.
            program_.OnSetTrackMode(static_cast<int>(wParam));
            Redraw();
            break;
        case WM_RECORDING_STOPPED:
            SwitchLineAfterRecording();
            break;
        case WM_EDITOR_CLOSED:
            // The editor has left EditorPicking already; its figures go from the chart.
            Redraw();
            break;
        default:
            break;
    }
}

void CNavigationView::Redraw() {
    // Only the rectangle the geometry reports is repainted, not the whole widget.
    const ClientRect r = chart_.geometry.RedrawRect();
    update(QRect(r.left, r.top, r.Width(), r.Height()));
}

// ---- Window events -------------------------------------------------------------------------------------

void CNavigationView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The client area is the whole widget; the toolbar is pinned over its right edge,
    // kViewToolbarWidth wide, and the whole widget is repainted because its size changed.
    chart_.geometry.SetClient({0, 0, width(), height()});
    toolbar_->setGeometry(width() - kViewToolbarWidth, 0, kViewToolbarWidth, height());
    update();
}

void CNavigationView::keyPressEvent(QKeyEvent* event) {
    const ChartKey key = ChartKeyOf(event->key());
    const ChartCommand command = ChartKeyCommand(key, (event->modifiers() & Qt::ControlModifier) != 0);
    // The main window's commands are its actions (with their enabling); they never come here.
    if (command == ChartCommand::None || ShellCommandOf(command).has_value()) {
        QWidget::keyPressEvent(event);
        return;
    }
    RunCommand(command);
    event->accept();
}

void CNavigationView::wheelEvent(QWheelEvent* event) {
    const int steps = wheel_.Add(event->angleDelta().y());
    // The view zooms only when the wheel accumulator returns a nonzero step count and the geometry
    // reports a change; the event is accepted either way.
    if (steps != 0 && chart_.geometry.WheelZoom(ToPixel(event->position()), steps))
        Moved();
    event->accept();
}

// Editor picking is tried first, so while the editor takes a press, neither the outline nor the
// geometry sees it.
bool CNavigationView::PickPress(QMouseEvent* event) {
    bool taken = false;
    if (event->button() == Qt::LeftButton)
        taken = picking_.LeftPress(chart_.geometry.ScreenToWorld(ToPixel(event->position())));
    else if (event->button() == Qt::RightButton)
        taken = picking_.RightPress();
    if (!taken)
        return false;
    Redraw();
    emit editorPointPicked();
    event->accept();
    return true;
}

void CNavigationView::mousePressEvent(QMouseEvent* event) {
    if (PickPress(event))
        return;
    // Press order: picking, then the outline corners, then the geometry's own press.
    if (event->button() == Qt::LeftButton && OutlinePress(ToPixel(event->position()))) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && chart_.geometry.LeftPress(ToPixel(event->position()))) {
        // The closed hand is shown only when the press actually started a drag.
        if (chart_.geometry.Dragging())
            setCursor(Qt::ClosedHandCursor);
        Redraw();
    }
    QWidget::mousePressEvent(event);
}

void CNavigationView::mouseMoveEvent(QMouseEvent* event) {
    const PixelPoint at = ToPixel(event->position());
    // A held outline corner takes the move from the chart's own drag and measure.
    if (!OutlineMove(at) && chart_.geometry.MouseMove(at)) {
        // Drag moves go through Moved to use the quick moving frame; other changes, such as a
        // measure line, get a normal redraw.
        if (chart_.geometry.Dragging())
            Moved();
        else
            Redraw();
    }
    const PlanPoint plan = chart_.geometry.ScreenToWorld(at);
    if (picking_.MouseMove(plan))
        Redraw();
    // The cursor readout is sent on every move, whatever handled it.
    emit cursorReadout(QString::fromStdString(CursorReadoutText(plan, program_.Coordinates(), english_)));
}

void CNavigationView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && OutlineRelease()) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        if (chart_.geometry.LeftRelease())
            Redraw();
        // The open hand is restored after a drag while drag mode stays on.
        if (chart_.geometry.DragMode())
            setCursor(Qt::OpenHandCursor);
    }
    QWidget::mouseReleaseEvent(event);
}

// ---- The matrix editor's outline handles ----------------------------------------------------------------

void CNavigationView::SetMatrixOutlineEditing(MatrixHeader* header, std::function<void(int code)> notify) {
    editedMatrix_ = header;
    // Detaching (a null header) drops the callback, and any grab is cleared in both cases.
    outlineNotify_ = header != nullptr ? std::move(notify) : nullptr;
    outlineGrab_ = {};
    Redraw();
}

bool CNavigationView::OutlinePress(PixelPoint at) {
    if (editedMatrix_ == nullptr)
        return false;
    // The corners are converted to screen points so that the grab test is made in pixels.
    std::array<ScreenPoint, 4> corners;
    for (std::size_t i = 0; i < 4; ++i) corners[i] = chart_.geometry.WorldToScreen(editedMatrix_->outline[i]);
    outlineGrab_ = GrabOutlineCorners(corners, {static_cast<double>(at.x), static_cast<double>(at.y)});
    // The press counts as taken when at least one corner was grabbed.
    return std::find(outlineGrab_.begin(), outlineGrab_.end(), true) != outlineGrab_.end();
}

bool CNavigationView::OutlineMove(PixelPoint at) {
    if (editedMatrix_ == nullptr ||
        std::find(outlineGrab_.begin(), outlineGrab_.end(), true) == outlineGrab_.end())
        return false;
    // A nonzero code is passed to the editor and triggers a redraw. The move is consumed even when
    // the code is 0.
    const int code = DragOutline(*editedMatrix_, outlineGrab_, chart_.geometry.ScreenToWorld(at));
    if (code != 0) {
        if (outlineNotify_)
            outlineNotify_(code);
        Redraw();
    }
    return true;
}

bool CNavigationView::OutlineRelease() {
    if (editedMatrix_ == nullptr ||
        std::find(outlineGrab_.begin(), outlineGrab_.end(), true) == outlineGrab_.end())
        return false;
    // Each code from the release goes to the editor, in order, when a callback is set.
    for (const int code : ReleaseOutline(outlineGrab_)) {
        if (outlineNotify_)
            outlineNotify_(code);
    }
    Redraw();
    return true;
}

// ---- Painting ------------------------------------------------------------------------------------------

namespace {

// The overlay's text of a speed or depth value by its kind; other kinds are no text.
std::string OverlayText(const std::optional<OverlayValue>& value) {
    // An empty value gives empty text, so the overlay shows nothing for it.
    if (!value)
        return {};
    const char* format = nullptr;
    switch (value->kind) {
        case kOverlayKnots:
            format = "%.2f knot";
            break;
        case kOverlayMetresPerSecond:
            format = "%.2f m/s";
            break;
        case kOverlayKilometresPerHour:
            format = "%.2f km/h";
            break;
        case kOverlayDepth:
            format = "%.2f m";
            break;
        default:
            return {};
    }
    // snprintf cuts the text to fit the buffer. For example, a depth of 12.5 gives "12.50 m".
    char text[64];
    std::snprintf(text, sizeof text, format, value->value);
    return text;
}

}  // namespace

void CNavigationView::FillScene() {
    ProjectSession& session = program_.Session();
    const LoadedFiles& files = session.Files();
    // scene_ points into members of this view and of chart_, so it is valid only until the next
    // FillScene.
    scene_.state = &chart_;

    program_.PlannedLines(lines_);
    scene_.lines = &lines_;
    // Entries in borders_ are overwritten in place, new ones are appended, and the vector is then
    // trimmed to the count, so its storage is kept from one paint to the next.
    std::size_t b = 0;
    for (const LoadedFile& file : files.List(FileKind::Borders)) {
        const auto* content = dynamic_cast<const BorderFileContent*>(file.content.get());
        if (content == nullptr)
            continue;
        if (b == borders_.size())
            borders_.emplace_back();
        borders_[b].path = file.path;
        borders_[b].shown = file.shown;
        borders_[b].border = content->border;
        ++b;
    }
    borders_.resize(b);
    scene_.borders = &borders_;
    const std::vector<LoadedFile>& tracks = files.List(FileKind::Tracks);
    scene_.trackFiles = &tracks;
    // Chunk indexes of the track files, kept by their contents; those of files no longer loaded go.
    fileChunkList_.clear();
    for (const LoadedFile& file : tracks) {
        const auto* content = dynamic_cast<const TrackFileContent*>(file.content.get());
        if (content == nullptr) {
            fileChunkList_.push_back(nullptr);
            continue;
        }
        TrackChunks& chunks = fileChunks_[content];
        chunks.Extend(content->points);
        fileChunkList_.push_back(&chunks);
    }
    // Entries are pruned only when the map holds more entries than there are track files; those
    // that no current file references are erased.
    if (fileChunks_.size() > tracks.size()) {
        std::erase_if(fileChunks_, [this](const auto& entry) {
            return std::find(fileChunkList_.begin(), fileChunkList_.end(), &entry.second) ==
                   fileChunkList_.end();
        });
    }
    scene_.trackFileChunks = fileChunkList_;
    scene_.liveTrack = program_.LiveTrack();
    // The live track's chunk index is extended with the live track on every paint.
    liveChunks_.Extend(scene_.liveTrack);
    scene_.liveTrackChunks = &liveChunks_;
    const auto& edges = program_.Pipeline().Results().ChartSwathEdges();
    swathEdges_.assign(edges.begin(), edges.end());  // a few, into kept storage
    scene_.swathEdges = swathEdges_;
    grids_.clear();
    for (const LoadedFile& file : files.List(FileKind::Matrices)) {
        if (const auto* content = dynamic_cast<const MatrixContent*>(file.content.get()))
            grids_.push_back({&content->grid, file.shown});
    }
    scene_.grids = grids_;
    CollectBackgrounds(files, drawings_, images_);
    scene_.drawings = drawings_;
    scene_.images = images_;
    scene_.colourTable = &program_.Grids().Colours();
    if (editedMatrix_ != nullptr)
        scene_.editedMatrixOutline = editedMatrix_->outline;
    else
        scene_.editedMatrixOutline.reset();
    // The outline counts as held while at least one corner is grabbed.
    scene_.editedMatrixOutlineHeld =
        editedMatrix_ != nullptr &&
        std::find(outlineGrab_.begin(), outlineGrab_.end(), true) != outlineGrab_.end();

    scene_.colours = session.ViewColours();
    scene_.display = session.Display();
    scene_.chineseInterface = !english_;
    // Without a data pane, the speed and depth texts are empty and the heading is 0.
    scene_.speedText = dataPane_ != nullptr ? OverlayText(dataPane_->SpeedOverlay()) : std::string();
    scene_.depthText = dataPane_ != nullptr ? OverlayText(dataPane_->DepthOverlay()) : std::string();
    scene_.vesselHeading = dataPane_ != nullptr ? dataPane_->Heading() : 0.0;
    // The picking state adds its figures to the scene last.
    picking_.FillScene(scene_);
}

void CNavigationView::Moved() {
    moving_ = true;
    settle_->start(kSettleMs);
    Redraw();
}

void CNavigationView::paintEvent(QPaintEvent*) {
    FillScene();
    QPainter painter(this);
    // While moving, the cache may produce a moved frame. If DrawMoved returns false, the full draw
    // below runs instead.
    if (moving_ && cache_.DrawMoved(scene_, frame_)) {
        painter.drawImage(0, 0, frame_);
        return;
    }
    // The key of the static layers lets the cache decide whether they can be reused.
    const std::uint64_t key = StaticLayersKey(scene_);
    const ChartMarks marks = cache_.Draw(scene_, key, frame_);
    // The marks found while drawing are stored in the geometry as the line start and vessel screen
    // points.
    chart_.geometry.SetLineStartScreenPoint(marks.lineStart);
    chart_.geometry.SetVesselScreenPoint(marks.vessel);
    painter.drawImage(0, 0, frame_);
}

}  // namespace marivane::ui
