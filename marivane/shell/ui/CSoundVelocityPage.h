#pragma once
// The sound velocity controls: the three sources (a profile file with its read-only path and Open
// button, an average velocity with its unit, the sonar's velocity), and the graph of the profile.
// Each source enables only its own controls. This is the new-project wizard's page; the settings
// dialog (CSoundVelocityDlg) shows the same controls. The rules are the core's (SoundVelocityFlow.h).

#include <QWidget>
#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "marivane/acquisition/SoundVelocitySettings.h"
#include "marivane/messages/UserPrompts.h"
#include "marivane/shell/SoundVelocityFlow.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace marivane::ui {

class CSvpGraph;
class QtUserPrompts;

class CSoundVelocityPage : public QWidget {
    Q_OBJECT

  public:
    explicit CSoundVelocityPage(QWidget* parent = nullptr);
    ~CSoundVelocityPage() override;

    // Where Open's file dialog starts.
    void SetStartFolder(const std::filesystem::path& folder);
    // The page's checks when it is left (a file for source 0, 1400 to 1600 m/s for source 1): false
    // after the refusal has been shown.
    bool Leave();

    marivane::SoundVelocitySource Source() const;
    // The average velocity typed (meaningful once Leave() has accepted it; 1500 while the text is no
    // number).
    double AverageVelocity() const;
    // The chosen profile file; empty when none is chosen.
    std::filesystem::path ProfileFile() const;

    // Who answers Open's file dialog: the desktop's dialog unless set (tests script it). Not owned.
    void SetPrompts(marivane::UserPrompts* prompts);

    // Everything the page shows, and back.
    void SetForm(const marivane::SoundVelocityForm& form);
    marivane::SoundVelocityForm Form() const;

    // Open: the file dialog and the preview of the chosen file.
    void OpenProfile();

    QRadioButton& SourceButton(marivane::SoundVelocitySource source) const;
    QLineEdit& PathEdit() const { return *path_; }
    QPushButton& OpenButton() const { return *open_; }
    QLineEdit& VelocityEdit() const { return *velocity_; }
    CSvpGraph& Graph() const { return *graph_; }

  private:
    void UpdateSource();

    std::array<QRadioButton*, 3> sources_{};
    QButtonGroup* group_ = nullptr;
    QLineEdit* path_ = nullptr;
    QPushButton* open_ = nullptr;
    QLineEdit* velocity_ = nullptr;
    QLabel* unit_ = nullptr;
    CSvpGraph* graph_ = nullptr;

    std::filesystem::path profileFile_;
    std::vector<marivane::SvpPoint> graphPoints_;  // of the chosen file; drawn while source 0 is chosen
    std::filesystem::path startFolder_;
    marivane::UserPrompts* prompts_ = nullptr;
    std::unique_ptr<QtUserPrompts> desktopPrompts_;
};

}  // namespace marivane::ui
