#pragma once
// The main window of the survey program: the menu bar and the main toolbar with every command of the
// command table, the eight status panes, the chart view above the bottom view, the project and data
// panes docked on the left, the four timers and the messages posted to the main window.
//
// The window draws and forwards: the rules live in the survey program (SurveyProgram), the project
// session and the command table. The commands are window-wide actions, so their Ctrl shortcuts obey
// the same enabling as the menu entries; the enabling is refreshed after every command, every second
// and whenever a menu opens.
//
// Closing from the menu or the window's close button is refused while surveying or recording. A
// script or a termination signal instead stops recording and the survey first and then closes
// (RequestStop). Either way the window emits finished() with the exit status once it has closed.

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <array>
#include <chrono>
#include <filesystem>
#include <optional>

#include "marivane/shell/CommandLine.h"
#include "marivane/shell/CommandTable.h"
#include "marivane/shell/StateLog.h"
#include "marivane/shell/StateLogWriter.h"

class QAction;
class QDockWidget;
class QMenu;
class QToolBar;

namespace platform::ui {
class QtMessageSink;
}

namespace marivane {
class SurveyProgram;
}

namespace marivane::ui {

class BottomView;
class CDataInforView;
class CNavigationView;
class CProjectView;
class MySplitter;
class NereoImageDisplay;
class QtUserPrompts;
class StatusBarPanes;

// What a script asked for at start (see CommandLine.h).
struct FrameScript {
    std::optional<std::filesystem::path> project;  // opened in place of the last project
    std::optional<CommandLine::LineChoice> line;   // then made the current line
    std::optional<double> rotation;                // then the chart turned clockwise by it, degrees
    bool survey = false;
    bool record = false;
    std::optional<double> exitAfterSeconds;    // counted from the project's load
    std::optional<QString> screenshot;         // saved just before the window closes
    std::optional<QString> dialogScreenshots;  // folder of the dialogs' pictures on a scripted stop
    std::optional<std::filesystem::path> stateLog;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

class CMainFrame final : public QMainWindow {
    Q_OBJECT

  public:
    // `prompts` answers the file dialog of --project; it may be null when no script names a project.
    CMainFrame(SurveyProgram& program, platform::ui::QtMessageSink& sink, QtUserPrompts* prompts,
               FrameScript script = {}, QWidget* parent = nullptr);
    ~CMainFrame() override;

    QAction* Action(ShellCommand command) const { return actions_.at(static_cast<std::size_t>(command)); }
    QToolBar* MainToolBar() const { return toolbar_; }
    QDockWidget* ProjectDock() const { return projectDock_; }
    QDockWidget* DataDock() const { return dataDock_; }
    MySplitter& Splitter() const { return *splitter_; }
    StatusBarPanes& Panes() const { return *panes_; }
    CNavigationView& ChartView() const { return *chart_; }
    BottomView& Bottom() const { return *bottom_; }

    // Every action's enabled state and check mark from the survey state and the panes shown.
    void RefreshCommands();
    // The title and status pane 1 as the session has them.
    void RefreshTitle();

    // The orderly stop of a script or a termination signal: recording stopped, then the survey, then
    // the window closed; finished() carries `exitStatus`.
    void RequestStop(int exitStatus);

    // The four timers (started with the window); tests stop them to keep their steps their own.
    void StopTimers();

  signals:
    // The window has closed; the program ends with this status.
    void finished(int exitStatus);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void BuildClientArea();
    void BuildDocks();
    void StartTimers();
    void OnMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam);
    void OnLoadLastProject();
    void OnStatusTimer();

    void Run(ShellCommand command);
    void RunSurveyCommand(bool (SurveyProgram::*command)());
    void ShowLaterVersion();
    void StartCompanion(const QString& executable);
    void SwitchLanguage(bool toEnglish);
    void ShowSideScan();
    void LogState(bool periodic);
    void Finish(QCloseEvent* event);
    // Opens the dialogs of a few commands in turn, saves each one's picture and closes it unchanged.
    void SaveDialogScreenshots(const QString& folder);

    SurveyProgram& program_;
    platform::ui::QtMessageSink& sink_;
    QtUserPrompts* prompts_;
    FrameScript script_;
    bool english_;

    std::array<QAction*, kShellCommandCount> actions_{};
    std::array<QMenu*, 8> menus_{};
    QToolBar* toolbar_ = nullptr;
    StatusBarPanes* panes_ = nullptr;
    MySplitter* splitter_ = nullptr;
    CNavigationView* chart_ = nullptr;
    BottomView* bottom_ = nullptr;
    QDockWidget* projectDock_ = nullptr;
    QDockWidget* dataDock_ = nullptr;
    CProjectView* projectView_ = nullptr;
    CDataInforView* dataView_ = nullptr;
    QPointer<NereoImageDisplay> sideScan_;

    QTimer keepAliveTimer_;
    QTimer statusTimer_;
    QTimer freeDiskTimer_;
    QTimer coverageTimer_;
    QTimer exitTimer_;

    StateLogWriter stateLog_;
    std::optional<SurveyState> loggedState_;
    std::optional<StateSnapshot::LineIndex> loggedLine_;

    bool docksSized_ = false;
    bool stopping_ = false;  // a script or a signal closes the window
    bool finished_ = false;
    int exitStatus_ = 0;
};

}  // namespace marivane::ui
