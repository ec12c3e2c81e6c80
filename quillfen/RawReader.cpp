/*
 * Reads one raw data file into the sample lists. OpenRawFile and OpenRawBytes first return every
 * member to its starting state, then Read hands the bytes to ReadParameters, which settles the
 * body format, installation set and coordinate system. The body then goes either through the
 * framer and PacketCollector (binary) or through TextBodyReader (text). If the source shrank
 * during the read, the lists are emptied and the read fails; otherwise the default sound velocity
 * is chosen. Afterwards DecodeBeams decodes beams from the same bytes, and PeekNextRecord and
 * NextRecordInTime merge four of the lists by time for the writers.
 */
#include "quillfen/RawReader.h"

#include <algorithm>
#include <cstring>

#include "marivane/acquisition/Framer.h"
#include "platform/Binary.h"
#include "platform/FixedText.h"
#include "quillfen/PacketCollector.h"
#include "quillfen/PingBeamDecoder.h"
#include "quillfen/RawFileLayout.h"

namespace quillfen {
namespace {

using platform::LoadLE;

// A format text is accepted only together with its own parameter area size in ReadParameters, so
// "1.0.0" with a 1768-byte area is refused as unknown.
constexpr std::string_view kLegacyFormat = "1.0.0";
constexpr std::string_view kTextFormat = "1.1.0";
constexpr std::string_view kBinaryFormat = "1.2.0";

// Where each sensor's seven values lie in the device block, in installation set order.
constexpr std::size_t kSensorOffsets[5] = {rawfile::kDeviceTransducer, rawfile::kDeviceTransducer2,
                                           rawfile::kDeviceGnss, rawfile::kDeviceAttitude,
                                           rawfile::kDeviceCompass};

// Reads seven consecutive little-endian doubles, 56 bytes in all, and passes each through Finite.
// The compass values start at 456 and end at byte 512, exactly the end of the device block.
std::array<double, 7> ReadOffsets(const std::uint8_t* at) {
    std::array<double, 7> values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = Finite(LoadLE<double>(at + 8 * i));
    return values;
}

// A printable form of header text for a message.
std::string Shown(std::string_view text) {
    // Keeps the length and replaces each byte outside 0x20..0x7E with '?', so control bytes in a
    // damaged header cannot reach the message as they are.
    std::string out;
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        out.push_back(b >= 0x20 && b < 0x7F ? ch : '?');
    }
    return out;
}

}  // namespace

// ---- Reading -------------------------------------------------------------------------------------

// The file's bytes, read from the front.
struct RawDataReader::ByteCursor {
    // `at` never passes bytes.size(), because Read caps each copy at what is left; Left and the
    // pointer arithmetic in ReadBinaryBody rely on that.
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;

    // Returns fewer than `n` bytes only at the end of the bytes; the callers treat a short count
    // as the end of the file.
    std::size_t Read(std::uint8_t* dst, std::size_t n) {
        const std::size_t take = std::min(n, bytes.size() - at);
        if (take > 0)
            std::memcpy(dst, bytes.data() + at, take);
        at += take;
        return take;
    }
    std::size_t Left() const { return bytes.size() - at; }
};

// coordinates_ is declared before lists_, so it is already constructed when lists_ takes it.
// AddFix converts positions through it.
RawDataReader::RawDataReader() : lists_(coordinates_) {}

// Also clears shortened_, so a shrink seen while reading an earlier file is not reported for the
// new one.
void RawDataReader::Reset() {
    lists_.Reset();
    fileParameters_ = geodesy::DefaultParaOfGeo();
    replacedParameters_.clear();
    installation_ = {};
    dualHead_ = false;
    inputs_ = {};
    defaultSoundVelocity_ = 1500.0;
    formatVersion_.clear();
    format_ = BodyFormat::None;
    damage_ = {};
    current_ = {};
    fileSize_ = 0;
    shortened_ = false;
    file_.Close();
}

