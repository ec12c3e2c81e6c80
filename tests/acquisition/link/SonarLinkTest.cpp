/*
 * Drives a SonarLink against real loopback TCP servers. A RecordingStream stands in for the framer
 * and records every Frame call, and HookLog records what the link passes back through its hooks.
 * The tests cover falling back from a refusing main endpoint to the spare, byte-exact delivery,
 * keep-alive loss detection and reconnection with a fresh buffer, prompt stopping in each state,
 * repeated starts, and discarding an overfull buffer. Results of the link's own threads are
 * awaited with WaitUntil; a fixed sleep appears only where a test needs something still pending or
 * a peer already gone.
 */
#include "marivane/acquisition/SonarLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Loopback.h"
#include "platform/TcpServer.h"

namespace {

using namespace std::chrono_literals;
using loopback::At;
using loopback::WaitUntil;
using marivane::FrameResult;
using marivane::SonarLink;
using platform::SendResult;
using platform::TcpServer;

// The framer's place: records every call. Consuming, it takes all bytes each time; keeping, it leaves
// them all in the buffer, as a framer does while it waits for the rest of a long packet.
class RecordingStream final : public marivane::PacketStream {
  public:
    // One Frame call: how many bytes the buffer held, whether the link continued the previous
    // buffer, and up to its first 16 bytes.
    struct Call {
        std::size_t fill;
        bool continuing;
        std::vector<std::uint8_t> head;  // the first bytes of the buffer
    };
    explicit RecordingStream(bool consume) : consume_(consume) {}

    // Frame runs on the link's receive thread while the test thread reads Calls and Bytes, so
    // every member is guarded by mutex_. The keeping mode returns the whole fill as still held, so
    // each later call sees the held bytes plus the new ones.
    FrameResult Frame(std::uint8_t* buffer, std::size_t fill, bool continuing) override {
        std::lock_guard lock(mutex_);
        calls_.push_back(
            {fill, continuing, std::vector<std::uint8_t>(buffer, buffer + std::min<std::size_t>(fill, 16))});
        if (!consume_)
            return {0, fill};
        bytes_.insert(bytes_.end(), buffer, buffer + fill);
        return {marivane::kFramePacketRemoved, 0};
    }
    std::vector<Call> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<std::uint8_t> Bytes() const {
        std::lock_guard lock(mutex_);
        return bytes_;
    }
    std::size_t ByteCount() const {
        std::lock_guard lock(mutex_);
        return bytes_.size();
    }

  private:
    const bool consume_;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::vector<std::uint8_t> bytes_;
};

// What the link told the rest of the acquisition side.
struct HookLog {
    std::atomic<int> clears{0};
    std::atomic<std::uint32_t> clearTime{0};
    // These are atomics because the hooks fire on the link's threads while the test thread reads
    // them.
    std::atomic<int> surveying{-1};  // -1 never told, 0 idle, 1 surveying
    std::atomic<int> stamps{0};
    std::atomic<std::uint32_t> stampTime{0};
    // Frame calls the stream had seen at each start of a connection, and the reports in order.
    const RecordingStream* stream = nullptr;
    std::mutex mutex;
    std::vector<std::size_t> connectionStarts;
    std::vector<marivane::LinkReport> reports;

    std::vector<std::size_t> ConnectionStarts() {
        std::lock_guard lock(mutex);
        return connectionStarts;
    }
    std::vector<marivane::LinkReport> Reports() {
        std::lock_guard lock(mutex);
        return reports;
    }

