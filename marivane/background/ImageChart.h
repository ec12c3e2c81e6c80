#pragma once
// A georeferenced raster image (a TIF) as a background chart: its size in pixels, its placement in
// the plan (the upper-left corner and the size of a pixel in metres) and the file, kept open so that
// the chart can read the part it shows at the resolution it shows it. A large image is never read
// whole: the window asks for a region decimated to its zoom level, and the reader takes the image's
// overviews when it has them.
//
// The placement comes from the world file beside the image (the image path up to its last "."
// followed by ".tfw"): line 1 the pixel width A, lines 2 and 3 (rotation terms) skipped, line 4 the
// pixel height E, lines 5 and 6 the easting C and northing F of the upper-left corner. Without a world
// file, a GeoTIFF's own georeferencing places it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "marivane/lines/PlanPoint.h"
#include "platform/FileStatus.h"

namespace marivane {

struct ImagePlace {
    double pixelWidth = 1.0;   // A, metres per pixel along the easting (> 0)
    double pixelHeight = 1.0;  // |E|, metres per pixel along the northing (> 0)
    PlanPoint origin;          // (C, F): the upper-left corner
};

// The world file's placement; a failure names the file ("Failed to read the world file ...") when it
// cannot be read or does not hold six lines with a usable pixel size and corner.
platform::FileResult<ImagePlace> ReadWorldFile(const std::filesystem::path& path);
std::filesystem::path WorldFilePath(const std::filesystem::path& image);

// A part of an image read at a lower resolution: pixels [x, x + width) × [y, y + height) of the
// full image, read into bufferWidth × bufferHeight pixels.
struct ImageRegion {
    int x = 0, y = 0, width = 0, height = 0;
    int bufferWidth = 0, bufferHeight = 0;
    bool Empty() const { return width <= 0 || height <= 0 || bufferWidth <= 0 || bufferHeight <= 0; }
    friend bool operator==(const ImageRegion&, const ImageRegion&) = default;
};

// The largest region buffer a read makes, per side.
inline constexpr int kMaxImageBufferSide = 4096;
// The copy of the whole image kept in memory is at most this many pixels a side (a power of two
// fewer than the image's): views that need no finer are drawn from it without reading the file.
inline constexpr int kPreviewSide = 2048;

class ImageChart {
  public:
    ImageChart();
    ~ImageChart();
    ImageChart(ImageChart&&) noexcept;
    ImageChart& operator=(ImageChart&&) noexcept;

    // Opens the image and places it. An image that cannot be opened or read, or a world file that
    // cannot be read, fails with a message naming the file; without a world file and without its
    // own georeferencing the image is placed with 1 m pixels from (0, 0) and the message says so
    // (a success carrying a warning).
    static platform::FileResult<ImageChart> Load(const std::filesystem::path& path);

    int Width() const { return width_; }    // pixels
    int Height() const { return height_; }  //
    const ImagePlace& Place() const { return place_; }
    double WidthMetres() const { return width_ * place_.pixelWidth; }
    double HeightMetres() const { return height_ * place_.pixelHeight; }
    // Whether the placement came from the image's own georeferencing.
    bool OwnGeoreferencing() const { return ownGeoreferencing_; }
    const std::filesystem::path& Path() const { return path_; }
    // What the load has to say although it succeeded (the missing world file).
    const platform::FileStatus& LoadNotes() const { return loadNotes_; }

    // Reads a region as 32-bit pixels 0xAARRGGBB, row after row (bufferWidth × bufferHeight). Empty
    // when the region is outside the image or the read failed (failure then holds the message).
    std::vector<std::uint32_t> Read(const ImageRegion& region, platform::FileStatus* failure = nullptr) const;

    // How many image pixels one pixel of the preview stands for, per side.
    int PreviewStep() const { return previewStep_; }

  private:
    std::vector<std::uint32_t> ReadFile(const ImageRegion& region, platform::FileStatus* failure) const;

    struct Dataset;
    std::unique_ptr<Dataset> dataset_;
    std::filesystem::path path_;
    int width_ = 0;
    int height_ = 0;
    ImagePlace place_;
    bool ownGeoreferencing_ = false;
    platform::FileStatus loadNotes_;
    std::vector<std::uint32_t> preview_;
    int previewStep_ = 1;
    int previewWidth_ = 0;
    int previewHeight_ = 0;
};

}  // namespace marivane
