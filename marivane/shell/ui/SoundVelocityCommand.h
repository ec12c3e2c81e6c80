#pragma once
// The sound velocity settings command: the dialog over the project's sound velocity settings; its OK
// is the core's ConfirmSoundVelocityDialog (profile, settings file, positioning objects, status pane).

class QWidget;

namespace marivane {
class ProjectSession;
}

namespace marivane::ui {

// True when the dialog closed with OK, everything taken and written.
bool RunSoundVelocitySettings(marivane::ProjectSession& session, QWidget* parent);

}  // namespace marivane::ui
