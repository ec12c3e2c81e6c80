#pragma once
// Where the converter finds things in the front of a raw data file: the 64-byte file header, then
// the parameter area (the 512-byte device or legacy block, and for formats "1.1.0" and "1.2.0" the
// 1256-byte geodetic block).

#include <cstddef>
#include <cstdint>

#include "geodesy/ParaOfGeo.h"

namespace quillfen::rawfile {

inline constexpr std::size_t kHeaderSize = 64;
inline constexpr std::size_t kDeviceBlockSize = 512;
inline constexpr std::size_t kPreambleSize = kHeaderSize + kDeviceBlockSize + geodesy::kParaOfGeoBlockSize;
static_assert(kPreambleSize == 1832);

// Header: the uint32 at offset 0 is the size of the parameter area; the format text lies at 28.
inline constexpr std::size_t kHeaderFormatVersion = 28;                                      // char[8]
inline constexpr std::uint32_t kLegacyAreaSize = kDeviceBlockSize;                           // 512
inline constexpr std::uint32_t kAreaSize = kDeviceBlockSize + geodesy::kParaOfGeoBlockSize;  // 1768

// Device block offsets: the dual-head byte and the seven values (doubles) of each sensor.
inline constexpr std::size_t kDeviceDualHead = 4;
inline constexpr std::size_t kDeviceTransducer2 = 184;
inline constexpr std::size_t kDeviceTransducer = 288;
inline constexpr std::size_t kDeviceGnss = 344;
inline constexpr std::size_t kDeviceAttitude = 400;
inline constexpr std::size_t kDeviceCompass = 456;

}  // namespace quillfen::rawfile
