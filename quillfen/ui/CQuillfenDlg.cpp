/*
 * Implements the conversion dialog on top of a ConversionForm model: widgets are built once,
 * ShowFields copies the form's fields into them, ReadFields copies them back, and ApplyEnabling
 * sets every control from the form's enabling. Each handler reads the widgets, lets the form
 * change its state, then shows the result again, with showingFields_ keeping the widgets' own
 * signals from re-entering while they are set. A conversion runs BatchDriver::Convert on a worker
 * thread, whose progress goes through progress_ and whose messages go into a mutex-guarded list. A
 * 50 ms timer redraws the progress and, once workerDone_ is set, FinishRun joins the worker and
 * shows the gathered messages. Exit, the close button and Terminate cancel a running conversion
 * before the dialog is rejected.
 */
#include "quillfen/ui/CQuillfenDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <system_error>
#include <utility>

#include "geodesy/ui/CEllipticalSettingSheet.h"
#include "platform/Message.h"
#include "platform/ui/DialogKeys.h"

namespace quillfen::ui {
namespace {

// The dialog's texts are Chinese; the English library translates them in the context "CQuillfenDlg".
QString Tr(const char* chinese) {
    return QCoreApplication::translate("CQuillfenDlg", chinese);
}

// Used for the msg texts, which carry both languages themselves, unlike Tr, which goes through the
// translation library.
QString InLanguage(const platform::BilingualText& text) {
    return QString::fromStdString(platform::MessageLanguageEnglish() ? text.english : text.chinese);
}

// The progress is drawn at most 20 times a second.
constexpr int kPollMilliseconds = 50;
// Kept in the program folder; read by the constructor and rewritten by OnCoordinateSettings.
constexpr const char* kSettingsFile = "Quillfen.ini";

// Sets the object name and hands the widget back, so each widget is made and named in one
// expression and can be found by name with findChild.
template <typename W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* MakeLabel(const QString& text, const char* name, QWidget* parent) {
    return Named(new QLabel(text, parent), name);
}

// fromStdString and toStdString convert as UTF-8, so non-ASCII path names survive the round trip.
QString FromPath(const std::string& text) {
    return QString::fromStdString(text);
}

std::string ToPath(const QString& text) {
    return text.toStdString();
}

}  // namespace

// Returns an empty string when the user cancels; the browse handlers then leave the form
// unchanged.
QString DesktopFileChooser::ChooseFolder(QWidget* parent, const QString& title) {
    return QFileDialog::getExistingDirectory(parent, title);
}

QString DesktopFileChooser::ChooseFile(QWidget* parent, const QString& title, const QString& filters) {
    return QFileDialog::getOpenFileName(parent, title, QString(), filters);
}

// Options left empty get defaults: the desktop chooser, the geodesy coordinate sheet, and one job
// per core (hardware_concurrency may report 0, hence at least 1). own_ starts as the default
// coordinate system and is replaced from the settings file when that file exists.
CQuillfenDlg::CQuillfenDlg(QuillfenDlgOptions options, QWidget* parent)
    : QDialog(parent), options_(std::move(options)), own_(geodesy::DefaultParaOfGeo()) {
    setObjectName(QStringLiteral("quillfenDialog"));
    setWindowTitle(Tr("Quillfen 数据转换"));
    if (options_.chooser == nullptr)
        options_.chooser = &desktopChooser_;
    if (!options_.coordinateSheet)
        options_.coordinateSheet = [](const geodesy::ParaOfGeo& record, QWidget* owner) {
            return geodesy::ui::RunCoordinateSheet(record, owner);
        };
    if (options_.jobs <= 0)
        options_.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    // The converter's own coordinate system, when it has been set before.
    const std::filesystem::path settings = options_.programFolder / kSettingsFile;
    std::error_code error;
    // exists with an error code returns false on any error, so an unreadable folder leaves the
    // defaults in place.
    if (std::filesystem::exists(settings, error))
        geodesy::ReadParaOfGeo(own_, settings).ShowMessages();

    // Widgets come first because ShowFields and ApplyEnabling write to them. The timer is only
    // connected here; OnConvert starts it.
    BuildWidgets();
    platform::ui::SwallowEnterAndEscape(*this);
    ShowFields();
    percentText_->setText(InLanguage(msg::kStopped));
    ApplyEnabling();

    connect(&poll_, &QTimer::timeout, this, &CQuillfenDlg::OnPoll);
}

// The worker's lambda uses this dialog's members (driver_, report_, workerDone_), so a running
// conversion is cancelled and joined before they are destroyed.
CQuillfenDlg::~CQuillfenDlg() {
    if (worker_.joinable()) {
        driver_->Cancel();
        worker_.join();
    }
}

void CQuillfenDlg::BuildWidgets() {
    // Output type and mode.
    auto* typeBox = Named(new QGroupBox(Tr("输出文件类型"), this), "typeBox");
    auto* typeRow = new QHBoxLayout(typeBox);
    typeGroup_ = new QButtonGroup(this);
    const char* typeTexts[3] = {"HSX文件（Hypack）", "XTF文件 1", "XTF文件 2"};
    const char* typeNames[3] = {"typeHsx", "typeXtf1", "typeXtf2"};
    // Button ids 0 to 2 are the form's outputType values, which ShowFields and ReadFields use as
    // indexes.
    for (int i = 0; i < 3; ++i) {
        typeButtons_[i] = Named(new QRadioButton(Tr(typeTexts[i]), typeBox), typeNames[i]);
        typeGroup_->addButton(typeButtons_[i], i);
        typeRow->addWidget(typeButtons_[i]);
    }
    typeRow->addStretch(1);

    auto* modeBox = Named(new QGroupBox(Tr("转换方式"), this), "modeBox");
    auto* modeRow = new QHBoxLayout(modeBox);
    modeGroup_ = new QButtonGroup(this);
    singleButton_ = Named(new QRadioButton(Tr("转换单个数据文件"), modeBox), "modeSingle");
    folderButton_ = Named(new QRadioButton(Tr("转换多个数据文件"), modeBox), "modeFolder");
    // The ids kSingleFile and kFolder reach OnMode through idToggled.
    modeGroup_->addButton(singleButton_, kSingleFile);
    modeGroup_->addButton(folderButton_, kFolder);
    modeRow->addWidget(singleButton_);
    modeRow->addWidget(folderButton_);
    modeRow->addStretch(1);

    // Sources and targets.
    auto* filesBox = Named(new QGroupBox(Tr("数据文件与目标文件"), this), "filesBox");
    auto* files = new QGridLayout(filesBox);
    const int pathWidth = fontMetrics().averageCharWidth() * 48;
    const auto pathField = [&](const char* name) {
        auto* field = Named(new QLineEdit(filesBox), name);
        field->setMinimumWidth(pathWidth);
        return field;
    };
    const auto browse = [&](const char* name) {
        auto* button = Named(new QPushButton(QStringLiteral("..."), filesBox), name);
        // Just wide enough for the three dots plus 24 pixels of margin.
        button->setMaximumWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
        return button;
    };
    dataFolderField_ = pathField("dataFolderField");
    browseDataFolder_ = browse("browseDataFolder");
    listNameField_ = pathField("listNameField");
    dataFileField_ = pathField("dataFileField");
    browseDataFile_ = browse("browseDataFile");
    targetNameField_ = pathField("targetNameField");
    targetFolderField_ = pathField("targetFolderField");
    browseTargetFolder_ = browse("browseTargetFolder");
    files->addWidget(MakeLabel(Tr("数据文件夹："), "dataFolderLabel", filesBox), 0, 0);
    files->addWidget(dataFolderField_, 0, 1);
    files->addWidget(browseDataFolder_, 0, 2);
    files->addWidget(MakeLabel(Tr("*.LOG文件名："), "listNameLabel", filesBox), 1, 0);
    files->addWidget(listNameField_, 1, 1);
    files->addWidget(MakeLabel(Tr("数据文件："), "dataFileLabel", filesBox), 2, 0);
    files->addWidget(dataFileField_, 2, 1);
    files->addWidget(browseDataFile_, 2, 2);
    files->addWidget(MakeLabel(Tr("目标文件名："), "targetNameLabel", filesBox), 3, 0);
    files->addWidget(targetNameField_, 3, 1);
    files->addWidget(MakeLabel(Tr("目标文件夹："), "targetFolderLabel", filesBox), 4, 0);
    files->addWidget(targetFolderField_, 4, 1);
    files->addWidget(browseTargetFolder_, 4, 2);
    files->setColumnStretch(1, 1);

    // Options.
    auto* optionsBox = Named(new QGroupBox(Tr("转换选项"), this), "optionsBox");
    auto* opts = new QGridLayout(optionsBox);
    const int numberWidth = fontMetrics().averageCharWidth() * 10;
    const auto numberField = [&](const char* name) {
        auto* field = Named(new QLineEdit(optionsBox), name);
        field->setFixedWidth(numberWidth);
        return field;
    };
    surfaceSvCheck_ = Named(new QCheckBox(Tr("表面声速修正"), optionsBox), "surfaceSvCheck");
    surfaceSvField_ = numberField("surfaceSvField");
    resetCsCheck_ = Named(new QCheckBox(Tr("重设坐标系统"), optionsBox), "resetCsCheck");
    coordinateButton_ = Named(new QPushButton(Tr("坐标系设置"), optionsBox), "coordinateButton");
    adjustmentField_ = numberField("adjustmentField");
    rtkCheck_ = Named(new QCheckBox(Tr("RTK无验潮模式"), optionsBox), "rtkCheck");
    antennaAsEntered_ = Named(new QRadioButton(Tr("测量时输入的GPS天线高"), optionsBox), "antennaAsEntered");
    antennaReset_ = Named(new QRadioButton(Tr("重设GPS天线高"), optionsBox), "antennaReset");
    antennaGroup_ = new QButtonGroup(this);
    // An exclusive group in which id 0 stands for the height entered during the survey and id 1
    // for a reset height.
    antennaGroup_->addButton(antennaAsEntered_, 0);
    antennaGroup_->addButton(antennaReset_, 1);
    antennaHeightField_ = numberField("antennaHeightField");

    opts->addWidget(surfaceSvCheck_, 0, 0);
    opts->addWidget(MakeLabel(Tr("表面声速："), "surfaceSvLabel", optionsBox), 0, 1, Qt::AlignRight);
    auto* svRow = new QHBoxLayout;
    svRow->addWidget(surfaceSvField_);
    svRow->addWidget(MakeLabel(Tr("米/秒"), "surfaceSvUnit", optionsBox));
    svRow->addStretch(1);
    opts->addLayout(svRow, 0, 2);
    opts->addWidget(resetCsCheck_, 1, 0);
    opts->addWidget(coordinateButton_, 1, 1);
    opts->addWidget(MakeLabel(Tr("系统调节常数："), "adjustmentLabel", optionsBox), 2, 0);
    auto* adjustmentRow = new QHBoxLayout;
    adjustmentRow->addWidget(adjustmentField_);
    adjustmentRow->addWidget(MakeLabel(Tr("（-100 ～ 100）"), "adjustmentRange", optionsBox));
    adjustmentRow->addStretch(1);
    opts->addLayout(adjustmentRow, 2, 1, 1, 2);
    opts->addWidget(rtkCheck_, 3, 0);
    opts->addWidget(antennaAsEntered_, 3, 1, 1, 2);
    opts->addWidget(antennaReset_, 4, 1);
    auto* heightRow = new QHBoxLayout;
    heightRow->addWidget(antennaHeightField_);
    heightRow->addWidget(MakeLabel(Tr("米 （高出水面为正值）"), "antennaHeightUnit", optionsBox));
    heightRow->addStretch(1);
    opts->addLayout(heightRow, 4, 2);
    opts->setColumnStretch(2, 1);

    // Progress and commands.
    progressBar_ = Named(new QProgressBar(this), "progressBar");
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setTextVisible(false);
    percentText_ = MakeLabel(QString(), "percentText", this);
    const QFontMetrics m = percentText_->fontMetrics();
    // Sized for the widest text it can show, so the progress row keeps its width as the text
    // changes.
    percentText_->setMinimumWidth(std::max({m.horizontalAdvance(QStringLiteral("100 %")),
                                            m.horizontalAdvance(InLanguage(msg::kStopped)),
                                            m.horizontalAdvance(InLanguage(msg::kInit))}) +
                                  8);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(MakeLabel(Tr("转换进度："), "progressLabel", this));
    progressRow->addWidget(progressBar_, 1);
    progressRow->addWidget(percentText_);

    convertButton_ = Named(new QPushButton(Tr("转  换"), this), "convertButton");
    exitButton_ = Named(new QPushButton(Tr("退  出"), this), "exitButton");
    const int buttonWidth = std::max(convertButton_->sizeHint().width(), exitButton_->sizeHint().width()) +
                            2 * fontMetrics().averageCharWidth();
    convertButton_->setMinimumWidth(buttonWidth);
    exitButton_->setMinimumWidth(buttonWidth);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(convertButton_);
    buttons->addWidget(exitButton_);

    auto* top = new QVBoxLayout(this);
    auto* choiceRow = new QHBoxLayout;
    choiceRow->addWidget(typeBox, 1);
    choiceRow->addWidget(modeBox, 1);
    top->addLayout(choiceRow);
    top->addWidget(filesBox);
    top->addWidget(optionsBox);
    top->addLayout(progressRow);
    top->addSpacing(4);
    top->addLayout(buttons);
    // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // idToggled fires for the button turned off as well as for the one turned on; only the one
    // turned on is handled.
    connect(typeGroup_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on && !showingFields_)
            OnOutputType(id);
    });
    connect(modeGroup_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on && !showingFields_)
            OnMode(id);
    });
    // Each of these toggles changes what is enabled. antennaAsEntered_ needs no connection,
    // because in its exclusive group it toggles together with antennaReset_.
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(surfaceSvCheck_), static_cast<QAbstractButton*>(resetCsCheck_),
          static_cast<QAbstractButton*>(rtkCheck_), static_cast<QAbstractButton*>(antennaReset_)}) {
        connect(b, &QAbstractButton::toggled, this, [this] {
            if (showingFields_)
                return;
            ReadFields();
            ApplyEnabling();
        });
    }
    connect(browseDataFolder_, &QPushButton::clicked, this, &CQuillfenDlg::OnBrowseDataFolder);
    connect(browseDataFile_, &QPushButton::clicked, this, &CQuillfenDlg::OnBrowseDataFile);
    connect(browseTargetFolder_, &QPushButton::clicked, this, &CQuillfenDlg::OnBrowseTargetFolder);
    connect(coordinateButton_, &QPushButton::clicked, this, &CQuillfenDlg::OnCoordinateSettings);
    connect(convertButton_, &QPushButton::clicked, this, &CQuillfenDlg::OnConvert);
    connect(exitButton_, &QPushButton::clicked, this, &CQuillfenDlg::OnExit);
}

