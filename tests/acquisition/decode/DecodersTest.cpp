/*
 * Tests that check what each decoder puts into the engine's shared state when a packet arrives.
 * Packets made by the testpackets helpers either go through the framer via the fixture's Accepted
 * or go straight to Decode. The checks then read the current ping record, the ping, fix, heading
 * and attitude queues, the stamps and the messages posted to windows. Decoders remember the last
 * time seen on each stream and reject packets that are not newer, so tests that send several
 * packets move the stamp forward. Tests that need a clean state build their own DecoderRig for
 * each case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include <unistd.h>

#include "DecoderRig.h"
#include "TestPackets.h"
#include "marivane/acquisition/BeamAngleTables.h"
#include "marivane/acquisition/LinkReport.h"
#include "marivane/acquisition/TrackFile.h"
#include "marivane/messages/WindowMessages.h"

#include "tests/support/TempFolder.h"

namespace {

using namespace testpackets;
using marivane::PingRecord;
using platform::MessageTarget;
using platform::PostedMessage;

// Packets built with default stamps decode to this time: kMarch1st2024 plus 43200 s.
constexpr double kNoon = kMarch1st2024 + 12 * 3600.0;  // the default stamp

// Keeps the default date, hour and minute, and sets only the second and microseconds; At(5,
// 250000) decodes to kNoon + 5.25.
Stamp At(std::uint8_t second, std::uint32_t microseconds = 0) {
    Stamp s;
    s.second = second;
    s.microseconds = microseconds;
    return s;
}

class DecodersTest : public ::testing::Test {
  protected:
    // Decodes through the framer, as the receiving thread does.
    bool Accepted(const Bytes& packet) {
        // The framer counts a packet as rejected when the decoder returns false, so an unchanged
        // count after feeding one packet means the decoder took it.
        const std::uint64_t before = rig_.framer.Counters().rejectedPackets;
        rig_.Feed(packet);
        return rig_.framer.Counters().rejectedPackets == before;
    }
    // Reads the engine's current ping record through its Copy accessor, as the other checks read
    // the engine's queues and stamps.
    PingRecord Current() { return rig_.engine.currentPing.Copy(); }

    testrig::DecoderRig rig_;
};

// --- Pings ----------------------------------------------------------------------------------------

TEST_F(DecodersTest, FullPingFillsTheRecord) {
    FullPing p;
    p.samples = {1000, 2000, 65535};  // odd count: the angles sit behind an even-padded block
    p.counts = {-6000, 0, 32767};
    p.tilt = -2.7f;
    p.stamp = At(5, 250000);
    ASSERT_TRUE(Accepted(Build(p)));

    const PingRecord r = Current();
    EXPECT_EQ(r.year, 2024u);
    EXPECT_EQ(r.month, 3u);
    EXPECT_EQ(r.hour, 12u);
    // 5 s plus 250000 µs gives 5.25 s.
    EXPECT_FLOAT_EQ(r.second, 5.25f);
    EXPECT_DOUBLE_EQ(r.time, kNoon + 5.25);
    EXPECT_EQ(r.pingNumber, 77u);
    EXPECT_EQ(r.beamCount, 3u);
    EXPECT_DOUBLE_EQ(r.surfaceSoundVelocity, 1510.5);
    EXPECT_FLOAT_EQ(r.pingRate, 4.0f);
    EXPECT_EQ(r.beamSpacingMode, 1);
    EXPECT_EQ(r.stabilisationFlags, 0x09);  // low byte of the ping flags
    EXPECT_EQ(r.deviceNumber, 1234);
    EXPECT_STREQ(r.model, "TR240");
    EXPECT_EQ(r.head, 0);
    // The tilt is cut toward zero to a whole number: -2.7 becomes -2, as 45.9 becomes 45 and -0.99
    // becomes 0 in the next test.
    EXPECT_EQ(r.tilt, -2);
    EXPECT_EQ(r.tilted, 1u);
    EXPECT_FLOAT_EQ(r.openingAngle, 128.0f);
    // Travel time is the sample times 0.0001 times 0.5, so 1000 gives 0.05 and 65535 gives about
    // 3.277.
    EXPECT_FLOAT_EQ(r.travelTime[0], 0.05f);
    EXPECT_FLOAT_EQ(r.travelTime[2], 65535 * 0.0001f * 0.5f);
    // Angles are the signed counts times 0.01: -6000 gives -60 and 32767 gives 327.67.
    EXPECT_FLOAT_EQ(r.angle[0], -60.0f);
    EXPECT_FLOAT_EQ(r.angle[1], 0.0f);
    EXPECT_FLOAT_EQ(r.angle[2], 327.67f);

    // Queued for the processing, stamped, and announced to the data pane.
    EXPECT_EQ(rig_.engine.pingInput.Copy().size(), 1u);
    EXPECT_EQ(rig_.processor.calls, 1u);
    // 14 × 3600 + 5 × 60 + 9 = 50709 is 14:05:09 as seconds of the day, the same time that leads
    // the link report text further down. The stamp comes from that clock, not from the packet.
    EXPECT_EQ(rig_.engine.stamps.Copy().pingHead1, 14u * 3600 + 5 * 60 + 9);
    EXPECT_EQ(rig_.engine.stamps.Copy().pingHead2, 0u);
    const auto messages = rig_.sink.Take();
    // The third field tells the data pane which stream changed: 4 for a ping here, and 1, 2 and 3
    // for a fix, a heading and an attitude in the tests below.
    EXPECT_EQ(messages,
              (std::vector<PostedMessage>{{marivane::window::DataPane, marivane::WM_DATA_UPDATE, 4, 0}}));
}

// Rate is one over the interval when the interval is above 1 ms, so 0.5 gives 2 and 0.25 gives 4.
// Zero, negative and not-a-number intervals give 1, and an infinite one gives 0. The whole tilt
// saturates at the int32 limits for infinite or huge tilts.
TEST_F(DecodersTest, PingRateAndTiltEdgeValues) {
    struct Case {
        float interval;
        float tilt;
        float rate;
        std::int32_t wholeTilt;
        std::uint32_t tilted;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.5f, 0.05f, 2.0f, 0, 0},
        {0.001f, 0.1f, 1.0f, 0, 1},  // interval not above 1 ms: rate 1
        {0.0f, -0.99f, 1.0f, 0, 1},
        {-3.0f, 45.9f, 1.0f, 45, 1},
        {nan, nan, 1.0f, 0, 0},  // not-a-number tilt: no tilt
        {inf, inf, 0.0f, std::numeric_limits<std::int32_t>::max(), 1},
        {0.25f, -1e20f, 4.0f, std::numeric_limits<std::int32_t>::min(), 1},
    };
    // Each case gets a new second, because a repeated stamp on head 0 would be rejected as a
    // retransmission.
    std::uint8_t second = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tilt);
        FullPing p;
        p.interval = c.interval;
        p.tilt = c.tilt;
        p.stamp = At(second++);
        ASSERT_TRUE(Accepted(Build(p)));
        const PingRecord r = Current();
        EXPECT_FLOAT_EQ(r.pingRate, c.rate);
        EXPECT_EQ(r.tilt, c.wholeTilt);
        EXPECT_EQ(r.tilted, c.tilted);
    }
}

// The default FullPing has type 3000 and decodes as head 0; type 3300 decodes as head 1, and each
// head keeps its own last time.
TEST_F(DecodersTest, DuplicatePingsAreDroppedPerHead) {
    FullPing p;
    ASSERT_TRUE(Accepted(Build(p)));
    EXPECT_FALSE(Accepted(Build(p)));  // retransmission on head 0
    p.type = 3300;
    ASSERT_TRUE(Accepted(Build(p)));  // same time on head 1
    EXPECT_EQ(Current().head, 1);
    EXPECT_FALSE(Accepted(Build(p)));
    p.stamp.microseconds = 50;  // 0.05 ms later: still a retransmission
    EXPECT_FALSE(Accepted(Build(p)));
    // A full millisecond later is taken, so the retransmission window lies between 50 µs and 1000
    // µs.
    p.stamp.microseconds = 1000;
    EXPECT_TRUE(Accepted(Build(p)));
    p.type = 3000;
    p.stamp.microseconds = 0;
    // 11:59:59 is before the 12:00:01.001 of the last head-0 ping accepted, so it is rejected as
    // older.
    p.stamp.second = 59;  // an earlier ping after a later one is dropped too
    p.stamp.minute = 59;
    p.stamp.hour = 11;
    EXPECT_FALSE(Accepted(Build(p)));
    // The first ping, the first head-1 ping and the head-1 ping 1 ms later.
    EXPECT_EQ(rig_.engine.pingInput.Copy().size(), 3u);
}

TEST_F(DecodersTest, ANewConnectionForgetsLastTimesAndAClockThatWentBackIsReportedOnce) {
    marivane::LinkReports reports;
    rig_.decoders.SetLinkReports(&reports);
    // 13:00:30 lies 3630 s after kNoon; that offset shows up as the report's from time.
    Stamp later = At(30);
    later.hour = 13;
    FullPing p;
    p.stamp = later;
    ASSERT_TRUE(Accepted(Build(p)));
    ASSERT_TRUE(Accepted(Heading(later, 10.0f)));
    ASSERT_TRUE(Accepted(Attitude(later, 0, 0, 0)));

    // The sonar restarts with its clock an hour and 30 s behind: on the old connection its packets
    // are retransmissions; a new connection takes them.
    FullPing restarted;
    restarted.stamp = At(0);
    // Still on the old connection, 12:00:00 is older than the head-0 last time of 13:00:30.
    EXPECT_FALSE(Accepted(Build(restarted)));
    // Clears the last times, so the earlier stamps pass, and the first backward step is reported.
    rig_.decoders.StartConnection();
    EXPECT_TRUE(Accepted(Build(restarted)));
    // Heading and attitude jump back the same 3630 s, but only one ClockBack report is made in
    // all.
    EXPECT_TRUE(Accepted(Heading(At(0), 20.0f)));
    EXPECT_TRUE(Accepted(Attitude(At(0), 0, 0, 0)));
    restarted.stamp = At(1);
    EXPECT_TRUE(Accepted(Build(restarted)));

    // One report for the jump, whichever stream showed it first; none for the other streams.
    const auto taken = reports.Take();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].kind, marivane::LinkReport::Kind::ClockBack);
    EXPECT_DOUBLE_EQ(taken[0].from, kNoon + 3630.0);
    EXPECT_DOUBLE_EQ(taken[0].to, kNoon);
    // The text starts with the receive time 14:05:09, then the jump and both packet times.
    EXPECT_EQ(
        marivane::LinkReportText(taken[0], true),
        "14:05:09 Sonar clock went back 3630.000 s, from 2024-03-01 13:00:30.000 to 2024-03-01 12:00:00.000");

    // Packets up to a second late are not a clock going back; a new survey forgets the newest times.
    EXPECT_TRUE(Accepted(Heading(At(0, 500000), 30.0f)));
    Stamp late = At(0);
    late.microseconds = 100;
    EXPECT_FALSE(Accepted(Heading(late, 30.0f)));
    // Clears the newest times so the late heading passes; it makes no report either.
    rig_.decoders.ForgetLastTimes();
    EXPECT_TRUE(Accepted(Heading(late, 30.0f)));
    EXPECT_TRUE(reports.Take().empty());
}

TEST_F(DecodersTest, PingClockRanges) {
    struct Case {
        const char* name;
        Stamp stamp;
        bool accepted;
    };
    auto stamp = [](std::uint16_t y, std::uint8_t mo, std::uint8_t d, std::uint8_t h, std::uint8_t mi,
                    std::uint8_t s, std::uint32_t us) { return Stamp{y, mo, d, h, mi, s, us}; };
    // Pings take years 2000 to 2220, months 1 to 12, days 1 to 31, hours below 24, minutes below
    // 60, and a second plus microseconds of at most 60 s.
    const Case cases[] = {
        {"year 1999", stamp(1999, 12, 31, 0, 0, 0, 0), false},
        {"year 2000", stamp(2000, 1, 1, 0, 0, 1, 0), true},
        {"year 2220", stamp(2220, 12, 31, 23, 59, 59, 0), true},
        {"year 2221", stamp(2221, 1, 1, 0, 0, 0, 0), false},
        {"month 0", stamp(2024, 0, 1, 0, 0, 0, 0), false},
        {"month 13", stamp(2024, 13, 1, 0, 0, 0, 0), false},
        {"day 0", stamp(2024, 1, 0, 0, 0, 0, 0), false},
        {"day 32", stamp(2024, 1, 32, 0, 0, 0, 0), false},
        {"hour 24", stamp(2024, 1, 1, 24, 0, 0, 0), false},
        {"minute 60", stamp(2024, 1, 1, 0, 60, 0, 0), false},
        {"second 60.0", stamp(2024, 1, 1, 0, 0, 60, 0), true},
        {"second 60.000001", stamp(2024, 1, 1, 0, 0, 60, 1), false},
        {"second 59 + 1 s of microseconds", stamp(2024, 1, 1, 0, 0, 59, 1000000), true},
        {"microseconds beyond a minute", stamp(2024, 1, 1, 0, 0, 0, 61000000), false},
        // In range, but not a date: its epoch time is 0, which never passes the duplicate rule.
        {"31 February", stamp(2024, 2, 31, 0, 0, 0, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testrig::DecoderRig rig;
        FullPing p;
        p.stamp = c.stamp;
        // Decode is called directly here, without the framer, so its return value is the
        // acceptance.
        EXPECT_EQ(rig.decoders.Decode(Build(p)), c.accepted);
        EXPECT_EQ(rig.engine.pingInput.Copy().size(), c.accepted ? 1u : 0u);
        ShortPing s;
        s.stamp = c.stamp;
        // Whether or not the full ping was taken, the short ping at the same stamp fails: as a
        // duplicate of head 0, or for the same range fault.
        EXPECT_EQ(rig.decoders.Decode(Build(s)), false) << "the short ping shares the head-0 last time";
        testrig::DecoderRig fresh;
        // On a new rig the short ping meets the same ranges as the full ping.
        EXPECT_EQ(fresh.decoders.Decode(Build(s)), c.accepted);
    }
}

TEST_F(DecodersTest, PingProcessingResultDecidesThePost) {
    // With a result of 0 from the processor, no WM_PING_PROCESSED is posted; with 2, it is posted
    // to the main frame.
    rig_.processor.result = 0;
    ASSERT_TRUE(Accepted(Build(FullPing{})));
    EXPECT_EQ(rig_.sink.Count(marivane::WM_PING_PROCESSED), 0u);
    rig_.processor.result = 2;
    FullPing p;
    p.stamp = At(1);
    ASSERT_TRUE(Accepted(Build(p)));
    const auto messages = rig_.sink.Take();
    // Count leaves messages in the sink, so this Take also returns the first ping's data update.
    // The second ping then adds the processed post and its own update.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1], (PostedMessage{marivane::window::MainFrame, marivane::WM_PING_PROCESSED, 0, 0}));
    EXPECT_EQ(messages[2].id, marivane::WM_DATA_UPDATE);  // the snapshot comes after the processing
}

TEST_F(DecodersTest, BeamCountsBeyond512AreLimited) {
    FullPing p;
    p.samples.assign(600, 0);
    p.counts.assign(600, 0);
    // Sample i + 1 and count -i for each beam, so the last kept beam, 511, has sample 512 and
    // angle -5.11.
    for (std::size_t i = 0; i < 600; ++i) {
        p.samples[i] = static_cast<std::uint16_t>(i + 1);
        p.counts[i] = static_cast<std::int16_t>(-static_cast<int>(i));
    }
    ASSERT_TRUE(Accepted(Build(p)));
    const PingRecord r = Current();
    EXPECT_EQ(r.beamCount, 512u);
    EXPECT_FLOAT_EQ(r.travelTime[511], 512 * 0.0001f * 0.5f);
    EXPECT_FLOAT_EQ(r.angle[511], -511 * 0.01f);

    ShortPing s;
    s.stamp = At(1);
    s.samples.assign(600, 7);
    // Short pings are capped at 512 beams too.
    ASSERT_TRUE(Accepted(Build(s)));
    EXPECT_EQ(Current().beamCount, 512u);
}

TEST_F(DecodersTest, PacketsTooShortForTheirFieldsAreRejectedBeforeAnythingChanges) {
    FullPing ping;
    const Bytes fullPing = Build(ping);
    ShortPing shortPing;
    const Bytes shortBytes = Build(shortPing);
    FullPing declaresMore;
    // The packet below keeps all its bytes but its old tail, so only the count of 6 makes the beam
    // arrays run past the end.
    declaresMore.declaredCount = 6;  // beam arrays claimed longer than the packet carries
    struct Case {
        const char* name;
        Bytes packet;
        std::size_t keep;  // bytes before the tail that remain
    };
    const Case cases[] = {
        {"full ping without beams", fullPing, 140},
        {"full ping cut in its angles", fullPing, fullPing.size() - 9},
        {"full ping with a larger beam count", Build(declaresMore), Build(declaresMore).size() - 4},
        {"short ping without beams", shortBytes, 80},
        {"short ping cut in its samples", shortBytes, shortBytes.size() - 6},
        {"gnss", Build(Gnss{}), 66},
        {"heading", Heading(Stamp{}, 1.0f), 38},
        {"attitude", Attitude(Stamp{}, 1, 2, 3), 46},
        {"time", TimeSignal(Stamp{}), 34},
        {"header only", Plain(5001, 0), 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testrig::DecoderRig rig;
        // Cut the body and put the tail right after what is kept.
        Bytes cut(c.packet.begin(), c.packet.begin() + static_cast<std::ptrdiff_t>(c.keep));
        const std::uint8_t tail[4] = {0x77, 0xEE, 0xEE, 0x77};
        cut.insert(cut.end(), tail, tail + 4);
        const std::uint32_t length = static_cast<std::uint32_t>(cut.size());
        std::memcpy(cut.data() + 8, &length, 4);
        rig.Feed(cut);
        // One rejection means the decoder returned false, not that the framer broke the frame.
        EXPECT_EQ(rig.framer.Counters().rejectedPackets, 1u);
        EXPECT_TRUE(rig.sink.Take().empty());
        // No post and untouched last ping and fix times show that the length check runs before any
        // state changes.
        EXPECT_EQ(rig.decoders.Last().ping[0], 0.0);
        EXPECT_EQ(rig.decoders.Last().fix, 0.0);
    }
}

// --- Short pings ---------------------------------------------------------------------------------

TEST_F(DecodersTest, ShortPingRecord) {
    // A head-1 full ping first, so the short ping can show that it leaves the head and takes no
    // device number.
    FullPing second;
    second.type = 3300;
    second.deviceText = "42";
    ASSERT_TRUE(Accepted(Build(second)));

    ShortPing s;
    s.stamp = At(1);
    s.mode = 0;
    s.opening = 128.05f;
    s.stabilisation = 0x0A;
    ASSERT_TRUE(Accepted(Build(s)));
    const PingRecord r = Current();
    EXPECT_EQ(r.head, 1) << "the head is left as it was";
    EXPECT_EQ(r.deviceNumber, 0);
    EXPECT_EQ(r.beamCount, 4u);
    EXPECT_EQ(r.stabilisationFlags, 0x0A);
    EXPECT_EQ(r.beamSpacingMode, 0);
    EXPECT_FLOAT_EQ(r.pingRate, 2.0f);
    EXPECT_DOUBLE_EQ(r.surfaceSoundVelocity, 1500.0);
    // The default short ping has four beams, the last with sample 400, giving 400 × 0.00005 =
    // 0.02.
    EXPECT_FLOAT_EQ(r.travelTime[3], 400 * 0.0001f * 0.5f);
    const auto& table = marivane::EquiDistantTable(4);  // 128 degrees
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(r.angle[i], table[i]);
    // The short ping sets the same stamp slot that a head-0 full ping set in the first test,
    // though the record still says head 1.
    EXPECT_EQ(rig_.engine.stamps.Copy().pingHead1, 14u * 3600 + 5 * 60 + 9);
    EXPECT_DOUBLE_EQ(rig_.decoders.Last().ping[0], kNoon + 1);

    // The short ping and the first head share one last time.
    FullPing first;
    first.stamp = At(1);
    // A head-0 full ping at the short ping's time is refused, since both use one last time.
    EXPECT_FALSE(Accepted(Build(first)));
}

TEST_F(DecodersTest, ShortPingAngleTables) {
    using marivane::EquiAngleTable;
    using marivane::EquiDistantTable;
    using marivane::TiltedTable;
    struct Case {
        const char* name;
        const char* model;
        std::uint8_t mode;
        float tilt;
        float opening;
        const marivane::BeamAngleTable* table;  // null: the angles of the previous ping stay
        float shift;
    };
    // Only the exact model TR240S1 uses its own table whatever the mode; other models pick a table
    // by mode, tilt and opening. Modes 0 and 1 with a tilt write no angles at all.
    const Case cases[] = {
        {"TR240S1 whatever the mode", "TR240S1", 4, 10.0f, 90.0f, &marivane::Tr240S1Table(), 0},
        {"TR240S1 prefix only", "TR240S", 1, 0.0f, 90.0f, &EquiAngleTable(2), 0},
        {"TR240S1 followed by more text", "TR240S1X", 0, 0.0f, 90.0f, &EquiDistantTable(2), 0},
        {"equi-distant 128.05", "TR240", 0, 0.0f, 128.05f, &EquiDistantTable(4), 0},
        {"equi-distant 129: no match", "TR240", 0, 0.0f, 129.0f, &EquiDistantTable(4), 0},
        {"equi-distant 28", "TR240", 0, 0.0f, 27.95f, &EquiDistantTable(0), 0},
        {"equi-angle 164", "TR240", 3, 0.0f, 164.0f, &EquiAngleTable(9), 0},
        {"tilt below one degree counts as level", "TR240", 5, 0.9f, 53.0f, &EquiAngleTable(1), 0},
        {"mode 4 tilted positive", "TR240", 4, 1.0f, 128.0f, &TiltedTable(4, true), 0},
        {"mode 5 tilted negative", "TR240", 5, -1.5f, 128.0f, &TiltedTable(5, false), 0},
        {"mode 6 tilted positive", "TR240", 6, 30.0f, 128.0f, &TiltedTable(6, true), 0},
        {"mode 7 positive: shifted by -T", "TR240", 7, 3.7f, 90.0f, &EquiAngleTable(4), 3.0f},
        {"mode 7 negative: shifted by +T", "TR240", 7, -3.7f, 90.0f, &EquiAngleTable(4), -3.0f},
        {"mode 1 tilted: no table", "TR240", 1, 5.0f, 128.0f, nullptr, 0},
        {"mode 0 tilted: no table", "TR240", 0, -5.0f, 128.0f, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testrig::DecoderRig rig;
        // Marks the previous ping's angles with 999 so that entries the decoder did not write can
        // be told apart.
        for (float& a : rig.engine.workingPing.angle) a = 999.0f;  // the previous ping's angles
        ShortPing s;
        s.model = c.model;
        s.mode = c.mode;
        s.tilt = c.tilt;
        s.opening = c.opening;
        // 300 beams, so entries 0 to 299 are written and entry 300 must keep its 999.
        s.samples.assign(300, 10);
        ASSERT_TRUE(rig.decoders.Decode(Build(s)));
        const PingRecord r = rig.engine.currentPing.Copy();
        for (std::size_t i : {0u, 1u, 150u, 299u}) {
            const float expected = c.table ? (*c.table)[i] - c.shift : 999.0f;
            EXPECT_FLOAT_EQ(r.angle[i], expected) << i;
        }
        EXPECT_EQ(r.angle[300], 999.0f) << "only the first n entries are written";
    }
}

// --- GNSS ----------------------------------------------------------------------------------------

TEST_F(DecodersTest, GnssFixIsConvertedQueuedAndKept) {
    Gnss g;
    g.latitude = -33.5;
    g.longitude = -70.25;
    g.quality = 5;
    ASSERT_TRUE(Accepted(Build(g)));

    // The expected grid values come from the rig's own GeoToGrid with the fix's height of 7.5. Its
    // first output is checked as northing and its second as easting.
    double x = 0, y = 0, h = 0;
    rig_.coordinates.GeoToGrid(-33.5, -70.25, 7.5, x, y, h);
    const auto history = rig_.engine.fixHistory.Copy();
    ASSERT_EQ(history.size(), 1u);
    const marivane::GnssFix& fix = history.back();
    EXPECT_DOUBLE_EQ(fix.time, kNoon);
    EXPECT_DOUBLE_EQ(fix.height, 7.5);
    EXPECT_EQ(fix.latitudeHemisphere, 'S');
    EXPECT_EQ(fix.longitudeHemisphere, 'W');
    EXPECT_DOUBLE_EQ(fix.northing, x);
    EXPECT_DOUBLE_EQ(fix.easting, y);
    EXPECT_DOUBLE_EQ(fix.gridHeight, h);
    EXPECT_EQ(fix.satellites, 12u);
    // The fix keeps the hdop as float 0.8 widened, so the check compares against 0.8f rather than
    // 0.8.
    EXPECT_DOUBLE_EQ(fix.hdop, 0.8f);
    const auto positions = rig_.engine.positionInput.Copy();
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_DOUBLE_EQ(positions[0].easting, y);
    EXPECT_DOUBLE_EQ(positions[0].northing, x);
    const auto stamps = rig_.engine.stamps.Copy();
    EXPECT_EQ(stamps.gnssQuality, 5);
    EXPECT_EQ(stamps.gnss, 14u * 3600 + 5 * 60 + 9);
    const auto messages = rig_.sink.Take();
    // A fix that makes a track point refreshes the views with last parameter 1, then updates the
    // data pane with stream 1.
    EXPECT_EQ(messages,
              (std::vector<PostedMessage>{{marivane::window::MainFrame, marivane::WM_REFRESH_VIEWS, 0, 1},
                                          {marivane::window::DataPane, marivane::WM_DATA_UPDATE, 1, 0}}));
}

TEST_F(DecodersTest, RejectedFixStillSetsTheLastFixTime) {
    Gnss g;
    g.latitude = 91.0;
    // A latitude of 91 is refused, but its time is still stored, so the valid packet at the same
    // time counts as a retransmission.
    EXPECT_FALSE(Accepted(Build(g)));
    g.latitude = 45.0;
    EXPECT_FALSE(Accepted(Build(g))) << "same time: a retransmission";
    g.stamp = At(1);
    g.longitude = -180.5;
    EXPECT_FALSE(Accepted(Build(g)));
    g.stamp = At(2);
    g.longitude = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(Accepted(Build(g)));
    g.stamp = At(3);
    // Longitude 180 and latitude -90 are taken, so both bounds are inclusive; -180.5 and
    // not-a-number are not.
    g.longitude = 180.0;
    g.latitude = -90.0;
    EXPECT_TRUE(Accepted(Build(g)));
    EXPECT_EQ(rig_.engine.fixHistory.Copy().size(), 1u);
    EXPECT_EQ(rig_.engine.positionInput.Copy().size(), 1u);
}

TEST_F(DecodersTest, TrackPointAboutOnceASecondAndIntoTheOpenTrackFile) {
    const testsupport::TempFolder folder("decoders_track");
    const auto path = folder / "track.tra";
    marivane::TrackRecorder track;
    ASSERT_EQ(track.Open(path), marivane::RecordingOpenResult::Opened);
    rig_.decoders.SetTrackRecorder(&track);

    // Fix times in ms after noon; a point is made when more than 995 ms passed since the last one.
    const std::uint32_t times[] = {0, 500, 990, 996, 1500, 2000, 2500};
    // 0 makes the first point; 996 is more than 995 ms after 0; 2000 is 1004 ms after 996. 500,
    // 990, 1500 and 2500 come too soon after the last point.
    const bool makesPoint[] = {true, false, false, true, false, true, false};
    for (std::size_t k = 0; k < std::size(times); ++k) {
        Gnss g;
        // Milliseconds split into whole seconds and microseconds: 1500 becomes second 1 and 500000
        // µs.
        g.stamp = At(static_cast<std::uint8_t>(times[k] / 1000), (times[k] % 1000) * 1000);
        ASSERT_TRUE(Accepted(Build(g)));
        EXPECT_EQ(rig_.sink.Count(marivane::WM_REFRESH_VIEWS), makesPoint[k] ? 1u : 0u) << times[k];
        // Clears the sink so each Count looks at one fix only.
        rig_.sink.Take();
    }
    EXPECT_EQ(rig_.engine.trackList.Copy().size(), 3u);
    EXPECT_EQ(track.PointsWritten(), 3u);
    ASSERT_TRUE(track.Close());
    const auto points = marivane::ReadTrackFile(path);
    ASSERT_TRUE(points.has_value());
    ASSERT_EQ(points->size(), 3u);
    EXPECT_DOUBLE_EQ(points->back().antennaEasting, rig_.engine.trackList.Copy().back().antennaEasting);
    // Every fix enters the history, though only three made track points.
    EXPECT_EQ(rig_.engine.fixHistory.Copy().size(), 7u);
}

TEST_F(DecodersTest, TrackPointTakesTheTransducerFromTheCurrentMotion) {
    rig_.engine.track.SetInstallGPS(2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    // Heading and attitude come first, all at the default time, so the fix finds a current motion
    // to place the transducer. Separate streams keep separate last times, so the equal stamps do
    // not collide.
    ASSERT_TRUE(Accepted(Heading(Stamp{}, 90.0f)));
    ASSERT_TRUE(Accepted(Attitude(Stamp{}, 0.0f, 0.0f, 0.0f)));
    ASSERT_TRUE(Accepted(Build(Gnss{})));
    const auto track = rig_.engine.trackList.Copy();
    ASSERT_EQ(track.size(), 1u);
    const marivane::TrackPoint& tp = track[0];
    // Antenna 2 m to starboard, vessel heading east: the transducer lies 2 m north of the antenna.
    EXPECT_NEAR(tp.transducerEasting - tp.antennaEasting, 0.0, 1e-6);
    EXPECT_NEAR(tp.transducerNorthing - tp.antennaNorthing, 2.0, 1e-6);
}

// --- Heading, attitude, time signal --------------------------------------------------------------

TEST_F(DecodersTest, HeadingAndAttitude) {
    ASSERT_TRUE(Accepted(Heading(At(1), 359.5f)));
    // A different heading at the same second is still a retransmission and leaves 359.5 as
    // current.
    EXPECT_FALSE(Accepted(Heading(At(1), 10.0f)));
    ASSERT_TRUE(Accepted(Attitude(At(1), 1.5f, -2.0f, 0.25f)));
    // 50 µs later is inside the attitude's retransmission window.
    EXPECT_FALSE(Accepted(Attitude(At(1, 50), 0, 0, 0)));
    ASSERT_TRUE(Accepted(Attitude(At(2), 3.0f, 4.0f, 5.0f)));

    EXPECT_DOUBLE_EQ(rig_.engine.currentHeading.Copy(), 359.5);
    const auto headings = rig_.engine.headingInput.Copy();
    ASSERT_EQ(headings.size(), 1u);
    EXPECT_DOUBLE_EQ(headings[0].time, kNoon + 1);
    const auto attitudes = rig_.engine.attitudeInput.Copy();
    ASSERT_EQ(attitudes.size(), 2u);
    EXPECT_DOUBLE_EQ(attitudes[0].roll, 1.5);
    EXPECT_DOUBLE_EQ(attitudes[0].pitch, -2.0);
    EXPECT_DOUBLE_EQ(attitudes[0].heave, 0.25);
    EXPECT_DOUBLE_EQ(rig_.engine.currentAttitude.Copy().roll, 3.0);
    const auto messages = rig_.sink.Take();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], (PostedMessage{marivane::window::DataPane, marivane::WM_DATA_UPDATE, 2, 0}));
    // The heading posts stream 2 and each attitude stream 3; the third message, from the second
    // attitude, is not checked further.
    EXPECT_EQ(messages[1], (PostedMessage{marivane::window::DataPane, marivane::WM_DATA_UPDATE, 3, 0}));
    const auto stamps = rig_.engine.stamps.Copy();
    EXPECT_NE(stamps.heading, 0u);
    EXPECT_NE(stamps.attitude, 0u);
}

TEST_F(DecodersTest, TimeSignalRanges) {
    struct Case {
        Stamp stamp;
        bool accepted;
    };
    // Time signals take years 2010 to 3017 and allow hour 24, minute 60 and second 60. They refuse
    // 25, 61 and 61, month 0 and day 32.
    const Case cases[] = {
        {{2009, 12, 31, 0, 0, 0, 0}, false}, {{2010, 1, 1, 0, 0, 0, 0}, true},
        {{3017, 1, 1, 0, 0, 0, 0}, true},    {{3018, 1, 1, 0, 0, 0, 0}, false},
        {{2024, 0, 1, 0, 0, 0, 0}, false},   {{2024, 12, 30, 24, 60, 60, 0}, true},
        {{2024, 1, 1, 25, 0, 0, 0}, false},  {{2024, 1, 1, 0, 61, 0, 0}, false},
        {{2024, 1, 1, 0, 0, 61, 0}, false},  {{2024, 1, 32, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.stamp.year << "-" << int(c.stamp.month) << "-" << int(c.stamp.day) << " "
                     << int(c.stamp.hour) << ":" << int(c.stamp.minute) << ":" << int(c.stamp.second));
        testrig::DecoderRig rig;
        EXPECT_EQ(rig.decoders.Decode(TimeSignal(c.stamp)), c.accepted);
        // An accepted time signal only sets its stamp; it posts nothing.
        EXPECT_EQ(rig.engine.stamps.Copy().timeSignal != 0, c.accepted);
        EXPECT_TRUE(rig.sink.Take().empty());
    }
    // Duplicates.
    ASSERT_TRUE(Accepted(TimeSignal(At(1))));
    // 99 µs after the last signal is a duplicate; 200 µs after it is taken.
    EXPECT_FALSE(Accepted(TimeSignal(At(1, 99))));
    EXPECT_TRUE(Accepted(TimeSignal(At(1, 200))));
}

TEST_F(DecodersTest, UndecodedTypesAreAccepted) {
    // Types that no decoder handles count as accepted, so the framer does not count them as
    // rejected, and nothing is posted.
    EXPECT_TRUE(rig_.decoders.Decode(Plain(3001)));
    EXPECT_TRUE(rig_.decoders.Decode(Plain(12345)));
    EXPECT_TRUE(rig_.sink.Take().empty());
}

}  // namespace
