/*
 * Builds the main window from the command table: each command becomes one QAction shared by its
 * menu, the toolbar and a window-wide shortcut. The chart and bottom view sit in a splitter, and
 * the project and data panes sit in docks. SurveyProgram is driven by four repeating timers and by
 * messages posted to window::MainFrame. Every command passes through Run, which asks
 * CommandEnabled again, dispatches, refreshes the enabled and checked states and logs the state. A
 * FrameScript can open a project, choose a line, start surveying and recording, stop after a time
 * and take screenshots. The stop path runs RequestStop, closeEvent and Finish, and ends by
 * emitting finished with the exit status.
 */
#include "marivane/shell/ui/CMainFrame.h"

#include "marivane/session/LinePlugin.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QToolBar>
#include <cstdio>

#include "marivane/chart/ui/BottomView.h"
#include "marivane/chart/ui/CDataInforView.h"
#include "marivane/chart/ui/CNavigationView.h"
#include "marivane/chart/ui/NereoImageDisplay.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/program/SurveyProgram.h"
#include "marivane/shell/CommandLine.h"
#include "marivane/shell/MainFrameMessages.h"
#include "marivane/shell/ui/AlarmSettingsSheet.h"
#include "marivane/shell/ui/CAboutDlg.h"
#include "marivane/shell/ui/CBorderLineEditDlg.h"
#include "marivane/shell/ui/CProjectView.h"
#include "marivane/shell/ui/CSurLineEditDlg.h"
#include "marivane/shell/ui/ColourSettingsCommand.h"
#include "marivane/shell/ui/CoordinateSettingsCommand.h"
#include "marivane/shell/ui/DeviceSettingsCommand.h"
#include "marivane/shell/ui/MainFrameResources.h"
#include "marivane/shell/ui/MatrixEditCommand.h"
#include "marivane/shell/ui/MySplitter.h"
#include "marivane/shell/ui/QtUserPrompts.h"
#include "marivane/shell/ui/SoundVelocityCommand.h"
#include "marivane/shell/ui/StatusBarPanes.h"
#include "platform/Message.h"
#include "platform/ui/QtMessageSink.h"
#include "platform/ui/Screenshot.h"

namespace marivane::ui {
namespace {

using C = ShellCommand;

// Texts of the window, built in Chinese; the English library translates them.
QString Tr(std::string_view chinese) {
    // QCoreApplication::translate needs a NUL-terminated string, which a string_view need not be,
    // so the text is copied first.
    const std::string text(chinese);
    return QCoreApplication::translate("CMainFrame", text.c_str());
}

// A menu caption as a tooltip: without its mnemonic and trailing dots.
QString ToolTipOf(QString caption) {
    // For example, "About(&A)..." becomes "About": the "(&A)" mnemonic goes as a whole, then any
    // remaining '&', then the trailing dots.
    caption.remove(QStringLiteral("(&A)"));
    caption.remove(QLatin1Char('&'));
    while (caption.endsWith(QLatin1Char('.'))) caption.chop(1);
    return caption.trimmed();
}

std::size_t Index(ShellCommand command) {
    return static_cast<std::size_t>(command);
}

// Icon side in pixels; the periods are in milliseconds.
constexpr int kToolbarIconSide = 32;
constexpr int kKeepAliveMs = 500;
constexpr int kStatusMs = 1000;
constexpr int kFreeDiskMs = 10'000;
constexpr int kCoverageMs = 1000;

}  // namespace

CMainFrame::CMainFrame(SurveyProgram& program, platform::ui::QtMessageSink& sink, QtUserPrompts* prompts,
                       FrameScript script, QWidget* parent)
    : QMainWindow(parent),
      program_(program),
      sink_(sink),
      prompts_(prompts),
      script_(std::move(script)),
      english_(program.English()) {
    InitMainFrameResources();
    setObjectName(QStringLiteral("mainFrame"));
    setWindowTitle(QStringLiteral("Marivane"));
    setWindowIcon(QIcon(QStringLiteral(":/toolbar/marivane.svg")));
    // Every start shows the default layout; nothing of a previous run is restored.
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);

