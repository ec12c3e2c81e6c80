/*
 * Loads a GeoTIFF through GDAL as a plan background and serves pixel regions of it. Load opens the
 * file read-only with only the GTiff driver and reads the whole image once into a decimated
 * preview. It then places the image from a .tfw world file, else from the file's own geotransform,
 * else at the origin with 1 m pixels and a warning. Read serves a region from the preview when the
 * preview is fine enough, and otherwise calls ReadFile. ReadFile reads the bands from the file by
 * nearest neighbour and packs them as 0xAARRGGBB values.
 */
#include "marivane/background/ImageChart.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <system_error>

#include "platform/NumberText.h"
#include "platform/WholeFile.h"

namespace marivane {

namespace fs = std::filesystem;

namespace {

// GDAL is set up once: its drivers registered, its error messages kept out of the terminal (a
// failure is reported by the caller, with the file's name), its block cache bounded. Overviews beside the
// image (.ovr) are found and used as well as those inside it.
void SetUpGdal() {
    // call_once makes drivers, handler and cache set up exactly once, even when several loads
    // start together.
    static std::once_flag once;
    std::call_once(once, [] {
        GDALAllRegister();
        CPLSetErrorHandler(CPLQuietErrorHandler);
        // The blocks GDAL keeps of what it read: enough for a window's worth of tiles, far less than
        // its default share of the memory (a large image read decimated touches every tile).
        GDALSetCacheMax64(std::int64_t{64} << 20);
    });
}

platform::BilingualText ImageUnreadable(const fs::path& path) {
    return platform::WithValue({"无法读取图像文件\"%s\"！", "Failed to read the image file \"%s\"!"},
                               path.string());
}

platform::BilingualText WorldUnreadable(const fs::path& path) {
    return platform::WithValue({"无法读取坐标文件\"%s\"！", "Failed to read the world file \"%s\"!"},
                               path.string());
}

// A coordinate or size is usable when it is finite and below 1e15 in magnitude.
bool Usable(double v) {
    return std::isfinite(v) && std::fabs(v) < 1e15;
}

}  // namespace

// Owns the GDAL handle and closes it when the chart is destroyed. The chart holds it by pointer,
// so moving a chart moves the open file with it.
struct ImageChart::Dataset {
    GDALDatasetH handle = nullptr;
    int bands = 0;
    bool palette = false;
    ~Dataset() {
        if (handle != nullptr)
            GDALClose(handle);
    }
};

// Replaces the extension of the last path component with .tfw, or adds .tfw when that component
// has no dot: "maps/chart.tif" gives "maps/chart.tfw", "a.b/chart" gives "a.b/chart.tfw". Only '/'
// counts as a separator.
fs::path WorldFilePath(const fs::path& image) {
    const std::string text = image.string();
    const std::size_t dot = text.find_last_of('.');
    const std::size_t slash = text.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return fs::path(text + ".tfw");
    return fs::path(text.substr(0, dot) + ".tfw");
}

platform::FileResult<ImagePlace> ReadWorldFile(const fs::path& path) {
    const std::optional<std::string> text = platform::ReadWholeFile(path, 64 * 1024);
    if (!text)
        return platform::FileStatus::Failed(WorldUnreadable(path));
    // Six lines, each a number.
    std::array<double, 6> values{};
    std::size_t line = 0, pos = 0;
    // Each pass takes one line, skips its leading spaces and tabs, and needs a number at its
    // start. Any line that fails this fails the whole file.
    while (line < 6 && pos <= text->size()) {
        const std::size_t end = std::min(text->find('\n', pos), text->size());
        std::string_view row(text->data() + pos, end - pos);
        while (!row.empty() && (row.front() == ' ' || row.front() == '\t')) row.remove_prefix(1);
        const std::optional<double> value = platform::ParseLeadingDouble(row);
        if (!value)
            return platform::FileStatus::Failed(WorldUnreadable(path));
        values[line++] = *value;
        // The last line ends the loop; fewer than six numbers leaves line below 6 and fails below.
        if (end >= text->size())
            break;
        pos = end + 1;
    }
    ImagePlace place;
    // The second and third values, the world file's rotation terms, are not used. The fourth,
    // negative for north-up images, is kept by its size.
    place.pixelWidth = values[0];
    place.pixelHeight = std::fabs(values[3]);
    place.origin = {values[4], values[5]};
    // Written as !(v > 0.0) so that NaN is rejected as well as zero and negative sizes.
    if (line < 6 || !(place.pixelWidth > 0.0) || !(place.pixelHeight > 0.0) || !Usable(place.pixelWidth) ||
        !Usable(place.pixelHeight) || !Usable(place.origin.easting) || !Usable(place.origin.northing))
        return platform::FileStatus::Failed(WorldUnreadable(path));
    return place;
}

ImageChart::ImageChart() = default;
ImageChart::~ImageChart() = default;
ImageChart::ImageChart(ImageChart&&) noexcept = default;
ImageChart& ImageChart::operator=(ImageChart&&) noexcept = default;

platform::FileResult<ImageChart> ImageChart::Load(const fs::path& path) {
    SetUpGdal();
    ImageChart chart;
    chart.path_ = path;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return platform::FileStatus::Failed(ImageUnreadable(path));
    // The driver list is null-terminated; other formats GDAL knows are not tried.
    static const char* const kDrivers[] = {"GTiff", nullptr};
    // The holder exists before the open, so any early return below closes the handle through its
    // destructor.
    chart.dataset_ = std::make_unique<Dataset>();
    chart.dataset_->handle =
        GDALOpenEx(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, kDrivers, nullptr, nullptr);
    GDALDatasetH handle = chart.dataset_->handle;
    if (handle == nullptr)
        return platform::FileStatus::Failed(ImageUnreadable(path));
    chart.width_ = GDALGetRasterXSize(handle);
    chart.height_ = GDALGetRasterYSize(handle);
    chart.dataset_->bands = GDALGetRasterCount(handle);
    if (chart.width_ <= 0 || chart.height_ <= 0 || chart.dataset_->bands <= 0)
        return platform::FileStatus::Failed(ImageUnreadable(path));
    GDALRasterBandH first = GDALGetRasterBand(handle, 1);
    // Colours come from the palette only for a single band that has a colour table and is marked
    // as palette indexes.
    chart.dataset_->palette = chart.dataset_->bands == 1 && GDALGetRasterColorTable(first) != nullptr &&
                              GDALGetRasterColorInterpretation(first) == GCI_PaletteIndex;

    // The pixels must be readable: the whole image is read now at the preview's resolution (from its
    // overviews when it has them), and views that need no finer come from that copy.
    int step = 1;
    // The step doubles until both sides divided by it fit kPreviewSide. An image 5 × kPreviewSide
    // wide stops at step 8, because at step 4 it still exceeds the side and at 8 it does not.
    while (step < (1 << 20) && (chart.width_ / step > kPreviewSide || chart.height_ / step > kPreviewSide))
        step *= 2;
    // Buffer sides round up and are at least 1: a width of 1001 at step 8 gives 126 preview
    // columns.
    const ImageRegion whole{0,
                            0,
                            chart.width_,
                            chart.height_,
                            std::max(1, (chart.width_ + step - 1) / step),
                            std::max(1, (chart.height_ + step - 1) / step)};
    platform::FileStatus failure;
    std::vector<std::uint32_t> preview = chart.ReadFile(whole, &failure);
    // An image whose pixels cannot be read fails the load, with ReadFile's message.
    if (preview.empty())
        return failure;
    chart.preview_ = std::move(preview);
    chart.previewStep_ = step;
    chart.previewWidth_ = whole.bufferWidth;
    chart.previewHeight_ = whole.bufferHeight;

    platform::FileStatus notes;
    const fs::path world = WorldFilePath(path);
    // A world file beside the image takes precedence over the file's own georeferencing. One that
    // exists but cannot be read fails the load.
    if (fs::exists(world, ec)) {
        platform::FileResult<ImagePlace> place = ReadWorldFile(world);
        if (!place)
            return place.Status();
        chart.place_ = *place;
    } else {
        // gt[0] and gt[3] are the top-left corner, gt[1] the pixel width and gt[5] the pixel
        // height, negative when north is up. The rotation terms gt[2] and gt[4] are not used.
        double gt[6] = {0, 1, 0, 0, 0, -1};
        const bool own = GDALGetGeoTransform(handle, gt) == CE_None && gt[1] > 0.0 && gt[5] != 0.0 &&
                         Usable(gt[0]) && Usable(gt[3]) && Usable(gt[1]) && Usable(gt[5]);
        if (own) {
            chart.place_ = {gt[1], std::fabs(gt[5]), {gt[0], gt[3]}};
            chart.ownGeoreferencing_ = true;
        } else {
            // The image still loads; the warning goes into the load notes.
            chart.place_ = {1.0, 1.0, {0.0, 0.0}};
            notes = platform::FileStatus::Failed(
                platform::WithValue({"找不到坐标文件\"%s\"，图像按每像素1米放在原点。",
                                     "The world file \"%s\" is missing; the image is placed at the origin "
                                     "with pixels of 1 m."},
                                    world.string()),
                platform::kBoxWarning);
        }
    }
    // notes is empty unless the fallback placement was used.
    chart.loadNotes_.AddMessagesOf(notes);
    return chart;
}

std::vector<std::uint32_t> ImageChart::Read(const ImageRegion& region, platform::FileStatus* failure) const {
    // Each extent is compared with the room left past x or y instead of being added to it, so a
    // large offset cannot overflow the sum.
    const bool inside = !region.Empty() && region.x >= 0 && region.y >= 0 &&
                        region.width <= width_ - region.x && region.height <= height_ - region.y &&
                        region.bufferWidth <= kMaxImageBufferSide &&
                        region.bufferHeight <= kMaxImageBufferSide;
    // Sampled from the preview when it is at least as fine as the buffer (each buffer pixel takes the
    // image pixel at its centre, as a nearest-neighbour read of the file does).
    if (inside && !preview_.empty() &&
        region.width >= static_cast<std::int64_t>(region.bufferWidth) * previewStep_ &&
        region.height >= static_cast<std::int64_t>(region.bufferHeight) * previewStep_) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(region.bufferWidth) * region.bufferHeight);
        const double sx = static_cast<double>(region.width) / region.bufferWidth;
        const double sy = static_cast<double>(region.height) / region.bufferHeight;
        std::vector<int> columns(static_cast<std::size_t>(region.bufferWidth));
        for (int bx = 0; bx < region.bufferWidth; ++bx)
            columns[static_cast<std::size_t>(bx)] =
                std::min(previewWidth_ - 1, static_cast<int>((region.x + (bx + 0.5) * sx) / previewStep_));
        for (int by = 0; by < region.bufferHeight; ++by) {
            const int row =
                std::min(previewHeight_ - 1, static_cast<int>((region.y + (by + 0.5) * sy) / previewStep_));
            const std::uint32_t* source = preview_.data() + static_cast<std::size_t>(row) * previewWidth_;
            std::uint32_t* out = pixels.data() + static_cast<std::size_t>(by) * region.bufferWidth;
            for (int bx = 0; bx < region.bufferWidth; ++bx)
                out[bx] = source[columns[static_cast<std::size_t>(bx)]];
        }
        return pixels;
    }
    // Finer views and out-of-range regions go to the file; ReadFile reports the latter as
    // failures.
    return ReadFile(region, failure);
}

