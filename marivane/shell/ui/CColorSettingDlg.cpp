/*
 * Builds the depth colour editor around the ColourEditor that flow_.OpenEditor() creates during
 * construction. Each control calls into the flow or the editor; when the call reports a change,
 * ShowEditor reloads the entry list and the five key swatches from the editor. The minimum,
 * maximum and step edits are filled once from the editor's depth texts, and their raw text goes to
 * EditorApply. The fine edit's text goes to EditorFineUp and EditorFineDown. done() closes the
 * editor through EditorOk or EditorCancel, and the File menu's Open and Save are enabled only when
 * the project's colour file exists when the dialog opens.
 */
#include "marivane/shell/ui/CColorSettingDlg.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <system_error>

#include "marivane/shell/ui/CColorListBox.h"
#include "marivane/shell/ui/ColourSwatch.h"

namespace marivane::ui {

namespace {

// The same translation context as the colour settings dialog, so both dialogs share their
// translations.
QString T(const char* chinese) {
    return QCoreApplication::translate("ColourDialogs", chinese);
}

// The text is handed on as UTF-8, untouched; the flow parses and judges it.
std::string Text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

// Decimal numbers only, as the editor takes them (no exponent, no "nan" or "inf").
QLineEdit* NumberEdit(QWidget* parent, const QString& name) {
    // The edit holds at most 24 characters.
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(24);
    // The pattern allows surrounding spaces, one optional sign, digits and at most one decimal
    // point. Every part is optional, so "", "-" and "." pass while typing, and the flow refuses
    // them when they are used.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\s*[+-]?[0-9]*\\.?[0-9]*\\s*")), edit));
    // Room for a value like "-00000.00" plus two characters of margin.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-00000.00")) +
                          2 * edit->fontMetrics().averageCharWidth());
    return edit;
}

}  // namespace