void RawDataReader::ClearLists() {
    // The beam count and ping model are kept because BeamCount() and LastPingModel() are still
    // asked for after the writers let the lists go.
    const int beamCount = lists_.beamCount;
    const std::string model = lists_.lastPingModel;
    lists_.attitudes = {};
    lists_.fixes = {};
    lists_.pings = {};
    lists_.storedBeams = {};
    lists_.headings = {};
    lists_.soundVelocities = {};
    lists_.beamCount = beamCount;
    lists_.lastPingModel = model;
    // Latches the file's shrink before Close, so SourceShortened still reports it once the file is
    // closed.
    shortened_ = shortened_ || file_.Shortened();
    file_.Close();
}

bool RawDataReader::SourceShortened() const {
    return shortened_ || file_.Shortened();
}

RawDataReader::OpenResult RawDataReader::OpenRawFile(const std::filesystem::path& path,
                                                     const ReaderOptions& options) {
    Reset();
    std::string error;
    // Only ReadFailed carries the path in its message; every other failed status becomes
    // OpenFailed with the fixed message.
    switch (file_.Open(path, error)) {
        case platform::MappedFile::Status::Ok:
            break;
        case platform::MappedFile::Status::ReadFailed:
            return {OpenStatus::ReadFailed, platform::WithValue(msg::kReadFailed, path.string())};
        default:
            return {OpenStatus::OpenFailed, msg::kOpenFailed};
    }
    return Read(options, path.string());
}

RawDataReader::OpenResult RawDataReader::OpenRawBytes(std::span<const std::uint8_t> bytes,
                                                      const ReaderOptions& options) {
    Reset();
    file_.Assign(bytes);
    // "(memory)" stands in for the path in every message of this read.
    return Read(options, "(memory)");
}

RawDataReader::OpenResult RawDataReader::Read(const ReaderOptions& options, const std::string& name) {
    fileSize_ = file_.Size();
    ByteCursor source{file_.Bytes()};
    OpenResult result = ReadParameters(source, options, name);
    if (!result.Ok())
        return result;

    // The format was set by ReadParameters, so it is known only after that call succeeds.
    if (format_ == BodyFormat::Binary) {
        ReadBinaryBody(source);
    } else {
        ReadTextBody(source);
    }
    // The part that went missing was read as zeros, so the lists are discarded rather than
    // converted.
    if (file_.Shortened()) {
        lists_.Reset();
        return {OpenStatus::ReadFailed, platform::WithValue(msg::kReadFailed, name)};
    }

    // Order of precedence: the user's value, then the first sound velocity sample, then the first
    // ping's own velocity, and 1500 only when the file gave neither.
    if (options.surfaceSoundVelocity) {
        defaultSoundVelocity_ = options.surfaceSoundVelocityValue;
    } else if (!lists_.soundVelocities.empty()) {
        defaultSoundVelocity_ = lists_.soundVelocities.front().velocity;
    } else if (!lists_.pings.empty()) {
        defaultSoundVelocity_ = lists_.pings.front().soundVelocity;
    } else {
        defaultSoundVelocity_ = 1500.0;
    }
    return result;
}

