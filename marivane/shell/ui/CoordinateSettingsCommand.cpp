/*
 * Shows the coordinate sheet over the session's geodesy record. Only a record from a finished
 * sheet goes on to the confirmation, together with the program's coordinate calculator and the
 * project's settings file.
 */
#include "marivane/shell/ui/CoordinateSettingsCommand.h"

#include <filesystem>
#include <optional>

#include "geodesy/ui/CEllipticalSettingSheet.h"
#include "marivane/program/SurveyProgram.h"
#include "marivane/shell/CoordinateSettingsFlow.h"
#include "marivane/shell/ProjectSession.h"

namespace marivane::ui {

bool RunCoordinateSettings(SurveyProgram& program, QWidget* parent) {
    ProjectSession& session = program.Session();
    const std::optional<geodesy::ParaOfGeo> record = geodesy::ui::RunCoordinateSheet(session.Geo(), parent);
    // The sheet was cancelled, so nothing is taken or saved.
    if (!record)
        return false;
    // A project without a settings path gets an empty path.
    const std::filesystem::path settingsFile =
        session.Project().SettingsPath().value_or(std::filesystem::path{});
    return ConfirmCoordinatePage(session.Geo(), program.Coordinates(), *record, settingsFile);
}

}  // namespace marivane::ui