// showingFields_ stays set while the widgets are written, so the toggled signals they raise do not
// call back into ReadFields or the form. An outputType outside 0 to 2 leaves the type buttons as
// they are.
void CQuillfenDlg::ShowFields() {
    showingFields_ = true;
    const FormFields& f = form_.fields;
    if (f.outputType >= 0 && f.outputType < 3)
        typeButtons_[f.outputType]->setChecked(true);
    (f.mode == kSingleFile ? singleButton_ : folderButton_)->setChecked(true);
    dataFolderField_->setText(FromPath(f.dataFolder));
    listNameField_->setText(FromPath(f.listName));
    dataFileField_->setText(FromPath(f.dataFile));
    targetNameField_->setText(FromPath(f.targetName));
    targetFolderField_->setText(FromPath(f.targetFolder));
    surfaceSvCheck_->setChecked(f.surfaceSoundVelocity);
    surfaceSvField_->setText(QString::fromStdString(f.surfaceSoundVelocityValue));
    resetCsCheck_->setChecked(f.resetCoordinateSystem);
    adjustmentField_->setText(QString::fromStdString(f.adjustment));
    rtkCheck_->setChecked(f.rtkTideFree);
    (f.resetAntennaHeight ? antennaReset_ : antennaAsEntered_)->setChecked(true);
    antennaHeightField_->setText(QString::fromStdString(f.antennaHeight));
    showingFields_ = false;
}

