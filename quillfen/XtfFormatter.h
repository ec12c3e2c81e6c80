#pragma once
// The packets of the XTF writer: the file header and, for each record of the sample lists, its
// attitude, position or ping packet, each of a size known before it is written.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "quillfen/AttitudeInterpolator.h"
#include "quillfen/HeadingInterpolator.h"
#include "quillfen/RawReader.h"
#include "quillfen/WriterCommon.h"
#include "quillfen/XtfWriter.h"

namespace quillfen {

// Turns records into packets. Each thread that writes a part of a file has its own: the searches
// of the interpolators and the kept angles go on from one record to the next.
class XtfFormatter {
  public:
    XtfFormatter(const RawDataReader& reader, int flavour, const ConversionSettings& settings);

    // Bytes of the packet of a record of `list`.
    std::size_t SizeOf(int list) const {
        return list == kPingList ? kXtfPingHeaderSize + payload_.size() : kXtfPacketSize;
    }

    // The packet of record `index` of `list`, SizeOf(list) bytes at `p`.
    void Record(std::uint8_t* p, int list, std::size_t index);

    // The file header of `path`, kXtfFileHeaderSize bytes at `p`.
    void FileHeader(std::uint8_t* p, const std::filesystem::path& path) const;

  private:
    void Attitude(std::uint8_t* p, const RawAttitude& a);
    void Position(std::uint8_t* p, const RawFix& f);
    // Refraction-corrected angles in radians of the beams within the beam count, the others only
    // converted; kept while the angles and the ratio stay the same.
    const std::array<float, kBeamSlots>& Radians(const PingBeams& p, double ratio);
    void PingHeader(std::uint8_t* p, const RawPing& ping, double c);
    void BuildPayloadTemplate();
    void Payload1(std::uint8_t* p, const RawPing& ping, const PingBeams& beams, double c,
                  const std::array<float, kBeamSlots>& radians);
    void Payload2(std::uint8_t* p, std::size_t index, const PingBeams& beams, double c,
                  const std::array<float, kBeamSlots>& radians);
    void Ping(std::uint8_t* p, std::size_t index);

    const RawDataReader& reader_;
    int flavour_;
    const ConversionSettings& settings_;
    VelocityChooser velocity_;
    HeadingInterpolator headingForAttitude_;
    HeadingInterpolator headingForFix_;
    AttitudeInterpolator attitudeForFix_;
    std::size_t beams_;
    double arrayConstant_;
    std::vector<std::uint8_t> payload_;

    PingBeams pingBeams_;  // of the ping being written
    std::array<float, kBeamSlots> radians_{};
    std::array<std::uint16_t, kBeamSlots> steps_{};
    std::array<float, kBeamSlots> cachedAngles_{};
    double cachedRatio_ = 0.0;
    bool radiansValid_ = false;
};

}  // namespace quillfen
