// The replay's states, buttons, messages and send tick against a scripted server: chunk sizes and
// tick counts from the speed table, and no byte lost or repeated within a client's stream whatever
// the socket takes, wherever the client goes.

#include "rewindle/ReplaySession.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <optional>

#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

using rewindle::ReplayControls;
using rewindle::ReplaySession;
using rewindle::ReplayState;
using rewindle::TickOutcome;
using rewindle_test::PatternBytes;
using rewindle_test::ScriptedLink;
using rewindle_test::Slice;
using testsupport::TempFolder;
using Texts = std::vector<std::string>;

// Fixture that replays files through a ScriptedLink instead of a real server. Members are built in
// declaration order, so link_ exists before session_ is bound to it; moving session_ above link_
// would hand it an unbuilt link.
class ReplaySessionTest : public ::testing::Test {
  protected:
    // A session with `size` bytes of file opened, a client connected, sending.
    void StartWith(std::size_t size, int level = rewindle::kInitialLevel) {
        file_ = PatternBytes(size);
        // An ASSERT failing here returns only from this helper. The test body then carries on, so
        // the state check below is what shows that the start actually happened.
        ASSERT_TRUE(
            session_.OpenFile(rewindle_test::WriteFile(folder_.Path() / "survey.mbm", file_).string()));
        session_.SetLevel(level);
        // The client must be connected before StartOrPause:
        // StartIsRefusedWithoutAClientThenWithoutAFile shows a start without one leaves the
        // session Stopped.
        link_.Connect();
        session_.StartOrPause();
        ASSERT_EQ(session_.State(), ReplayState::Sending);
    }
    // Ticks until the replay completes (or `limit` ticks); the outcomes in order.
    std::vector<TickOutcome> RunToEnd(int limit = 100000) {
        std::vector<TickOutcome> outcomes;
        // The limit keeps a session that never completes from hanging the test. The closing
        // outcome is kept, so a run of n sending ticks returns n + 1 outcomes.
        while (limit-- > 0) {
            outcomes.push_back(session_.SendTick());
            if (outcomes.back() == TickOutcome::Completed || outcomes.back() == TickOutcome::ReadFailed)
                break;
        }
        return outcomes;
    }

    // Records the texts the session shows. Tests that do not check them still take them before
    // they end.
    testsupport::ScopedMessageRecorder messages_;
    TempFolder folder_;
    ScriptedLink link_;
    ReplaySession session_{link_};
    std::vector<std::uint8_t> file_;
};

