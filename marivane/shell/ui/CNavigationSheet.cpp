/*
 * Builds every wizard page into one stacked widget, fills it from the start values, and files it
 * with its title in slot arrays indexed by WizardPage. Activate shows a slot, copies its title
 * into the window title and heading, and sets the buttons from WizardButtonsOnActivate or
 * re-applies the ones already held. Next and Finish both call LeaveCurrentPage first, which runs
 * the page's checks and copies its values into answers_; a refused page stays shown. Back moves
 * without checks. Finish copies answers_ into result_ and accepts, and RunNewProjectWizard hands
 * that back or nothing.
 */
#include "marivane/shell/ui/CNavigationSheet.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "geodesy/ui/CEllipticalSettingPage.h"
#include "marivane/messages/UserPrompts.h"
#include "marivane/shell/AlarmSettings.h"
#include "marivane/shell/ui/CAlarmSetPage.h"
#include "marivane/shell/ui/CDeviceLocationPage.h"
#include "marivane/shell/ui/CDeviveModelPage.h"
#include "marivane/shell/ui/CNewProjectionDlg.h"
#include "marivane/shell/ui/CSoundVelocityPage.h"
#include "platform/Message.h"

namespace marivane::ui {

namespace {

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A page's slot is its enum value, so pages_ and titles_ follow the enum order and an index turns
// back into a page by a plain cast.
constexpr std::size_t Slot(WizardPage page) {
    return static_cast<std::size_t>(page);
}

}  // namespace

CNavigationSheet::CNavigationSheet(const NewProjectWizardStart& start, UserPrompts* prompts, QWidget* parent)
    : QDialog(parent), start_(start) {
    setObjectName(QStringLiteral("newProjectWizard"));
    setModal(true);
    // answers_ starts with the caller's coordinate, alarm and device records, so a Finish before
    // those pages are left hands back the start values unchanged.
    answers_.geo = start.geo;
    answers_.alarm = start.alarm;
    answers_.device = start.device;

    stack_ = new QStackedWidget(this);
    stack_->setObjectName(QStringLiteral("wizardPages"));

    projectPage_ = new CNewProjectionDlg(stack_);
    projectPage_->SetValues(InitialPageValues(start));
    // A non-native directory dialog opened at the edit's current text; cancelling or selecting
    // nothing returns nothing, and the edit keeps its text.
    projectPage_->SetFolderChooser([this](const QString& current) -> std::optional<QString> {
        QFileDialog dialog(this, tr("新建工程", "folder browser"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setDirectory(current);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().front();
    });
    // The current template text is ignored and the dialog opens in start_.templateFolder; without
    // prompts the Browse button does nothing, and the chosen path's string is read as UTF-8.
    projectPage_->SetTemplateChooser([this, prompts](const QString&) -> std::optional<QString> {
        if (prompts == nullptr)
            return std::nullopt;
        FileDialogRequest request;
        request.title = {"打开工程", "Open the project"};
        request.filter = "Project File(*.ngn)|*.ngn||";
        request.defaultExtension = ".ngn";
        request.initialFolder = start_.templateFolder;
        const std::optional<std::filesystem::path> chosen = prompts->ChooseFile(request);
        if (!chosen)
            return std::nullopt;
        return FromUtf8(chosen->string());
    });
    // Only a user's switch of copy project arrives here, so the buttons follow the check at once
    // without leaving the page.
    connect(projectPage_, &CNewProjectionDlg::copyProjectChanged, this,
            [this](bool on) { SetWizardButtons(WizardButtonsForCopyOption(on)); });

    coordinatePage_ = new geodesy::ui::CEllipticalSettingPage(stack_);
    coordinatePage_->SetRecord(start.geo);

    modelPage_ = new CDeviveModelPage(stack_);
    modelPage_->SetDevice(start.device);
    locationPage_ = new CDeviceLocationPage(stack_);
    locationPage_->SetDevice(start.device);
    // The installation page starts from the start device's dual-head state and then follows the
    // model page's signal while the user edits.
    locationPage_->SetDualHead(start.device.DualHeadOn());
    connect(modelPage_, &CDeviveModelPage::dualHeadChanged, locationPage_, &CDeviceLocationPage::SetDualHead);

    alarmPage_ = new CAlarmSetPage(stack_);
    alarmPage_->SetPage(AlarmPageFor(start.alarm));

    soundPage_ = new CSoundVelocityPage(stack_);
    soundPage_->SetStartFolder(start.profileFolder);
    if (prompts != nullptr)
        soundPage_->SetPrompts(prompts);

    pages_[Slot(WizardPage::Project)] = projectPage_;
    pages_[Slot(WizardPage::Coordinates)] = coordinatePage_;
    pages_[Slot(WizardPage::DeviceModel)] = modelPage_;
    pages_[Slot(WizardPage::DeviceLocation)] = locationPage_;
    pages_[Slot(WizardPage::Alarm)] = alarmPage_;
    pages_[Slot(WizardPage::SoundVelocity)] = soundPage_;
    titles_[Slot(WizardPage::Project)] = tr("新建工程");
    titles_[Slot(WizardPage::Coordinates)] = tr("坐标系统设置");
    titles_[Slot(WizardPage::DeviceModel)] = tr("设备型号");
    titles_[Slot(WizardPage::DeviceLocation)] = tr("安装参数");
    titles_[Slot(WizardPage::Alarm)] = tr("报警设置");
    titles_[Slot(WizardPage::SoundVelocity)] = tr("声速设置");
    // Only non-null slots go into the stack; pages_ holds QPointers, so a page that has been
    // deleted reads as null and NextIndex and PreviousIndex skip it.
    for (const QPointer<QWidget>& page : pages_) {
        if (page)
            stack_->addWidget(page);
    }

    back_ = new QPushButton(tr("上一步"), this);
    back_->setObjectName(QStringLiteral("wizardBack"));
    next_ = new QPushButton(tr("下一步"), this);
    next_->setObjectName(QStringLiteral("wizardNext"));
    finish_ = new QPushButton(tr("完成"), this);
    finish_->setObjectName(QStringLiteral("wizardFinish"));
    cancel_ = new QPushButton(tr("取消"), this);
    cancel_->setObjectName(QStringLiteral("wizardCancel"));
    // With auto-default off, only the button SetWizardButtons marks as default answers Enter.
    for (QPushButton* b : {back_, next_, finish_, cancel_}) b->setAutoDefault(false);
    connect(back_, &QPushButton::clicked, this, &CNavigationSheet::OnBack);
    connect(next_, &QPushButton::clicked, this, &CNavigationSheet::OnNext);
    connect(finish_, &QPushButton::clicked, this, &CNavigationSheet::OnFinish);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(back_);
    buttons->addWidget(next_);
    buttons->addWidget(finish_);
    buttons->addWidget(cancel_);
    // The current page's caption heads the sheet, as a wizard's header does.
    heading_ = new QLabel(this);
    heading_->setObjectName(QStringLiteral("wizardHeading"));
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(stack_, 1);
    layout->addLayout(buttons);

    const QFontMetrics m = fontMetrics();
    setMinimumWidth(72 * m.averageCharWidth());
    // buttons_ is seeded before Activate(0): if WizardButtonsOnActivate returns nothing for the
    // first page, Next alone is enabled and Back is off.
    buttons_ = kWizardNext;
    Activate(0);
    // The size hint is widened to at least the minimum width set above, 72 average character
    // widths.
    resize(sizeHint().expandedTo(minimumSize()));
}

QWidget* CNavigationSheet::Page(WizardPage page) const {
    return pages_[Slot(page)];
}

// Matches the stack's current widget against each slot; when none matches, the Project page is
// reported.
WizardPage CNavigationSheet::CurrentPage() const {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i] && pages_[i] == stack_->currentWidget())
            return static_cast<WizardPage>(i);
    }
    return WizardPage::Project;
}

