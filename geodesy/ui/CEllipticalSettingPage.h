#pragma once
// The coordinate system page: a tab control with six child dialogs, one per group of the ParaOfGeo
// record (ellipsoid, projection, datum transformation, plane transformation, height fitting, final
// translation). The page shows a record and hands one back; every rule it follows (what each model
// shows, what a change fills in, which typed values are refused) is geodesy/CoordinatePageRules. The
// page writes nothing. Its texts come from the translation context "CoordinatePages".

#include <QWidget>
#include <array>
#include <optional>

#include "geodesy/CoordinatePageRules.h"
#include "geodesy/ParaOfGeo.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace geodesy::ui {

class CEllipticalSettingPage;

// The controls of the page, filled by the six child dialogs as they build themselves.
struct CoordinateControls {
    QComboBox* sourceEllipsoid = nullptr;
    QComboBox* targetEllipsoid = nullptr;
    QComboBox* projection = nullptr;
    QComboBox* datumModel = nullptr;
    QComboBox* planeModel = nullptr;
    QComboBox* heightModel = nullptr;
    std::array<QLineEdit*, kPageFieldCount> edits{};
    std::array<QLabel*, kPageFieldCount> labels{};  // nullptr for the ellipsoid fields' shared labels

    QLineEdit* Edit(PageField f) const { return edits[static_cast<std::size_t>(f)]; }
};

// The six child dialogs, each a child of the page sized to the tab's area.
class CEllipsoidDlg : public QWidget {
  public:
    CEllipsoidDlg(CoordinateControls& controls, QWidget* parent);
};
class CProjectionDlg : public QWidget {
  public:
    CProjectionDlg(CoordinateControls& controls, QWidget* parent);
};
class CEllipsoidTransDlg : public QWidget {
  public:
    CEllipsoidTransDlg(CoordinateControls& controls, QWidget* parent);
};
class CPlantTransDlg : public QWidget {
  public:
    CPlantTransDlg(CoordinateControls& controls, QWidget* parent);
};
class CHeightFittingDlg : public QWidget {
  public:
    CHeightFittingDlg(CoordinateControls& controls, QWidget* parent);
};
class CCoordinateTranslationDlg : public QWidget {
  public:
    CCoordinateTranslationDlg(CoordinateControls& controls, QWidget* parent);
};

class CEllipticalSettingPage : public QWidget {
    Q_OBJECT

  public:
    // Starts with the default record.
    explicit CEllipticalSettingPage(QWidget* parent = nullptr);

    // Shows `record` (the owner's copy); Finish hands back a record based on it.
    void SetRecord(const ParaOfGeo& record);
    // What the controls hold now.
    CoordinatePage Page() const;
    // Finish: every field read back and checked. A refused field is shown (its tab selected, the field
    // focused) with a warning saying why, and nothing comes back; otherwise the record.
    std::optional<ParaOfGeo> Finish();

    QTabWidget* Tabs() const { return tabs_; }
    const CoordinateControls& Controls() const { return controls_; }

  private:
    // Shows the page model: combos, texts, visibility and read-only state.
    void Show(const CoordinatePage& page);
    void ShowStates(const CoordinatePage& page);
    void OnEllipsoidChosen(bool source, int index);
    void OnProjectionChosen(int index);
    void OnModelChosen();

    QTabWidget* tabs_ = nullptr;
    CoordinateControls controls_;
    ParaOfGeo shownFrom_;
};

}  // namespace geodesy::ui
