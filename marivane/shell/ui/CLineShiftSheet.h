#pragma once
// The line generation sheet of the survey line editor ("Line deviation"): a page of parallel lines
// (lines left and right of the reference line, their spacing) and a page of stair steps (the number
// of lines and the step DX, DY). Every field starts at 0; OK checks the page shown (counts 0 to 500,
// numbers that read as numbers) and keeps it open with a message when a field is refused. The page
// shown last when OK was pressed decides which generation runs.

#include <QDialog>
#include <variant>

#include "marivane/lines/LineGeneration.h"

class QLineEdit;
class QTabWidget;

namespace marivane::ui {

class CLineShiftSheet final : public QDialog {
    Q_OBJECT

  public:
    explicit CLineShiftSheet(QWidget* parent = nullptr);

    // After OK: the request of the page shown.
    std::variant<ParallelLineRequest, StairStepRequest> Request() const { return request_; }

    void accept() override;

  private:
    QTabWidget* pages_ = nullptr;
    QLineEdit* left_ = nullptr;
    QLineEdit* right_ = nullptr;
    QLineEdit* spacing_ = nullptr;
    QLineEdit* count_ = nullptr;
    QLineEdit* dx_ = nullptr;
    QLineEdit* dy_ = nullptr;
    std::variant<ParallelLineRequest, StairStepRequest> request_;
};

}  // namespace marivane::ui
