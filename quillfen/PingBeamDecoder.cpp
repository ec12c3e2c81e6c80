/*
 * Rebuilds a ping's travel times and angles on demand from the place recorded in its BeamPlace.
 * Decode chooses by store. Beams kept in storedBeams are copied as they are. Full and short ping
 * packets are laid out again from file_, with every bound rechecked, and their raw counts are
 * scaled. A short ping with no built-in table takes its angles from the earlier ping named by
 * angleBase, decoded again through OwnAngles. Slots past a ping's beam count stay 0, and every
 * slot stays 0 when the packet no longer lays out.
 */
#include "quillfen/PingBeamDecoder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "marivane/acquisition/BeamAngleTables.h"
#include "marivane/acquisition/PacketFields.h"
#include "marivane/acquisition/PacketFormat.h"
#include "platform/Binary.h"

namespace quillfen {
namespace {

using marivane::packet::FullPingLayout;
using platform::LoadLE;

bool LayOutFullPing(std::span<const std::uint8_t> packet, FullPingLayout& layout) {
    return marivane::packet::LayOutFullPing(packet, kBeamSlots, layout);
}

bool LayOutShortPing(std::span<const std::uint8_t> packet, std::size_t& beams) {
    return marivane::packet::LayOutShortPing(packet, kBeamSlots, beams);
}

// `beams` little-endian counts times `scale` times `factor` (a ping's travel times and angles); a
// product that is not a finite number reads as 0. When even the largest count gives a finite product,
// every one does, and the check is left out of the loop.
template <typename Count>
void ScaledCounts(const std::uint8_t* counts, std::size_t beams, float scale, float factor,
                  std::array<float, kBeamSlots>& out) {
    // The magnitude of the most extreme count: 32768 for int16_t and 65535 for uint16_t.
    constexpr float kLargestCount = std::is_signed_v<Count>
                                        ? -static_cast<float>(std::numeric_limits<Count>::min())
                                        : static_cast<float>(std::numeric_limits<Count>::max());
    // Only scale is tested, because factor is 1 or 0.5 in this file and cannot make a finite
    // product infinite. Scale 1e-4 takes the fast loop. Scale 1e36 with int16_t gives about
    // 3.3e40, past the float range, so it takes the checked loop, as does a NaN scale.
    if (std::isfinite(kLargestCount * std::fabs(scale))) {
        for (std::size_t i = 0; i < beams; ++i)
            out[i] = static_cast<float>(LoadLE<Count>(counts + 2 * i)) * scale * factor;
        return;
    }
    for (std::size_t i = 0; i < beams; ++i)
        out[i] = FiniteFloat(static_cast<float>(LoadLE<Count>(counts + 2 * i)) * scale * factor);
}

// The angles of a full ping packet laid out by LayOutFullPing.
void FullPingAngles(std::span<const std::uint8_t> packet, const FullPingLayout& layout,
                    std::array<float, kBeamSlots>& angle) {
    // Angles are signed counts times the packet's angle scale, with a factor of 1.
    ScaledCounts<std::int16_t>(packet.data() + layout.anglesAt, layout.beams,
                               LoadLE<float>(packet.data() + marivane::packet::ping::kAngleScale), 1.0f,
                               angle);
}

// The angles of a short ping packet of `beams` beams from its built-in table; false when no table fits.
bool ShortPingTableAngles(std::span<const std::uint8_t> packet, std::size_t beams,
                          std::array<float, kBeamSlots>& angle) {
    const marivane::ShortPingAngles angles = marivane::packet::ShortPingTableOf(packet);
    if (angles.table == nullptr)
        return false;
    // Each angle is the table entry minus the packet's shift, with a non-finite result read as 0.
    for (std::size_t i = 0; i < beams; ++i) angle[i] = FiniteFloat((*angles.table)[i] - angles.shift);
    return true;
}

}  // namespace

std::span<const std::uint8_t> PingBeamDecoder::PacketOf(const BeamPlace& place) const {
    const std::span<const std::uint8_t> bytes = file_;
    // Written so neither comparison can overflow, since at + length is never computed; a place
    // outside the file yields an empty span.
    if (place.at > bytes.size() || place.length > bytes.size() - place.at)
        return {};
    return bytes.subspan(static_cast<std::size_t>(place.at), place.length);
}

bool PingBeamDecoder::OwnAngles(const BeamPlace& place, std::array<float, kBeamSlots>& angle) const {
    const std::span<const std::uint8_t> packet = PacketOf(place);
    // Only a place with angles of its own yields them: a full packet, or a short packet whose
    // table fits. A Stored place returns false.
    if (place.store == BeamStore::FullPacket) {
        FullPingLayout layout;
        if (!LayOutFullPing(packet, layout))
            return false;
        FullPingAngles(packet, layout, angle);
        return true;
    }
    std::size_t beams = 0;
    return place.store == BeamStore::ShortPacket && LayOutShortPing(packet, beams) &&
           ShortPingTableAngles(packet, beams, angle);
}

void PingBeamDecoder::Decode(std::size_t index, PingBeams& out) const {
    // Cleared first so that every early return leaves zeros.
    out.travelTime.fill(0.0f);
    out.angle.fill(0.0f);
    if (index >= lists_.pings.size())
        return;
    const BeamPlace& place = lists_.pings[index].beams;
    switch (place.store) {
        case BeamStore::None:
            return;
        case BeamStore::Stored:
            // For Stored beams, at is an index into storedBeams rather than a byte offset.
            if (place.at < lists_.storedBeams.size())
                out = lists_.storedBeams[static_cast<std::size_t>(place.at)];
            return;
        case BeamStore::FullPacket: {
            namespace f = marivane::packet::ping;
            const std::span<const std::uint8_t> packet = PacketOf(place);
            FullPingLayout layout;
            if (!LayOutFullPing(packet, layout))
                return;
            // Travel times are unsigned sample counts times the range scale times 0.5.
            ScaledCounts<std::uint16_t>(packet.data() + f::kSamples, layout.beams,
                                        LoadLE<float>(packet.data() + f::kRangeScale), 0.5f, out.travelTime);
            FullPingAngles(packet, layout, out.angle);
            return;
        }
        case BeamStore::ShortPacket: {
            namespace f = marivane::packet::shortping;
            const std::span<const std::uint8_t> packet = PacketOf(place);
            std::size_t beams = 0;
            if (!LayOutShortPing(packet, beams))
                return;
            ScaledCounts<std::uint16_t>(packet.data() + f::kSamples, beams,
                                        LoadLE<float>(packet.data() + f::kRangeScale), 0.5f, out.travelTime);
            // No source ping was recorded, so only the packet's own table can supply angles;
            // without one they stay 0.
            if (place.angleBase == kNoAngleBase) {
                ShortPingTableAngles(packet, beams, out.angle);
            } else if (place.angleBase < index) {
                std::array<float, kBeamSlots> repeated{};
                if (OwnAngles(lists_.pings[place.angleBase].beams, repeated)) {
                    // Copies no more than both the limit recorded at collection and this packet's
                    // beam count; a limit of 200 with 240 beams copies 200 angles.
                    const std::size_t limit = std::min<std::size_t>(place.angleLimit, beams);
                    std::copy_n(repeated.begin(), limit, out.angle.begin());
                }
            }
            return;
        }
    }
}

}  // namespace quillfen