    // The order is required. BuildActions fills actions_ for the menus and toolbar. The status bar
    // must exist before the chart's cursor readout writes to it. BuildClientArea appends to
    // menus_[2], and BuildDocks hands the data pane to chart_.
    BuildActions();
    BuildStatusBar();
    BuildMenus();
    BuildToolBar();
    BuildClientArea();
    BuildDocks();

    // Messages posted to window::MainFrame reach OnMessage until the destructor removes this
    // handler.
    sink_.SetHandler(window::MainFrame, this, [this](const platform::PostedMessage& message) {
        OnMessage(message.id, message.wParam, message.lParam);
    });

    if (script_.stateLog) {
        const platform::FileStatus opened = stateLog_.Open(*script_.stateLog);
        // A state log that cannot be opened is reported, but the window still starts; LogState
        // then does nothing because the log is not open.
        if (!opened.Ok())
            opened.ShowMessages();
    }
    RefreshTitle();
    RefreshCommands();
    // The timers start last, so their first timeouts find every widget built.
    StartTimers();
}

CMainFrame::~CMainFrame() {
    StopTimers();
    sink_.RemoveHandler(window::MainFrame);
}

// ---- Building ------------------------------------------------------------------------------------

void CMainFrame::BuildActions() {
    for (const CommandEntry& entry : CommandEntries()) {
        auto* action = new QAction(Tr(entry.chinese), this);
        action->setObjectName(
            QString::fromLatin1(entry.key.data(), static_cast<qsizetype>(entry.key.size())));
        action->setToolTip(ToolTipOf(action->text()));
        action->setStatusTip(action->toolTip());
        action->setCheckable(entry.checkable);
        if (entry.ctrlKey != 0) {
            action->setShortcut(
                QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_A + (entry.ctrlKey - 'A'))));
            action->setShortcutContext(Qt::WindowShortcut);
        }
        // The icon is looked up by the action's object name; an action without a file gets no
        // icon.
        const QString icon = QStringLiteral(":/toolbar/%1.svg").arg(action->objectName());
        if (QFile::exists(icon))
            action->setIcon(QIcon(icon));
        const ShellCommand command = entry.command;
        connect(action, &QAction::triggered, this, [this, command] { Run(command); });
        // Window-wide: the shortcut works wherever the focus is in the main window.
        addAction(action);
        // actions_ is indexed by the command's enum value, and each table entry fills its own
        // slot.
        actions_[Index(command)] = action;
    }
}

void CMainFrame::BuildMenus() {
    constexpr CommandMenu kMenus[] = {CommandMenu::File,   CommandMenu::Edit,     CommandMenu::View,
                                      CommandMenu::Window, CommandMenu::Settings, CommandMenu::Survey,
                                      CommandMenu::Tools,  CommandMenu::Help};
    // The loop index names the menu ("menu0", "menu1", …) and is its slot in menus_; View is slot
    // 2, which BuildClientArea relies on.
    for (std::size_t m = 0; m < std::size(kMenus); ++m) {
        QMenu* menu = menuBar()->addMenu(Tr(MenuCaption(kMenus[m], false)));
        menu->setObjectName(QStringLiteral("menu%1").arg(m));
        for (const CommandEntry& entry : CommandEntries()) {
            if (entry.menu != kMenus[m])
                continue;
            // Inside its menu, the language switch starts after a separator.
            if (entry.command == C::SwitchToChinese)
                menu->addSeparator();
            menu->addAction(actions_[Index(entry.command)]);
        }
        // The commands are refreshed just before a menu opens, so its enabled and checked marks
        // match the current state.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::RefreshCommands);
        menus_[m] = menu;
    }
}

