/*
 * Builds the matrix editor dialog and routes its edits through the MatrixEditFlow member. A table
 * of seven rows makes the labelled line edits; pressing Enter in one passes its text to the flow,
 * then every field is shown again and the chart redrawn. The File menu's actions run the flow's
 * commands and then refresh the fields. While a chart is attached it edits the flow's header
 * through a pointer and reports drags to OnOutline. Detach ends that link, on close and again in
 * the destructor.
 */
#include "marivane/shell/ui/CMatrixEditDlg.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "marivane/chart/ui/CNavigationView.h"
#include "marivane/grid/MatrixOutline.h"

namespace marivane::ui {

namespace {

// Uses the same context string as the QT_TRANSLATE_NOOP entries below, so the labels marked there
// are found at run time.
QString Tr(const char* chinese) {
    return QCoreApplication::translate("marivane::ui::CMatrixEditDlg", chinese);
}

struct FieldRow {
    MatrixField field;
    const char* label;
    const char* unit;
    const char* name;
};

// Row order is the order on screen. Each row's MatrixField value indexes fields_, which has seven
// slots; `name` becomes the edit's object name, and the unit is shown untranslated.
constexpr FieldRow kFieldRows[] = {
    {MatrixField::BaseX, QT_TRANSLATE_NOOP("marivane::ui::CMatrixEditDlg", "基点X"), "m", "baseX"},
    {MatrixField::BaseY, QT_TRANSLATE_NOOP("marivane::ui::CMatrixEditDlg", "基点Y"), "m", "baseY"},
    {MatrixField::Length, QT_TRANSLATE_NOOP("marivane::ui::CMatrixEditDlg", "长"), "m", "length"},
    {MatrixField::Width, QT_TRANSLATE_NOOP("marivane::ui::CMatrixEditDlg", "宽"), "m", "width"},
    {MatrixField::CellLength, QT_TRANSLATE_NOOP("marivane::ui::CMatrixEditDlg", "单元格长"), "m",
     "cellLength"},
    {MatrixField::CellWidth, QT_TRANSLATE_NOOP("marivane::ui::CMatrixEditDlg", "单元格宽"), "m", "cellWidth"},
    {MatrixField::Rotation, QT_TRANSLATE_NOOP("marivane::ui::CMatrixEditDlg", "旋转角"), "°", "rotation"},
};

}  // namespace

CMatrixEditDlg::CMatrixEditDlg(ProjectSession& session, CNavigationView* chart, QWidget* parent)
    : QDialog(parent), flow_(session), chart_(chart) {
    setObjectName(QStringLiteral("matrixEditor"));
    setWindowTitle(Tr("矩阵编辑器"));
    setModal(false);

    auto* menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(Tr("文件"));
    open_ = file->addAction(Tr("打开"));
    new_ = file->addAction(Tr("新建"));
    save_ = file->addAction(Tr("保存"));
    saveAs_ = file->addAction(Tr("另存为"));
    file->addSeparator();
    exit_ = file->addAction(Tr("退出"));

    auto* grid = new QGridLayout;
    const QFontMetrics metrics(font());
    // Room for a twelve-digit easting with its decimals.
    const int fieldWidth = metrics.horizontalAdvance(QStringLiteral("-00000000000.00")) + 12;
    int row = 0;
    for (const FieldRow& r : kFieldRows) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(r.name));
        edit->setMinimumWidth(fieldWidth);
        fields_[static_cast<std::size_t>(r.field)] = edit;
        grid->addWidget(new QLabel(Tr(r.label), this), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(r.unit), this), row, 2);
        // Copied out so the lambda keeps the field's value rather than a reference to the loop
        // variable.
        const MatrixField field = r.field;
        connect(edit, &QLineEdit::returnPressed, this, [this, field] { Take(field); });
        ++row;
    }
    cells_ = new QLabel(this);
    cells_->setObjectName(QStringLiteral("cellsFigure"));
    size_ = new QLabel(this);
    size_->setObjectName(QStringLiteral("sizeFigure"));
    // Both figures span the three columns below the last field.
    grid->addWidget(cells_, row++, 0, 1, 3);
    grid->addWidget(size_, row, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(grid);
    layout->addStretch(1);

    connect(open_, &QAction::triggered, this, [this] {
        // Only an open the flow reports as done refreshes the window; New always refreshes and
        // redraws.
        if (flow_.Open()) {
            ShowAllFields();
            ChartChanged();
        }
    });
    connect(new_, &QAction::triggered, this, [this] {
        flow_.New();
        ShowAllFields();
        ChartChanged();
    });
    connect(save_, &QAction::triggered, this, [this] {
        // Save and Save As reshow the fields but leave the chart alone.
        flow_.Save();
        ShowAllFields();
    });
    connect(saveAs_, &QAction::triggered, this, [this] {
        flow_.SaveAs();
        ShowAllFields();
    });
    connect(exit_, &QAction::triggered, this, &QWidget::close);

    ShowAllFields();
    if (chart_ != nullptr)
        chart_->SetMatrixOutlineEditing(&flow_.Editor().MutableHeader(),
                                        [this](int code) { OnOutline(code); });
}

CMatrixEditDlg::~CMatrixEditDlg() {
    // Keeps the chart from holding a pointer into flow_ once this dialog is gone.
    Detach();
}

void CMatrixEditDlg::Detach() {
    // chart_ is a QPointer, so it is null if the chart went first; clearing it makes a second
    // Detach, after closeEvent, do nothing.
    if (chart_ != nullptr)
        chart_->SetMatrixOutlineEditing(nullptr, nullptr);
    chart_ = nullptr;
}

void CMatrixEditDlg::ShowAllFields() {
    for (const FieldRow& r : kFieldRows)
        Field(r.field)->setText(QString::fromStdString(flow_.Editor().FieldText(r.field)));
    ShowFigures();
}

void CMatrixEditDlg::ShowFigures() {
    const MatrixSizeFigures figures = flow_.Editor().Figures();
    cells_->setText(QString::fromStdString(CellsFigureText(figures)));
    size_->setText(QString::fromStdString(SizeFigureText(figures)));
}

void CMatrixEditDlg::Take(MatrixField field) {
    // The raw text goes to the flow, which decides whether to keep it.
    flow_.TakeField(field, Field(field)->text().toStdString());
    // A refused value is replaced by the one kept.
    ShowAllFields();
    ChartChanged();
}

void CMatrixEditDlg::OnOutline(int code) {
    // Only the fields the notification names are rewritten, so text still being typed in the
    // others stays; the figures are always redone.
    for (const MatrixField field : flow_.OnOutlineNotification(code)) {
        // Rotation uses the editor's text for a dragged angle; every other field uses its usual
        // text.
        const std::string text = field == MatrixField::Rotation ? flow_.Editor().RotationTextAfterDrag()
                                                                : flow_.Editor().FieldText(field);
        Field(field)->setText(QString::fromStdString(text));
    }
    ShowFigures();
}

void CMatrixEditDlg::ChartChanged() {
    if (chart_ != nullptr)
        chart_->Redraw();
}

void CMatrixEditDlg::closeEvent(QCloseEvent* event) {
    // When the leave question refuses, the close is ignored and the fields show the header as
    // kept.
    if (!flow_.ConfirmLeave()) {
        event->ignore();
        ShowAllFields();
        return;
    }
    // A closed window (deleted later) leaves the chart at once: a new editor may be opened first.
    Detach();
    event->accept();
}

}  // namespace marivane::ui
