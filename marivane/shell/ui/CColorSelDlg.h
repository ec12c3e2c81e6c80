#pragma once
// The colour settings dialog ("颜色设置"): the button "水深颜色" that opens the depth colour editor on
// the dialog's copy of the depth colour values, and the group "视图" with one colour button per chart
// colour (a swatch and the row's name) and "恢复默认". OK confirms through the core's
// ColourSettingsFlow (colours current and written, grids recoloured); Cancel drops every change.

#include <QDialog>
#include <array>

#include "marivane/session/ColourSettingsFlow.h"

class QPushButton;

namespace marivane::ui {

class CColorSelDlg final : public QDialog {
    Q_OBJECT

  public:
    CColorSelDlg(ColourSettingsFlow& flow, ColourChooser& chooser, QWidget* parent = nullptr);

    void done(int result) override;

    QPushButton& RowButton(ViewColor row) const { return *rows_.at(static_cast<std::size_t>(row)); }
    QPushButton& DepthColoursButton() const { return *depth_; }
    QPushButton& RestoreButton() const { return *restore_; }
    QPushButton& OkButton() const { return *ok_; }
    QPushButton& CancelButton() const { return *cancel_; }
    // The colour a row's swatch shows.
    platform::ColourRef ShownColour(ViewColor row) const;

  private:
    void ShowColours();

    ColourSettingsFlow& flow_;
    ColourChooser& chooser_;
    std::array<QPushButton*, kViewColorCount> rows_{};
    std::array<platform::ColourRef, kViewColorCount> shown_{};
    QPushButton* depth_ = nullptr;
    QPushButton* restore_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace marivane::ui