void CMainFrame::BuildToolBar() {
    toolbar_ = addToolBar(Tr("工具栏窗口"));
    toolbar_->setObjectName(QStringLiteral("mainToolBar"));
    toolbar_->setIconSize(QSize(kToolbarIconSide, kToolbarIconSide));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const ShellCommand command : MainToolbar()) {
        QAction* action = actions_[Index(command)];
        toolbar_->addAction(action);
        // The toolbar's label is the caption without its mnemonic.
        if (QWidget* button = toolbar_->widgetForAction(action))
            button->setToolTip(action->toolTip());
    }
    // Hiding or showing the toolbar by any means updates the check of its toggle.
    connect(toolbar_, &QToolBar::visibilityChanged, this, &CMainFrame::RefreshCommands);
}

void CMainFrame::BuildStatusBar() {
    panes_ = new StatusBarPanes(*statusBar());
}

void CMainFrame::BuildClientArea() {
    splitter_ = new MySplitter(sink_, this);
    chart_ = new CNavigationView(program_, program_.Chart(), sink_, splitter_);
    bottom_ = new BottomView(program_.Chart().guidance, english_, splitter_);
    // The cursor's position goes to the first status pane; a changed line to the bottom view.
    connect(chart_, &CNavigationView::cursorReadout, this,
            [this](const QString& text) { panes_->SetText(0, text); });
    connect(chart_, &CNavigationView::guidanceChanged, bottom_, qOverload<>(&QWidget::update));
    // A line switched by the chart (a command, or after an automatic stop) is logged as it happens.
    connect(chart_, &CNavigationView::guidanceChanged, this, [this] { LogState(false); });
    // The chart's display switches follow the coverage in the View menu.
    QMenu* view = menus_[2];
    view->addSeparator();
    for (const DisplaySwitch which : {DisplaySwitch::NorthArrow, DisplaySwitch::Grid, DisplaySwitch::Track})
        view->addAction(chart_->SwitchAction(which));
    splitter_->addWidget(chart_);
    splitter_->addWidget(bottom_);
    // The chart takes all extra height; the bottom view keeps its own.
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    setCentralWidget(splitter_);
}

void CMainFrame::BuildDocks() {
    ProjectSession& session = program_.Session();

    projectDock_ = new QDockWidget(Tr("工程管理窗口"), this);
    projectDock_->setObjectName(QStringLiteral("projectPane"));
    projectView_ = new CProjectView(session, sink_, projectDock_);
    projectDock_->setWidget(projectView_);
    // A file chosen for editing in the project pane opens in the line or border editor through
    // EditLoadedFile.
    connect(projectView_, &CProjectView::editFileRequested, this, &CMainFrame::EditLoadedFile);
    addDockWidget(Qt::LeftDockWidgetArea, projectDock_);

    dataDock_ = new QDockWidget(Tr("数据信息窗口"), this);
    dataDock_->setObjectName(QStringLiteral("dataPane"));
    dataView_ = new CDataInforView(program_.Engine(), session, english_, sink_, dataDock_);
    dataDock_->setWidget(dataView_);
    // The chart's overlay and vessel read the pane's speed, depth and heading.
    chart_->SetDataPane(&dataView_->Model());
    connect(dataView_, &CDataInforView::overlayChanged, chart_, [this] { chart_->Redraw(); });
    // Qt::Vertical puts the data pane below the project pane in the same dock area.
    addDockWidget(Qt::LeftDockWidgetArea, dataDock_, Qt::Vertical);

    // The panes' first size: 240 wide, the project pane 200 high; the data pane takes the rest of
    // the height for its rows (set once the window has its size, see showEvent).
    resizeDocks({projectDock_, dataDock_}, {240, 240}, Qt::Horizontal);
    for (QDockWidget* dock : {projectDock_, dataDock_})
        connect(dock, &QDockWidget::visibilityChanged, this, &CMainFrame::RefreshCommands);
}