void CQuillfenDlg::ReadFields() {
    FormFields& f = form_.fields;
    // checkedId is -1 when no type button is checked, which is read as type 0.
    f.outputType = std::max(0, typeGroup_->checkedId());
    f.mode = singleButton_->isChecked() ? kSingleFile : kFolder;
    f.dataFolder = ToPath(dataFolderField_->text());
    f.listName = ToPath(listNameField_->text());
    f.dataFile = ToPath(dataFileField_->text());
    f.targetName = ToPath(targetNameField_->text());
    f.targetFolder = ToPath(targetFolderField_->text());
    f.surfaceSoundVelocity = surfaceSvCheck_->isChecked();
    f.surfaceSoundVelocityValue = surfaceSvField_->text().toStdString();
    f.resetCoordinateSystem = resetCsCheck_->isChecked();
    f.adjustment = adjustmentField_->text().toStdString();
    f.rtkTideFree = rtkCheck_->isChecked();
    f.resetAntennaHeight = antennaReset_->isChecked();
    f.antennaHeight = antennaHeightField_->text().toStdString();
}

// Recomputed from the form after each change. The exit button is never disabled, so a run can
// always be left.
void CQuillfenDlg::ApplyEnabling() {
    const FormEnabling e = form_.Enabling();
    for (QRadioButton* b : typeButtons_) b->setEnabled(e.idle);
    singleButton_->setEnabled(e.idle);
    folderButton_->setEnabled(e.idle);
    dataFolderField_->setEnabled(e.dataFolder);
    browseDataFolder_->setEnabled(e.browseDataFolder);
    listNameField_->setEnabled(e.listName);
    dataFileField_->setEnabled(e.dataFile);
    browseDataFile_->setEnabled(e.browseDataFile);
    targetNameField_->setEnabled(e.targetName);
    targetFolderField_->setEnabled(e.targetFolder);
    browseTargetFolder_->setEnabled(e.browseTargetFolder);
    surfaceSvCheck_->setEnabled(e.idle);
    surfaceSvField_->setEnabled(e.surfaceSoundVelocityValue);
    resetCsCheck_->setEnabled(e.resetCoordinateSystem);
    coordinateButton_->setEnabled(e.coordinateSettings);
    adjustmentField_->setEnabled(e.idle);
    rtkCheck_->setEnabled(e.idle);
    antennaAsEntered_->setEnabled(e.antennaHeightSource);
    antennaReset_->setEnabled(e.antennaHeightSource);
    antennaHeightField_->setEnabled(e.antennaHeight);
    convertButton_->setEnabled(e.idle);
}

