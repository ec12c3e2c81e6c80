/*
 * Turns each packet the framer finds into entries in the sample lists. Decode passes the packet to
 * the dispatch, which calls back one of the Decode handlers. Each handler checks the packet is
 * long enough, reads its clock and fields, and appends to lists_. Pings store only their packet's
 * byte range, counted from fileStart_, and the beam decoder rereads that range later. angleBase_
 * and angleLimit_ persist across calls and name the last ping with angles of its own, which later
 * table-less short pings point back to; this makes packet order significant.
 */
#include "quillfen/PacketCollector.h"

#include <algorithm>

#include "marivane/acquisition/PacketDispatch.h"
#include "marivane/acquisition/PacketFields.h"
#include "marivane/acquisition/PacketFormat.h"
#include "platform/Binary.h"

namespace quillfen {
namespace {

using marivane::packet::FullPingLayout;
using marivane::packet::Holds;
using platform::LoadLE;

// The fields of the clock block at `yearAt` as the sample lists take them.
ClockReading ReadClock(const std::uint8_t* p, std::size_t yearAt, std::size_t microsecondsAt) {
    // Only the seconds are combined, into a single microsecond count through SecondMicros; the
    // other clock fields are copied unchanged.
    const marivane::packet::PacketClock c = marivane::packet::ReadClock(p, yearAt, microsecondsAt);
    ClockReading out;
    out.year = c.year;
    out.month = c.month;
    out.day = c.day;
    out.hour = c.hour;
    out.minute = c.minute;
    out.secondMicros = c.SecondMicros();
    return out;
}

// Passes kBeamSlots as the beam cap, the same cap the beam decoder uses, so a packet accepted here
// is laid out the same way when its beams are decoded later.
bool LayOutFullPing(std::span<const std::uint8_t> packet, FullPingLayout& layout) {
    return marivane::packet::LayOutFullPing(packet, kBeamSlots, layout);
}

bool LayOutShortPing(std::span<const std::uint8_t> packet, std::size_t& beams) {
    return marivane::packet::LayOutShortPing(packet, kBeamSlots, beams);
}

}  // namespace

bool PacketCollector::Decode(std::span<const std::uint8_t> packet) {
    // Returns what the chosen handler returns: false for a malformed packet or for a sample the
    // lists refuse.
    return marivane::packet::DispatchPacket(packet, *this);  // the time signal is consumed silently
}

BeamPlace PacketCollector::PlaceOf(std::span<const std::uint8_t> packet, BeamStore store) const {
    BeamPlace place;
    // The packet must lie in the same buffer as fileStart_; a packet starting at byte 1024 of the
    // file gets at = 1024.
    place.at = static_cast<std::uint64_t>(packet.data() - fileStart_);
    place.length = static_cast<std::uint32_t>(packet.size());
    place.store = store;
    return place;
}

void PacketCollector::OwnAngles() {
    // The ping just begun is the last one listed, so its index is size - 1; the limit returns to
    // all slots.
    angleBase_ = static_cast<std::uint32_t>(lists_.pings.size() - 1);
    angleLimit_ = kBeamSlots;
}

bool PacketCollector::FullPing(std::span<const std::uint8_t> packet, int head) {
    namespace f = marivane::packet::ping;
    FullPingLayout layout;
    // Checked before BeginPing so that a malformed packet adds no ping.
    if (!LayOutFullPing(packet, layout))
        return Malformed();
    const std::uint8_t* p = packet.data();
    // A null result means the lists refused the ping; Decode then returns false, but the packet is
    // not counted as malformed.
    RawPing* ping = lists_.BeginPing(ReadClock(p, f::kYear, f::kMicroseconds), head);
    if (ping == nullptr)
        return false;
    ping->firstInteger = marivane::packet::DeviceNumber(packet);
    ping->pingNumber = LoadLE<std::uint32_t>(p + f::kPingNumber);
    marivane::packet::CopyModel(ping->model, p + f::kModel);
    ping->flags = LoadLE<std::uint16_t>(p + f::kPingFlags);
    ping->soundVelocity = FiniteFloat(LoadLE<float>(p + f::kSoundVelocity));
    ping->beams = PlaceOf(packet, BeamStore::FullPacket);
    // Every full ping carries its own angles, so it becomes the source for later short pings
    // without a table.
    OwnAngles();
    lists_.lastPingModel = ModelOf(*ping);
    return true;
}

bool PacketCollector::ShortPing(std::span<const std::uint8_t> packet) {
    namespace f = marivane::packet::shortping;
    namespace fp = marivane::packet::ping;
    std::size_t beams = 0;
    if (!LayOutShortPing(packet, beams))
        return Malformed();
    const std::uint8_t* p = packet.data();
    // Short pings carry no head field, so they are listed under head 0.
    RawPing* ping = lists_.BeginPing(ReadClock(p, fp::kYear, fp::kMicroseconds), 0);
    if (ping == nullptr)
        return false;
    ping->pingNumber = LoadLE<std::uint32_t>(p + fp::kPingNumber);
    marivane::packet::CopyModel(ping->model, p + fp::kModel);
    // Short pings have a one-byte stabilisation field where full pings have 16-bit flags.
    ping->flags = p[f::kStabilisation];
    ping->soundVelocity = FiniteFloat(LoadLE<float>(p + f::kSoundVelocity));
    ping->beams = PlaceOf(packet, BeamStore::ShortPacket);
    // With a table the angles can be rebuilt from this packet alone, so this ping becomes the new
    // source.
    if (marivane::packet::ShortPingTableOf(packet).table != nullptr) {
        OwnAngles();
    } else {
        // Without a table the angles repeat those of the source ping, but only as many as every
        // ping since has had. A 256-beam source followed by short pings of 200 and then 240 beams
        // keeps the limit at 200.
        angleLimit_ = std::min(angleLimit_, beams);
        // If no source has been seen yet, angleBase_ is still kNoAngleBase, and the decoder then
        // leaves these angles at 0.
        ping->beams.angleBase = angleBase_;
        ping->beams.angleLimit = static_cast<std::uint16_t>(angleLimit_);
    }
    lists_.lastPingModel = ModelOf(*ping);
    return true;
}

bool PacketCollector::Fix(std::span<const std::uint8_t> packet) {
    namespace f = marivane::packet::sensor;
    // Holds confirms the packet reaches the end of the GNSS fields before any of them is read.
    if (!Holds(packet, f::kGnssEnd))
        return Malformed();
    const std::uint8_t* p = packet.data();
    const marivane::packet::GnssFields fields = marivane::packet::ReadGnss(p);
    FixReading fix;
    fix.latitude = fields.latitude;
    fix.longitude = fields.longitude;
    fix.quality = fields.quality;
    fix.satellites = fields.satellites;
    fix.hdop = fields.hdop;
    fix.height = fields.height;
    // Returns AddFix's result, so a refused sample also makes Decode return false.
    return lists_.AddFix(ReadClock(p, f::kYear, f::kMicroseconds), fix);
}

bool PacketCollector::Heading(std::span<const std::uint8_t> packet) {
    namespace f = marivane::packet::sensor;
    if (!Holds(packet, f::kHeadingEnd))
        return Malformed();
    const std::uint8_t* p = packet.data();
    // Same pattern as Fix: check the length, then pass the clock and heading to the lists.
    return lists_.AddHeading(ReadClock(p, f::kYear, f::kMicroseconds), marivane::packet::ReadHeading(p));
}

bool PacketCollector::Attitude(std::span<const std::uint8_t> packet) {
    namespace f = marivane::packet::sensor;
    if (!Holds(packet, f::kAttitudeEnd))
        return Malformed();
    const std::uint8_t* p = packet.data();
    const marivane::packet::AttitudeFields attitude = marivane::packet::ReadAttitude(p);
    // The three attitude values are read together and passed as one sample.
    return lists_.AddAttitude(ReadClock(p, f::kYear, f::kMicroseconds), attitude.pitch, attitude.roll,
                              attitude.heave);
}

}  // namespace quillfen
