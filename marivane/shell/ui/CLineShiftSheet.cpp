/*
 * Builds the line shift dialog as two tabs of line edits that start at "0". On OK, the fields of
 * the tab shown become a ParallelLineRequest or a StairStepRequest. The validators only limit what
 * can be typed. accept() reads every field again with Count or Number, which show an error box for
 * the first field refused and keep the dialog open. The fields of the other tab are never read,
 * and request_ changes only on an accepted OK.
 */
#include "marivane/shell/ui/CLineShiftSheet.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "platform/Message.h"

namespace marivane::ui {

namespace {

QString Tr(const char* chinese) {
    return QCoreApplication::translate("LineEditors", chinese);
}

// Integer fields limit typing to whole numbers from 0 to kMaxGeneratedLines. The other fields take
// any double notation, and the minimum width fits "-000000.000" plus 12 px.
QLineEdit* Field(QWidget* parent, const char* name, bool integer) {
    auto* edit = new QLineEdit(QStringLiteral("0"), parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (integer)
        edit->setValidator(new QIntValidator(0, kMaxGeneratedLines, edit));
    else
        edit->setValidator(new QDoubleValidator(edit));
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-000000.000")) + 12);
    return edit;
}

// A count field: a whole number from 0 to 500, or a message.
std::optional<int> Count(const QLineEdit* edit) {
    bool ok = false;
    // The text is trimmed so " 12 " reads as 12; a decimal such as "12.5" fails toInt and is
    // refused.
    const int value = edit->text().trimmed().toInt(&ok);
    if (ok && value >= 0 && value <= kMaxGeneratedLines)
        return value;
    platform::ShowBilingualMessage({"请输入0到500之间的整数。", "Please enter an integer between 0 and 500."},
                                   platform::kBoxError);
    return std::nullopt;
}

// A distance field: a finite number, or a message.
std::optional<double> Number(const QLineEdit* edit) {
    bool ok = false;
    const double value = edit->text().trimmed().toDouble(&ok);
    if (ok && std::isfinite(value))
        return value;
    platform::ShowBilingualMessage({"请输入一个数。", "Please enter a number."}, platform::kBoxError);
    return std::nullopt;
}

}  // namespace

CLineShiftSheet::CLineShiftSheet(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Tr("测线偏移"));
    pages_ = new QTabWidget(this);

    auto* parallel = new QWidget(pages_);
    auto* parallelForm = new QFormLayout(parallel);
    left_ = Field(parallel, "left", true);
    right_ = Field(parallel, "right", true);
    spacing_ = Field(parallel, "spacing", false);
    parallelForm->addRow(Tr("中心线左侧测线数"), left_);
    parallelForm->addRow(Tr("中心线右侧测线数"), right_);
    parallelForm->addRow(Tr("线间距（米）"), spacing_);
    pages_->addTab(parallel, Tr("平行线"));

    auto* stair = new QWidget(pages_);
    auto* stairForm = new QFormLayout(stair);
    count_ = Field(stair, "count", true);
    dx_ = Field(stair, "dx", false);
    dy_ = Field(stair, "dy", false);
    stairForm->addRow(Tr("增加测线条数"), count_);
    stairForm->addRow(Tr("DX（米）"), dx_);
    stairForm->addRow(Tr("DY（米）"), dy_);
    pages_->addTab(stair, Tr("阶梯步进"));
    pages_->setObjectName(QStringLiteral("pages"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(buttons);
}

void CLineShiftSheet::accept() {
    // Index 0 is the parallel page, because it was added first.
    if (pages_->currentIndex() == 0) {
        // Fields are checked in form order, and the first refusal returns before QDialog::accept.
        // The dialog stays open with the previous request kept.
        const auto left = Count(left_);
        if (!left)
            return;
        const auto right = Count(right_);
        if (!right)
            return;
        const auto spacing = Number(spacing_);
        if (!spacing)
            return;
        // The request is built only after all three fields have passed, so a partly valid page
        // never reaches request_.
        request_ = ParallelLineRequest{*left, *right, *spacing};
    } else {
        const auto count = Count(count_);
        if (!count)
            return;
        const auto dx = Number(dx_);
        if (!dx)
            return;
        const auto dy = Number(dy_);
        if (!dy)
            return;
        request_ = StairStepRequest{*count, *dx, *dy};
    }
    // The dialog closes as Accepted only once request_ holds the page's values.
    QDialog::accept();
}

}  // namespace marivane::ui