// ReadFields runs first so that text typed into the fields is kept when the form rewrites them for
// the new mode.
void CQuillfenDlg::OnMode(int mode) {
    ReadFields();
    form_.SetMode(mode);
    ShowFields();
    ApplyEnabling();
}

void CQuillfenDlg::OnOutputType(int type) {
    ReadFields();
    form_.SetOutputType(type);
    ShowFields();
    ApplyEnabling();
}

// The chosen folder goes to the form, which decides which fields change; ShowFields then displays
// them.
void CQuillfenDlg::OnBrowseDataFolder() {
    const QString chosen = options_.chooser->ChooseFolder(this, Tr("打开源数据文件夹:"));
    if (chosen.isEmpty())
        return;
    ReadFields();
    form_.DataFolderChosen(ToPath(chosen));
    ShowFields();
}

void CQuillfenDlg::OnBrowseDataFile() {
    const QString chosen =
        options_.chooser->ChooseFile(this, Tr("打开数据文件"), Tr("数据文件 (*.mbm);;所有文件 (*)"));
    if (chosen.isEmpty())
        return;
    ReadFields();
    form_.DataFileChosen(ToPath(chosen));
    ShowFields();
}

void CQuillfenDlg::OnBrowseTargetFolder() {
    const QString chosen = options_.chooser->ChooseFolder(this, Tr("打开目标数据文件夹:"));
    if (chosen.isEmpty())
        return;
    ReadFields();
    form_.TargetFolderChosen(ToPath(chosen));
    ShowFields();
}

