#pragma once
// The sound velocity settings dialog: the sound velocity controls (CSoundVelocityPage) with OK and
// Cancel. OK hands the form to the core (ConfirmSoundVelocityDialog) and closes only when it accepts.

#include <QDialog>

namespace marivane {
class ProjectSession;
struct SoundVelocityForm;
}  // namespace marivane

class QPushButton;

namespace marivane::ui {

class CSoundVelocityPage;

class CSoundVelocityDlg : public QDialog {
    Q_OBJECT

  public:
    CSoundVelocityDlg(marivane::ProjectSession& session, const marivane::SoundVelocityForm& form,
                      QWidget* parent = nullptr);

    CSoundVelocityPage& Page() const { return *page_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    void accept() override;

  private:
    marivane::ProjectSession& session_;
    CSoundVelocityPage* page_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace marivane::ui
