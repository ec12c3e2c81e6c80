#pragma once
// The depth colour editor ("水深颜色编辑器"), opened from the colour settings dialog on its copy of
// the depth colour values: the list of entries, the reverse button, the five key colours of the colour
// bar, the minimum, maximum and step with "应用", the fine adjustment, restore defaults and the File
// menu's Open and Save. Every rule is the core's (ColourSettingsFlow with its ColourEditor); the
// window shows what the editor holds after each button.

#include <QDialog>
#include <array>

#include "marivane/session/ColourSettingsFlow.h"

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace marivane::ui {

class CColorListBox;

class CColorSettingDlg final : public QDialog {
    Q_OBJECT

  public:
    // Opens the flow's editor; OK hands its values to the flow's copy, Cancel drops what it did.
    CColorSettingDlg(ColourSettingsFlow& flow, ColourChooser& chooser, QWidget* parent = nullptr);

    void done(int result) override;

    CColorListBox& List() const { return *list_; }
    QPushButton& KeyButton(std::size_t index) const { return *keys_.at(index); }
    QPushButton& ReverseButton() const { return *reverse_; }
    QLineEdit& MinEdit() const { return *min_; }
    QLineEdit& MaxEdit() const { return *max_; }
    QLineEdit& StepEdit() const { return *step_; }
    QPushButton& ApplyButton() const { return *apply_; }
    QLineEdit& FineEdit() const { return *fine_; }
    QPushButton& FineUpButton() const { return *fineUp_; }
    QPushButton& FineDownButton() const { return *fineDown_; }
    QPushButton& RestoreButton() const { return *restore_; }
    QPushButton& OkButton() const { return *ok_; }
    QPushButton& CancelButton() const { return *cancel_; }
    QAction& OpenAction() const { return *open_; }
    QAction& SaveAction() const { return *save_; }

  private:
    // The list and the key colour buttons from the editor (the depth edits are written only at opening).
    void ShowEditor();

    ColourSettingsFlow& flow_;
    ColourChooser& chooser_;
    CColorListBox* list_ = nullptr;
    std::array<QPushButton*, 5> keys_{};
    QPushButton* reverse_ = nullptr;
    QComboBox* colourOptions_ = nullptr;
    QComboBox* depthOptions_ = nullptr;
    QLineEdit* min_ = nullptr;
    QLineEdit* max_ = nullptr;
    QLineEdit* step_ = nullptr;
    QPushButton* apply_ = nullptr;
    QLineEdit* fine_ = nullptr;
    QPushButton* fineUp_ = nullptr;
    QPushButton* fineDown_ = nullptr;
    QPushButton* restore_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QAction* open_ = nullptr;
    QAction* save_ = nullptr;
};

}  // namespace marivane::ui