void CMainFrame::StartTimers() {
    // The timer callbacks run on the GUI thread; keep-alive, free disk and coverage go straight to
    // the program, and the status tick also repaints.
    connect(&keepAliveTimer_, &QTimer::timeout, this, [this] { program_.OnKeepAliveTimer(); });
    connect(&statusTimer_, &QTimer::timeout, this, &CMainFrame::OnStatusTimer);
    connect(&freeDiskTimer_, &QTimer::timeout, this, [this] { program_.OnFreeDiskTimer(); });
    connect(&coverageTimer_, &QTimer::timeout, this, [this] { program_.OnCoverageTimer(); });
    keepAliveTimer_.start(kKeepAliveMs);
    statusTimer_.start(kStatusMs);
    freeDiskTimer_.start(kFreeDiskMs);
    coverageTimer_.start(kCoverageMs);
}

void CMainFrame::StopTimers() {
    keepAliveTimer_.stop();
    statusTimer_.stop();
    freeDiskTimer_.stop();
    coverageTimer_.stop();
    // The one-shot exit timer is stopped as well, so a stop or close cancels a pending scripted
    // exit.
    exitTimer_.stop();
}

// ---- What the window shows -------------------------------------------------------------------------

void CMainFrame::RefreshCommands() {
    const SurveyState state = program_.Session().State();
    for (const CommandEntry& entry : CommandEntries()) {
        QAction* action = actions_[Index(entry.command)];
        // The enabled state comes from CommandEnabled alone, which sees the session's survey state
        // and the language.
        action->setEnabled(CommandEnabled(entry.command, state, english_));
    }
    // Explicitly hidden, not merely off screen (a minimised window still "shows" its panes).
    actions_[Index(C::ToggleProjectPane)]->setChecked(!projectDock_->isHidden());
    actions_[Index(C::ToggleDataPane)]->setChecked(!dataDock_->isHidden());
    actions_[Index(C::ToggleToolbar)]->setChecked(!toolbar_->isHidden());
    actions_[Index(C::ToggleCoverage)]->setChecked(chart_->Chart().switches.coverage);
}

void CMainFrame::RefreshTitle() {
    const std::string& title = program_.Session().WindowTitle();
    // An empty session title keeps the current one; at start this is "Marivane".
    if (!title.empty())
        setWindowTitle(QString::fromStdString(title));
    // The second pane shows the sound velocity status and is rewritten on every title refresh and
    // every status tick.
    panes_->SetText(1, QString::fromStdString(program_.Session().SoundVelocityStatus()));
}

void CMainFrame::OnStatusTimer() {
    const StatusPanes panes = program_.OnStatusTimer();
    // The program computes the panes each second; panes.beeps is the number of streams in alarm.
    panes_->Show(panes);
    panes_->SetText(1, QString::fromStdString(program_.Session().SoundVelocityStatus()));
    // The link's reports go to the log and the first pane (until the cursor's position replaces it).
    for (const std::string& line : program_.TakeLinkReports()) {
        std::fprintf(stderr, "Marivane: %s\n", line.c_str());
        panes_->SetText(0, QString::fromStdString(line));
    }
    // One beep for each stream in alarm.
    for (int i = 0; i < panes.beeps; ++i) QApplication::beep();
    RefreshCommands();
    // A periodic entry is written on every tick, even when nothing changed.
    LogState(true);
}

void CMainFrame::LogState(bool periodic) {
    if (!stateLog_.IsOpen())
        return;
    const double t =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - script_.started).count();
    const StateSnapshot snapshot = program_.Snapshot(t);
    // A non-periodic call writes only when the survey state or the line differs from the last
    // entry written. For example, two commands in a row that change neither add one entry at most.
    if (!periodic && loggedState_ == snapshot.state && loggedLine_ == snapshot.line)
        return;
    loggedState_ = snapshot.state;
    loggedLine_ = snapshot.line;
    const platform::FileStatus written = stateLog_.Append(snapshot);
    if (!written.Ok()) {
        // Said once; a log that cannot be written is not tried again.
        stateLog_.Close();
        written.ShowMessages();
    }
}