RawDataReader::OpenResult RawDataReader::ReadParameters(ByteCursor& source, const ReaderOptions& options,
                                                        const std::string& name) {
    // Sized for the largest preamble: 64 + 1768 = 1832 bytes. A legacy file fills only the first
    // 576. areaSize is checked against 512 and 1768 before anything is read into the buffer, so a
    // larger size never reaches the Read that follows.
    std::array<std::uint8_t, rawfile::kPreambleSize> preamble{};
    const std::size_t got = source.Read(preamble.data(), rawfile::kHeaderSize);
    // No bytes at all counts as Empty; 1 to 63 header bytes count as Truncated.
    if (got == 0)
        return {OpenStatus::Empty, platform::WithValue(msg::kEmptyFile, name)};
    if (got < rawfile::kHeaderSize)
        return {OpenStatus::Truncated, platform::WithValue(msg::kTruncatedHeader, name)};

    const std::uint32_t areaSize = LoadLE<std::uint32_t>(preamble.data());
    const std::string version = platform::GetFixedText(
        reinterpret_cast<const char*>(preamble.data() + rawfile::kHeaderFormatVersion), 8);
    const bool legacy = areaSize == rawfile::kLegacyAreaSize && version == kLegacyFormat;
    const bool text = areaSize == rawfile::kAreaSize && version == kTextFormat;
    const bool binary = areaSize == rawfile::kAreaSize && version == kBinaryFormat;
    if (!legacy && !text && !binary) {
        // For example, a 2048-byte area labelled "1.3.0" is reported as `name (2048, "1.3.0")`.
        return {OpenStatus::UnknownFormat,
                platform::WithValue(msg::kUnknownFormat, name + " (" + std::to_string(areaSize) + ", \"" +
                                                             Shown(version) + "\")")};
    }

    const std::size_t areaGot = source.Read(preamble.data() + rawfile::kHeaderSize, areaSize);
    if (areaGot < areaSize)
        return {OpenStatus::Truncated, platform::WithValue(msg::kTruncatedHeader, name)};

    // The first 512 bytes after the header, which are the device block or, for "1.0.0", the legacy
    // block.
    const std::span<const std::uint8_t, rawfile::kDeviceBlockSize> block(
        preamble.data() + rawfile::kHeaderSize, rawfile::kDeviceBlockSize);
    formatVersion_ = version;
    for (std::size_t s = 0; s < 5; ++s) {
        // That slot keeps the value Reset gave it.
        if (legacy && s == kSonarHead2)
            continue;  // the legacy block has no second head
        const std::array<double, 7> values = ReadOffsets(block.data() + kSensorOffsets[s]);
        for (std::size_t k = 0; k < 7; ++k) installation_[s][k] = FiniteFloat(values[k]);
    }
    dualHead_ = !legacy && block[rawfile::kDeviceDualHead] != 0;
    if (legacy) {
        fileParameters_ = ParaOfGeoFromLegacyBlock(block);
    } else {
        // The geodetic block starts at 64 + 512 = 576 and runs the remaining 1256 bytes of the
        // preamble.
        geodesy::FromBlock(
            std::span<const std::uint8_t>(preamble).subspan(rawfile::kHeaderSize + rawfile::kDeviceBlockSize),
            fileParameters_);
    }
    if (binary) {
        format_ = BodyFormat::Binary;
    } else {
        // Only the text formats read input settings from the block; a binary file keeps the ones
        // Reset left.
        inputs_ = ReadInputSettings(block);
        format_ = BodyFormat::Text;
    }

    // The file's coordinate block is as untrusted as the rest of it: a value no computation can use
    // (a false easting of 1e43, a scale of 0) takes the default set's value, and the converter says so.
    std::vector<geodesy::ReplacedGeoField> replaced = geodesy::CheckParaOfGeoRanges(fileParameters_);
    // The check still runs and repairs fileParameters_, but the list is kept only when the file's
    // own system is the one loaded.
    if (!options.resetCoordinateSystem)
        replacedParameters_ = std::move(replaced);
    // This must come before any body is read, because every fix is converted through coordinates_
    // as it is added.
    coordinates_.Load(options.resetCoordinateSystem ? options.ownParameters : fileParameters_);
    return {};
}

