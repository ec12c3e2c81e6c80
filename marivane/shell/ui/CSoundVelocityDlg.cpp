/*
 * Wraps the sound velocity controls in a dialog. The constructor points the page at the session's
 * prompts and project folder, loads the given form and adds OK and Cancel. accept() is overridden,
 * so every way of accepting, the OK button included, passes the page's current form to
 * ConfirmSoundVelocityDialog, and the dialog closes only when that returns true.
 */
#include "marivane/shell/ui/CSoundVelocityDlg.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "marivane/shell/ProjectSession.h"
#include "marivane/shell/SoundVelocityFlow.h"
#include "marivane/shell/ui/CSoundVelocityPage.h"

namespace marivane::ui {

namespace {

QString T(const char* chinese) {
    return QCoreApplication::translate("SoundVelocity", chinese);
}

}  // namespace

CSoundVelocityDlg::CSoundVelocityDlg(ProjectSession& session, const SoundVelocityForm& form, QWidget* parent)
    : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("soundVelocityDialog"));
    setWindowTitle(T("声速设置"));
    page_ = new CSoundVelocityPage(this);
    // Open's file dialog is then answered by the session's prompts, so the page never creates its
    // own desktop prompts here.
    page_->SetPrompts(&session.Prompts());
    page_->SetStartFolder(session.Project().projectFolder);
    page_->SetForm(form);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(T("确定"), QDialogButtonBox::AcceptRole);
    ok_->setObjectName(QStringLiteral("ok"));
    ok_->setDefault(true);
    cancel_ = buttons->addButton(T("取消"), QDialogButtonBox::RejectRole);
    cancel_->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    // No left or top margin, since the page already has a margin of one line height on every side;
    // the right and bottom margins keep the buttons off the dialog's edge.
    layout->setContentsMargins(0, 0, fontMetrics().height(), fontMetrics().height());
    layout->addWidget(page_, 1);
    layout->addWidget(buttons);
    // expandedTo keeps the opening size from falling below the minimum size hint in either
    // direction.
    resize(sizeHint().expandedTo(minimumSizeHint()));
}

void CSoundVelocityDlg::accept() {
    if (ConfirmSoundVelocityDialog(session_, page_->Form()))
        QDialog::accept();
}

}  // namespace marivane::ui
