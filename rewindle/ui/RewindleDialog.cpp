/*
 * Builds the replay dialog and ties its buttons and two timers to the session. The send timer is
 * single-shot and restarted after each tick with the current level's interval, so ticks never
 * overlap and a speed change applies from the next tick. The status timer shows server faults held
 * back for this thread, reads keep-alives and sets the connection label. Each button handler calls
 * the session, then refreshes the buttons from its controls. Shutdown runs once, guarded by
 * shutDown_, which every timer handler checks, since a tick may show a message during which the
 * dialog can be closed.
 */
#include "rewindle/ui/RewindleDialog.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/Message.h"
#include "platform/ui/DialogKeys.h"
#include "rewindle/VersionCaption.h"

namespace rewindle::ui {
namespace {

// The dialog's texts are Chinese; the English library translates them in the context "RewindleDialog".
QString Tr(const char* chinese) {
    // Qt returns the source text when no translation is loaded, so without the English library the
    // Chinese text shows.
    return QCoreApplication::translate("RewindleDialog", chinese);
}

constexpr std::chrono::milliseconds kStatusInterval{500};

// A port of 0 in the settings lets the server take any free port; the dialog shows the one it
// took.
ReplayServerOptions ServerOptionsFrom(const DialogOptions& options) {
    ReplayServerOptions out;
    out.port = options.settings.port;
    out.bindAddress = options.bindAddress;
    return out;
}

QPushButton* MakeButton(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QLabel* MakeLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

RewindleDialog::RewindleDialog(DialogOptions options, QWidget* parent)
    : QDialog(parent), options_(std::move(options)), server_(ServerOptionsFrom(options_)), session_(server_) {
    setWindowTitle(QString::fromStdString(VersionCaption(REWINDLE_VERSION_MAJOR, REWINDLE_VERSION_MINOR,
                                                         REWINDLE_VERSION_PATCH, REWINDLE_VERSION_TWEAK)));
    BuildWidgets();
    platform::ui::SwallowEnterAndEscape(*this);

    // Started before the fields are filled so the port field shows the port actually bound; when
    // not listening it shows the configured one.
    server_.Start();
    const std::uint16_t port = server_.Listening() ? server_.Port() : options_.settings.port;
    ipField_->setText(QString::fromStdString(options_.settings.ip));
    portField_->setText(QString::number(port));
    pathField_->setFocus();
    progressText_->setText(QString::fromStdString(session_.ProgressText()));
    RetranslateStatus(false);
    UpdateControls();

    // Single-shot: OnSendTimer starts it again at its end, so a slow tick or a message never has
    // another tick queued behind it.
    sendTimer_.setSingleShot(true);
    connect(&sendTimer_, &QTimer::timeout, this, &RewindleDialog::OnSendTimer);
    connect(&statusTimer_, &QTimer::timeout, this, &RewindleDialog::OnStatusTimer);
    statusTimer_.start(kStatusInterval);
    sendTimer_.start(session_.Interval());
}

RewindleDialog::~RewindleDialog() {
    Shutdown();
}

void RewindleDialog::BuildWidgets() {
    ipField_ = new QLineEdit(this);
    ipField_->setObjectName(QStringLiteral("ipField"));
    ipField_->setEnabled(false);
    portField_ = new QLineEdit(this);
    portField_->setObjectName(QStringLiteral("portField"));
    portField_->setEnabled(false);
    pathField_ = new QLineEdit(this);
    pathField_->setObjectName(QStringLiteral("pathField"));
    pathField_->setMinimumWidth(300);
    browseButton_ = MakeButton(QStringLiteral("..."), "browseButton", this);
    browseButton_->setMaximumWidth(40);
    progressText_ = MakeLabel(QString(), "progressText", this);
    // Sized for the widest progress text plus a margin, so the fixed-size dialog does not change
    // width as the numbers change.
    progressText_->setMinimumWidth(
        progressText_->fontMetrics().horizontalAdvance(QStringLiteral("100.00 %")) + 8);
    statusText_ = MakeLabel(QString(), "statusText", this);
    // Wide enough for either status, so that the dialog keeps its size when the status changes.
    statusText_->setMinimumWidth(
        std::max(statusText_->fontMetrics().horizontalAdvance(Tr("Marivane已经连接")),
                 statusText_->fontMetrics().horizontalAdvance(Tr("等待Marivane连接......"))));
    startButton_ = MakeButton(Tr("开始"), "startButton", this);
    slowDownButton_ = MakeButton(Tr("减速"), "slowDownButton", this);
    speedUpButton_ = MakeButton(Tr("加速"), "speedUpButton", this);
    stopButton_ = MakeButton(Tr("停止"), "stopButton", this);
    // The start button's width fits both of its captions.
    const QFontMetrics metrics = startButton_->fontMetrics();
    // The extra 24 pixels leave room for the button's frame around the wider caption.
    startButton_->setMinimumWidth(
        std::max(metrics.horizontalAdvance(Tr("开始")), metrics.horizontalAdvance(Tr("暂停"))) + 24);

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel(Tr("本地IP"), "ipLabel", this), 0, 0);
    grid->addWidget(ipField_, 0, 1);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(MakeLabel(Tr("本地端口号"), "portLabel", this));
    portRow->addWidget(portField_);
    grid->addLayout(portRow, 0, 2, 1, 2);
    grid->addWidget(MakeLabel(Tr("发送文件"), "fileLabel", this), 1, 0);
    grid->addWidget(pathField_, 1, 1, 1, 2);
    grid->addWidget(browseButton_, 1, 3);
    grid->addWidget(MakeLabel(Tr("文件进度："), "percentLabel", this), 2, 0);
    grid->addWidget(progressText_, 2, 1);
    grid->addWidget(statusText_, 2, 2, 1, 2);
    // Empty (and taking no room) until a client is dropped.
    dropText_ = MakeLabel(QString(), "dropText", this);
    dropText_->setWordWrap(true);
    dropText_->hide();
    grid->addWidget(dropText_, 3, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(startButton_);
    buttons->addWidget(slowDownButton_);
    buttons->addWidget(speedUpButton_);
    buttons->addWidget(stopButton_);

    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addSpacing(6);
    top->addLayout(buttons);
    // The dialog takes the layout's size and cannot be resized, which is why the labels and start
    // button get minimum widths.
    top->setSizeConstraint(QLayout::SetFixedSize);

    connect(browseButton_, &QPushButton::clicked, this, &RewindleDialog::OnBrowse);
    connect(startButton_, &QPushButton::clicked, this, &RewindleDialog::OnStartPause);
    connect(slowDownButton_, &QPushButton::clicked, this, &RewindleDialog::OnSlowDown);
    connect(speedUpButton_, &QPushButton::clicked, this, &RewindleDialog::OnSpeedUp);
    connect(stopButton_, &QPushButton::clicked, this, &RewindleDialog::OnStop);
}

void RewindleDialog::RetranslateStatus(bool connected) {
    statusText_->setText(connected ? Tr("Marivane已经连接") : Tr("等待Marivane连接......"));
}

void RewindleDialog::UpdateControls() {
    const ReplayControls c = session_.Controls();
    startButton_->setText(c.startShowsPause ? Tr("暂停") : Tr("开始"));
    slowDownButton_->setEnabled(c.slowDownEnabled);
    speedUpButton_->setEnabled(c.speedUpEnabled);
    stopButton_->setEnabled(c.stopEnabled);
}

bool RewindleDialog::OpenPathField() {
    // Opening resets the position to the file's start, so the progress is refreshed here too.
    const bool opened = session_.OpenFile(pathField_->text().toStdString());
    progressText_->setText(QString::fromStdString(session_.ProgressText()));
    return opened;
}

bool RewindleDialog::OpenPath(const QString& path) {
    pathField_->setText(path);
    return OpenPathField();
}

void RewindleDialog::OnBrowse() {
    const QString chosen = options_.chooseFile
                               ? options_.chooseFile(this)
                               : QFileDialog::getOpenFileName(this, Tr("打开多波束文件"), QString(),
                                                              QStringLiteral("MultipleBeam File(*.mbm)"));
    // Cancelling leaves the field as it is, yet the field is still opened: an empty field shows
    // its message, a filled one is opened again from its start.
    if (!chosen.isEmpty())
        pathField_->setText(chosen);
    OpenPathField();
}

void RewindleDialog::OnStartPause() {
    session_.StartOrPause();
    UpdateControls();
}

void RewindleDialog::OnSlowDown() {
    session_.SlowDown();
    UpdateControls();
}

void RewindleDialog::OnSpeedUp() {
    session_.SpeedUp();
    UpdateControls();
}

void RewindleDialog::OnStop() {
    session_.Stop();
    progressText_->setText(QString::fromStdString(session_.ProgressText()));
    UpdateControls();
}

void RewindleDialog::OnSendTimer() {
    if (shutDown_)
        return;
    const TickOutcome outcome = session_.SendTick();
    // SendTick can show a message; the dialog may be closed while it is up.
    if (shutDown_)
        return;  // closed while a message was shown
    ReportClientDrop();
    progressText_->setText(QString::fromStdString(session_.ProgressText()));
    UpdateControls();
    // Both timers stop first, so no tick runs while FinishClient waits up to finishTimeout for the
    // client to close.
    if (outcome == TickOutcome::Completed && options_.exitWhenDone) {
        sendTimer_.stop();
        statusTimer_.stop();
        const bool confirmed = session_.FinishClient(options_.finishTimeout);
        if (!confirmed) {
            std::fprintf(stderr,
                         "rewindle: the client did not close its connection within %lld ms; it may not "
                         "have had every byte\n",
                         static_cast<long long>(options_.finishTimeout.count()));
        }
        // The send timer is not restarted: the replay is over.
        emit replayFinished(confirmed ? 0 : 1);
        return;
    }
    // Uses the level as it is now, so Slow Down or Speed UP pressed during the last interval
    // counts from here.
    sendTimer_.start(session_.Interval());
}

void RewindleDialog::OnStatusTimer() {
    if (shutDown_)
        return;
    server_.ShowDeferredFault();
    // The label follows whether a client is connected after the keep-alives were read.
    RetranslateStatus(session_.StatusTick());
    // StatusTick can drop a client too, so a drop is reported from either timer.
    ReportClientDrop();
}

void RewindleDialog::ReportClientDrop() {
    // Taking the drop clears it, so each drop is logged once; the label keeps its text until the
    // next drop.
    const std::optional<ClientDrop> drop = session_.TakeClientDrop();
    if (!drop)
        return;
    const std::string text = ClientDropText(*drop, platform::MessageLanguageEnglish());
    std::fprintf(stderr, "Rewindle: %s\n", text.c_str());
    dropText_->setText(QString::fromStdString(text));
    dropText_->show();
}

void RewindleDialog::Shutdown() {
    // Called from reject, the replayFinished handler and the destructor; only the first call does
    // anything.
    if (shutDown_)
        return;
    shutDown_ = true;
    sendTimer_.stop();
    statusTimer_.stop();
    // The server stops before the file closes.
    server_.Stop();
    session_.Close();
}

void RewindleDialog::reject() {
    // Closing shuts everything down before the dialog hides, so no timer tick reaches a closed
    // session.
    Shutdown();
    QDialog::reject();
}

}  // namespace rewindle::ui
