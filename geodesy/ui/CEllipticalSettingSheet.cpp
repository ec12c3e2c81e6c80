/*
 * Builds the modal coordinate sheet around one coordinate page and runs it. The constructor hands
 * the record to the page, adds Finish and Cancel, and sizes the dialog. Finish asks the page for a
 * checked record and closes the dialog only when one comes back; Cancel rejects at once.
 * RunCoordinateSheet runs the sheet modally and returns the stored result only after an
 * acceptance.
 */
#include "geodesy/ui/CEllipticalSettingSheet.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "geodesy/ui/CEllipticalSettingPage.h"

namespace geodesy::ui {

CEllipticalSettingSheet::CEllipticalSettingSheet(const ParaOfGeo& record, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ellipticalSettingSheet"));
    setWindowTitle(QCoreApplication::translate("CoordinatePages", "坐标系统设置"));
    setModal(true);

    page_ = new CEllipticalSettingPage(this);
    page_->SetRecord(record);

    // A wizard of one page: Finish and Cancel, no Apply.
    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("coordinateSheetButtons"));
    finish_ = buttons->addButton(QCoreApplication::translate("CoordinatePages", "完成"),
                                 QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(QCoreApplication::translate("CoordinatePages", "取消"),
                                 QDialogButtonBox::RejectRole);
    finish_->setDefault(true);
    connect(finish_, &QPushButton::clicked, this, &CEllipticalSettingSheet::OnFinish);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(page_);
    layout->addWidget(buttons);

    const QFontMetrics m = fontMetrics();
    // The width is the title plus 16 average characters, but never less than 64 average
    // characters: with a 7-pixel average and an 84-pixel title, max(84 + 112, 448) gives 448.
    setMinimumWidth(
        std::max(m.horizontalAdvance(windowTitle()) + 16 * m.averageCharWidth(), 64 * m.averageCharWidth()));
    resize(sizeHint().expandedTo(minimumSize()));
}

void CEllipticalSettingSheet::OnFinish() {
    // The result is overwritten on each press, so a refused field leaves it empty and the sheet
    // stays open.
    result_ = page_->Finish();
    if (result_)
        accept();
}

std::optional<ParaOfGeo> RunCoordinateSheet(const ParaOfGeo& record, QWidget* parent) {
    CEllipticalSettingSheet sheet(record, parent);
    if (sheet.exec() != QDialog::Accepted)
        return std::nullopt;
    return sheet.Result();
}

}  // namespace geodesy::ui
