/*
 * Checks the recording side of acquisition. It covers the raw data file's header and device block
 * byte by byte, and the RawRecorder, which writes a preamble and then each packet the decoder rig
 * passes it while a file is open. It also covers the TrackRecorder, the track file reader with its
 * binary and text forms, and the list of loaded track files. A raw and a track recorder can share
 * one RecordingFault: a failed write trips it, cuts the failing file back to whole records and
 * ends both recordings, and the fault is then taken once. Each fixture test works in its own
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "DecoderRig.h"
#include "TestPackets.h"
#include "geodesy/ParaOfGeo.h"
#include "marivane/acquisition/RawFile.h"
#include "marivane/acquisition/TrackFile.h"
#include "platform/Message.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using marivane::RecordingOpenResult;
using testpackets::Bytes;
using testpackets::Concat;
using testpackets::Plain;

// Reads the whole file as bytes; a file that cannot be opened reads nothing and gives an empty
// result.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file's contents, truncating what was there, so tests can append junk to a written
// file or create input files.
void WriteAll(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Takes exactly eight bytes, embedded NULs included, so a text field is compared together with its
// padding.
std::string Text8(const std::uint8_t* p) {
    return std::string(reinterpret_cast<const char*>(p), 8);
}
// Pads a text with NULs to eight bytes, e.g. "1.0.0" becomes five characters and three zeros;
// texts must be at most eight characters long.
std::string Padded(const char* text) {
    return std::string(text) + std::string(8 - std::strlen(text), '\0');
}

// Reads a double from a byte offset with memcpy, so the offset need not be aligned and the host's
// byte order is used.
double DoubleAt(const Bytes& b, std::size_t at) {
    double v;
    std::memcpy(&v, b.data() + at, 8);
    return v;
}

// Gives each test its own temporary folder; dir_ can use folder_ because members are initialised
// in declaration order.
class TempDir : public ::testing::Test {
  protected:
    testsupport::TempFolder folder_{"recording"};
    const fs::path dir_ = folder_.Path();
};

// --- Raw data file ---------------------------------------------------------------------------------

marivane::RawFileDevice SampleDevice(int dualHead) {
    // Every array slot gets a distinct value (transducer 1 to 7, transducer2 11 to 17, gnss 21 to
    // 27, attitude 31 to 37, compass 41 to 47), so an offset check can tell which array and which
    // element landed where.
    marivane::RawFileDevice d;
    d.modelNo = 2;
    d.dualHead = dualHead;
    for (int i = 0; i < 7; ++i) {
        d.transducer[i] = 1.0 + i;
        d.transducer2[i] = 11.0 + i;
        d.gnss[i] = 21.0 + i;
        d.attitude[i] = 31.0 + i;
        d.compass[i] = 41.0 + i;
    }
    return d;
}

TEST(RawFileHeader, Texts) {
    // The first four bytes hold 1768, which is the 1832-byte preamble the recorder tests expect
    // less these 64 header bytes. Five eight-byte texts follow at 4, 12, 20, 28 and 36, the one at
    // 12 naming the model, and bytes 44 to 63 stay zero.
    const auto h = marivane::MakeRawFileHeader(3);
    std::uint32_t rest;
    std::memcpy(&rest, h.data(), 4);
    EXPECT_EQ(rest, 1768u);
    EXPECT_EQ(Text8(h.data() + 4), Padded("1.0.0"));
    EXPECT_EQ(Text8(h.data() + 12), Padded("TR240H"));
    EXPECT_EQ(Text8(h.data() + 20), Padded("1.4.0"));
    EXPECT_EQ(Text8(h.data() + 28), Padded("1.2.0"));
    EXPECT_EQ(Text8(h.data() + 36), Padded("1.0.0"));
    for (std::size_t i = 44; i < 64; ++i) EXPECT_EQ(h[i], 0) << i;

    // Model numbers 1 to 4 have their own names; 0, 5 and -1 all fall back to the same default
    // text.
    const std::pair<int, const char*> models[] = {{1, "TR120"}, {2, "TR240P"}, {3, "TR240H"}, {4, "TR9600"},
                                                  {0, "TR240"}, {5, "TR240"},  {-1, "TR240"}};
    for (const auto& [number, name] : models) {
        EXPECT_EQ(Text8(marivane::MakeRawFileHeader(number).data() + 12), Padded(name)) << number;
    }
}

TEST(RawFileHeader, DeviceBlockOffsets) {
    // Three dualHead values are tried because only 1 makes the block carry the second transducer's
    // values.
    for (int dualHead : {0, 1, 2}) {
        SCOPED_TRACE(dualHead);
        const auto arr = marivane::MakeRawDeviceBlock(SampleDevice(dualHead));
        const Bytes b(arr.begin(), arr.end());
        std::uint32_t size;
        std::memcpy(&size, b.data(), 4);
        // The block starts with its size, 512, then dualHead as a single byte at 4; bytes 5 to 183
        // and 240 to 287 stay zero.
        EXPECT_EQ(size, 512u);
        EXPECT_EQ(b[4], dualHead);
        for (std::size_t i = 5; i < 184; ++i) ASSERT_EQ(b[i], 0) << i;
        for (std::size_t i = 240; i < 288; ++i) ASSERT_EQ(b[i], 0) << i;
        // Each array takes seven doubles, 56 bytes. transducer2 fills 184 to 239, so its seventh
        // value, 17.0, is at 184 + 48; with dualHead 0 or 2 those bytes stay zero.
        if (dualHead == 1) {
            EXPECT_EQ(DoubleAt(b, 184), 11.0);
            EXPECT_EQ(DoubleAt(b, 184 + 48), 17.0);
        } else {
            for (std::size_t i = 184; i < 240; ++i) ASSERT_EQ(b[i], 0) << i;
        }
        // The other arrays follow at 288 (transducer), 344 (gnss), 400 (attitude) and 456
        // (compass), each 56 bytes after the previous one. For example, 400 + 8 is attitude's
        // second value, 32.0, and 456 + 48 is compass's seventh, 47.0.
        EXPECT_EQ(DoubleAt(b, 288), 1.0);
        EXPECT_EQ(DoubleAt(b, 288 + 48), 7.0);
        EXPECT_EQ(DoubleAt(b, 344), 21.0);
        EXPECT_EQ(DoubleAt(b, 400 + 8), 32.0);
        EXPECT_EQ(DoubleAt(b, 456 + 48), 47.0);
    }
}

class RawRecorderTest : public TempDir {};

TEST_F(RawRecorderTest, FileHoldsThePreambleAndExactlyThePacketsTakenWhileOpen) {
    marivane::RawRecorder recorder;
    testrig::DecoderRig rig(marivane::Framer::kReceiveBufferSize, &recorder);
    geodesy::ParaOfGeo geo;
    std::strcpy(geo.CentralMeridian, "120000000000E");

    rig.Feed(Plain(3001, 10));  // nothing open: not recorded
    const fs::path path = dir_ / "20240301_140509.mbm";
    // A second Open while a file is open reports AlreadyOpen, and recording carries on into the
    // first file, as its contents below show.
    ASSERT_EQ(recorder.Open(path, SampleDevice(0), geo), RecordingOpenResult::Opened);
    EXPECT_EQ(recorder.Open(path, SampleDevice(0), geo), RecordingOpenResult::AlreadyOpen);

    testpackets::FullPing ping;
    const Bytes pingBytes = Build(ping);
    // Of the packets fed, the ping, the undecoded 3001 packet and the 5004 packet are recorded.
    // The 3000 packet is dropped, and the broken 5005 packet, with its last byte zeroed, is never
    // recorded, which gives the count of three.
    const Bytes undecoded = Plain(3001, 30);
    const Bytes recordOnly = Plain(5004, 20, 1);
    const Bytes discarded = Plain(3000, 50, 2);
    Bytes broken = Plain(5005, 24);
    broken.back() = 0;
    rig.Feed(Concat({pingBytes, discarded, undecoded, recordOnly}), 13);
    rig.Feed(broken);
    EXPECT_EQ(recorder.PacketsRecorded(), 3u);
    ASSERT_TRUE(recorder.Close());
    rig.Feed(Plain(3001, 10));  // closed again: not recorded

    const Bytes file = ReadAll(path);
    // The 1832 preamble bytes come first, then the recorded packets byte for byte in the order
    // they arrived.
    ASSERT_EQ(file.size(), 1832u + pingBytes.size() + undecoded.size() + recordOnly.size());
    const Bytes preamble = marivane::MakeRawFilePreamble(SampleDevice(0), geo);
    EXPECT_TRUE(std::equal(preamble.begin(), preamble.end(), file.begin()));
    const auto geoBlock = geodesy::ToBlock(geo);
    // The geodesy block sits at 576, just after the 64-byte header and the 512-byte device block.
    EXPECT_TRUE(std::equal(geoBlock.begin(), geoBlock.end(), file.begin() + 576));
    EXPECT_EQ(Bytes(file.begin() + 1832, file.end()), Concat({pingBytes, undecoded, recordOnly}));
    EXPECT_EQ(recorder.WriteErrors(), 0u);
}

TEST_F(RawRecorderTest, OpenFailureLeavesNothingOpen) {
    marivane::RawRecorder recorder;
    // The folder "missing" does not exist, so opening fails. RecordPacket then returns true and
    // counts nothing, because with no file there is nothing to write and no write error.
    EXPECT_EQ(recorder.Open(dir_ / "missing" / "x.mbm", {}, {}), RecordingOpenResult::OpenFailed);
    EXPECT_FALSE(recorder.IsOpen());
    const Bytes p = Plain(3000);
    EXPECT_TRUE(recorder.RecordPacket(p.data(), p.size()));
    EXPECT_EQ(recorder.PacketsRecorded(), 0u);
}

// A recording whose raw data file and track file share one fault, as the pipeline's do.
struct FaultyRecording {
    // Both recorders hold a pointer to this fault; declaring it first means it is constructed
    // before them and destroyed after them.
    marivane::RecordingFault fault;
    marivane::RawRecorder raw;
    marivane::TrackRecorder track;
    FaultyRecording() {
        raw.SetFault(&fault);
        track.SetFault(&fault);
    }
};

// Each track point adds 32 bytes to the track file after its 64-byte header.
const marivane::TrackPoint kPoint{1.0, 2.0, 3.0, 4.0};

// The disk fills in the middle of a packet: the write falls short, then fails (EFBIG under a size
// limit). The file is cut back to the packets before it, the count says exactly those, the framer
// counts one error, and the track file ends with the raw file, keeping the points made before.
TEST_F(RawRecorderTest, AFailedWriteCutsTheRawFileToItsWholePacketsAndEndsTheRecording) {
    FaultyRecording rec;
    testrig::DecoderRig rig(marivane::Framer::kReceiveBufferSize, &rec.raw);
    const fs::path rawPath = dir_ / "full.mbm", trackPath = dir_ / "full.tra";
    ASSERT_EQ(rec.raw.Open(rawPath, SampleDevice(0), {}), RecordingOpenResult::Opened);
    ASSERT_EQ(rec.track.Open(trackPath), RecordingOpenResult::Opened);
    // 972 bytes of payload give a 1000-byte packet, so the sizes below work out in whole
    // thousands.
    const Bytes packet = Plain(3001, 972);  // 1000 bytes
    {
        // The limit lets two packets through (1832 + 2000), but the third stops 500 bytes in, at
        // 1832 + 2500; the track file, at 64 + 32 bytes, stays well below it.
        const testsupport::FileSizeLimit limit(1832 + 2500);
        rig.Feed(Concat({packet, packet}));
        ASSERT_TRUE(rec.track.WriteTrackPoint(kPoint));
        EXPECT_EQ(rec.raw.PacketsRecorded(), 2u);
        rig.Feed(Concat({packet, packet, packet}));  // the first of these is cut short
        EXPECT_TRUE(rec.track.WriteTrackPoint(kPoint)) << "ended with the raw file, not a fault of its own";
    }
    // One failed packet means one record error in the framer and one write error in the raw
    // recorder. The track recorder, ended by the raw file's fault and not by a failure of its own,
    // counts none.
    EXPECT_EQ(rig.framer.Counters().recordErrors, 1u);
    EXPECT_EQ(rec.raw.WriteErrors(), 1u);
    EXPECT_EQ(rec.track.WriteErrors(), 0u);
    EXPECT_FALSE(rec.raw.IsOpen());
    EXPECT_FALSE(rec.track.IsOpen());
    EXPECT_EQ(rec.raw.PacketsRecorded(), 2u);
    EXPECT_EQ(rec.track.PointsWritten(), 1u);

    // The cut packet's 500 bytes are gone, leaving the preamble plus the two whole packets.
    const Bytes file = ReadAll(rawPath);
    ASSERT_EQ(file.size(), 1832u + 2 * packet.size());
    EXPECT_TRUE(marivane::ParseRawFilePreamble(file).Ok());
    EXPECT_EQ(Bytes(file.begin() + 1832, file.end()), Concat({packet, packet}));
    EXPECT_EQ(fs::file_size(trackPath), 64u + 32u);

    ASSERT_TRUE(rec.fault.Tripped());
    // Take hands the fault over once and resets it; keptBytes and keptRecords describe what
    // remains after the cut.
    const auto fault = rec.fault.Take();
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->path, rawPath);
    EXPECT_EQ(fault->error, EFBIG) << fault->ErrorText();
    EXPECT_EQ(fault->keptBytes, file.size());
    EXPECT_EQ(fault->keptRecords, 2u);
    EXPECT_TRUE(fault->cut);
    EXPECT_FALSE(rec.fault.Tripped());
    EXPECT_FALSE(rec.fault.Take().has_value());

    // A new recording records again.
    const fs::path next = dir_ / "next.mbm";
    // The fault was taken and the size limit left with its scope, so a new Open succeeds and
    // records normally.
    ASSERT_EQ(rec.raw.Open(next, SampleDevice(0), {}), RecordingOpenResult::Opened);
    rig.Feed(packet);
    EXPECT_EQ(rec.raw.PacketsRecorded(), 1u);
    EXPECT_EQ(fs::file_size(next), 1832u + packet.size());
    EXPECT_TRUE(rec.raw.Close());
}

// The track file fails first: cut back to its whole points; the raw file ends with it.
TEST_F(RawRecorderTest, AFailedTrackWriteEndsTheRawFileToo) {
    FaultyRecording rec;
    const fs::path rawPath = dir_ / "a.mbm", trackPath = dir_ / "a.tra";
    ASSERT_EQ(rec.raw.Open(rawPath, {}, {}), RecordingOpenResult::Opened);
    ASSERT_EQ(rec.track.Open(trackPath), RecordingOpenResult::Opened);
    const Bytes packet = Plain(3001, 100);
    {
        // 64 + 2 * 32 + 10 = 138 bytes: two points fit in 128, and the third would need 160, so it
        // fails. The raw file was opened, with its 1832-byte preamble, before the limit applied.
        const testsupport::FileSizeLimit limit(64 + 2 * 32 + 10);
        EXPECT_TRUE(rec.track.WriteTrackPoint(kPoint));
        EXPECT_TRUE(rec.track.WriteTrackPoint(kPoint));
        EXPECT_FALSE(rec.track.WriteTrackPoint(kPoint));
    }
    // The track fault already ended the raw recording, so the packet is not written and
    // RecordPacket still returns true; the raw file stays at its preamble.
    EXPECT_TRUE(rec.raw.RecordPacket(packet.data(), packet.size()));
    EXPECT_FALSE(rec.raw.IsOpen());
    EXPECT_EQ(fs::file_size(rawPath), 1832u);
    EXPECT_EQ(fs::file_size(trackPath), 64u + 2 * 32u);
    EXPECT_EQ(rec.track.PointsWritten(), 2u);
    const auto fault = rec.fault.Take();
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->path, trackPath);
    EXPECT_EQ(fault->keptRecords, 2u);
}

// As in the program: the receiving thread records and writes track points until the disk is full;
// the user-interface thread sees the fault, closes both files and takes it. The files end on whole
// records and the counts are theirs.
TEST_F(RawRecorderTest, AFaultOnTheReceivingThreadIsTakenOnTheUserInterfaceThread) {
    FaultyRecording rec;
    const fs::path rawPath = dir_ / "t.mbm", trackPath = dir_ / "t.tra";
    ASSERT_EQ(rec.raw.Open(rawPath, {}, {}), RecordingOpenResult::Opened);
    ASSERT_EQ(rec.track.Open(trackPath), RecordingOpenResult::Opened);
    const Bytes packet = Plain(3001, 972);
    // 200 packets of 1000 bytes fit and the 201st is cut 500 bytes in. Points are written at i =
    // 0, 10, ..., 190, which is 20 of them; at i = 200 the raw write fails first, so no point
    // follows it.
    const testsupport::FileSizeLimit limit(1832 + 200 * 1000 + 500);
    std::thread receiving([&] {
        for (int i = 0; i < 1000; ++i) {
            rec.raw.RecordPacket(packet.data(), packet.size());
            if (i % 10 == 0)
                rec.track.WriteTrackPoint(kPoint);
        }
    });
    while (!rec.fault.Tripped()) std::this_thread::yield();
    rec.raw.Close();
    rec.track.Close();
    const auto fault = rec.fault.Take();
    receiving.join();
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->path, rawPath);
    EXPECT_EQ(rec.raw.PacketsRecorded(), 200u);
    EXPECT_EQ(fs::file_size(rawPath), 1832u + 200 * packet.size());
    EXPECT_EQ(fs::file_size(trackPath), 64u + 32 * rec.track.PointsWritten());
    EXPECT_EQ(rec.track.PointsWritten(), 20u);
}

TEST_F(RawRecorderTest, AHeaderThatCannotBeWrittenIsReported) {
    // On /dev/full an open succeeds but every write fails, so here only the header write can fail.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    marivane::RawRecorder recorder;
    EXPECT_EQ(recorder.Open("/dev/full", {}, {}), RecordingOpenResult::HeaderWriteFailed);
    // A failed header write counts as a write error even though no packet was ever recorded.
    EXPECT_EQ(recorder.WriteErrors(), 1u);
    recorder.Close();
}

TEST_F(RawRecorderTest, ClosingOnAnotherThreadNeverCutsAPacket) {
    marivane::RawRecorder recorder;
    const fs::path path = dir_ / "threads.mbm";
    ASSERT_EQ(recorder.Open(path, {}, {}), RecordingOpenResult::Opened);
    const Bytes packet = Plain(3001, 996);
    // started is set only after the first RecordPacket returns, so Close cannot run before at
    // least one packet is in the file.
    std::atomic<bool> started{false};
    std::thread writer([&] {
        for (int i = 0; i < 5000; ++i) {
            recorder.RecordPacket(packet.data(), packet.size());
            started = true;
        }
    });
    while (!started) std::this_thread::yield();
    EXPECT_TRUE(recorder.Close());
    writer.join();
    const auto size = fs::file_size(path);
    // Whatever the interleaving, the file holds the preamble and a whole number of packets, at
    // least one.
    EXPECT_EQ((size - 1832) % packet.size(), 0u);
    EXPECT_GE(size, 1832u + packet.size());
}

// --- Track file ------------------------------------------------------------------------------------

class TrackFileTest : public TempDir {
  protected:
    // Captures the messages shown during each test so their text and box type can be checked.
    testsupport::ScopedMessageRecorder messages_;
};

TEST_F(TrackFileTest, HeaderBytes) {
    const auto h = marivane::MakeTrackFileHeader();
    // The header is 64 bytes: byte 0 holds 64, bytes 4 to 11 and 60 to 63 hold fixed values, bytes
    // 12 to 15 are 0xFF, and 16 to 59 stay zero.
    Bytes expected(64, 0);
    expected[0] = 64;
    expected[4] = 0x0F;
    expected[5] = 'T';
    expected[6] = 'R';
    expected[7] = 'A';
    expected[8] = '0';
    expected[9] = '1';
    expected[10] = '0';
    expected[11] = '0';
    for (int i = 12; i < 16; ++i) expected[i] = 0xFF;
    expected[60] = 'E';
    expected[61] = 'N';
    expected[62] = 'D';
    expected[63] = 0x0F;
    EXPECT_EQ(Bytes(h.begin(), h.end()), expected);
}

TEST_F(TrackFileTest, RoundTripIgnoresAnIncompleteLastBlock) {
    const fs::path path = dir_ / "a.tra";
    const std::vector<marivane::TrackPoint> points = {
        {1.5, 2.5, 3.5, 4.5}, {-1e6, 2e6, 0.0, -0.25}, {7, 8, 9, 10}};
    {
        marivane::TrackRecorder track;
        ASSERT_EQ(track.Open(path), RecordingOpenResult::Opened);
        EXPECT_EQ(fs::file_size(path), 64u) << "the header is in the file as soon as it opens";
        for (const auto& p : points) ASSERT_TRUE(track.WriteTrackPoint(p));
        EXPECT_EQ(fs::file_size(path), 64u + 3 * 32) << "each point is in the file as it is made";
        ASSERT_TRUE(track.Close());
        EXPECT_TRUE(track.WriteTrackPoint(points[0])) << "closed: nothing to write, no error";
    }
    EXPECT_EQ(fs::file_size(path), 64u + 3 * 32);
    Bytes bytes = ReadAll(path);
    // 31 extra bytes are one short of a 32-byte record, so the loader must drop them and still
    // return the three points.
    bytes.insert(bytes.end(), 31, 0x11);
    WriteAll(path, bytes);

    marivane::LoadedTrackList list;
    // The third argument sets the entry's shown flag; ShowMessages is true after a load that
    // succeeded and false after one that failed, as the later test shows.
    ASSERT_TRUE(marivane::LoadTrackFile(list, path, true).ShowMessages());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].path, path);
    EXPECT_TRUE(list[0].shown);
    ASSERT_EQ(list[0].points.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list[0].points[i].antennaEasting, points[i].antennaEasting);
        EXPECT_EQ(list[0].points[i].antennaNorthing, points[i].antennaNorthing);
        EXPECT_EQ(list[0].points[i].transducerEasting, points[i].transducerEasting);
        EXPECT_EQ(list[0].points[i].transducerNorthing, points[i].transducerNorthing);
    }
}

TEST_F(TrackFileTest, HeaderChecks) {
    Bytes good(64, 0);
    const auto h = marivane::MakeTrackFileHeader();
    std::copy(h.begin(), h.end(), good.begin());
    Bytes record(32, 0);
    const double one = 1.0;
    std::memcpy(record.data(), &one, 8);
    good.insert(good.end(), record.begin(), record.end());

    // Each case changes one byte of an otherwise good binary file and says whether it must still
    // be read as binary.
    struct Case {
        std::size_t offset;
        std::uint8_t value;
        bool binary;
    };
    // Bytes 0, 4, 7, 12, 60 and 63 are checked, so changing any of them makes the file read as
    // text. The version character at 8 and the zero byte at 40 are not checked.
    const Case cases[] = {
        {0, 65, false},    {4, 0x0E, false}, {7, 'B', false}, {12, 0xFE, false},
        {63, 0x0E, false}, {60, 'e', false}, {8, 'X', true},  // the version text is not checked
        {40, 0x5A, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        Bytes b = good;
        b[c.offset] = c.value;
        const auto points = marivane::ParseTrackFile(b);
        // A binary read gives exactly the one 32-byte record, whose first double is 1.0; read as
        // text, the same bytes give other points.
        const bool readAsBinary = points.size() == 1 && points[0].antennaEasting == 1.0;
        EXPECT_EQ(readAsBinary, c.binary);
    }
    // Shorter than a header: text.
    EXPECT_EQ(marivane::ParseTrackFile(Bytes(h.begin(), h.begin() + 63)).size(), 1u);
}

TEST_F(TrackFileTest, TextForm) {
    // Each line yields one antenna easting and northing. Trailing junk after a number is ignored
    // (400abc gives 400), and a field that is not a number or is missing gives 0. An empty line
    // gives (0, 0), tabs and runs of spaces separate fields, CR LF ends a line, and the last line
    // needs no newline.
    const std::string text = "100.5 200.25\n300 400abc\r\nxyz 5\n7\n\n 8 9\n1e3\t2e3\n-4.5  6";
    const Bytes bytes(text.begin(), text.end());
    const auto points = marivane::ParseTrackFile(bytes);
    const std::pair<double, double> expected[] = {{100.5, 200.25}, {300, 400}, {0, 5},       {7, 0},
                                                  {0, 0},          {0, 8},     {1000, 2000}, {-4.5, 6}};
    ASSERT_EQ(points.size(), std::size(expected));
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].antennaEasting, expected[i].first) << i;
        EXPECT_EQ(points[i].antennaNorthing, expected[i].second) << i;
        EXPECT_EQ(points[i].transducerEasting, 0.0);
        EXPECT_EQ(points[i].transducerNorthing, 0.0);
    }
    // Empty input gives no points at all, unlike an empty line inside a text.
    EXPECT_TRUE(marivane::ParseTrackFile(Bytes{}).empty());
}

TEST_F(TrackFileTest, LoadedListHoldsEachPathOnceAndReloadMovesItToTheEnd) {
    const fs::path a = dir_ / "a.txt";
    const fs::path b = dir_ / "b.txt";
    WriteAll(a, Bytes{'1', ' ', '2', '\n'});
    WriteAll(b, Bytes{'3', ' ', '4', '\n', '5', ' ', '6'});
    marivane::LoadedTrackList list;
    // Loading a again after b removes its first entry and appends a new one, so the order becomes
    // b then a and the latest shown flag wins.
    ASSERT_TRUE(marivane::LoadTrackFile(list, a, false).ShowMessages());
    ASSERT_TRUE(marivane::LoadTrackFile(list, b, true).ShowMessages());
    ASSERT_TRUE(marivane::LoadTrackFile(list, a, true).ShowMessages());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].path, b);
    EXPECT_EQ(list[1].path, a);
    EXPECT_TRUE(list[1].shown);
    EXPECT_EQ(list[0].points.size(), 2u);
    EXPECT_TRUE(messages_->Texts().empty());

    // A failed reload removes the old entry and adds nothing.
    fs::remove(b);
    EXPECT_FALSE(marivane::LoadTrackFile(list, b, true).ShowMessages());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].path, a);
    ASSERT_EQ(messages_->Size(), 1u);
    EXPECT_EQ(messages_->Texts()[0], "Failed to open the file\"" + b.string() + "\"");
    EXPECT_EQ(messages_->Shown()[0].boxType, platform::kBoxError);

    // With the message language switched away from English, the same kind of failure is reported
    // in the other text of the pair.
    platform::SetMessageLanguageEnglish(false);
    EXPECT_FALSE(marivane::LoadTrackFile(list, dir_, true).ShowMessages());  // a folder cannot be read
    ASSERT_EQ(messages_->Size(), 2u);
    EXPECT_EQ(messages_->Texts()[1], "打开\"" + dir_.string() + "\"文件失败");
    EXPECT_EQ(list.size(), 1u);
}

}  // namespace