// The sheet returns nothing when cancelled, leaving own_ and the settings file untouched. An
// accepted system is kept, saved, and the outcome of the save shown either way.
void CQuillfenDlg::OnCoordinateSettings() {
    const std::optional<geodesy::ParaOfGeo> edited = options_.coordinateSheet(own_, this);
    if (!edited)
        return;
    own_ = *edited;
    const std::filesystem::path settings = options_.programFolder / kSettingsFile;
    if (geodesy::WriteParaOfGeo(own_, settings)) {
        platform::ShowBilingualMessage(formmsg::kCoordinatesSaved, platform::kBoxError);
    } else {
        platform::ShowBilingualMessage(platform::WithValue(formmsg::kCoordinatesNotSaved, settings.string()),
                                       platform::kBoxError);
    }
}

// Refuses a second start while a worker runs.
void CQuillfenDlg::OnConvert() {
    if (form_.running)
        return;
    ReadFields();
    // Check validates the fields against own_ and returns either a request or the reason for
    // refusing.
    ConversionForm::Checked checked = form_.Check(own_);
    if (!checked.request) {
        platform::ShowBilingualMessage(checked.refusal, platform::kBoxError);
        return;
    }
    BatchRequest request = std::move(*checked.request);
    request.jobs = options_.jobs;
    // Answering anything but yes returns before any run state has been changed.
    if (ConversionForm::AsksAboutAntenna(request) &&
        platform::ShowBilingualMessage(msg::kResetAntennaQuestion, platform::kBoxConfirm) !=
            platform::MessageAnswer::Yes)
        return;

    driver_ = std::make_unique<BatchDriver>();
    driver_->confirm = [](const platform::BilingualText&) { return true; };  // asked above
    // Runs on the worker thread, so messages are only collected under the mutex here and shown by
    // FinishRun on the GUI thread.
    driver_->show = [this](const platform::BilingualText& text, unsigned boxType) {
        std::lock_guard lock(messagesMutex_);
        runMessages_.push_back({text, boxType});
    };
    // Also called from the worker; OnPoll takes what is posted here.
    driver_->onProgress = [this](const BatchProgress& p) { progress_.Post(p); };
    {
        std::lock_guard lock(messagesMutex_);
        runMessages_.clear();
    }
    // Discards any progress left over from an earlier run.
    progress_.Take();
    report_ = BatchReport{};
    redraws_ = 0;
    // Reset before the thread starts, so OnPoll cannot see the previous run's true.
    workerDone_.store(false);
    form_.running = true;
    ApplyEnabling();
    progressBar_->setValue(0);
    percentText_->setText(InLanguage(msg::kInit));
    // The request is moved into the thread. report_ is written only there, and FinishRun reads it
    // only after workerDone_ is set and the thread is joined.
    worker_ = std::thread([this, request = std::move(request)] {
        report_ = driver_->Convert(request);
        workerDone_.store(true);
    });
    poll_.start(kPollMilliseconds);
}

