/*
 * Registers background-chart loaders with a project session. A DXF path becomes drawing content, a
 * TIF path becomes an image chart with its notes read, and a DXF-to-LNW conversion hook is
 * installed. Each failed load shows its status messages and returns null.
 */
#include "marivane/session/BackgroundPlugin.h"

#include "marivane/background/DxfLineImport.h"

namespace marivane {

namespace fs = std::filesystem;

std::unique_ptr<FileContent> LoadDrawingContent(const fs::path& path) {
    platform::FileResult<CDrawing> drawing = CDrawing::Load(path);
    if (!drawing) {
        drawing.Status().ShowMessages();
        return nullptr;
    }
    return std::make_unique<DrawingContent>(std::move(*drawing));
}

std::unique_ptr<FileContent> LoadImageChartContent(const fs::path& path) {
    platform::FileResult<ImageChart> image = ImageChart::Load(path);
    if (!image) {
        image.Status().ShowMessages();
        return nullptr;
    }
    // Problems reading the notes are shown but do not stop the load; the image is returned all the
    // same.
    image->LoadNotes().ShowMessages();
    return std::make_unique<ImageChartContent>(std::move(*image));
}

BackgroundPlugin::BackgroundPlugin(ProjectSession& session) {
    session.Loaders().Set(FileKind::BackgroundDxf, LoadDrawingContent);
    session.Loaders().Set(FileKind::BackgroundTif, LoadImageChartContent);
    session.Loaders().dxfToLnw = [](const fs::path& dxf, const fs::path& lnw) {
        return ConvertDxfToLnw(dxf, lnw).ShowMessages();
    };
}

}  // namespace marivane
