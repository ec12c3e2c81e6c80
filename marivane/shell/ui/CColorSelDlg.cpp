/*
 * Builds the colour settings dialog over a ColourSettingsFlow. Each chart colour has a button
 * whose icon shows the flow's working value. A click asks the flow to pick a new colour through
 * the chooser, and the swatches are redrawn only when the flow reports a change. The depth colour
 * button opens a modal CColorSettingDlg on the same flow and chooser. done() hands an accepted
 * close to flow_.Ok() and any other close to flow_.Cancel() before the dialog closes, and shown_
 * keeps the colours the icons display so ShownColour can report them.
 */
#include "marivane/shell/ui/CColorSelDlg.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "marivane/shell/ui/CColorSettingDlg.h"
#include "marivane/shell/ui/ColourSwatch.h"

namespace marivane::ui {

namespace {

// The context "ColourDialogs" must match the one in kRowNames' QT_TRANSLATE_NOOP markers;
// otherwise the row names are not found among the translations.
QString T(const char* chinese) {
    return QCoreApplication::translate("ColourDialogs", chinese);
}

// The rows' names in the order of the chart colours (ViewColorTable), as the translations know them.
constexpr std::array<const char*, kViewColorCount> kRowNames = {
    QT_TRANSLATE_NOOP("ColourDialogs", "边界线"),     QT_TRANSLATE_NOOP("ColourDialogs", "测线"),
    QT_TRANSLATE_NOOP("ColourDialogs", "选中测线"),   QT_TRANSLATE_NOOP("ColourDialogs", "测线方向箭头"),
    QT_TRANSLATE_NOOP("ColourDialogs", "航迹线"),     QT_TRANSLATE_NOOP("ColourDialogs", "矩形文件"),
    QT_TRANSLATE_NOOP("ColourDialogs", "覆盖线"),     QT_TRANSLATE_NOOP("ColourDialogs", "测距线"),
    QT_TRANSLATE_NOOP("ColourDialogs", "辅助实线"),   QT_TRANSLATE_NOOP("ColourDialogs", "辅助虚线"),
    QT_TRANSLATE_NOOP("ColourDialogs", "文字"),       QT_TRANSLATE_NOOP("ColourDialogs", "船"),
    QT_TRANSLATE_NOOP("ColourDialogs", "视图背景色"), QT_TRANSLATE_NOOP("ColourDialogs", "视图导航色"),
};

}  // namespace

CColorSelDlg::CColorSelDlg(ColourSettingsFlow& flow, ColourChooser& chooser, QWidget* parent)
    : QDialog(parent), flow_(flow), chooser_(chooser) {
    setObjectName(QStringLiteral("colourSettingsDialog"));
    setWindowTitle(T("颜色设置"));

    depth_ = new QPushButton(T("水深颜色"), this);
    depth_->setObjectName(QStringLiteral("depthColours"));
    connect(depth_, &QPushButton::clicked, this, [this] {
        // The editor lives on the stack, and exec() blocks until it is closed; its own done()
        // settles its result with the flow.
        CColorSettingDlg editor(flow_, chooser_, this);
        editor.exec();
    });

    auto* group = new QGroupBox(T("视图"), this);
    auto* grid = new QGridLayout(group);
    const int swatch = fontMetrics().height();
    for (std::size_t i = 0; i < kViewColorCount; ++i) {
        const ViewColorInfo& info = ViewColorTable()[i];
        auto* button = new QPushButton(T(kRowNames[i]), group);
        // Each button's object name is the table entry's key, so any row can be found by that key.
        button->setObjectName(QString::fromLatin1(info.key.data(), static_cast<qsizetype>(info.key.size())));
        button->setIconSize(QSize(swatch * 2, swatch));
        button->setStyleSheet(QStringLiteral("text-align: left; padding: 3px 8px;"));
        rows_[i] = button;
        // Two columns, down the first and then the second, in the order of the table.
        const int half = static_cast<int>(kViewColorCount + 1) / 2;
        // For example, with 14 rows half is 7, and row i goes to grid row i % 7 and column i / 7:
        // rows 0 to 6 fill the first column and rows 7 to 13 the second.
        grid->addWidget(button, static_cast<int>(i) % half, static_cast<int>(i) / half);
        // The colour's enum value is captured by value because the loop's variables end with each
        // pass.
        const ViewColor row = info.colour;
        connect(button, &QPushButton::clicked, this, [this, row] {
            // The swatches are redrawn only when ChooseRow reports a new colour.
            if (flow_.ChooseRow(row, chooser_))
                ShowColours();
        });
    }
    restore_ = new QPushButton(T("恢复默认"), group);
    restore_->setObjectName(QStringLiteral("restore"));
    // After the loop, rowCount() is the first empty grid row, so the restore button sits below the
    // second column.
    grid->addWidget(restore_, grid->rowCount(), 1);
    connect(restore_, &QPushButton::clicked, this, [this] {
        flow_.RestoreDefaults();
        ShowColours();
    });

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(T("确定"), QDialogButtonBox::AcceptRole);
    ok_->setObjectName(QStringLiteral("ok"));
    ok_->setDefault(true);
    cancel_ = buttons->addButton(T("取消"), QDialogButtonBox::RejectRole);
    cancel_->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(depth_);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(group);
    layout->addWidget(buttons);

    ShowColours();
    // The dialog is resized to its size hint, but never below its minimum size hint.
    resize(sizeHint().expandedTo(minimumSizeHint()));
}

platform::ColourRef CColorSelDlg::ShownColour(ViewColor row) const {
    // at() throws when the row falls outside the table.
    return shown_.at(static_cast<std::size_t>(row));
}

void CColorSelDlg::ShowColours() {
    for (std::size_t i = 0; i < kViewColorCount; ++i) {
        // shown_ is refreshed together with the icons, so ShownColour always matches what is
        // drawn.
        shown_[i] = flow_.Colours().values[i];
        rows_[i]->setIcon(SwatchIcon(shown_[i], rows_[i]->iconSize()));
    }
}

void CColorSelDlg::done(int result) {
    // done() runs for OK, Cancel, Escape and the close button alike; only Accepted confirms
    // through the flow.
    if (result == QDialog::Accepted)
        flow_.Ok();
    else
        flow_.Cancel();
    // The base call comes last, so the flow has settled before exec() returns to the caller.
    QDialog::done(result);
}

}  // namespace marivane::ui