    // The lambdas capture this, so the HookLog must outlive every link built with these hooks; the
    // fixture member log_ does so within each test.
    marivane::SonarLinkHooks Hooks() {
        marivane::SonarLinkHooks h;
        h.clearAcquisitionState = [this](std::uint32_t now) {
            clearTime = now;
            ++clears;
        };
        h.setSurveying = [this](bool on) { surveying = on ? 1 : 0; };
        h.stampAll = [this](std::uint32_t now) {
            stampTime = now;
            ++stamps;
        };
        h.startConnection = [this] {
            std::lock_guard lock(mutex);
            // stream's own lock is taken while HookLog's mutex is held; no path here takes the two
            // in the other order.
            connectionStarts.push_back(stream != nullptr ? stream->Calls().size() : 0);
        };
        h.report = [this](const marivane::LinkReport& r) {
            std::lock_guard lock(mutex);
            reports.push_back(r);
        };
        return h;
    }
};

// The sonar's side: a server on the loopback address.
platform::TcpServerOptions PeerOptions() {
    platform::TcpServerOptions o;
    o.bindAddress = loopback::kAddress;
    return o;
}

// Sends data in 60,000-byte chunks, retrying inside WaitUntil. A chunk counts as taken when Send
// returns Sent or Pending, and success needs every chunk taken and Flush returning Sent before the
// timeout. For example, 700,000 bytes go as 11 full chunks plus one of 40,000.
bool SendWhole(TcpServer& peer, std::span<const std::uint8_t> data, std::chrono::milliseconds timeout = 5s) {
    constexpr std::size_t kChunk = 60'000;
    std::size_t at = 0;
    return WaitUntil(
        [&] {
            const std::size_t n = std::min(kChunk, data.size() - at);
            const SendResult r = peer.Send(data.subspan(at, n));
            if (r == SendResult::Sent || r == SendResult::Pending)
                at += n;
            return at == data.size() && peer.Flush() == SendResult::Sent;
        },
        timeout);
}

std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> v(size);
    // Bytes are (i*7) ^ (i>>9) cut to eight bits. The i>>9 term changes every 512 bytes, so the
    // pattern does not repeat every 256 bytes, and dropped, repeated or reordered data shows in a
    // comparison.
    for (std::size_t i = 0; i < size; ++i) v[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 9));
    return v;
}

