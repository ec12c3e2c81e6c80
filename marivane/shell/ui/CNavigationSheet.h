#pragma once
// The new-project wizard "新建工程": a sheet in wizard mode whose pages are, in order, the project page
// (CNewProjectionDlg), the coordinate system page, the device model and installation pages, the alarm
// page and the sound velocity page. Each page sets the wizard buttons when it becomes active
// (WizardButtonsOnActivate); Finish takes the place of Next. With copy project on, Finish on the first
// page ends the wizard and the other pages are not used. The sheet writes nothing: it hands back the
// answers the new-project flow works from.

#include <QDialog>
#include <QPointer>
#include <array>
#include <optional>

#include "marivane/shell/NewProjectPage.h"
#include "marivane/shell/NewProjectTypes.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace geodesy::ui {
class CEllipticalSettingPage;
}

namespace marivane {
class UserPrompts;
}

namespace marivane::ui {

class CAlarmSetPage;
class CDeviceLocationPage;
class CDeviveModelPage;
class CNewProjectionDlg;
class CSoundVelocityPage;

class CNavigationSheet : public QDialog {
    Q_OBJECT

  public:
    // `prompts` answers the template chooser (the file dialog of the core's prompts).
    CNavigationSheet(const marivane::NewProjectWizardStart& start, marivane::UserPrompts* prompts,
                     QWidget* parent = nullptr);

    marivane::WizardPage CurrentPage() const;
    // The wizard buttons now (kWizardBack, kWizardNext, kWizardFinish).
    unsigned Buttons() const { return buttons_; }

    CNewProjectionDlg& ProjectPage() const { return *projectPage_; }
    geodesy::ui::CEllipticalSettingPage& CoordinatePage() const { return *coordinatePage_; }
    CDeviveModelPage& ModelPage() const { return *modelPage_; }
    CDeviceLocationPage& LocationPage() const { return *locationPage_; }
    CAlarmSetPage& AlarmPage() const { return *alarmPage_; }
    CSoundVelocityPage& SoundPage() const { return *soundPage_; }
    QWidget* Page(marivane::WizardPage page) const;

    QPushButton* BackButton() const { return back_; }
    QPushButton* NextButton() const { return next_; }
    QPushButton* FinishButton() const { return finish_; }
    QPushButton* CancelButton() const { return cancel_; }

    // The answers of the last Finish.
    const std::optional<marivane::NewProjectAnswers>& Result() const { return result_; }

  private:
    void SetWizardButtons(unsigned buttons);
    void Activate(int index);
    void OnNext();
    void OnBack();
    void OnFinish();
    // Leaving the current page forward: its checks and the values it hands on. False keeps it.
    bool LeaveCurrentPage();
    int NextIndex(int index) const;
    int PreviousIndex(int index) const;

    marivane::NewProjectWizardStart start_;
    marivane::NewProjectAnswers answers_;
    QLabel* heading_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    std::array<QPointer<QWidget>, marivane::kWizardPageCount> pages_{};
    std::array<QString, marivane::kWizardPageCount> titles_{};
    CNewProjectionDlg* projectPage_ = nullptr;
    geodesy::ui::CEllipticalSettingPage* coordinatePage_ = nullptr;
    CDeviveModelPage* modelPage_ = nullptr;
    CDeviceLocationPage* locationPage_ = nullptr;
    CAlarmSetPage* alarmPage_ = nullptr;
    CSoundVelocityPage* soundPage_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* finish_ = nullptr;
    QPushButton* cancel_ = nullptr;
    unsigned buttons_ = 0;
    std::optional<marivane::NewProjectAnswers> result_;
};

// Shows the wizard modally; the answers after Finish, nothing after Cancel.
std::optional<marivane::NewProjectAnswers> RunNewProjectWizard(const marivane::NewProjectWizardStart& start,
                                                               marivane::UserPrompts* prompts,
                                                               QWidget* parent);

}  // namespace marivane::ui
