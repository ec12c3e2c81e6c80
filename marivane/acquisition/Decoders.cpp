/*
 * Decodes the sonar's packet types into the acquisition engine's shared records. Decode hands each
 * packet to the dispatcher, which calls the matching Decode method. Each of these reads the packet
 * clock, passes it to NoteTime, and drops a packet whose time is less than kDuplicateInterval
 * after the last accepted one of its stream. An accepted packet updates the engine's working
 * record, its input queues and current values under their locks, then posts a window message.
 * Between packets the class keeps the newest time per stream and the last accepted times in last_;
 * the engine's working ping also keeps its values from one ping to the next.
 */
#include "marivane/acquisition/Decoders.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "beamora/Beamora.h"
#include "geodesy/CoordinateCal.h"
#include "marivane/acquisition/AcquisitionEngine.h"
#include "marivane/acquisition/BeamAngleTables.h"
#include "marivane/acquisition/LinkReport.h"
#include "marivane/acquisition/PacketDispatch.h"
#include "marivane/acquisition/PacketFields.h"
#include "marivane/acquisition/PacketFormat.h"
#include "marivane/acquisition/PingSink.h"
#include "marivane/acquisition/Records.h"
#include "marivane/acquisition/TrackFile.h"
#include "marivane/messages/WindowMessages.h"
#include "platform/Binary.h"

