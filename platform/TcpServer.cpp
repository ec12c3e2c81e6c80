/*
 * Runs the one-client server. Start opens a ListeningSocket and starts a thread that calls
 * AcceptOnce every acceptInterval until stop_ is set; Stop ends that thread, then closes the
 * listener and the client. controlMutex_ serializes Start and Stop, listenMutex_ guards the
 * listener and port, and clientMutex_ guards the client, the unsent tail and the drop records.
 * Every path that loses the client goes through DropClientLocked, which records the unacknowledged
 * byte count and clears the tail.
 */
#include "platform/TcpServer.h"

#include <array>
#include <cerrno>
#include <utility>

namespace platform {

TcpServerOptions DataServerOptions(std::uint16_t port, std::string bindAddress,
                                   std::function<void(TcpServerFault fault, int error)> onFault) {
    TcpServerOptions out;
    out.port = port;
    out.bindAddress = std::move(bindAddress);
    out.backlog = 10;
    out.clientBufferBytes = 64 * 1024;
    out.onFault = std::move(onFault);
    return out;
}

// firstPort_ reads options_, which is declared earlier, because `options` has already been moved
// from.
TcpServer::TcpServer(TcpServerOptions options) : options_(std::move(options)), firstPort_(options_.port) {}

TcpServer::~TcpServer() {
    Stop();
}

bool TcpServer::Start() {
    std::lock_guard control(controlMutex_);
    if (acceptThread_.joinable())
        return Listening();

    ListeningSocket listener = ListeningSocket::Listen(options_.bindAddress, firstPort_, options_.backlog);
    const bool listening = listener.Valid();
    if (listening) {
        // A server asked for any free port keeps the one it got, so that its clients find it again
        // after a restart.
        if (firstPort_ == 0)
            firstPort_ = listener.Port();
    } else if (options_.onFault) {
        const TcpServerFault fault =
            listener.Status() == ListenStatus::CreateFailed ? TcpServerFault::CreateFailed
            : listener.Status() == ListenStatus::BindFailed ? TcpServerFault::BindFailed
                                                            : TcpServerFault::ListenFailed;
        options_.onFault(fault, listener.Error());
    }
    {
        std::lock_guard lock(listenMutex_);
        port_ = listening ? listener.Port() : 0;
        listener_ = std::move(listener);
    }
    // Stop leaves stop_ set; without this Reset the new loop could end at its first Wait.
    stop_.Reset();
    // The thread starts even when listening failed; AcceptOnce then finds an invalid listener and
    // returns each time.
    acceptThread_ = std::thread([this] { AcceptLoop(); });
    return listening;
}

void TcpServer::Stop() {
    std::lock_guard control(controlMutex_);
    if (acceptThread_.joinable()) {
        stop_.Set();
        // The join waits for a running AcceptOnce to finish, so no client is installed after the
        // drop below.
        acceptThread_.join();
    }
    {
        std::lock_guard lock(listenMutex_);
        listener_.Close();
        port_ = 0;
    }
    std::lock_guard lock(clientMutex_);
    DropClientLocked();
}

bool TcpServer::Restart() {
    Stop();
    return Start();
}

bool TcpServer::Listening() const {
    std::lock_guard lock(listenMutex_);
    return listener_.Valid();
}

std::uint16_t TcpServer::Port() const {
    std::lock_guard lock(listenMutex_);
    return port_;
}

bool TcpServer::ClientConnected() const {
    return connected_.load();
}

// The loop runs once per acceptInterval (50 ms by default) and stops within about one interval of
// Stop setting stop_.
void TcpServer::AcceptLoop() {
    while (!stop_.Wait(options_.acceptInterval)) AcceptOnce();
}

void TcpServer::AcceptOnce() {
    Socket client;
    {
        std::lock_guard lock(listenMutex_);
        client = listener_.Accept();
    }
    if (!client.Valid())
        return;
    if (!client.SetNonBlocking(true))
        return;  // a blocking client would stall every send; refuse it
    const bool sized = client.SetReceiveBufferSize(options_.clientBufferBytes) &&
                       client.SetSendBufferSize(options_.clientBufferBytes);
    const int error = sized ? 0 : errno;
    {
        std::lock_guard lock(clientMutex_);
        // The earlier client is dropped under the same lock that installs the new one, so Send
        // never sees the two mixed.
        DropClientLocked();
        client_ = std::move(client);
        connected_.store(true);
        // The count after the increment is the new client's number, which DropClientLocked records
        // for it later; e.g. the third accepted client is 3.
        accepted_.fetch_add(1);
    }
    // onFault runs after clientMutex_ is released, so a slow handler does not hold up senders.
    if (!sized && options_.onFault)
        options_.onFault(TcpServerFault::ClientBufferFailed, error);
}

std::optional<std::size_t> TcpServer::UnacknowledgedAtDrop(std::uint64_t client) const {
    std::lock_guard lock(clientMutex_);
    for (const Drop& d : drops_) {
        if (d.client == client)
            return d.unacknowledged;
    }
    return std::nullopt;
}

void TcpServer::DropClientLocked() {
    if (client_.Valid()) {
        // Asked before the shutdown, whose end-of-stream mark counts as one more unacknowledged byte.
        if (drops_.size() == kDropsKept)
            drops_.erase(drops_.begin());
        // accepted_ still equals the current client's number here, because AcceptOnce increments
        // it only after this drop.
        drops_.push_back({accepted_.load(), client_.UnacknowledgedBytes()});
        client_.Shutdown(ShutdownHow::Both);
        client_.Close();
    }
    // The rest of a message belongs to the client it was begun for; a later client must never start
    // in the middle of one.
    pending_.clear();
    connected_.store(false);
}

SendResult TcpServer::FlushLocked() {
    while (!pending_.empty()) {
        const IoResult io = client_.Send(pending_.data(), pending_.size());
        if (io.status == IoStatus::WouldBlock)
            return SendResult::Busy;
        if (io.status != IoStatus::Ok)
            return SendResult::Failed;
        // Only what the socket took is removed; e.g. 10 pending bytes of which 4 were sent leave
        // 6, and the loop tries again.
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(io.bytes));
    }
    return SendResult::Sent;
}

