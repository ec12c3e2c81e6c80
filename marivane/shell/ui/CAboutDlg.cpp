/*
 * Builds the About box: the program icon beside a selectable text made by AboutText from the
 * build's version, with a right-aligned default OK button below. The version comes from the
 * MARIVANE_VERSION_* macros, which the build must define or compilation stops at the #error. The
 * layout is fixed-size, so the dialog takes the size its contents need.
 */
#include "marivane/shell/ui/CAboutDlg.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "marivane/shell/MainFrameMessages.h"
#include "marivane/shell/ui/MainFrameResources.h"

#ifndef MARIVANE_VERSION_MAJOR
#error "the build gives the program's version (MARIVANE_VERSION_MAJOR and the others)"
#endif

namespace marivane::ui {
namespace {

// Strings are looked up under the context "CAboutDlg", which is where their translations must be
// filed.
QString Tr(const char* chinese) {
    return QCoreApplication::translate("CAboutDlg", chinese);
}

}  // namespace

QString ProgramVersionText() {
    return QString::fromStdString(VersionText(MARIVANE_VERSION_MAJOR, MARIVANE_VERSION_MINOR,
                                              MARIVANE_VERSION_PATCH, MARIVANE_VERSION_TWEAK));
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    // Runs before the icon below is looked up in the resource tree.
    InitMainFrameResources();
    setObjectName(QStringLiteral("about"));
    setWindowTitle(Tr("关于 Marivane"));

    // The icon's side is three text lines, so the picture scales with the font.
    const int side = fontMetrics().height() * 3;
    auto* picture = new QLabel(this);
    picture->setPixmap(QIcon(QStringLiteral(":/toolbar/marivane.svg")).pixmap(side, side));
    picture->setAlignment(Qt::AlignTop);
    auto* text = new QLabel(QString::fromStdString(AboutText(ProgramVersionText().toStdString())), this);
    text->setObjectName(QStringLiteral("version"));
    // Selectable so that the version text can be copied.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* ok = new QPushButton(Tr("确定"), this);
    ok->setObjectName(QStringLiteral("ok"));
    // As the default button, OK also answers the Enter key.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(fontMetrics().averageCharWidth() * 2);
    top->addWidget(text, 1, Qt::AlignVCenter);
    top->addSpacing(fontMetrics().averageCharWidth() * 8);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // A fixed-size constraint makes the dialog take the layout's size hint and keeps the user from
    // resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace marivane::ui
