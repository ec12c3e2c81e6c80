/*
 * Turns the drawing's model-space LINE entities into two-point survey lines and writes them as an
 * LNW file. ConvertDxfToLnw loads the drawing, collects the lines with LinesOfDrawing, refuses
 * more than kMaxLinesPerLnwFile of them, and returns any loading or writing failure as its status.
 */
#include "marivane/background/DxfLineImport.h"

#include <string>

#include "marivane/lines/LnwFile.h"

namespace marivane {

std::vector<SurveyLine> LinesOfDrawing(const CDrawing& drawing) {
    std::vector<SurveyLine> lines;
    int number = 0;
    for (const DxfEntity& e : drawing.entities) {
        if (e.type != DxfEntityType::Line)
            continue;
        SurveyLine line;
        // The number counts LINE entities only, so a drawing whose first two entities are a circle
        // and a line names that line "1"; entities inside blocks are never read here.
        line.name = std::to_string(++number);
        line.points = {e.a, e.b};
        lines.push_back(std::move(line));
    }
    return lines;
}

platform::FileStatus ConvertDxfToLnw(const std::filesystem::path& dxf, const std::filesystem::path& lnw) {
    platform::FileResult<CDrawing> drawing = CDrawing::Load(dxf);
    if (!drawing)
        return drawing.Status();
    const std::vector<SurveyLine> lines = LinesOfDrawing(*drawing);
    if (lines.size() > static_cast<std::size_t>(kMaxLinesPerLnwFile))
        return platform::FileStatus::Failed(
            {"DXF文件中的直线超过65535条，无法生成LNW文件！",
             "The DXF file holds more than 65535 lines: no LNW file was created!"});
    if (!WriteLnw(lnw, lines))
        return platform::FileStatus::Failed({"创建LNW文件失败！", "Failed to create the LNW file!"});
    return {};
}

}  // namespace marivane