TEST(ReplayControls, FollowStateAndLevel) {
    struct Case {
        ReplayState state;
        int level;
        ReplayControls expected;
    };
    // Stopped turns every flag off whatever the level. Sending at level 0 turns only the third
    // flag off, and level 8 only the second; Paused keeps the second flag off as well.
    const Case cases[] = {
        {ReplayState::Stopped, 3, {false, false, false, false}},
        {ReplayState::Stopped, 0, {false, false, false, false}},
        {ReplayState::Sending, 3, {true, true, true, true}},
        {ReplayState::Sending, 0, {true, true, false, true}},
        {ReplayState::Sending, 8, {true, false, true, true}},
        {ReplayState::Paused, 8, {false, false, true, true}},
        {ReplayState::Paused, 0, {false, true, false, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rewindle::ControlsFor(c.state, c.level), c.expected)
            << "state " << static_cast<int>(c.state) << " level " << c.level;
    }
}

TEST_F(ReplaySessionTest, StartIsRefusedWithoutAClientThenWithoutAFile) {
    // The client is checked before the file: with neither, only the client message appears, and
    // the file message comes once a client is connected.
    session_.StartOrPause();
    EXPECT_EQ(session_.State(), ReplayState::Stopped);
    link_.Connect();
    session_.StartOrPause();
    EXPECT_EQ(session_.State(), ReplayState::Stopped);
    EXPECT_EQ(messages_->TakeTexts(),
              (Texts{"Please connect the Marivane first!", "Please open the file first!"}));
    // A session that never started hands nothing to the link.
    EXPECT_EQ(session_.SendTick(), TickOutcome::Idle);
    EXPECT_EQ(link_.Sends(), 0);
}

TEST_F(ReplaySessionTest, OpenFileMessages) {
    // A folder with a file's name makes an open that fails after the path checks pass.
    std::filesystem::create_directory(folder_.Path() / "folder.mbm");
    const std::string good = rewindle_test::WriteFile(folder_.Path() / "good.mbm", PatternBytes(10)).string();

    EXPECT_TRUE(session_.OpenFile(good));
    EXPECT_FALSE(session_.OpenFile(""));
    EXPECT_FALSE(session_.OpenFile((folder_.Path() / "absent.mbm").string()));
    // Ten bytes, so the embedded NUL and the trailing x are part of the path, which is refused as
    // not valid.
    EXPECT_FALSE(session_.OpenFile(std::string("good.mbm\0x", 10)));
    EXPECT_TRUE(session_.HasFile()) << "an empty or missing path keeps the open file";
    EXPECT_FALSE(session_.OpenFile((folder_.Path() / "folder.mbm").string()));
    EXPECT_FALSE(session_.HasFile()) << "a file that cannot be opened closes the one before";
    // A named pipe is refused at once instead of waiting for a writer.
    const std::string pipe = (folder_.Path() / "pipe.mbm").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(session_.OpenFile(pipe));
    // In call order: the empty path, the absent path, the NUL path, the folder, the pipe.
    EXPECT_EQ(messages_->TakeTexts(),
              (Texts{"Please open the file you want to send first!", "The file path opened is not valid!",
                     "The file path opened is not valid!", "File open failed!", "File open failed!"}));
}

TEST_F(ReplaySessionTest, TwoMebibytesAtLevelThreeTake103Ticks) {
    StartWith(2 * 1024 * 1024);
    // 2 * 1024 * 1024 = 2097152 bytes in chunks of 20480 is 102.4 chunks, so 103 ticks, the last
    // one carrying 8192 bytes.
    EXPECT_EQ(rewindle::SendingTicks(2 * 1024 * 1024, 3), 103u);
    const std::vector<TickOutcome> outcomes = RunToEnd();
    // 103 sending ticks plus one tick that reports completion.
    ASSERT_EQ(outcomes.size(), 104u);
    EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), TickOutcome::Sent), 103);
    EXPECT_EQ(outcomes.back(), TickOutcome::Completed);
    EXPECT_EQ(link_.Streams().at(0), file_);
    EXPECT_EQ(messages_->TakeTexts(), Texts{"File Send complete!"});
    EXPECT_EQ(session_.State(), ReplayState::Stopped);
    // Completion stops the session and sets progress back to zero.
    EXPECT_EQ(session_.ProgressText(), "0.00 %");
}

TEST_F(ReplaySessionTest, ChunkSizesFollowTheLevel) {
    struct Case {
        std::size_t size;
        int level;
        std::uint64_t ticks;
    };
    // An exact multiple of the chunk, one byte more, the fastest and slowest levels, an empty file.
    const Case cases[] = {
        {20480 * 5, 3, 5}, {20480 * 5 + 1, 3, 6}, {100000, 0, 5}, {100000, 8, 11}, {0, 3, 0}};
    for (const Case& c : cases) {
        ScriptedLink link;
        ReplaySession session(link);
        const auto path = rewindle_test::WriteFile(folder_.Path() / "f.mbm", PatternBytes(c.size));
        ASSERT_TRUE(session.OpenFile(path.string()));
        session.SetLevel(c.level);
        link.Connect();
        session.StartOrPause();
        std::uint64_t sent = 0;
        while (session.SendTick() == TickOutcome::Sent) ++sent;
        EXPECT_EQ(sent, c.ticks) << c.size << " bytes at level " << c.level;
        EXPECT_EQ(sent, rewindle::SendingTicks(c.size, c.level));
        EXPECT_EQ(link.Streams().at(0).size(), c.size);
    }
    messages_->TakeTexts();
}