// ---- Messages ----------------------------------------------------------------------------------------

void CMainFrame::OnMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) {
    switch (id) {
        case WM_LOAD_LAST_PROJECT:
            OnLoadLastProject();
            break;
        case WM_REFRESH_VIEWS:
            if (wParam == kRefreshChart) {
                // New track points move the vessel: guidance has a new deviation for the bottom view,
                // and may have started or stopped recording, which the state log says at once.
                if (lParam == kRefreshAppendTrack && program_.MergeTrackPoints() > 0) {
                    bottom_->update();
                    LogState(false);
                    RefreshCommands();  // recording may have started or stopped
                }
                chart_->Redraw();
            } else if (wParam == kRefreshBottomView) {
                // repaint paints the bottom view at once rather than queueing an update.
                bottom_->repaint();
            }
            break;
        case WM_PING_PROCESSED:
            program_.OnPingProcessed();
            break;
        case WM_SPLITTER_RESIZED:
            // The splitter's new row layout comes in lParam.
            splitter_->ApplyResizedRows(static_cast<int>(lParam));
            break;
        default:
            break;
    }
}

void CMainFrame::OnLoadLastProject() {
    ProjectSession& session = program_.Session();
    if (script_.project) {
        // The Open project flow with the file the script names, and no project options.
        if (prompts_ != nullptr)
            prompts_->AnswerNextFileDialog(*script_.project);
        // The load counts as opened only when OpenProject succeeds and the loaded project can be
        // recorded.
        const bool opened = session.OpenProject() && session.LastLoad().Recordable();
        RefreshTitle();
        RefreshCommands();
        if (!opened) {
            std::fprintf(stderr, "Marivane: the project %s cannot be loaded\n", script_.project->c_str());
            RequestStop(kExitCannotStart);
            return;
        }
    } else {
        session.StartupLoad();
        RefreshTitle();
        RefreshCommands();
    }
    // A scripted rotation is applied after the project has loaded, and the chart is redrawn only
    // when Rotate reports success.
    if (script_.rotation && program_.Chart().geometry.Rotate(*script_.rotation))
        chart_->Redraw();
    if (script_.line && !program_.SelectLine(script_.line->file, script_.line->index)) {
        RequestStop(kExitCannotStart);
        return;
    }
    LogState(false);

    // Surveying is started before recording. A failure of either stops the program with
    // kExitCannotStart, and the remaining steps are skipped.
    if (script_.survey && !program_.StartSurvey()) {
        std::fputs("Marivane: the survey cannot start\n", stderr);
        RequestStop(kExitCannotStart);
        return;
    }
    if (script_.record && !program_.StartRecording()) {
        std::fputs("Marivane: recording cannot start\n", stderr);
        RequestStop(kExitCannotStart);
        return;
    }
    RefreshCommands();
    LogState(false);
    if (script_.exitAfterSeconds) {
        exitTimer_.setSingleShot(true);
        exitTimer_.setTimerType(Qt::PreciseTimer);
        connect(&exitTimer_, &QTimer::timeout, this, [this] { RequestStop(kExitOk); });
        // Seconds are rounded to whole milliseconds; for example, 1.2345 s gives 1235 ms.
        exitTimer_.start(static_cast<int>(*script_.exitAfterSeconds * 1000.0 + 0.5));
    }
}

// ---- Commands ------------------------------------------------------------------------------------------