std::vector<std::uint32_t> ImageChart::ReadFile(const ImageRegion& region,
                                                platform::FileStatus* failure) const {
    // Fills the caller's status when one was given. An empty vector is the failure signal either
    // way.
    auto fail = [&] {
        if (failure != nullptr)
            *failure = platform::FileStatus::Failed(ImageUnreadable(path_));
        return std::vector<std::uint32_t>();
    };
    if (dataset_ == nullptr || dataset_->handle == nullptr || region.Empty() || region.x < 0 ||
        region.y < 0 || region.width > width_ - region.x || region.height > height_ - region.y ||
        region.bufferWidth > kMaxImageBufferSide || region.bufferHeight > kMaxImageBufferSide)
        return fail();
    const std::size_t count = static_cast<std::size_t>(region.bufferWidth) * region.bufferHeight;
    GDALDatasetH handle = dataset_->handle;
    const int bands = dataset_->bands;
    // Each pixel starts opaque black, and the colour bands are OR-ed into it.
    std::vector<std::uint32_t> pixels(count, 0xFF000000u);
    std::vector<unsigned char> plane(count);
    GDALRasterIOExtraArg extra;
    INIT_RASTERIO_EXTRA_ARG(extra);
    // Nearest-neighbour decimation matches the preview's sampling, so both paths pick the same
    // pixels.
    extra.eResampleAlg = GRIORA_NearestNeighbour;
    auto readBand = [&](int band) {
        GDALRasterBandH h = GDALGetRasterBand(handle, band);
        return h != nullptr &&
               GDALRasterIOEx(h, GF_Read, region.x, region.y, region.width, region.height, plane.data(),
                              region.bufferWidth, region.bufferHeight, GDT_Byte, 0, 0, &extra) == CE_None;
    };
    if (dataset_->palette) {
        if (!readBand(1))
            return fail();
        GDALColorTableH table = GDALGetRasterColorTable(GDALGetRasterBand(handle, 1));
        // Entries the table lacks, or that cannot be converted to RGB, stay 0, which is
        // transparent black.
        std::array<std::uint32_t, 256> colours{};
        const int entries = std::min(256, GDALGetColorEntryCount(table));
        for (int i = 0; i < entries; ++i) {
            GDALColorEntry e{};
            if (GDALGetColorEntryAsRGB(table, i, &e) == 0)
                continue;
            const auto c = [](short v) { return static_cast<std::uint32_t>(std::clamp<int>(v, 0, 255)); };
            colours[static_cast<std::size_t>(i)] =
                (c(e.c4) << 24) | (c(e.c1) << 16) | (c(e.c2) << 8) | c(e.c3);
        }
        for (std::size_t i = 0; i < count; ++i) pixels[i] = colours[plane[i]];
        return pixels;
    }
    // One band: grey; two: grey and alpha; three or more: red, green, blue (and alpha).
    const int colourBands = bands >= 3 ? 3 : 1;
    for (int band = 1; band <= colourBands; ++band) {
        if (!readBand(band))
            return fail();
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t v = plane[i];
            if (colourBands == 1)
                pixels[i] |= (v << 16) | (v << 8) | v;
            else
                pixels[i] |= v << (8 * (3 - band));
        }
    }
    // The alpha candidate is band 2 of two or band 4 of four or more. It is used only when GDAL
    // marks it as alpha; otherwise pixels stay opaque.
    const int alphaBand = bands == 2 ? 2 : bands >= 4 ? 4 : 0;
    if (alphaBand != 0 &&
        GDALGetRasterColorInterpretation(GDALGetRasterBand(handle, alphaBand)) == GCI_AlphaBand) {
        if (!readBand(alphaBand))
            return fail();
        for (std::size_t i = 0; i < count; ++i)
            pixels[i] = (pixels[i] & 0x00FFFFFFu) | (static_cast<std::uint32_t>(plane[i]) << 24);
    }
    return pixels;
}

}  // namespace marivane
