/*
 * A question dialog with one prompt and three buttons. Each button stores its ProjectOption in
 * choice_ and closes the dialog: Cancel by reject, the other two by accept. Closing any other way
 * leaves choice_ at its Cancel default. The layout fixes the dialog's size to its contents.
 */
#include "marivane/shell/ui/CProjectOptionDlg.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace marivane::ui {
namespace {

// Strings are looked up under the context "CProjectOptionDlg", so translations are found there and
// not under the helper's own name.
QString Tr(const char* chinese) {
    return QCoreApplication::translate("CProjectOptionDlg", chinese);
}

}  // namespace

CProjectOptionDlg::CProjectOptionDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Tr("工程选项"));
    setObjectName(QStringLiteral("projectOptions"));

    auto* icon = new QLabel(this);
    // The icon is drawn at the style's message-box icon size.
    const int iconSide = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(iconSide));
    icon->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(Tr("没有打开的工程。请新建一个工程，或者打开已有的工程。"), this);
    text->setObjectName(QStringLiteral("prompt"));
    text->setWordWrap(true);
    // Wide enough for the sentence on one or two lines in either language.
    text->setMinimumWidth(fontMetrics().averageCharWidth() * 40);

    auto* newProject = new QPushButton(Tr("新建工程"), this);
    newProject->setObjectName(QStringLiteral("newProject"));
    auto* openProject = new QPushButton(Tr("打开工程"), this);
    openProject->setObjectName(QStringLiteral("openProject"));
    auto* cancel = new QPushButton(Tr("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Open project is the default, so Enter opens a project.
    openProject->setDefault(true);
    connect(newProject, &QPushButton::clicked, this, [this] { Choose(ProjectOption::NewProject); });
    connect(openProject, &QPushButton::clicked, this, [this] { Choose(ProjectOption::OpenProject); });
    connect(cancel, &QPushButton::clicked, this, [this] { Choose(ProjectOption::Cancel); });

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(fontMetrics().averageCharWidth() * 2);
    top->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(newProject);
    buttons->addWidget(openProject);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addLayout(buttons);
    // The dialog cannot be resized; its size follows the layout's contents.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CProjectOptionDlg::Choose(ProjectOption option) {
    // The choice is stored before the dialog closes, so Choice() is valid once exec returns.
    choice_ = option;
    if (option == ProjectOption::Cancel)
        reject();
    else
        accept();
}

}  // namespace marivane::ui
