#pragma once
// The coordinate system sheet: the coordinate system page alone in a wizard-style sheet titled
// "Coordinate System Settings", with Finish and Cancel and no Apply. Both programs open it over a copy
// of their record: RunCoordinateSheet gives the page's record back when the sheet closes with Finish
// (a refused field keeps it open), and nothing on Cancel.

#include <QDialog>
#include <optional>

#include "geodesy/ParaOfGeo.h"

class QDialogButtonBox;
class QPushButton;

namespace geodesy::ui {

class CEllipticalSettingPage;

class CEllipticalSettingSheet : public QDialog {
    Q_OBJECT

  public:
    explicit CEllipticalSettingSheet(const ParaOfGeo& record, QWidget* parent = nullptr);

    CEllipticalSettingPage& Page() const { return *page_; }
    QPushButton* FinishButton() const { return finish_; }
    QPushButton* CancelButton() const { return cancel_; }
    // The record of the last accepted Finish.
    const std::optional<ParaOfGeo>& Result() const { return result_; }

  private:
    void OnFinish();

    CEllipticalSettingPage* page_ = nullptr;
    QPushButton* finish_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::optional<ParaOfGeo> result_;
};

// Shows the sheet modally over `record`; the new record after Finish, nothing after Cancel.
std::optional<ParaOfGeo> RunCoordinateSheet(const ParaOfGeo& record, QWidget* parent);

}  // namespace geodesy::ui
