/*
 * Builds converter inputs byte by byte and reads converter outputs back, on top of Put, Get and
 * GetBE, which copy values at given offsets in host order, GetBE reversing the bytes first. Packet
 * lays down the common header and tail, FullPing, Fix, Heading and Attitude fill bodies at fixed
 * offsets, and PutClock writes their shared date-time layout. BinaryFile and TextFile place
 * packets or a text body behind a raw-file preamble. WalkPackets reads back the header fields
 * Packet writes, LocalEpoch turns a packet clock into seconds, and ParseHsx and ParseXtf split
 * output files into records and packets. Put, Get and TextAt check no offsets, so callers must
 * keep every field inside the buffer.
 */
#pragma once
// Helpers of the converter's tests, written without the converter's own code: packets and raw data
// files built byte by byte, a plain walk over the packets of a raw data file, and readers of the HSX
// and XTF files the converter writes.

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "geodesy/ParaOfGeo.h"
#include "marivane/acquisition/RawFile.h"
#include "tests/support/TempFolder.h"

namespace qftest {

using Bytes = std::vector<std::uint8_t>;

// A temporary folder that also lists what the converter left in it.
class TempDir : public testsupport::TempFolder {
  public:
    TempDir() : testsupport::TempFolder("quillfen_test") {}

    // Every file name in the folder, sorted.
    std::vector<std::string> Names() const {
        // TempFolder::Names gives a set, already sorted and without duplicates; copying it into a
        // vector lets tests compare against a vector literal.
        const std::set<std::string> names = TempFolder::Names();
        return {names.begin(), names.end()};
    }
};

inline Bytes ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string ReadText(const std::filesystem::path& file) {
    const Bytes b = ReadAll(file);
    return std::string(b.begin(), b.end());
}

inline void WriteAll(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes sizeof(T) bytes at `at` without growing the buffer, so the buffer must already reach at +
// sizeof(T).
template <typename T>
void Put(Bytes& b, std::size_t at, T v) {
    std::memcpy(b.data() + at, &v, sizeof v);
}

template <typename T>
T Get(const Bytes& b, std::size_t at) {
    // Copying into a local value reads from any offset, such as 36 or 44, whatever its alignment.
    T v{};
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

template <typename T>
T GetBE(const Bytes& b, std::size_t at) {
    std::uint8_t tmp[sizeof(T)];
    // Copies the bytes last to first, so on a little-endian host the bytes 01 02 read as uint16
    // give 0x0102.
    for (std::size_t i = 0; i < sizeof(T); ++i) tmp[i] = b[at + sizeof(T) - 1 - i];
    T v{};
    std::memcpy(&v, tmp, sizeof v);
    return v;
}

inline std::string TextAt(const Bytes& b, std::size_t at, std::size_t width) {
    std::string s(reinterpret_cast<const char*>(b.data() + at), width);
    // The field is cut at its first NUL; with none, find gives npos and all width characters are
    // kept.
    return s.substr(0, s.find('\0'));
}

// ---- Packets ---------------------------------------------------------------------------------------

struct Clock {
    int year = 2024, month = 3, day = 1, hour = 4, minute = 5, second = 6;
    std::uint32_t micros = 0;

    Clock Plus(double seconds) const {  // within the same day only
        Clock c = *this;
        // Example: 04:05:06.000000 plus 1.5 gives total 14707.5 and whole 14707, hence 4 h, 5 min,
        // 7 s and 500000 micros.
        const double total = hour * 3600.0 + minute * 60.0 + second + micros * 1e-6 + seconds;
        const auto whole = static_cast<long>(std::floor(total));
        c.hour = static_cast<int>(whole / 3600);
        c.minute = static_cast<int>(whole / 60 % 60);
        c.second = static_cast<int>(whole % 60);
        c.micros = static_cast<std::uint32_t>(std::llround((total - static_cast<double>(whole)) * 1e6));
        // llround of a fraction just under one second can give 1000000, which is carried into the
        // seconds here.
        if (c.micros >= 1000000) {
            c.micros -= 1000000;
            ++c.second;  // tests keep clear of minute boundaries here
        }
        return c;
    }
};

// A packet of `length` bytes: header (magic, 24, 0x0102, length, flags, type), zero body, tail.
inline Bytes Packet(std::uint32_t type, std::size_t length, std::uint32_t flags = 0) {
    // The body starts zeroed so unset fields read zero; length must be at least 28, the 24 header
    // bytes plus the four-byte tail, the same minimum WalkPackets accepts.
    Bytes b(length, 0);
    const std::uint8_t magic[4] = {'W', 'L', 'N', 0};
    std::memcpy(b.data(), magic, 4);
    Put<std::uint16_t>(b, 4, 24);
    Put<std::uint16_t>(b, 6, 0x0102);
    Put<std::uint32_t>(b, 8, static_cast<std::uint32_t>(length));
    Put<std::uint32_t>(b, 12, flags);
    Put<std::uint32_t>(b, 20, type);
    // The tail fills the last four bytes, so body fields must end by length - 4.
    Put<std::uint32_t>(b, length - 4, 0x77EEEE77u);
    return b;
}

// Year as uint16 at yearAt, then one byte each for month, day, hour, minute and second, and the
// microseconds as uint32 at microsAt; LocalEpoch reads the same layout back.
inline void PutClock(Bytes& b, std::size_t yearAt, std::size_t microsAt, const Clock& c) {
    Put<std::uint16_t>(b, yearAt, static_cast<std::uint16_t>(c.year));
    b[yearAt + 2] = static_cast<std::uint8_t>(c.month);
    b[yearAt + 3] = static_cast<std::uint8_t>(c.day);
    b[yearAt + 4] = static_cast<std::uint8_t>(c.hour);
    b[yearAt + 5] = static_cast<std::uint8_t>(c.minute);
    b[yearAt + 6] = static_cast<std::uint8_t>(c.second);
    Put<std::uint32_t>(b, microsAt, c.micros);
}

struct PingSpec {
    int head = 0;
    Clock clock;
    std::uint32_t pingNumber = 1;
    std::string model = "TR240";
    std::string device = "7";
    float soundVelocity = 1500.0f;
    std::uint16_t flags = 0;
    float rangeScale = 1e-5f;
    float angleScale = 0.01f;
    std::vector<std::uint16_t> counts;  // two-way samples
    std::vector<std::int16_t> angles;   // angle counts
    int declaredBeams = -1;             // the beam count field; -1: counts.size()
};

inline Bytes FullPing(const PingSpec& s) {
    const std::size_t n = s.counts.size();
    const std::size_t even = (n + 1) & ~std::size_t{1};
    Bytes b = Packet(s.head == 0 ? 3000 : 3300, 148 + 8 * even);
    std::memcpy(b.data() + 24, s.model.data(), std::min<std::size_t>(8, s.model.size()));
    std::memcpy(b.data() + 32, s.device.data(), std::min<std::size_t>(8, s.device.size()));
    Put<std::uint32_t>(b, 40, s.pingNumber);
    PutClock(b, 44, 52, s.clock);
    Put<float>(b, 56, 0.25f);
    Put<float>(b, 92, s.soundVelocity);
    Put<std::uint16_t>(b, 120, s.flags);
    // A declared count may differ from the samples written, while the packet's length still
    // follows counts.size().
    Put<std::uint16_t>(b, 122, static_cast<std::uint16_t>(s.declaredBeams < 0 ? n : s.declaredBeams));
    Put<float>(b, 128, 130.0f);
    Put<float>(b, 132, s.rangeScale);
    Put<float>(b, 136, s.angleScale);
    // Counts start at 144 and angles at 144 + 6 * even, zeros between; for n = 3, even = 4, the
    // packet is 180 bytes, counts take 144 to 149, angles 168 to 173, and the tail starts at 176.
    // Missing angles are written as zero.
    for (std::size_t i = 0; i < n; ++i) {
        Put<std::uint16_t>(b, 144 + 2 * i, s.counts[i]);
        Put<std::int16_t>(b, 144 + 6 * even + 2 * i, i < s.angles.size() ? s.angles[i] : std::int16_t{0});
    }
    return b;
}

// A position packet of type 5001 and 72 bytes; latitude and longitude are doubles at 36 and 44,
// the offsets the reference-file test reads back.
inline Bytes Fix(const Clock& c, double latitude, double longitude, float altitude = 5.0f,
                 float separation = 10.0f, std::uint8_t quality = 4, std::uint8_t satellites = 12,
                 float hdop = 0.8f) {
    Bytes b = Packet(5001, 72);
    PutClock(b, 24, 32, c);
    Put<double>(b, 36, latitude);
    Put<double>(b, 44, longitude);
    b[52] = quality;
    b[53] = satellites;
    Put<float>(b, 56, hdop);
    Put<float>(b, 60, altitude);
    Put<float>(b, 64, separation);
    return b;
}

inline Bytes Heading(const Clock& c, float heading) {
    Bytes b = Packet(5004, 44);
    PutClock(b, 24, 32, c);
    Put<float>(b, 36, heading);
    return b;
}

inline Bytes Attitude(const Clock& c, float roll, float pitch, float heave) {
    Bytes b = Packet(5005, 52);
    PutClock(b, 24, 32, c);
    Put<float>(b, 36, roll);
    Put<float>(b, 40, pitch);
    Put<float>(b, 44, heave);
    return b;
}

// A binary (1.2.0) raw data file: the acquisition program's preamble, then the packets.
inline Bytes BinaryFile(const std::vector<Bytes>& packets, const marivane::RawFileDevice& device = {},
                        const geodesy::ParaOfGeo& geo = geodesy::DefaultParaOfGeo()) {
    // Packets follow the preamble with no padding; WalkPackets starts at kRawFilePreambleSize, so
    // both must agree on the preamble's length.
    Bytes file = marivane::MakeRawFilePreamble(device, geo);
    for (const Bytes& p : packets) file.insert(file.end(), p.begin(), p.end());
    return file;
}

// A text-body raw data file: "1.1.0" (device block and geodetic block) or "1.0.0" (legacy block).
// `inputs` are the twelve int32 of the input settings at block offset 240.
inline Bytes TextFile(const std::string& body, const std::array<std::int32_t, 12>& inputs,
                      const std::string& version = "1.1.0", const Bytes& legacyBlock = {}) {
    marivane::RawFileDevice device;
    Bytes file = marivane::MakeRawFilePreamble(device, geodesy::DefaultParaOfGeo());
    // The eight bytes at 28 are cleared and then hold the version text, so a shorter version stays
    // NUL-padded.
    std::memset(file.data() + 28, 0, 8);
    std::memcpy(file.data() + 28, version.data(), version.size());
    if (version == "1.0.0") {
        // The 1.0.0 layout is cut or grown to 64 + 512 bytes with 512 in its first uint32; a given
        // legacy block must hold at least 512 bytes.
        file.resize(64 + 512);
        Put<std::uint32_t>(file, 0, 512);
        if (!legacyBlock.empty())
            std::memcpy(file.data() + 64, legacyBlock.data(), 512);
    }
    // Input k lands at 304 + 4k, so the twelve values take bytes 304 through 351 in either layout.
    for (std::size_t k = 0; k < 12; ++k) Put<std::int32_t>(file, 64 + 240 + 4 * k, inputs[k]);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

inline std::string Marker(const std::string& tag, const Clock& c) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "$MARKTIME,%s,%04d,%02d,%02d,%02d,%02d,%02d,%06u*\r\n", tag.c_str(),
                  c.year, c.month, c.day, c.hour, c.minute, c.second, c.micros);
    return buffer;
}

// ---- Walking a raw data file -----------------------------------------------------------------------

struct RawPacket {
    std::uint32_t type = 0;
    std::uint32_t flags = 0;
    Bytes bytes;
};

// The packets after the preamble of a file written without faults.
inline std::vector<RawPacket> WalkPackets(const Bytes& file) {
    std::vector<RawPacket> out;
    std::size_t at = marivane::kRawFilePreambleSize;
    // Stops at the first place where a header does not fit, the magic differs, or the length is
    // under 28 or runs past the end, keeping the packets before it.
    while (at + 28 <= file.size()) {
        const auto length = Get<std::uint32_t>(file, at + 8);
        if (Get<std::uint32_t>(file, at) != 0x004E4C57u || length < 28 || at + length > file.size())
            break;
        RawPacket p;
        p.type = Get<std::uint32_t>(file, at + 20);
        p.flags = Get<std::uint32_t>(file, at + 12);
        // Each packet keeps its header and tail; the loop then steps on by the declared length.
        p.bytes.assign(file.begin() + static_cast<std::ptrdiff_t>(at),
                       file.begin() + static_cast<std::ptrdiff_t>(at + length));
        out.push_back(std::move(p));
        at += length;
    }
    return out;
}

// Seconds since 1970 of a packet's clock, 8 hours later (the converter's local time).
inline double LocalEpoch(const Bytes& p, std::size_t yearAt, std::size_t microsAt) {
    const int y = Get<std::uint16_t>(p, yearAt), m = p[yearAt + 2], d = p[yearAt + 3];
    // Days from civil (proleptic Gregorian).
    const int yy = y - (m <= 2 ? 1 : 0);
    // Years are counted from March, so January and February belong to the previous year; an era is
    // 400 years of 146097 days.
    const int era = yy / 400;
    const int yoe = yy - era * 400;
    // March 1 gives doy 0; January 1 gives (153 * 10 + 2) / 5 = 306.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    // The last constant moves day zero to the Unix epoch.
    const long days = era * 146097L + yoe * 365L + yoe / 4 - yoe / 100 + doy - 719468L;
    return static_cast<double>(days) * 86400.0 + p[yearAt + 4] * 3600.0 + p[yearAt + 5] * 60.0 +
           p[yearAt + 6] + Get<std::uint32_t>(p, microsAt) * 1e-6 + 8 * 3600.0;
}

// ---- Reading HSX -----------------------------------------------------------------------------------

struct HsxRecord {
    std::string name;
    std::vector<std::string> fields;          // after the name
    std::vector<std::vector<double>> values;  // RMB: the three value lines
    std::string line;
};

struct HsxFile {
    std::vector<std::string> header;  // "FTP NEW 2" up to "EOH"
    std::vector<HsxRecord> records;   // after EOH
};

inline std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

inline HsxFile ParseHsx(const std::string& text) {
    HsxFile f;
    std::istringstream in(text);
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (header) {
            f.header.push_back(line);
            // The EOH line itself is kept in the header before the flag turns off.
            header = line != "EOH";
            continue;
        }
        HsxRecord r;
        r.line = line;
        const std::vector<std::string> w = Words(line);
        if (w.empty())
            continue;
        r.name = w[0];
        r.fields.assign(w.begin() + 1, w.end());
        if (r.name == "RMB") {
            // An RMB record takes the next three lines as its values; a missing line yields an
            // empty vector, and a word that is not a number makes stod throw.
            for (int k = 0; k < 3; ++k) {
                std::string values;
                std::getline(in, values);
                std::vector<double> v;
                for (const std::string& s : Words(values)) v.push_back(std::stod(s));
                r.values.push_back(v);
            }
        }
        f.records.push_back(std::move(r));
    }
    return f;
}

// ---- Reading XTF -----------------------------------------------------------------------------------

struct XtfPacket {
    std::uint8_t type = 0;
    Bytes bytes;  // the whole packet
};

struct XtfFile {
    Bytes header;  // 1024 bytes
    std::vector<XtfPacket> packets;
    bool wellFormed = true;
};

inline XtfFile ParseXtf(const Bytes& file) {
    XtfFile x;
    if (file.size() < 1024) {
        x.wellFormed = false;
        return x;
    }
    x.header.assign(file.begin(), file.begin() + 1024);
    std::size_t at = 1024;
    while (at < file.size()) {
        // Fourteen bytes cover every field read here: the marker at 0, the type at 2 and the
        // length at 10.
        if (at + 14 > file.size() || Get<std::uint16_t>(file, at) != 0xFACE) {
            x.wellFormed = false;
            break;
        }
        const auto length = Get<std::uint32_t>(file, at + 10);
        // A length under 14 would not move past this header, and zero would loop here forever.
        if (length < 14 || at + length > file.size()) {
            x.wellFormed = false;
            break;
        }
        XtfPacket p;
        p.type = file[at + 2];
        p.bytes.assign(file.begin() + static_cast<std::ptrdiff_t>(at),
                       file.begin() + static_cast<std::ptrdiff_t>(at + length));
        x.packets.push_back(std::move(p));
        at += length;
    }
    return x;
}

}  // namespace qftest