TEST_F(ReplaySessionTest, SlowClientNeitherRestartsNorLosesBytes) {
    StartWith(100000);  // level 3: chunks of 20480
    ASSERT_EQ(session_.SendTick(), TickOutcome::Sent);

    // The first 20480 bytes were taken in full, so progress shows 20480 / 100000 = 20.48 %.
    link_.SetTakes(0);  // the client reads nothing: the chunk is not taken
    EXPECT_EQ(session_.SendTick(), TickOutcome::Waiting);
    EXPECT_EQ(session_.HandedBytes(), 20480u);
    EXPECT_EQ(session_.ProgressText(), "20.48 %");

    link_.SetTakes(5000);  // part of a chunk: the rest waits in the server
    // The second chunk is read, so Position is 40960, but only 5000 of it is taken; 15480 stay
    // held in the session.
    EXPECT_EQ(session_.SendTick(), TickOutcome::Sent);
    EXPECT_EQ(session_.Position(), 40960u);
    EXPECT_EQ(session_.HandedBytes(), 25480u) << "progress counts only what the socket took";
    EXPECT_EQ(session_.ProgressText(), "25.48 %");
    // The held bytes go out before any new read: another 5000 are taken (30480 handed) and
    // Position stays at 40960.
    EXPECT_EQ(session_.SendTick(), TickOutcome::Waiting) << "the rest goes first; nothing new is read";
    EXPECT_EQ(session_.HandedBytes(), 30480u);

    link_.SetTakes(ScriptedLink::kTakesAll);
    RunToEnd();
    // Holding bytes back never costs a restart of the link, and the one stream gets every byte in
    // order.
    EXPECT_EQ(link_.Restarts(), 0);
    ASSERT_EQ(link_.Streams().size(), 1u);
    EXPECT_EQ(link_.Streams()[0], file_);
}

TEST_F(ReplaySessionTest, FailedSendGoesToTheNextClientFromTheFailedChunk) {
    StartWith(100000);
    session_.SendTick();
    session_.SendTick();
    link_.FailNextSend();
    // The failed third chunk is not counted. Position stays at 40960, so the chunk is read again
    // for the next client.
    EXPECT_EQ(session_.SendTick(), TickOutcome::Lost);
    EXPECT_EQ(link_.Restarts(), 1);
    EXPECT_EQ(session_.Position(), 40960u);
    EXPECT_EQ(session_.SendTick(), TickOutcome::Idle) << "no client yet";

    link_.Connect();
    RunToEnd();
    ASSERT_EQ(link_.Streams().size(), 2u);
    EXPECT_EQ(link_.Streams()[0], Slice(file_, 0, 40960));
    EXPECT_EQ(link_.Streams()[1], Slice(file_, 40960));
}

TEST_F(ReplaySessionTest, BytesWaitingForALostClientGoToTheNextOne) {
    struct Case {
        const char* how;
        std::function<void(ScriptedLink&)> lose;
    };
    const Case cases[] = {
        {"the flush fails", [](ScriptedLink& l) { l.FailNextSend(); }},
        {"the client closes", [](ScriptedLink& l) { l.ClientCloses(); }},
        {"a new client replaces it between ticks", [](ScriptedLink& l) { l.Connect(); }},
    };
    for (const Case& c : cases) {
        ScriptedLink link;
        ReplaySession session(link);
        const auto bytes = PatternBytes(100000, 7);
        ASSERT_TRUE(session.OpenFile(rewindle_test::WriteFile(folder_.Path() / "f.mbm", bytes).string()));
        link.Connect();
        session.StartOrPause();
        // At the initial level a chunk is 20480 bytes; 3000 are taken and 17480 remain held for
        // whichever client comes next.
        link.SetTakes(3000);
        ASSERT_EQ(session.SendTick(), TickOutcome::Sent);  // 3000 out, 17480 wait in the server
        link.SetTakes(ScriptedLink::kTakesAll);
        c.lose(link);
        // The outcome of the losing tick differs between the three ways, so it is not checked.
        session.SendTick();
        // Only the replacement case already has a client at this point.
        if (!link.ClientConnected())
            link.Connect();
        while (session.SendTick() != TickOutcome::Completed) {
        }
        ASSERT_EQ(link.Streams().size(), 2u) << c.how;
        EXPECT_EQ(link.Streams()[0], Slice(bytes, 0, 3000)) << c.how;
        // The second client gets the 17480 held bytes first, then the rest of the file, with
        // nothing repeated.
        EXPECT_EQ(link.Streams()[1], Slice(bytes, 3000)) << c.how;
    }
    messages_->TakeTexts();
}

