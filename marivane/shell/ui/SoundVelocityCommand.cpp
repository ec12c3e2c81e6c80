/*
 * Builds the sound velocity form from the session's sound settings and project, then runs its
 * modal dialog; the result only reports whether OK closed it.
 */
#include "marivane/shell/ui/SoundVelocityCommand.h"

#include "marivane/shell/ProjectSession.h"
#include "marivane/shell/SoundVelocityFlow.h"
#include "marivane/shell/ui/CSoundVelocityDlg.h"

namespace marivane::ui {

bool RunSoundVelocitySettings(ProjectSession& session, QWidget* parent) {
    const SoundVelocityForm form = SoundVelocityFormFor(session.Sound(), session.Project());
    CSoundVelocityDlg dialog(session, form, parent);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace marivane::ui
