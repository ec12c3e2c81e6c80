#pragma once
// The packets of a binary raw data file body as samples: the framer hands every packet it finds to a
// PacketCollector, which appends the sensor samples and the pings to the sample lists.

#include <cstddef>
#include <cstdint>
#include <span>

#include "marivane/acquisition/Framer.h"
#include "quillfen/SampleLists.h"
#include "quillfen/Samples.h"

namespace quillfen {

// Turns every packet the framer takes into samples. Pings keep only where their beams are: the
// beams are decoded from the file when a writer asks for them.
class PacketCollector final : public marivane::PacketDecoder {
  public:
    // `fileStart`: the first byte of the file, from which the places of the pings' beams are counted.
    PacketCollector(SampleLists& lists, const std::uint8_t* fileStart)
        : lists_(lists), fileStart_(fileStart) {}

    bool Decode(std::span<const std::uint8_t> packet) override;

    // The handlers of the packet dispatch.
    bool RejectShortPacket() { return Malformed(); }
    bool DecodePing(std::span<const std::uint8_t> packet, std::uint8_t head) {
        return FullPing(packet, head);
    }
    bool DecodeShortPing(std::span<const std::uint8_t> packet) { return ShortPing(packet); }
    bool DecodeGnss(std::span<const std::uint8_t> packet) { return Fix(packet); }
    bool DecodeHeading(std::span<const std::uint8_t> packet) { return Heading(packet); }
    bool DecodeAttitude(std::span<const std::uint8_t> packet) { return Attitude(packet); }

    // Packets with a good tail but too short for the fields of their type.
    std::uint64_t malformed = 0;

  private:
    bool Malformed() {
        ++malformed;
        return false;
    }
    BeamPlace PlaceOf(std::span<const std::uint8_t> packet, BeamStore store) const;
    // The ping just listed has angles of its own: later short pings without a table repeat them.
    void OwnAngles();
    bool FullPing(std::span<const std::uint8_t> packet, int head);
    // Short pings carry no angles: they come from the built-in tables, chosen as the acquisition
    // program chooses them, or stay those of the previous ping when no table fits.
    bool ShortPing(std::span<const std::uint8_t> packet);
    bool Fix(std::span<const std::uint8_t> packet);
    bool Heading(std::span<const std::uint8_t> packet);
    bool Attitude(std::span<const std::uint8_t> packet);

    SampleLists& lists_;
    const std::uint8_t* fileStart_;
    // The ping whose angles a short ping without a table repeats, and below which beam.
    std::uint32_t angleBase_ = kNoAngleBase;
    std::size_t angleLimit_ = kBeamSlots;
};

}  // namespace quillfen
