#pragma once
// The end of the coordinate system command after Finish: the page's record becomes the program's
// record, the coordinate calculator takes a copy, loads it and is marked ready, the project's settings
// file (when it exists) gets its section "ParaOfGeo" rewritten, and the outcome is said.

#include <filesystem>

#include "geodesy/CoordinateCal.h"
#include "geodesy/ParaOfGeo.h"

namespace marivane {

// In this order: `record` = `page`; the calculator's copy replaced, LoadParameters, ready; when
// `settingsFile` names an existing file its section is written. Then "Coordinate system parameter
// setted successfully!" is shown. When the file exists but cannot be written, an error naming it is
// shown instead (the record and the calculator keep the new values) and false comes back.
bool ConfirmCoordinatePage(geodesy::ParaOfGeo& record, geodesy::CCoordinateCal& calculator,
                           const geodesy::ParaOfGeo& page, const std::filesystem::path& settingsFile);

}  // namespace marivane