// Next and Finish share one place: with kWizardFinish set, Finish shows and Next hides whatever
// kWizardNext says. For kWizardBack | kWizardFinish, Back is enabled, Finish is shown and made
// default, and Next is hidden.
void CNavigationSheet::SetWizardButtons(unsigned buttons) {
    buttons_ = buttons;
    back_->setEnabled((buttons & kWizardBack) != 0);
    const bool finish = (buttons & kWizardFinish) != 0;
    finish_->setVisible(finish);
    next_->setVisible(!finish);
    next_->setEnabled((buttons & kWizardNext) != 0);
    (finish ? finish_ : next_)->setDefault(true);
}

void CNavigationSheet::Activate(int index) {
    stack_->setCurrentWidget(pages_[static_cast<std::size_t>(index)]);
    setWindowTitle(titles_[static_cast<std::size_t>(index)]);
    heading_->setText(windowTitle());
    const auto page = static_cast<WizardPage>(index);
    // The page and the project page's current copy option choose the buttons; nothing back means
    // buttons_ is applied again so the widgets match it.
    if (const std::optional<unsigned> buttons =
            WizardButtonsOnActivate(page, projectPage_->Values().copyProject))
        SetWizardButtons(*buttons);
    else
        SetWizardButtons(buttons_);
}