SendResult TcpServer::Send(std::span<const std::uint8_t> message) {
    std::lock_guard lock(clientMutex_);
    if (!client_.Valid())
        return SendResult::NoClient;
    const SendResult before = FlushLocked();
    if (before == SendResult::Failed) {
        DropClientLocked();
        return SendResult::Failed;
    }
    if (before == SendResult::Busy)
        return SendResult::Busy;

    std::size_t sent = 0;
    while (sent < message.size()) {
        const IoResult io = client_.Send(message.data() + sent, message.size() - sent);
        if (io.status == IoStatus::WouldBlock)
            break;
        if (io.status != IoStatus::Ok) {
            // When nothing of this message has been sent yet, the client can be dropped without
            // leaving a half-sent message behind.
            if (sent == 0) {
                DropClientLocked();
                return SendResult::Failed;
            }
            // Part of the message already went to this client; the error will show at the next send.
            break;
        }
        sent += io.bytes;
    }
    if (sent == message.size())
        return SendResult::Sent;
    if (sent == 0)
        return SendResult::Busy;
    // Only the unsent tail is kept; e.g. a 100-byte message of which 60 bytes went out keeps 40
    // bytes and returns Pending.
    pending_.assign(message.begin() + static_cast<std::ptrdiff_t>(sent), message.end());
    return SendResult::Pending;
}

SendResult TcpServer::Flush() {
    std::lock_guard lock(clientMutex_);
    if (!client_.Valid())
        return SendResult::NoClient;
    const SendResult result = FlushLocked();
    if (result == SendResult::Failed)
        DropClientLocked();
    return result;
}

std::size_t TcpServer::PendingBytes() const {
    std::lock_guard lock(clientMutex_);
    return pending_.size();
}

ProbeResult TcpServer::Probe() {
    std::lock_guard lock(clientMutex_);
    if (!client_.Valid())
        return ProbeResult::NoClient;
    std::array<std::uint8_t, 64> scratch{};
    const IoResult io = client_.Receive(scratch.data(), scratch.size());
    // Received bytes are discarded; Closed (the peer's end of stream) and Error both count as
    // gone.
    if (io.status == IoStatus::Ok || io.status == IoStatus::WouldBlock)
        return ProbeResult::Alive;
    DropClientLocked();
    return ProbeResult::Gone;
}

bool TcpServer::CloseClientGracefully(std::chrono::milliseconds timeout) {
    using SteadyClock = std::chrono::steady_clock;
    const auto deadline = SteadyClock::now() + timeout;
    std::lock_guard lock(clientMutex_);
    if (!client_.Valid())
        return false;

    SendResult flushed = FlushLocked();
    while (flushed == SendResult::Busy) {
        // Rounding up keeps a sub-millisecond remainder from counting as zero and ending the wait
        // early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left <= std::chrono::milliseconds::zero() || !client_.WaitWritable(left))
            break;
        flushed = FlushLocked();
    }
    const bool allSent = flushed == SendResult::Sent;
    bool closed = false;
    // After a failed flush no graceful shutdown is tried, and the client is simply dropped.
    if (flushed != SendResult::Failed) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
        if (left < std::chrono::milliseconds::zero())
            left = std::chrono::milliseconds::zero();
        closed = client_.ShutdownGracefully(left);
    }
    // After ShutdownGracefully has closed client_, DropClientLocked writes no drop record and only
    // clears pending_ and connected_.
    DropClientLocked();
    return allSent && closed;
}

}  // namespace platform