TEST_F(ReplaySessionTest, ALostClientIsFollowedFromThePacketHoldingItsFirstUnacknowledgedByte) {
    std::vector<std::size_t> starts;
    const auto bytes = rewindle_test::PacketFile(100, starts);
    const auto file = rewindle_test::WriteFile(folder_.Path() / "packets.mbm", bytes);
    // The start of the packet that holds `offset` (the packets follow each other without a gap).
    const auto packetOf = [&](std::uint64_t offset) {
        // upper_bound finds the first start past offset and prev steps back to the last start at
        // or before it. This needs starts sorted, with starts[0] no greater than any offset asked.
        return *std::prev(std::upper_bound(starts.begin(), starts.end(), offset));
    };
    // Three full chunks handed, 61440 bytes.
    constexpr std::uint64_t kHanded = 3 * 20480;
    struct Case {
        const char* what;
        std::optional<std::size_t> unacknowledged;
        rewindle::ClientDrop drop;
    };
    // ClientDrop is {mayHaveMissed, counted, resumeAt}. For example, 30000 unacknowledged bytes
    // resume at the packet holding byte 61440 - 30000 = 31440. A count above what was handed is
    // clamped to 61440 and resumes at 0. An unknown count is not counted and also resumes at 0.
    const Case cases[] = {
        {"all acknowledged", 0, {0, true, packetOf(kHanded)}},
        {"30000 in flight", 30000, {30000, true, packetOf(kHanded - 30000)}},
        {"more than it was handed", 1u << 30, {kHanded, true, 0}},
        {"not known", std::nullopt, {kHanded, false, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedLink link;
        ReplaySession session(link);
        ASSERT_TRUE(session.OpenFile(file.string()));
        link.Connect();
        session.StartOrPause();
        for (int i = 0; i < 3; ++i) ASSERT_EQ(session.SendTick(), TickOutcome::Sent);
        link.SetUnacknowledgedAtDrop(c.unacknowledged);
        link.ClientCloses();
        EXPECT_EQ(session.SendTick(), TickOutcome::Lost);
        EXPECT_EQ(session.TakeClientDrop(), std::optional<rewindle::ClientDrop>(c.drop));
        // A drop is given out once; the second take is empty.
        EXPECT_FALSE(session.TakeClientDrop().has_value()) << "said once";
        link.Connect();
        while (session.SendTick() != TickOutcome::Completed) {
        }
        ASSERT_EQ(link.Streams().size(), 2u);
        // Bytes from resumeAt up to 61440 go out again, so the new client may see some bytes the
        // old one had.
        EXPECT_EQ(link.Streams()[1], Slice(bytes, c.drop.resumeAt));
    }
    // An uncounted drop adds "(all it was sent)" after the byte count.
    EXPECT_EQ(rewindle::ClientDropText({kHanded, false, 0}, true),
              "Marivane dropped: it may have missed 61440 bytes (all it was sent); the next connection "
              "starts at byte 0");
    messages_->TakeTexts();
}

TEST_F(ReplaySessionTest, AClientComingInDuringATickGetsNothingOutOfOrder) {
    StartWith(100000);
    session_.SendTick();
    // While the second chunk goes out, a new client is taken in: it cannot be told which client had it.
    link_.DuringNextSend([this] { link_.Connect(); });
    // The chunk sent while the new client came in cannot be told apart, so it is not counted:
    // HandedBytes stays at 20480.
    EXPECT_EQ(session_.SendTick(), TickOutcome::Lost);
    EXPECT_EQ(link_.Restarts(), 1) << "the new client is let go";
    EXPECT_EQ(session_.HandedBytes(), 20480u);

    link_.Connect();
    RunToEnd();
    ASSERT_EQ(link_.Streams().size(), 3u);
    // The client taken in mid-send is let go with nothing, and the next one continues at byte
    // 20480.
    EXPECT_TRUE(link_.Streams()[1].empty());
    EXPECT_EQ(link_.Streams()[2], Slice(file_, 20480));
}

TEST_F(ReplaySessionTest, PauseHoldsAndStopStartsOver) {
    StartWith(100000);
    session_.SendTick();
    session_.StartOrPause();
    EXPECT_EQ(session_.State(), ReplayState::Paused);
    // A paused session hands nothing.
    EXPECT_EQ(session_.SendTick(), TickOutcome::Idle);
    session_.StartOrPause();
    session_.SendTick();
    // Stop leaves the client connected but resets progress. The next start replays from byte 0
    // into the same stream, after the 40960 bytes already sent.
    session_.Stop();
    EXPECT_EQ(session_.State(), ReplayState::Stopped);
    EXPECT_EQ(session_.ProgressText(), "0.00 %");
    session_.StartOrPause();
    RunToEnd();
    std::vector<std::uint8_t> expected = Slice(file_, 0, 40960);
    expected.insert(expected.end(), file_.begin(), file_.end());
    EXPECT_EQ(link_.Streams().at(0), expected);
}

TEST_F(ReplaySessionTest, LevelsStayWithinTheTable) {
    session_.SetLevel(7);
    // Slowing down past level 8 stays at 8.
    session_.SlowDown();
    session_.SlowDown();
    EXPECT_EQ(session_.Level(), 8);
    EXPECT_EQ(session_.Interval(), std::chrono::milliseconds(200));
    // Ten speed-ups from 8 stop at 0.
    for (int i = 0; i < 10; ++i) session_.SpeedUp();
    EXPECT_EQ(session_.Level(), 0);
    EXPECT_EQ(session_.Interval(), std::chrono::milliseconds(10));
}

TEST_F(ReplaySessionTest, AutoStartWaitsForAClient) {
    const auto path = rewindle_test::WriteFile(folder_.Path() / "f.mbm", PatternBytes(30000));
    ASSERT_TRUE(session_.OpenFile(path.string()));
    session_.SetAutoStart(true);
    // With auto start set, no client means the session stays Stopped without the refusal messages
    // a manual start shows.
    EXPECT_EQ(session_.SendTick(), TickOutcome::Idle);
    EXPECT_EQ(session_.State(), ReplayState::Stopped);
    link_.Connect();
    // The tick that finds the client both starts the session and sends its first chunk.
    EXPECT_EQ(session_.SendTick(), TickOutcome::Sent);
    EXPECT_EQ(session_.State(), ReplayState::Sending);
    EXPECT_TRUE(messages_->TakeTexts().empty());
}

TEST_F(ReplaySessionTest, AClientThatClosedIsNotHandedAChunk) {
    StartWith(100000);
    session_.SendTick();
    link_.ClientCloses();
    // The close is found before the next chunk is read, so the stream and Position both stay at
    // 20480.
    EXPECT_EQ(session_.SendTick(), TickOutcome::Lost);
    EXPECT_EQ(link_.Streams()[0].size(), 20480u);
    EXPECT_EQ(session_.Position(), 20480u);
}

TEST_F(ReplaySessionTest, AFileThatCannotBeReadIsNotReportedAsSent) {
    // A regular file whose reads fail: this process's own memory at address 0.
    if (!session_.OpenFile("/proc/self/mem"))
        GTEST_SKIP() << "no /proc/self/mem here";
    link_.Connect();
    session_.StartOrPause();
    // A failed read stops the replay and is not counted as sent.
    EXPECT_EQ(session_.SendTick(), TickOutcome::ReadFailed);
    EXPECT_EQ(session_.State(), ReplayState::Stopped);
    EXPECT_EQ(messages_->TakeTexts(), Texts{"File read failed!"});
}

}  // namespace
