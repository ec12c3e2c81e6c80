#pragma once
// Planned lines from a drawing: every LINE entity of the model space, in drawing order, becomes a
// survey line of two points (its first point, then its second) named with a running number from 1,
// and the lines are written as a planned line file.

#include <filesystem>
#include <vector>

#include "marivane/background/CDrawing.h"
#include "marivane/lines/SurveyLines.h"
#include "platform/FileStatus.h"

namespace marivane {

std::vector<SurveyLine> LinesOfDrawing(const CDrawing& drawing);

// Reads `dxf` and writes its lines to `lnw` (beside and renamed, so a failure leaves an old file
// whole). Fails with "Error while loading dxf file!" when the drawing cannot be read and "Failed to
// create the LNW file!" when the file cannot be written.
platform::FileStatus ConvertDxfToLnw(const std::filesystem::path& dxf, const std::filesystem::path& lnw);

}  // namespace marivane
