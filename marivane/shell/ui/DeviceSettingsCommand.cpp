/*
 * Shows the device sheet over the session's device record. After OK, the sheet's edited device
 * goes to ConfirmDeviceLocationPage together with the engine's two heads, its track, the settings
 * file and the session's sink.
 */
#include "marivane/shell/ui/DeviceSettingsCommand.h"

#include <filesystem>

#include "marivane/program/SurveyProgram.h"
#include "marivane/shell/DeviceSettingsFlow.h"
#include "marivane/shell/ProjectSession.h"
#include "marivane/shell/ui/CSheet.h"

namespace marivane::ui {

bool RunDeviceSettings(SurveyProgram& program, QWidget* parent) {
    ProjectSession& session = program.Session();
    CSheet sheet(session.Device(), parent);
    // Without OK the function returns before anything is confirmed or saved.
    if (sheet.exec() != QDialog::Accepted)
        return false;
    AcquisitionEngine& engine = session.Pipeline().Engine();
    // A project without a settings path gets an empty path.
    const std::filesystem::path settingsFile =
        session.Project().SettingsPath().value_or(std::filesystem::path{});
    return ConfirmDeviceLocationPage(session.Device(), {engine.head1, engine.head2, engine.track},
                                     sheet.Device(), settingsFile, session.Sink());
}

}  // namespace marivane::ui