void CMainFrame::Run(ShellCommand command) {
    ProjectSession& session = program_.Session();
    // A shortcut may arrive between a change of state and the next refresh: the rule is asked again.
    if (!CommandEnabled(command, session.State(), english_)) {
        RefreshCommands();
        return;
    }
    switch (command) {
        case C::NewProject:
            session.NewProject();
            RefreshTitle();
            break;
        case C::OpenProject:
            session.OpenProject();
            RefreshTitle();
            break;
        case C::Exit:
            close();
            break;
        case C::StartSurvey:
            RunSurveyCommand(&SurveyProgram::StartSurvey);
            break;
        case C::StopSurvey:
            RunSurveyCommand(&SurveyProgram::StopSurvey);
            break;
        case C::StartRecording:
            RunSurveyCommand(&SurveyProgram::StartRecording);
            break;
        case C::StopRecording:
            RunSurveyCommand(&SurveyProgram::StopRecording);
            break;
        case C::AlarmSettings:
            RunAlarmSettings(session, this);
            break;
        case C::CoordinateSettings:
            RunCoordinateSettings(program_, this);
            break;
        case C::SoundVelocitySettings:
            RunSoundVelocitySettings(session, this);
            // RefreshTitle also rewrites the sound velocity pane, so a new velocity shows at once.
            RefreshTitle();
            break;
        case C::DeviceSettings:
            RunDeviceSettings(program_, this);
            break;
        case C::SideScanImage:
            ShowSideScan();
            break;
        case C::ToggleProjectPane:
            // Visibility is toggled from isHidden, the same test RefreshCommands uses for the
            // check.
            projectDock_->setVisible(projectDock_->isHidden());
            break;
        case C::ToggleDataPane:
            dataDock_->setVisible(dataDock_->isHidden());
            break;
        case C::ToggleToolbar:
            toolbar_->setVisible(toolbar_->isHidden());
            break;
        case C::EditMatrix:
            ShowMatrixEditor(session, chart_, this);
            break;
        case C::EditLines:
            ShowLineEditor();
            break;
        case C::EditBorders:
            ShowBorderEditor();
            break;
        case C::ColourSettings:
            // The chart is redrawn only when the colour sheet reports a change.
            if (RunColourSettings(program_, this))
                chart_->Redraw();
            break;
        case C::ViewOptions:
            chart_->RunDisplaySettings();
            break;
        case C::ToggleCoverage:
            chart_->ToggleDisplaySwitch(DisplaySwitch::Coverage);
            break;
        case C::DataConversion:
            StartCompanion(QStringLiteral("quillfen"));
            break;
        case C::Replay:
            StartCompanion(QStringLiteral("rewindle"));
            break;
        case C::About: {
            CAboutDlg about(this);
            about.exec();
            break;
        }
        case C::SwitchToChinese:
            SwitchLanguage(false);
            break;
        case C::SwitchToEnglish:
            SwitchLanguage(true);
            break;
    }
    // Every command that ran, whatever it was, ends with a refresh and a state entry that is
    // written only if something changed.
    RefreshCommands();
    LogState(false);
}

CSurLineEditDlg* CMainFrame::LineEditor() const {
    return lineEditor_;
}

CBorderLineEditDlg* CMainFrame::BorderEditor() const {
    return borderEditor_;
}

void CMainFrame::ShowLineEditor() {
    // Each editor is created on first use with this window as parent. It is then reused;
    // showNormal brings back a minimised one, and raise and activate bring it to the front.
    if (lineEditor_ == nullptr)
        lineEditor_ = new CSurLineEditDlg(program_, *chart_, this);
    lineEditor_->showNormal();
    lineEditor_->raise();
    lineEditor_->activateWindow();
}

void CMainFrame::ShowBorderEditor() {
    if (borderEditor_ == nullptr)
        borderEditor_ = new CBorderLineEditDlg(program_, *chart_, this);
    borderEditor_->showNormal();
    borderEditor_->raise();
    borderEditor_->activateWindow();
}

