#pragma once
// The beams of a listed ping, decoded when a writer asks for them: from the ping's packet in the raw
// data file (binary bodies) or from the beams kept while a text body was read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "quillfen/SampleLists.h"
#include "quillfen/Samples.h"

namespace quillfen {

class PingBeamDecoder {
  public:
    // `file`: the bytes of the raw data file the pings of `lists` were read from.
    PingBeamDecoder(std::span<const std::uint8_t> file, const SampleLists& lists)
        : file_(file), lists_(lists) {}

    // The beams of ping `index` of the lists, with every bound of its packet checked again; slots
    // above the ping's beam count, and every slot of a ping that is no longer readable, are 0.
    void Decode(std::size_t index, PingBeams& out) const;

  private:
    std::span<const std::uint8_t> PacketOf(const BeamPlace& place) const;
    bool OwnAngles(const BeamPlace& place, std::array<float, kBeamSlots>& angle) const;

    std::span<const std::uint8_t> file_;
    const SampleLists& lists_;
};

}  // namespace quillfen