namespace marivane {
namespace {

using packet::Holds;
using packet::ReadClock;
using platform::LoadLE;
using platform::MessageTarget;

// Times at or below this, such as a zero epoch, are never queued for processing.
constexpr double kMinQueuedTime = 0.000001;

// Turns an interval in seconds into pings per second: 0.25 gives 4. An interval of 1 ms or less,
// including zero or negative, gives 1 instead of a division by it.
float PingRate(float interval) {
    return interval > 0.001f ? 1.0f / interval : 1.0f;
}

void FillClock(PingRecord& r, const packet::PacketClock& c, double time) {
    r.year = c.year;
    r.month = c.month;
    r.day = c.day;
    r.hour = c.hour;
    r.minute = c.minute;
    r.second = static_cast<float>(c.Seconds());
    r.time = time;
}

// A tilt whose magnitude is below 0.1 counts as untilted.
void FillTilt(PingRecord& r, float tilt) {
    r.tilt = packet::WholeDegrees(tilt);
    r.tilted = std::fabs(tilt) >= 0.1f ? 1u : 0u;
}

}  // namespace

Decoders::Decoders(AcquisitionEngine& engine, const geodesy::CCoordinateCal& coordinates,
                   platform::MessageSink& sink, const platform::Clock& clock)
    : engine_(engine), coordinates_(coordinates), sink_(sink), clock_(clock) {}

bool Decoders::Decode(std::span<const std::uint8_t> packet) {
    return packet::DispatchPacket(packet, *this);
}

// A newest time of 0 means nothing seen yet, so a stream's first packet never reports. With a
// newest of 1000, a t below 1000 − kClockBackReport reports the jump from 1000 to t and zeroes
// every stream's newest. Since newest refers into that zeroed array, the test below then stores t
// as this stream's newest, and the other streams start over at their next packet.
void Decoders::NoteTime(Stream stream, double t) {
    double& newest = newest_[stream];
    if (newest > 0.0 && t < newest - kClockBackReport) {
        if (reports_ != nullptr) {
            LinkReport report;
            report.kind = LinkReport::Kind::ClockBack;
            report.at = clock_.LocalNow();
            report.from = newest;
            report.to = t;
            reports_->Add(report);
        }
        newest_ = {};
    }
    if (t > newest)
        newest = t;
}

void Decoders::QueuePing(double time) {
    if (time <= kMinQueuedTime)
        return;
    // push_back copies the working ping, so later decoding into workingPing does not change the
    // queued entry.
    engine_.pingInput.With([&](std::vector<PingRecord>& q) { q.push_back(engine_.workingPing); });
    // MainFrame is told only when the processor reports at least one ping processed.
    if (processor_ != nullptr && processor_->ProcessPings() > 0) {
        sink_.Post(marivane::window::MainFrame, WM_PING_PROCESSED, 0, 0);
    }
}

bool Decoders::DecodePing(std::span<const std::uint8_t> packet, std::uint8_t head) {
    namespace f = packet::ping;
    packet::FullPingLayout layout;
    // Only heads 0 and 1 exist; the layout check rejects a packet too short for its beams before
    // any field is read.
    if (head > 1 || !packet::LayOutFullPing(packet, kMaxBeams, layout))
        return false;
    const std::uint8_t* p = packet.data();
    const std::size_t beams = layout.beams;
    const std::size_t anglesAt = layout.anglesAt;

    // 1-2: time checks and the duplicate rule of this head.
    const packet::PacketClock clock = ReadClock(p, f::kYear, f::kMicroseconds);
    if (!packet::PingClockValid(clock))
        return false;
    const double t = clock.Epoch();
    // NoteTime sees the time before the duplicate test, so retransmissions and older pings still
    // count toward a clock that went back.
    NoteTime(head == 0 ? kPing0 : kPing1, t);
    // The difference is negative for any ping older than the last accepted one, so older pings of
    // this head are rejected too until StartConnection or ForgetLastTimes clears last_.
    if (t - last_.ping[head] < kDuplicateInterval)
        return false;
    last_.ping[head] = t;

    // 3-4: the working record.
    PingRecord& r = engine_.workingPing;
    FillClock(r, clock, t);
    r.pingNumber = LoadLE<std::uint32_t>(p + f::kPingNumber);
    r.beamCount = static_cast<std::uint32_t>(beams);
    r.surfaceSoundVelocity = LoadLE<float>(p + f::kSoundVelocity);
    r.pingRate = PingRate(LoadLE<float>(p + f::kPingInterval));
    r.beamSpacingMode = p[f::kSpacingMode];
    r.stabilisationFlags = p[f::kPingFlags];
    r.deviceNumber = packet::DeviceNumber(packet);
    packet::CopyModel(r.model, p + f::kModel);
    r.head = head;
    FillTilt(r, LoadLE<float>(p + f::kTilt));
    r.openingAngle = LoadLE<float>(p + f::kOpeningAngle);
    const float rangeScale = LoadLE<float>(p + f::kRangeScale);
    const float angleScale = LoadLE<float>(p + f::kAngleScale);
    for (std::size_t i = 0; i < beams; ++i) {
        // Samples × range scale, halved: 2000 samples at a scale of 0.0001 give 0.1.
        r.travelTime[i] = LoadLE<std::uint16_t>(p + f::kSamples + 2 * i) * rangeScale * 0.5f;
        r.angle[i] = LoadLE<std::int16_t>(p + anglesAt + 2 * i) * angleScale;
    }

    // 5-7: stamp, queue and process, snapshot.
    const std::uint32_t now = LocalSecondsOfDay(clock_);
    // Head 0 stamps pingHead1 and head 1 stamps pingHead2.
    engine_.stamps.With([&](LastSeenStamps& s) { (head == 0 ? s.pingHead1 : s.pingHead2) = now; });
    // The ping is queued and processed before currentPing is set and the data pane is told.
    QueuePing(t);
    engine_.currentPing.Set(r);
    sink_.Post(marivane::window::DataPane, WM_DATA_UPDATE, kDataPing, 0);
    return true;
}

bool Decoders::DecodeShortPing(std::span<const std::uint8_t> packet) {
    namespace f = packet::shortping;
    namespace fp = packet::ping;
    std::size_t beams = 0;
    if (!packet::LayOutShortPing(packet, kMaxBeams, beams))
        return false;
    const std::uint8_t* p = packet.data();

    const packet::PacketClock clock = ReadClock(p, fp::kYear, fp::kMicroseconds);
    if (!packet::PingClockValid(clock))
        return false;
    const double t = clock.Epoch();
    NoteTime(kPing0, t);
    if (t - last_.ping[0] < kDuplicateInterval)
        return false;

    // The head is left as it was; short pings carry no device number.
    PingRecord& r = engine_.workingPing;
    FillClock(r, clock, t);
    r.pingNumber = LoadLE<std::uint32_t>(p + fp::kPingNumber);
    r.beamCount = static_cast<std::uint32_t>(beams);
    r.surfaceSoundVelocity = LoadLE<float>(p + f::kSoundVelocity);
    r.pingRate = PingRate(LoadLE<float>(p + f::kPingInterval));
    r.beamSpacingMode = p[f::kMode];
    r.stabilisationFlags = p[f::kStabilisation];
    r.deviceNumber = 0;
    packet::CopyModel(r.model, p + fp::kModel);
    FillTilt(r, LoadLE<float>(p + f::kTilt));
    r.openingAngle = LoadLE<float>(p + f::kOpeningAngle);
    const float rangeScale = LoadLE<float>(p + f::kRangeScale);
    for (std::size_t i = 0; i < beams; ++i) {
        r.travelTime[i] = LoadLE<std::uint16_t>(p + f::kSamples + 2 * i) * rangeScale * 0.5f;
    }
    // Angles come from a stored table minus its shift; when no table is found, the angles of the
    // previous working ping stay in place.
    const ShortPingAngles angles = packet::ShortPingTableOf(packet);
    if (angles.table != nullptr) {
        for (std::size_t i = 0; i < beams; ++i) r.angle[i] = (*angles.table)[i] - angles.shift;
    }

    const std::uint32_t now = LocalSecondsOfDay(clock_);
    // For stamping and for duplicates, short pings count as head 0.
    engine_.stamps.With([&](LastSeenStamps& s) { s.pingHead1 = now; });
    QueuePing(t);
    engine_.currentPing.Set(r);
    sink_.Post(marivane::window::DataPane, WM_DATA_UPDATE, kDataPing, 0);
    // Unlike DecodePing, the last time is recorded only after the ping has been queued and posted.
    last_.ping[0] = t;
    return true;
}

bool Decoders::DecodeGnss(std::span<const std::uint8_t> packet) {
    namespace f = packet::sensor;
    if (!Holds(packet, f::kGnssEnd))
        return false;
    const std::uint8_t* p = packet.data();
    const packet::PacketClock clock = ReadClock(p, f::kYear, f::kMicroseconds);
    const double t = clock.Epoch();
    NoteTime(kFix, t);
    if (t - last_.fix < kDuplicateInterval)
        return false;
    last_.fix = t;  // also for a fix rejected below

    const packet::GnssFields fields = packet::ReadGnss(p);
    const double latitude = fields.latitude;
    const double longitude = fields.longitude;
    // Written so that a value that is not a number is rejected as well.
    if (!(std::fabs(latitude) <= 90.0) || !(std::fabs(longitude) <= 180.0))
        return false;

    GnssFix& fix = engine_.workingFix;
    fix.year = clock.year;
    fix.month = clock.month;
    fix.day = clock.day;
    fix.hour = clock.hour;
    fix.minute = clock.minute;
    fix.seconds = clock.Seconds();
    fix.time = t;
    fix.latitude = latitude;
    fix.longitude = longitude;
    fix.height = fields.height;
    // A latitude or longitude of exactly 0 counts as north or east.
    fix.latitudeHemisphere = latitude < 0.0 ? 'S' : 'N';
    fix.longitudeHemisphere = longitude < 0.0 ? 'W' : 'E';
    // The grid position computed here feeds both the position queue and the track point below.
    coordinates_.GeoToGrid(latitude, longitude, fix.height, fix.northing, fix.easting, fix.gridHeight);
    fix.quality = fields.quality;
    fix.satellites = fields.satellites;
    fix.hdop = fields.hdop;

    const std::uint32_t now = LocalSecondsOfDay(clock_);
    engine_.stamps.With([&](LastSeenStamps& s) {
        s.gnssQuality = static_cast<std::int32_t>(fix.quality);
        s.gnss = now;
    });
    engine_.positionInput.With([&](std::vector<PositionSample>& q) {
        q.push_back(PositionSample{t, fix.easting, fix.northing});
    });

    // The first fix always makes a track point because last_.trackPoint starts at 0. After that,
    // fixes 0.1 s apart add a point on every tenth fix, since 1.0 > 0.995.
    if (t - last_.trackPoint > kTrackPointInterval) {
        const AttitudeSample attitude = engine_.currentAttitude.Copy();
        const double heading = engine_.currentHeading.Copy();
        engine_.track.SetMotion(attitude.roll, attitude.pitch, attitude.heave, heading);
        // The transducer position is derived from the antenna's grid position using the most
        // recently delivered attitude and heading.
        const CFPoint transducer = engine_.track.PosGPSToTransducer(fix.easting, fix.northing, 0.0);
        const TrackPoint point{fix.easting, fix.northing, transducer.x, transducer.y};
        engine_.trackList.With([&](std::vector<TrackPoint>& list) { list.push_back(point); });
        if (track_ != nullptr)
            track_->WriteTrackPoint(point);
        sink_.Post(marivane::window::MainFrame, WM_REFRESH_VIEWS, kRefreshChart, kRefreshAppendTrack);
        last_.trackPoint = t;
    }

    engine_.AppendFix(fix);
    sink_.Post(marivane::window::DataPane, WM_DATA_UPDATE, kDataGnssFix, 0);
    return true;
}

bool Decoders::DecodeHeading(std::span<const std::uint8_t> packet) {
    namespace f = packet::sensor;
    if (!Holds(packet, f::kHeadingEnd))
        return false;
    const std::uint8_t* p = packet.data();
    const double t = ReadClock(p, f::kYear, f::kMicroseconds).Epoch();
    NoteTime(kHeading, t);
    if (t - last_.heading < kDuplicateInterval)
        return false;
    const double heading = packet::ReadHeading(p);

    const std::uint32_t now = LocalSecondsOfDay(clock_);
    engine_.stamps.With([&](LastSeenStamps& s) { s.heading = now; });
    engine_.headingInput.With([&](std::vector<HeadingSample>& q) { q.push_back(HeadingSample{t, heading}); });
    engine_.currentHeading.Set(heading);
    sink_.Post(marivane::window::DataPane, WM_DATA_UPDATE, kDataHeading, 0);
    last_.heading = t;
    return true;
}

bool Decoders::DecodeAttitude(std::span<const std::uint8_t> packet) {
    namespace f = packet::sensor;
    if (!Holds(packet, f::kAttitudeEnd))
        return false;
    const std::uint8_t* p = packet.data();
    const double t = ReadClock(p, f::kYear, f::kMicroseconds).Epoch();
    NoteTime(kAttitude, t);
    if (t - last_.attitude < kDuplicateInterval)
        return false;
    const packet::AttitudeFields attitude = packet::ReadAttitude(p);
    const AttitudeSample sample{t, attitude.roll, attitude.pitch, attitude.heave};

    const std::uint32_t now = LocalSecondsOfDay(clock_);
    engine_.stamps.With([&](LastSeenStamps& s) { s.attitude = now; });
    engine_.attitudeInput.With([&](std::vector<AttitudeSample>& q) { q.push_back(sample); });
    engine_.currentAttitude.Set(sample);
    sink_.Post(marivane::window::DataPane, WM_DATA_UPDATE, kDataAttitude, 0);
    last_.attitude = t;
    return true;
}

bool Decoders::DecodeTime(std::span<const std::uint8_t> packet) {
    namespace f = packet::sensor;
    if (!Holds(packet, f::kTimeBlockEnd))
        return false;
    const packet::PacketClock c = ReadClock(packet.data(), f::kYear, f::kMicroseconds);
    const double t = c.Epoch();
    // The date is checked before NoteTime, so a packet with an impossible date never counts as a
    // clock that went back.
    const bool dateValid = c.year >= 2010 && c.year <= 3017 && c.month >= 1 && c.month <= 12 && c.day >= 1 &&
                           c.day <= 31 && c.hour <= 24 && c.minute <= 60 && c.second <= 60;
    if (!dateValid)
        return false;
    NoteTime(kTimeSignal, t);
    if (t - last_.timeSignal < kDuplicateInterval)
        return false;
    const std::uint32_t now = LocalSecondsOfDay(clock_);
    engine_.stamps.With([&](LastSeenStamps& s) { s.timeSignal = now; });
    last_.timeSignal = t;
    return true;
}

}  // namespace marivane