void RawDataReader::ReadBinaryBody(ByteCursor& source) {
    // The framer sees the file through a window as it would see the buffer of a live connection fed
    // kChunkSize bytes at a time (what it keeps between calls, and then the next chunk), so that
    // damaged stretches are passed over exactly as in the live stream; the bytes are not copied.
    PacketCollector collector(lists_, source.bytes.data());
    marivane::Framer framer(&collector, nullptr, kRestartFill);
    // This only reserves space: an estimate from the body size. A wrong guess costs memory or
    // reallocation, never data.
    if (fileSize_ > rawfile::kPreambleSize)
        lists_.pings.reserve((fileSize_ - rawfile::kPreambleSize) / 4244 + 1);

    std::size_t fill = 0;
    bool continuing = true;
    for (;;) {
        // fill is at most kRestartFill after each pass, and 16777216 − 16711680 = 65536, so `room`
        // is a full chunk on every pass.
        const std::size_t room = std::min(kChunkSize, kBufferSize - fill);
        const std::size_t got = std::min(room, source.Left());
        if (got == 0)
            break;
        source.at += got;
        fill += got;
        const marivane::FrameResult r =
            framer.FrameWindow(source.bytes.data() + (source.at - fill), fill, continuing);
        fill = r.fill;
        continuing = true;
        // When more than kRestartFill bytes are kept unframed, they are counted as dropped. The
        // next window then starts afresh with `continuing` false.
        if (fill > kRestartFill) {
            damage_.bytesDropped += fill;
            fill = 0;
            continuing = false;
        }
        // A short chunk means the file is exhausted; reading again would return zero.
        if (got < room)
            break;
    }
    const marivane::FramerCounters& counters = framer.Counters();
    damage_.bytesSkipped += counters.bytesSkipped;
    damage_.brokenPackets += counters.brokenPackets;
    damage_.bytesDropped += counters.bytesDropped;
    damage_.malformedPackets += collector.malformed;
    // Bytes the framer still held when the file ended form an unfinished packet.
    damage_.trailingBytes += fill;
}

void RawDataReader::ReadTextBody(ByteCursor& source) {
    TextBodyReader text(lists_, inputs_);
    while (source.Left() > 0) {
        const std::size_t got = std::min(TextBodyReader::kPieceSize, source.Left());
        text.Feed(std::string_view(reinterpret_cast<const char*>(source.bytes.data() + source.at), got));
        source.at += got;
    }
    // Finish comes after the last Feed, and the counts are taken only after it.
    text.Finish();
    damage_.bytesDropped += text.BytesDropped();
    damage_.trailingBytes += text.TrailingBytes();
}

// ---- Beams and records ---------------------------------------------------------------------------

void RawDataReader::DecodeBeams(std::size_t index, PingBeams& out) const {
    PingBeamDecoder(file_.Bytes(), lists_).Decode(index, out);
}

PingBeams RawDataReader::BeamsOf(std::size_t index) const {
    PingBeams beams;
    DecodeBeams(index, beams);
    return beams;
}

int RawDataReader::PeekNextRecord(const RecordCursor& cursor, const TimeHead** time) const {
    int best = kNoRecord;
    const TimeHead* bestTime = nullptr;
    // Because the comparison is strict (<), an earlier-considered list wins a tie. For example, an
    // attitude and a ping with the same absolute time give kAttitudeList. Sound velocities never
    // take part.
    const auto consider = [&](int list, std::size_t index, const auto& samples) {
        if (index >= samples.size())
            return;
        const TimeHead& t = samples[index].time;
        if (bestTime == nullptr || t.absolute < bestTime->absolute) {
            best = list;
            // Points into the list's storage, so it is valid only while the lists are unchanged.
            bestTime = &t;
        }
    };
    consider(kAttitudeList, cursor.attitude, lists_.attitudes);
    consider(kFixList, cursor.fix, lists_.fixes);
    consider(kPingList, cursor.ping, lists_.pings);
    consider(kHeadingList, cursor.heading, lists_.headings);
    if (time != nullptr)
        *time = bestTime;
    return best;
}

int RawDataReader::NextRecordInTime(const RecordCursor& cursor) {
    const TimeHead* time = nullptr;
    const int best = PeekNextRecord(cursor, &time);
    // When every list is read, current_ keeps the time of the last record returned.
    if (time != nullptr)
        current_ = *time;
    return best;
}

}  // namespace quillfen