std::chrono::milliseconds TimeOf(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

class SonarLinkTest : public ::testing::Test {
  protected:
    platform::FixedClock clock_{platform::LocalDateTime{2024, 5, 6, 10, 20, 30, 0}};
    // The FixedClock's 10:20:30 as seconds since midnight, 36,000 + 1,200 + 30 = 37,230, is the
    // value the hooks should receive.
    static constexpr std::uint32_t kNow = 10 * 3600 + 20 * 60 + 30;
    HookLog log_;
};

TEST_F(SonarLinkTest, ConnectsThroughTheSpareWhenTheMainRefusesAndHandsOverTheExactBytes) {
    loopback::RefusingPort main;
    TcpServer spare(PeerOptions());
    ASSERT_TRUE(spare.Start());
    RecordingStream stream(true);
    SonarLink link(stream, clock_, log_.Hooks());
    link.SetEndpoints(At(main.Port()), At(spare.Port()));

    link.StartAcquisition();
    EXPECT_EQ(log_.clears.load(), 1);
    EXPECT_EQ(log_.clearTime.load(), kNow);
    EXPECT_EQ(log_.surveying.load(), 1);
    EXPECT_TRUE(link.Running());
    ASSERT_TRUE(WaitUntil([&] { return link.Connected(); }));
    // The main endpoint is tried first and refused, then the spare connects, giving exactly two
    // attempts.
    EXPECT_EQ(link.ConnectAttempts(), 2u) << "main first, then the spare";
    ASSERT_TRUE(WaitUntil([&] { return spare.ClientConnected(); }));
    // stampAll fires once per established connection, with the clock's time.
    EXPECT_EQ(log_.stamps.load(), 1);
    EXPECT_EQ(log_.stampTime.load(), kNow);

    const std::vector<std::uint8_t> data = Pattern(700'000);
    ASSERT_TRUE(SendWhole(spare, data));
    ASSERT_TRUE(WaitUntil([&] { return stream.ByteCount() >= data.size(); }));
    EXPECT_EQ(stream.Bytes(), data);
    const auto calls = stream.Calls();
    ASSERT_FALSE(calls.empty());
    // All 700,000 bytes arrive on one connection, so only the very first call starts a fresh
    // buffer.
    EXPECT_FALSE(calls.front().continuing) << "the first call after a fresh start forgets old headers";
    for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_TRUE(calls[i].continuing) << i;

    // The keep-alive reaches the sonar as two zero bytes.
    EXPECT_TRUE(link.SendKeepAlive());
    // A keep-alive on a connected link triggers no new connect attempt.
    EXPECT_EQ(link.ConnectAttempts(), 2u) << "a connected link stays quiet";

    link.StopAcquisition();
    EXPECT_EQ(log_.surveying.load(), 0);
    EXPECT_FALSE(link.Running());
    EXPECT_FALSE(link.Connected());
    EXPECT_FALSE(link.SendKeepAlive());
    // The server's probe must see the peer gone, showing the socket was closed rather than just
    // abandoned.
    EXPECT_TRUE(WaitUntil([&] { return spare.Probe() == platform::ProbeResult::Gone; }))
        << "stopping closes the connection";
}

TEST_F(SonarLinkTest, KeepAliveNoticesALostSonarAndTheLinkReconnectsWhenItReturns) {
    loopback::RefusingPort main;
    TcpServer spare(PeerOptions());
    ASSERT_TRUE(spare.Start());
    RecordingStream stream(false);  // keeps everything, so a discard shows
    log_.stream = &stream;
    SonarLink link(stream, clock_, log_.Hooks());
    link.SetEndpoints(At(main.Port()), At(spare.Port()));
    link.StartAcquisition();
    ASSERT_TRUE(WaitUntil([&] { return link.Connected() && spare.ClientConnected(); }));
    const std::vector<std::uint8_t> before = Pattern(1000);
    ASSERT_TRUE(SendWhole(spare, before));
    // The keeping stream's fill grows across calls, so this waits for a call that holds all 1000
    // bytes.
    ASSERT_TRUE(WaitUntil([&] {
        const auto calls = stream.Calls();
        return !calls.empty() && calls.back().fill == before.size();
    }));
    EXPECT_TRUE(link.SendKeepAlive());

    // The sonar goes away. Keep-alives every 100 ms notice it within about a second.
    spare.Stop();
    const std::uint64_t attemptsBefore = link.ConnectAttempts();
    bool lost = false;
    const auto noticed = TimeOf([&] {
        // Up to 15 keep-alives 100 ms apart, 1.5 s at most; the link must report loss within 1100
        // ms.
        for (int tick = 0; tick < 15 && !lost; ++tick) {
            lost = !link.SendKeepAlive();
            if (!lost)
                std::this_thread::sleep_for(100ms);
        }
    });
    ASSERT_TRUE(lost);
    EXPECT_LE(noticed, 1100ms);
    EXPECT_FALSE(link.Connected());
    // Three more attempts while the spare is down show the link keeps cycling its endpoints
    // instead of giving up.
    EXPECT_TRUE(WaitUntil([&] { return link.ConnectAttempts() >= attemptsBefore + 3; }))
        << "the link keeps trying both endpoints";

    // It returns on the same port: the link connects again, stamps again, and starts a fresh buffer.
    ASSERT_TRUE(spare.Start());
    ASSERT_TRUE(WaitUntil([&] { return link.Connected() && spare.ClientConnected(); }));
    EXPECT_EQ(log_.stamps.load(), 2);
    const std::vector<std::uint8_t> after = {'a', 'g', 'a', 'i', 'n'};
    ASSERT_TRUE(SendWhole(spare, after));
    ASSERT_TRUE(WaitUntil([&] {
        const auto calls = stream.Calls();
        // Waits for the first call whose head is the new payload, which can only come from the
        // second connection.
        return !calls.empty() && calls.back().head == after;
    }));
    const auto calls = stream.Calls();
    const auto last = calls.back();
    // A fill of 5 rather than 1005 shows the 1000 held bytes were dropped, and continuing false
    // shows the framer was told to start over.
    EXPECT_EQ(last.fill, after.size()) << "bytes of the lost connection were discarded";
    EXPECT_FALSE(last.continuing);

    // Each connection was started afresh on the receive thread before its first byte was framed:
    // the second after every call of the first connection, before the first of its own.
    const auto starts = log_.ConnectionStarts();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0], 0u);
    std::size_t firstOfSecond = 0;
    while (firstOfSecond < calls.size() && calls[firstOfSecond].head != after) ++firstOfSecond;
    EXPECT_GE(starts[1], 1u);
    EXPECT_LE(starts[1], firstOfSecond);

    // Said: connected, lost, connected again, each naming the endpoint and the connection.
    using Kind = marivane::LinkReport::Kind;
    const auto reports = log_.Reports();
    // Exactly three reports: failed attempts during the outage produce none.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].kind, Kind::Connected);
    EXPECT_EQ(reports[0].connection, 1u);
    EXPECT_EQ(reports[1].kind, Kind::Lost);
    EXPECT_EQ(reports[2].kind, Kind::Connected);
    EXPECT_EQ(reports[2].connection, 2u);
    EXPECT_EQ(link.Connections(), 2u);
    for (const auto& r : reports) EXPECT_EQ(r.endpoint, At(spare.Port()));
    const std::string port = std::to_string(spare.Port());
    EXPECT_EQ(marivane::LinkReportText(reports[1], true),
              "10:20:30 Sonar link to 127.0.0.1:" + port + " lost; reconnecting");
    EXPECT_EQ(marivane::LinkReportText(reports[2], true),
              "10:20:30 Sonar reconnected at 127.0.0.1:" + port +
                  " (connection 2); decoding and ping processing start afresh");
    link.StopAcquisition();
}