// The first non-null slot after index, or -1 from the last one, which leaves OnNext on the same
// page.
int CNavigationSheet::NextIndex(int index) const {
    for (int i = index + 1; i < kWizardPageCount; ++i) {
        if (pages_[static_cast<std::size_t>(i)])
            return i;
    }
    return -1;
}

int CNavigationSheet::PreviousIndex(int index) const {
    for (int i = index - 1; i >= 0; --i) {
        if (pages_[static_cast<std::size_t>(i)])
            return i;
    }
    return -1;
}

bool CNavigationSheet::LeaveCurrentPage() {
    switch (CurrentPage()) {
        case WizardPage::Project: {
            const NewProjectPageValues values = projectPage_->Values();
            // The project page is checked as a copy finish when copy project is on and as a plain
            // Next otherwise, against the start's data folder; only a passing page is stored.
            if (!CheckNewProjectPage(values, values.copyProject ? PageExit::FinishCopy : PageExit::Next,
                                     start_.dataFolder))
                return false;
            StorePageValues(values, answers_);
            return true;
        }
        case WizardPage::Coordinates: {
            const std::optional<geodesy::ParaOfGeo> record = coordinatePage_->Finish();
            if (!record)
                return false;
            answers_.geo = *record;
            return true;
        }
        case WizardPage::DeviceModel:
            if (!modelPage_->Store(answers_.device))
                return false;
            // The installation page is updated again from the stored device, so it matches even
            // when the signal was not sent.
            locationPage_->SetDualHead(answers_.device.DualHeadOn());
            return true;
        case WizardPage::DeviceLocation:
            return locationPage_->Store(answers_.device);
        case WizardPage::Alarm:
            // The alarm page has no check: its values are always taken and the page always left.
            answers_.alarm = AlarmPageResult(alarmPage_->Page());
            return true;
        case WizardPage::SoundVelocity:
            // The sound page may refuse to be left; its source, velocity and profile file are
            // copied only after it agrees.
            if (!soundPage_->Leave())
                return false;
            answers_.soundSource = soundPage_->Source();
            answers_.averageVelocity = soundPage_->AverageVelocity();
            answers_.profileFile = soundPage_->ProfileFile();
            return true;
    }
    // Reached only for a page value outside the switch, which is let go.
    return true;
}

void CNavigationSheet::OnNext() {
    // The buttons' state alone decides: a disabled or hidden Next does nothing.
    if (!next_->isEnabled() || next_->isHidden())
        return;
    const int index = static_cast<int>(CurrentPage());
    if (!LeaveCurrentPage())
        return;
    const int next = NextIndex(index);
    // With no later page the wizard stays where it is, though the page's values are already
    // stored.
    if (next >= 0)
        Activate(next);
}

void CNavigationSheet::OnBack() {
    // Back runs no checks and stores nothing, so edits on the page left behind count only once
    // that page is left forward.
    if (!back_->isEnabled())
        return;
    const int previous = PreviousIndex(static_cast<int>(CurrentPage()));
    if (previous >= 0)
        Activate(previous);
}

void CNavigationSheet::OnFinish() {
    // Only the current page is checked and stored; pages never left give their start values or
    // what was stored when they were last left forward.
    if (finish_->isHidden())
        return;
    if (!LeaveCurrentPage())
        return;
    result_ = answers_;
    accept();
}

std::optional<NewProjectAnswers> RunNewProjectWizard(const NewProjectWizardStart& start, UserPrompts* prompts,
                                                     QWidget* parent) {
    // The sheet lives on the stack for the modal run; its result is copied out before it is
    // destroyed.
    CNavigationSheet sheet(start, prompts, parent);
    if (sheet.exec() != QDialog::Accepted)
        return std::nullopt;
    return sheet.Result();
}

}  // namespace marivane::ui
