#pragma once
// Background charts plugged into a project session: DXF files load as drawings, TIF files as
// georeferenced images, and DXF drawings chosen for the planned lines are converted into planned
// line files.

#include "marivane/background/CDrawing.h"
#include "marivane/background/ImageChart.h"
#include "marivane/shell/ProjectSession.h"

namespace marivane {

class DrawingContent final : public FileContent {
  public:
    explicit DrawingContent(CDrawing d) : drawing(std::move(d)) {}
    CDrawing drawing;
};

class ImageChartContent final : public FileContent {
  public:
    explicit ImageChartContent(ImageChart i) : image(std::move(i)) {}
    ImageChart image;
};

// The loaders the plug-in registers: the file's content, or null after the reason was shown. An image
// placed without a world file is loaded with a message saying so.
std::unique_ptr<FileContent> LoadDrawingContent(const std::filesystem::path& path);
std::unique_ptr<FileContent> LoadImageChartContent(const std::filesystem::path& path);

class BackgroundPlugin {
  public:
    // Registers the drawing and image loaders and the DXF converter with the session.
    explicit BackgroundPlugin(ProjectSession& session);
};

}  // namespace marivane
