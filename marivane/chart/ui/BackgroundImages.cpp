/*
 * Keeps one entry per image slot of the scene: Update refreshes the entries before a paint, and
 * Register then hands their pixels to the canvas. Update reads an image again only when its
 * visible region changes, and copies the pixels it reads row by row into a QImage. Each entry
 * remembers whether a failure has been told, so the message appears once until another image takes
 * that slot. Messages are deferred to the event loop rather than shown during the paint.
 */
#include "marivane/chart/ui/BackgroundImages.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstring>

#include "marivane/chart/BackgroundLayers.h"

namespace marivane {

namespace {

// Messages are shown after the paint that met the failure, never from inside it.
void TellLater(const platform::FileStatus& status) {
    // With no application object there is no event loop to defer to, so the messages are shown at
    // once.
    if (QCoreApplication::instance() == nullptr) {
        status.ShowMessages();
        return;
    }
    // A zero-delay timer runs the lambda on a later turn of the event loop; the status is captured
    // by copy because the caller's copy is gone by then.
    QTimer::singleShot(0, QCoreApplication::instance(), [status] { status.ShowMessages(); });
}

}  // namespace

void BackgroundImageCache::Update(const ChartScene& scene) {
    // Entries follow the scene's image list by index; shrinking the list drops the entries past
    // its end along with their pixels.
    entries_.resize(scene.images.size());
    const ChartGeometry& geometry = scene.state->geometry;
    for (std::size_t i = 0; i < scene.images.size(); ++i) {
        const ChartBackgroundImage& shown = scene.images[i];
        Entry& entry = entries_[i];
        // A different image in this slot starts a fresh entry, which clears its region, its pixels
        // and its reported flag.
        if (entry.image != shown.image) {
            entry = {};
            entry.image = shown.image;
        }
        if (!shown.shown || shown.image == nullptr) {
            entry.pixels = QImage();
            entry.region = {};
            continue;
        }
        const ImageRegion region = VisibleImageRegion(*shown.image, geometry, geometry.Client());
        // Skips the read when the region is unchanged and either pixels are held or the region is
        // empty. An unchanged region whose last read failed is read again on every update, but the
        // reported flag keeps its message from repeating.
        if (region == entry.region && (!entry.pixels.isNull() || region.Empty()))
            continue;
        entry.region = region;
        entry.pixels = QImage();
        if (region.Empty())
            continue;
        ++reads_;
        platform::FileStatus failure;
        const std::vector<std::uint32_t> pixels = shown.image->Read(region, &failure);
        if (pixels.empty()) {
            if (!entry.reported)
                TellLater(failure);
            entry.reported = true;
            continue;
        }
        // The buffer is at most kMaxImageBufferSide square, well inside what QImage allocates; a
        // refusal is still told rather than drawn as nothing.
        QImage image(region.bufferWidth, region.bufferHeight, QImage::Format_ARGB32);
        if (image.isNull()) {
            if (!entry.reported)
                TellLater(platform::FileStatus::Failed(platform::WithValue(
                    {"内存不足，无法显示图像\"%s\"！", "Not enough memory to show the image \"%s\"!"},
                    shown.image->Path().string())));
            entry.reported = true;
            continue;
        }
        // Copied one scan line at a time from source rows that are bufferWidth four-byte pixels
        // apart.
        for (int row = 0; row < region.bufferHeight; ++row)
            std::memcpy(image.scanLine(row),
                        pixels.data() + static_cast<std::size_t>(row) * region.bufferWidth,
                        static_cast<std::size_t>(region.bufferWidth) * 4);
        entry.pixels = std::move(image);
    }
}

// Slot i is registered under kBackgroundImageBase + i. A hidden image registers a null image, and
// slots that Update has not sized entries_ for are skipped.
void BackgroundImageCache::Register(QPainterCanvas& canvas, const ChartScene& scene) const {
    for (std::size_t i = 0; i < scene.images.size() && i < entries_.size(); ++i)
        canvas.SetImage(kBackgroundImageBase + static_cast<int>(i),
                        scene.images[i].shown ? entries_[i].pixels : QImage());
}

// Hidden and failed entries hold null images, which count as zero bytes.
std::size_t BackgroundImageCache::BytesHeld() const {
    std::size_t bytes = 0;
    for (const Entry& entry : entries_) bytes += static_cast<std::size_t>(entry.pixels.sizeInBytes());
    return bytes;
}

}  // namespace marivane