// Whatever the link is doing, stopping ends both threads at once.
TEST_F(SonarLinkTest, StopReturnsPromptlyWhateverTheLinkIsDoing) {
    loopback::SilentPort silent;
    // The waiting case needs a port where connect neither completes nor is refused; if the system
    // answers instead, that case cannot be set up.
    ASSERT_TRUE(silent.Silent()) << "the system answered every connection request";
    loopback::RefusingPort refusing;

    enum class Situation { WaitingForAnAnswer, RefusedOverAndOver, SonarGone, DataFlowing };
    for (const Situation situation : {Situation::WaitingForAnAnswer, Situation::RefusedOverAndOver,
                                      Situation::SonarGone, Situation::DataFlowing}) {
        SCOPED_TRACE(static_cast<int>(situation));
        RecordingStream stream(true);
        SonarLink link(stream, clock_, log_.Hooks());
        TcpServer peer(PeerOptions());
        std::atomic<bool> feeding{false};
        std::thread feeder;

        switch (situation) {
            case Situation::WaitingForAnAnswer:
                link.SetEndpoints(At(silent.Port()), At(silent.Port()));
                link.StartAcquisition();
                std::this_thread::sleep_for(200ms);
                // After 200 ms only one attempt has been made, so StopAcquisition will interrupt a
                // connect that is still waiting.
                ASSERT_EQ(link.ConnectAttempts(), 1u) << "the first connect should still be waiting";
                break;
            case Situation::RefusedOverAndOver:
                link.SetEndpoints(At(refusing.Port()), At(refusing.Port()));
                link.StartAcquisition();
                ASSERT_TRUE(WaitUntil([&] { return link.ConnectAttempts() >= 3; }));
                break;
            case Situation::SonarGone:
            case Situation::DataFlowing:
                ASSERT_TRUE(peer.Start());
                // The spare refuses, so once the peer stops the link alternates between a closed
                // port and a refusing one.
                link.SetEndpoints(At(peer.Port()), At(refusing.Port()));
                link.StartAcquisition();
                ASSERT_TRUE(WaitUntil([&] { return link.Connected() && peer.ClientConnected(); }));
                if (situation == Situation::SonarGone) {
                    peer.Stop();
                    std::this_thread::sleep_for(50ms);
                } else {
                    feeding = true;
                    feeder = std::thread([&] {
                        const std::vector<std::uint8_t> chunk = Pattern(32'000);
                        // Sends 32,000-byte chunks until feeding is cleared, pausing 1 ms whenever
                        // Send reports Busy.
                        while (feeding) {
                            if (peer.Send(chunk) == SendResult::Busy)
                                std::this_thread::sleep_for(1ms);
                        }
                    });
                    // More than 100,000 framed bytes prove data is flowing when StopAcquisition is
                    // called.
                    ASSERT_TRUE(WaitUntil([&] { return stream.ByteCount() > 100'000; }));
                }
                break;
        }

        // In every situation StopAcquisition must return within a second.
        EXPECT_LT(TimeOf([&] { link.StopAcquisition(); }), 1000ms);
        EXPECT_FALSE(link.Running());
        EXPECT_FALSE(link.Connected());
        // The feeder is stopped and joined before the iteration ends, so peer and stream outlive
        // the thread that uses them.
        feeding = false;
        if (feeder.joinable())
            feeder.join();
    }
}

TEST_F(SonarLinkTest, AStartAfterAStopConnectsAgainAndStartingTwiceIsHarmless) {
    TcpServer peer(PeerOptions());
    ASSERT_TRUE(peer.Start());
    RecordingStream stream(true);
    SonarLink link(stream, clock_, log_.Hooks());
    link.SetEndpoints(At(peer.Port()), At(peer.Port()));
    for (int round = 1; round <= 2; ++round) {
        link.StartAcquisition();
        // A second start while running must not open a second connection; ClientsAccepted equal to
        // the round number checks this.
        link.StartAcquisition();
        ASSERT_TRUE(WaitUntil([&] { return link.Connected(); })) << round;
        EXPECT_TRUE(WaitUntil([&] { return peer.ClientsAccepted() == static_cast<std::uint64_t>(round); }));
        link.StopAcquisition();
        EXPECT_FALSE(link.Running());
    }
    // Two starts per round over two rounds make four clears, so even the redundant start clears
    // the state.
    EXPECT_EQ(log_.clears.load(), 4) << "every start clears the acquisition state";
    EXPECT_EQ(log_.stamps.load(), 2) << "one connection per round";
}

// A packet that cannot complete fills the buffer; beyond 0xFF0000 bytes everything is discarded and
// the framer starts afresh.
TEST_F(SonarLinkTest, AnOverfullBufferIsDiscardedWhole) {
    TcpServer peer(PeerOptions());
    ASSERT_TRUE(peer.Start());
    RecordingStream stream(false);
    SonarLink link(stream, clock_, log_.Hooks());
    link.SetEndpoints(At(peer.Port()), At(peer.Port()));
    link.StartAcquisition();
    ASSERT_TRUE(WaitUntil([&] { return link.Connected() && peer.ClientConnected(); }));

    // kOverflowFill plus five chunks forces the kept buffer past the overflow fill at least once.
    const std::size_t total = SonarLink::kOverflowFill + 5 * SonarLink::kReceiveChunk;
    ASSERT_TRUE(SendWhole(peer, Pattern(total), 10s));
    // With a framer that keeps everything, each call holds the earlier fill plus what just came.
    const auto received = [&] {
        std::size_t sum = 0, previous = 0;
        for (const auto& c : stream.Calls()) {
            // A continuing call adds only its growth over the previous fill, and a fresh call adds
            // its whole fill. For example, fills of 100, 250, then a fresh 80 give 100 + 150 + 80
            // = 330.
            sum += c.fill - (c.continuing ? previous : 0);
            previous = c.fill;
        }
        return sum;
    };
    ASSERT_TRUE(WaitUntil([&] { return received() == total; }, 5s));
    link.StopAcquisition();

    const auto calls = stream.Calls();
    std::size_t resets = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        // No call may see more bytes than the receive buffer holds.
        EXPECT_LE(calls[i].fill, SonarLink::kReceiveBufferSize);
        if (i > 0 && !calls[i].continuing) {
            ++resets;
            // The reset must follow a call above kOverflowFill and begin with no more than one
            // chunk of new data.
            EXPECT_GT(calls[i - 1].fill, SonarLink::kOverflowFill) << "only an overfull buffer is dropped";
            EXPECT_LE(calls[i].fill, SonarLink::kReceiveChunk);
        }
    }
    // Exactly one discard for this total: after the reset, fewer than kOverflowFill bytes remain
    // to arrive.
    EXPECT_EQ(resets, 1u);
}

}  // namespace
