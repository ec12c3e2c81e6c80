/*
 * Writes track points to a binary file after a fixed 64-byte header and reads such files back,
 * also accepting plain easting-northing text. ParseTrackFile chooses the form by testing for the
 * header, and ReadTrackFile loads the whole file into memory first. The loaded-track list keeps
 * one entry per path, replacing an entry when its file is loaded again.
 */
#include "marivane/acquisition/TrackFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/BilingualText.h"
#include "platform/Binary.h"
#include "platform/NumberText.h"

namespace marivane {
namespace {

// Header layout, little-endian: bytes 0 to 3 hold 64, 4 to 7 the tag, 8 to 11 the version text, 12
// to 15 the all-ones marker, and 60 to 63 the end tag; every other byte is zero.
constexpr std::uint32_t kHeaderSizeField = 64;
constexpr std::uint8_t kHeaderTag[4] = {0x0F, 'T', 'R', 'A'};
constexpr char kHeaderVersion[4] = {'0', '1', '0', '0'};
constexpr std::uint32_t kHeaderMarker = 0xFFFFFFFF;
constexpr std::size_t kEndTagOffset = 60;
constexpr std::uint8_t kEndTag[4] = {'E', 'N', 'D', 0x0F};

std::vector<TrackPoint> ParseBinary(std::span<const std::uint8_t> bytes) {
    std::vector<TrackPoint> points;
    // Only called after IsTrackFileHeader, so bytes.size() is at least the header size; 64 + 100
    // bytes give 3 records, and the 4 bytes left over are ignored.
    const std::size_t count = (bytes.size() - kTrackFileHeaderSize) / kTrackRecordSize;
    points.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint8_t* p = bytes.data() + kTrackFileHeaderSize + k * kTrackRecordSize;
        // Offsets 0, 8, 16 and 24 follow the order in which WriteTrackPoint stores the four
        // values.
        points.push_back(TrackPoint{platform::LoadLE<double>(p), platform::LoadLE<double>(p + 8),
                                    platform::LoadLE<double>(p + 16), platform::LoadLE<double>(p + 24)});
    }
    return points;
}

std::vector<TrackPoint> ParseText(std::span<const std::uint8_t> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::vector<TrackPoint> points;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const std::size_t blank = line.find_first_of(" \t");
        TrackPoint point;
        if (blank == std::string_view::npos) {
            point.antennaEasting = platform::LeadingDouble(line);
        } else {
            point.antennaEasting = platform::LeadingDouble(line.substr(0, blank));
            point.antennaNorthing = platform::LeadingDouble(line.substr(blank + 1));
        }
        // Each line yields a point, including an empty line between two newlines; a final newline
        // adds none, since the loop stops when start reaches the end.
        points.push_back(point);
        start = end + 1;
    }
    return points;
}

}  // namespace

std::array<std::uint8_t, kTrackFileHeaderSize> MakeTrackFileHeader() {
    std::array<std::uint8_t, kTrackFileHeaderSize> h{};
    platform::StoreLE<std::uint32_t>(h.data(), kHeaderSizeField);
    std::memcpy(h.data() + 4, kHeaderTag, 4);
    std::memcpy(h.data() + 8, kHeaderVersion, 4);
    platform::StoreLE<std::uint32_t>(h.data() + 12, kHeaderMarker);
    std::memcpy(h.data() + kEndTagOffset, kEndTag, 4);
    return h;
}

bool IsTrackFileHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kTrackFileHeaderSize)
        return false;
    const std::uint8_t* p = bytes.data();
    return platform::LoadLE<std::uint32_t>(p) == kHeaderSizeField && std::memcmp(p + 4, kHeaderTag, 4) == 0 &&
           platform::LoadLE<std::uint32_t>(p + 12) == kHeaderMarker &&
           std::memcmp(p + kEndTagOffset, kEndTag, 4) == 0;
}

std::vector<TrackPoint> ParseTrackFile(std::span<const std::uint8_t> bytes) {
    return IsTrackFileHeader(bytes) ? ParseBinary(bytes) : ParseText(bytes);
}

std::optional<std::vector<TrackPoint>> ReadTrackFile(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    bool failed = false;
    for (;;) {
        // A short read ends the loop, and ferror then tells a failure from end of file; after a
        // failure the bytes already read are dropped with the result.
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (n < sizeof chunk) {
            failed = std::ferror(f) != 0;
            break;
        }
    }
    std::fclose(f);
    if (failed)
        return std::nullopt;
    return ParseTrackFile(bytes);
}

RecordingOpenResult TrackRecorder::Open(const std::filesystem::path& path) {
    const auto header = MakeTrackFileHeader();
    return file_.Open(path, header);
}

bool TrackRecorder::WriteTrackPoint(const TrackPoint& point) {
    std::uint8_t record[kTrackRecordSize];
    platform::StoreLE<double>(record, point.antennaEasting);
    platform::StoreLE<double>(record + 8, point.antennaNorthing);
    platform::StoreLE<double>(record + 16, point.transducerEasting);
    platform::StoreLE<double>(record + 24, point.transducerNorthing);
    return file_.Append(record, sizeof record);
}

void RemoveLoadedTrack(LoadedTrackList& list, const std::filesystem::path& path) {
    // Paths compare lexically, component by component, so two spellings of one file stay separate
    // entries.
    std::erase_if(list, [&](const LoadedTrack& entry) { return entry.path == path; });
}

platform::FileStatus LoadTrackFile(LoadedTrackList& list, const std::filesystem::path& path, bool shown) {
    // Removing first means a reload moves the entry to the end of the list.
    RemoveLoadedTrack(list, path);
    std::optional<std::vector<TrackPoint>> points = ReadTrackFile(path);
    if (!points) {
        const std::string shownPath = path.string();
        return platform::FileStatus::Failed(
            {platform::FormatMessageText("打开\"%s\"文件失败", shownPath),
             platform::FormatMessageText("Failed to open the file\"%s\"", shownPath)});
    }
    list.push_back(LoadedTrack{path, shown, std::move(*points)});
    return {};
}

}  // namespace marivane