void CMainFrame::EditLoadedFile(FileKind kind, std::size_t listIndex) {
    const std::vector<LoadedFile>& list = program_.Session().Files().List(kind);
    // An index outside the list, or content of an unexpected type, is ignored without a message.
    if (listIndex >= list.size())
        return;
    const LoadedFile& file = list[listIndex];
    if (kind == FileKind::PlannedLines) {
        const auto* content = dynamic_cast<const LineFileContent*>(file.content.get());
        if (content == nullptr)
            return;
        ShowLineEditor();
        lineEditor_->LoadForEditing(LineFileEntry{file.path, file.shown, content->lines});
    } else if (kind == FileKind::Borders) {
        const auto* content = dynamic_cast<const BorderFileContent*>(file.content.get());
        if (content == nullptr)
            return;
        ShowBorderEditor();
        borderEditor_->LoadForEditing(BorderFileEntry{file.path, file.shown, content->border});
    }
}

bool CMainFrame::CloseEditors() {
    // The line editor is asked first; if it stays open, the border editor is not asked.
    if (lineEditor_ != nullptr && !lineEditor_->close())
        return false;
    if (borderEditor_ != nullptr && !borderEditor_->close())
        return false;
    return true;
}

void CMainFrame::RunSurveyCommand(bool (SurveyProgram::*command)()) {
    (program_.*command)();
    RefreshTitle();
}

void CMainFrame::StartCompanion(const QString& executable) {
    // Beside this program, with the language of this run as its only argument.
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(executable);
    if (!QProcess::startDetached(path, {english_ ? QStringLiteral("1") : QStringLiteral("0")}))
        platform::ShowBilingualMessage(platform::WithValue(CompanionNotStartedMessage(), path.toStdString()),
                                       platform::kBoxError);
}

void CMainFrame::SwitchLanguage(bool toEnglish) {
    const LanguageSwitchQuestion question = LanguageSwitchQuestionFor(toEnglish);
    // The question carries its own caption; every other box keeps the program's.
    platform::SetMessageCaption(question.caption);
    const platform::MessageAnswer answer =
        platform::ShowBilingualMessage(question.text, question.text, question.boxType);
    platform::SetMessageCaption(kMarivaneCaption);
    // Cancel leaves the stored language setting as it was.
    if (answer == platform::MessageAnswer::Cancel)
        return;
    // Read at the next start; this run keeps its language.
    const std::filesystem::path folder = program_.Settings().programFolder;
    if (!WriteLanguageSetting(folder, toEnglish))
        platform::ShowBilingualMessage(
            platform::WithValue(LanguageNotWrittenMessage(), (folder / kLanguageFileName).string()),
            platform::kBoxError);
}

void CMainFrame::ShowSideScan() {
    // The side-scan window is created when none exists and reused otherwise.
    if (sideScan_.isNull())
        sideScan_ = new NereoImageDisplay(this);
    sideScan_->show();
    sideScan_->raise();
    sideScan_->activateWindow();
}

// ---- Closing -------------------------------------------------------------------------------------------

void CMainFrame::RequestStop(int exitStatus) {
    // After Finish, further stop requests are ignored.
    if (finished_)
        return;
    // The first stop sets the exit status; a later request, such as the exit timer's kExitOk after
    // a failed start, keeps the earlier status.
    if (!stopping_)
        exitStatus_ = exitStatus;
    // stopping_ makes closeEvent skip the close questions and close even if an editor stays open.
    stopping_ = true;
    program_.StopEverything();
    RefreshCommands();
    LogState(false);
    // Dialog screenshots are taken only on a stop with kExitOk. The folder is cleared first, so
    // they are taken at most once per run.
    if (script_.dialogScreenshots && exitStatus_ == kExitOk) {
        const QString folder = *script_.dialogScreenshots;
        script_.dialogScreenshots.reset();  // once
        SaveDialogScreenshots(folder);
    }
    // close() leads to closeEvent, which finishes at once because stopping_ is set.
    close();
}