CColorSettingDlg::CColorSettingDlg(ColourSettingsFlow& flow, ColourChooser& chooser, QWidget* parent)
    : QDialog(parent), flow_(flow), chooser_(chooser) {
    setObjectName(QStringLiteral("colourEditorDialog"));
    setWindowTitle(T("水深颜色编辑器"));
    // The editor must be opened before anything else reads it. This reference is used only for the
    // initial depth texts.
    ColourEditor& editor = flow_.OpenEditor();

    auto* menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(T("文件"));
    open_ = file->addAction(T("打开"));
    save_ = file->addAction(T("保存"));
    // Both work on the project's colour file only; without one they stay greyed.
    std::error_code ec;
    // The error_code overload makes a missing path or a file system error give false instead of
    // throwing. The check is made only once, while the dialog is built.
    const bool hasColourFile = std::filesystem::is_regular_file(flow_.ColourFile(), ec);
    open_->setEnabled(hasColourFile);
    save_->setEnabled(hasColourFile);
    connect(open_, &QAction::triggered, this, [this] {
        // The list and keys are redrawn only when the flow reports that the file was read.
        if (flow_.EditorOpen())
            ShowEditor();
    });
    // Saving changes nothing on screen, so there is no redraw.
    connect(save_, &QAction::triggered, this, [this] { flow_.EditorSave(); });

    list_ = new CColorListBox(this);

    reverse_ = new QPushButton(T("反   向"), this);
    reverse_->setObjectName(QStringLiteral("reverse"));
    connect(reverse_, &QPushButton::clicked, this, [this] {
        // Reverse and restore act on the editor directly and always redraw.
        flow_.Editor()->Reverse();
        ShowEditor();
    });

    colourOptions_ = new QComboBox(this);
    colourOptions_->addItem(T("自定义"));
    depthOptions_ = new QComboBox(this);
    depthOptions_->addItem(T("RGB 颜色"));
    auto* options = new QFormLayout;
    options->addRow(T("颜色选项"), colourOptions_);

    auto* bar = new QGroupBox(T("色棒"), this);
    auto* barLayout = new QHBoxLayout(bar);
    const int swatch = fontMetrics().height();
    // The buttons are named key1 to key5, counted from one, while the index k passed to the flow
    // counts from zero.
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        keys_[k] = new QPushButton(bar);
        keys_[k]->setObjectName(QStringLiteral("key%1").arg(k + 1));
        keys_[k]->setIconSize(QSize(swatch * 3 / 2, swatch));
        barLayout->addWidget(keys_[k]);
        connect(keys_[k], &QPushButton::clicked, this, [this, k] {
            // The swatches are redrawn only when the chooser produced a colour the flow accepted.
            if (flow_.EditorChooseKey(k, chooser_))
                ShowEditor();
        });
    }
    auto* depthOptionsForm = new QFormLayout;
    depthOptionsForm->addRow(T("深度选项"), depthOptions_);

    auto* depth = new QGroupBox(T("深度"), this);
    auto* depthForm = new QFormLayout(depth);
    min_ = NumberEdit(depth, QStringLiteral("minimum"));
    max_ = NumberEdit(depth, QStringLiteral("maximum"));
    step_ = NumberEdit(depth, QStringLiteral("step"));
    // Indexes 0, 1 and 2 hold the minimum, maximum and step. They are written only here; Apply and
    // restore leave these edits as they are.
    const auto& texts = editor.DepthTexts();
    min_->setText(QString::fromStdString(texts[0]));
    max_->setText(QString::fromStdString(texts[1]));
    step_->setText(QString::fromStdString(texts[2]));
    depthForm->addRow(T("最小值"), min_);
    depthForm->addRow(T("最大值"), max_);
    depthForm->addRow(T("步长"), step_);
    apply_ = new QPushButton(T("应用"), depth);
    apply_->setObjectName(QStringLiteral("apply"));
    depthForm->addRow(QString(), apply_);
    connect(apply_, &QPushButton::clicked, this, [this] {
        // When the flow refuses the texts, nothing is redrawn and the edits keep what was typed.
        if (flow_.EditorApply(Text(min_), Text(max_), Text(step_)))
            ShowEditor();
    });

    auto* fineBox = new QGroupBox(T("微调"), this);
    auto* fineLayout = new QHBoxLayout(fineBox);
    fineUp_ = new QPushButton(QStringLiteral("＋"), fineBox);
    fineUp_->setObjectName(QStringLiteral("fineUp"));
    fine_ = NumberEdit(fineBox, QStringLiteral("fine"));
    // The fine value starts at 0 and is reset only by restore.
    fine_->setText(QStringLiteral("0"));
    fineDown_ = new QPushButton(QStringLiteral("－"), fineBox);
    fineDown_->setObjectName(QStringLiteral("fineDown"));
    fineLayout->addWidget(fineUp_);
    fineLayout->addWidget(fine_, 1);
    fineLayout->addWidget(fineDown_);
    connect(fineUp_, &QPushButton::clicked, this, [this] {
        if (flow_.EditorFineUp(Text(fine_)))
            ShowEditor();
    });
    connect(fineDown_, &QPushButton::clicked, this, [this] {
        if (flow_.EditorFineDown(Text(fine_)))
            ShowEditor();
    });

    restore_ = new QPushButton(T("恢复默认"), this);
    restore_->setObjectName(QStringLiteral("restore"));
    connect(restore_, &QPushButton::clicked, this, [this] {
        flow_.Editor()->RestoreDefaults();
        // Restore also resets the fine value from the editor, but not the depth edits.
        fine_->setText(QString::number(flow_.Editor()->FineValue()));
        ShowEditor();
    });

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(T("确定"), QDialogButtonBox::AcceptRole);
    ok_->setObjectName(QStringLiteral("ok"));
    cancel_ = buttons->addButton(T("取消"), QDialogButtonBox::RejectRole);
    cancel_->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* right = new QVBoxLayout;
    right->addWidget(reverse_);
    right->addLayout(options);
    right->addWidget(bar);
    right->addLayout(depthOptionsForm);
    right->addWidget(depth);
    right->addWidget(fineBox);
    right->addWidget(restore_);
    right->addStretch(1);
    right->addWidget(buttons);

    auto* main = new QHBoxLayout;
    // The list takes all extra width; the controls column keeps its natural width.
    main->addWidget(list_, 1);
    main->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    // setMenuBar places the bar above all the layout's contents.
    layout->setMenuBar(menuBar);
    layout->addLayout(main);

    ShowEditor();
    resize(sizeHint().expandedTo(minimumSizeHint()));
}

void CColorSettingDlg::ShowEditor() {
    const ColourEditor* editor = flow_.Editor();
    // Without an open editor there is nothing to show, so the window keeps its last contents.
    if (editor == nullptr)
        return;
    list_->SetEntries(editor->Entries());
    for (std::size_t k = 0; k < keys_.size(); ++k)
        keys_[k]->setIcon(SwatchIcon(editor->Values().keys[k], keys_[k]->iconSize()));
}

void CColorSettingDlg::done(int result) {
    // OK hands the editor's values to the flow's copy; every other close drops what the editor
    // did.
    if (result == QDialog::Accepted)
        flow_.EditorOk();
    else
        flow_.EditorCancel();
    QDialog::done(result);
}

}  // namespace marivane::ui