void CQuillfenDlg::OnPoll() {
    // The percent is clamped so a value outside 0 to 100 never reaches the bar.
    if (const std::optional<BatchProgress> p = progress_.Take()) {
        progressBar_->setValue(std::clamp(p->overallPercent, 0, 100));
        percentText_->setText(InLanguage(ProgressText(*p)));
        ++redraws_;
    }
    // FinishRun stops the timer, so this fires only once per conversion.
    if (workerDone_.load())
        FinishRun();
}

// Reached from OnPoll once the worker has ended, or from CancelRun after Cancel, where the join
// waits for Convert to return.
void CQuillfenDlg::FinishRun() {
    // The timer stops first so that no poll calls FinishRun again while a message box is open.
    poll_.stop();
    if (worker_.joinable())
        worker_.join();
    form_.running = false;
    ApplyEnabling();
    std::vector<RunMessage> shown;
    {
        std::lock_guard lock(messagesMutex_);
        // Swapped out under the lock and shown outside it.
        shown.swap(runMessages_);
    }
    // A finished single file, or a folder of which every file was converted, shows "100 %". A
    // cancelled run only ends as the dialog closes: its text stays as it was.
    const bool single = form_.fields.mode == kSingleFile;
    // For a single file, a result of at least 1 counts as converted.
    const bool singleDone = single && !report_.files.empty() && report_.files.front().result >= 1;
    if (!report_.cancelled && (singleDone || report_.AllConverted())) {
        progressBar_->setValue(100);
        percentText_->setText(QStringLiteral("100 %"));
    }
    // While closing, no box is shown and the gathered messages are dropped.
    if (!closing_) {
        if (const std::optional<RunMessage> message = CombinedRunMessage(shown))
            platform::ShowBilingualMessage(message->text, message->boxType);
    }
    emit conversionFinished();
}

// Does nothing without a running conversion; driver_ is always set while form_.running is true.
void CQuillfenDlg::CancelRun() {
    if (!form_.running)
        return;
    driver_->Cancel();
    FinishRun();
}

// A refused confirmation leaves the run going and the dialog open. closing_ is set before
// CancelRun so that FinishRun shows no message.
void CQuillfenDlg::OnExit() {
    if (form_.running) {
        if (platform::ShowBilingualMessage(formmsg::kExitWhileRunning, platform::kBoxConfirm) !=
            platform::MessageAnswer::Yes)
            return;
        closing_ = true;
        CancelRun();
    }
    closing_ = true;
    QDialog::reject();
}

// Asks nothing: a termination signal cancels the run and closes the dialog at once.
void CQuillfenDlg::Terminate() {
    closing_ = true;
    CancelRun();
    QDialog::reject();
}

// OnExit ends with the base QDialog::reject, so this override does not call itself again.
void CQuillfenDlg::reject() {
    // Escape is swallowed; the window's close button and the exit button come here.
    OnExit();
}

// The close is ignored here; the dialog closes only if OnExit goes on to QDialog::reject.
void CQuillfenDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
    OnExit();
}

}  // namespace quillfen::ui