void CMainFrame::SaveDialogScreenshots(const QString& folder) {
    struct Shot {
        ShellCommand command;
        const char* name;
    };
    const Shot shots[] = {{C::ViewOptions, "display_settings"},
                          {C::AlarmSettings, "alarm_settings"},
                          {C::CoordinateSettings, "coordinate_system"},
                          {C::DeviceSettings, "device_settings"},
                          {C::SoundVelocitySettings, "sound_velocity"},
                          {C::ColourSettings, "colour_settings"},
                          {C::About, "about"}};
    for (const Shot& shot : shots) {
        // For example, the About dialog in English is saved as "<folder>/about_en.png".
        const QString path = folder + QStringLiteral("/") + QString::fromLatin1(shot.name) +
                             (english_ ? "_en.png" : "_zh.png");
        bool saved = false, opened = false;
        // The command runs its dialog modally; once it is up its picture is taken and it is closed
        // as Cancel would close it.
        QTimer grab;
        grab.setInterval(150);
        connect(&grab, &QTimer::timeout, this, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            // Ticks before the dialog appears, or while the main window itself is the active modal
            // widget, are skipped.
            if (dialog == nullptr || dialog == this)
                return;
            // The timer is stopped before the picture is taken, so each dialog is captured and
            // closed once.
            grab.stop();
            opened = true;
            saved = platform::ui::SaveScreenshot(*dialog, path);
            dialog->close();
        });
        grab.start();
        Run(shot.command);
        grab.stop();
        // A command whose dialog never opened returns without a capture, and that case is reported
        // separately from a failed save.
        if (!opened)
            std::fprintf(stderr, "Marivane: the %s dialog did not open; no picture of it\n", shot.name);
        else if (!saved)
            std::fprintf(stderr, "Marivane: the picture %s cannot be written\n",
                         path.toLocal8Bit().constData());
        else
            std::fprintf(stderr, "Marivane: dialog picture %s\n", path.toLocal8Bit().constData());
    }
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The docks are sized on the first show only, once the window has its real height.
    if (docksSized_)
        return;
    docksSized_ = true;
    constexpr int kProjectPaneHeight = 200;
    // The two panes share the combined height. With 700 px, the project pane gets 200 and the data
    // pane 500. At 400 px or less, the sizes are left as they are.
    const int left = projectDock_->height() + dataDock_->height();
    if (left > 2 * kProjectPaneHeight)
        resizeDocks({projectDock_, dataDock_}, {kProjectPaneHeight, left - kProjectPaneHeight}, Qt::Vertical);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // A close that arrives after Finish is accepted without any questions.
    if (finished_) {
        event->accept();
        return;
    }
    // The menu's Exit, the close button and the window manager all come here; only a script or a
    // signal closes while surveying or recording, after stopping both.
    if (!stopping_ && !program_.Session().RequestClose()) {
        // When the session refuses to close, the close is ignored and the commands are refreshed
        // to match the state that remains.
        event->ignore();
        RefreshCommands();
        return;
    }
    // Each open editor asks to save its changes; one that stays open (Cancel, a failed save) keeps the
    // program running, unless a script or a signal is stopping it.
    const bool editorsClosed = CloseEditors();
    if (!stopping_ && (!editorsClosed || !CloseMatrixEditor(this))) {
        event->ignore();
        return;
    }
    Finish(event);
}

void CMainFrame::Finish(QCloseEvent* event) {
    // The timers stop before the final periodic entry, so no tick can write after it; the log is
    // then closed.
    StopTimers();
    LogState(true);
    stateLog_.Close();
    if (script_.screenshot) {
        // The last picture, painted now.
        repaint();
        if (!platform::ui::SaveScreenshot(*this, *script_.screenshot))
            std::fprintf(stderr, "Marivane: the screenshot %s cannot be written\n",
                         script_.screenshot->toLocal8Bit().constData());
    }
    // Setting finished_ makes later close events and stop requests return at once. finished
    // carries the status kept by RequestStop.
    finished_ = true;
    if (sideScan_)
        sideScan_->close();
    event->accept();
    emit finished(exitStatus_);
}

}  // namespace marivane::ui
