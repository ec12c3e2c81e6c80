#pragma once
// The one dispatch of a sonar packet by its type, shared by the acquisition decoders and the
// converter's raw file reader. The handler has a member for each decoded type:
//
//   bool DecodePing(packet, std::uint8_t head)   3000 (head 0) and 3300 (head 1)
//   bool DecodeShortPing(packet)                 3004
//   bool DecodeGnss(packet)                      5001
//   bool DecodeHeading(packet)                   5004
//   bool DecodeAttitude(packet)                  5005
//
// and may have `bool DecodeTime(packet)` (5000) and `bool RejectShortPacket()` (a packet shorter
// than its header); without them the time signal is accepted as it is and a short packet refused.
// Every other type is accepted as it is.

#include <cstdint>
#include <span>

#include "marivane/acquisition/PacketFormat.h"
#include "platform/Binary.h"

namespace marivane::packet {

template <typename Handler>
bool DispatchPacket(std::span<const std::uint8_t> packet, Handler& handler) {
    if (packet.size() < kHeaderSize) {
        if constexpr (requires { handler.RejectShortPacket(); })
            return handler.RejectShortPacket();
        return false;
    }
    switch (platform::LoadLE<std::uint32_t>(packet.data() + kOffType)) {
        case kTypePingHead1:
            return handler.DecodePing(packet, std::uint8_t{0});
        case kTypePingHead2:
            return handler.DecodePing(packet, std::uint8_t{1});
        case kTypeShortPing:
            return handler.DecodeShortPing(packet);
        case kTypeTime:
            if constexpr (requires { handler.DecodeTime(packet); })
                return handler.DecodeTime(packet);
            return true;
        case kTypeGnss:
            return handler.DecodeGnss(packet);
        case kTypeHeading:
            return handler.DecodeHeading(packet);
        case kTypeAttitude:
            return handler.DecodeAttitude(packet);
        default:
            return true;
    }
}

}  // namespace marivane::packet
