/*
 * Wraps POSIX TCP/IPv4 calls. Each Socket owns one descriptor: a move hands it over and leaves -1
 * behind, and Close or the destructor releases it. Helpers build a sockaddr_in from dotted text,
 * poll one descriptor against a steady-clock deadline, and read or write integer socket options.
 * ConnectNonBlocking polls in short slices so that its stop callback is asked often. Send and
 * Receive retry EINTR and turn errno into an IoResult. Listen creates, binds and listens in that
 * order and records which step failed.
 */
#include "platform/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

namespace platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

bool IsWouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

// Clears `out` first so no stale bytes stay in sin_zero; false when the text is not a dotted IPv4
// address, since inet_pton returns 1 only on success.
bool ToAddress(const std::string& dotted, std::uint16_t port, sockaddr_in& out) {
    out = {};
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    return ::inet_pton(AF_INET, dotted.c_str(), &out.sin_addr) == 1;
}

// Milliseconds left until `deadline`, rounded up so that a wait never ends just short of it.
int MillisecondsUntil(SteadyClock::time_point deadline) {
    const auto left = deadline - SteadyClock::now();
    if (left <= SteadyClock::duration::zero())
        return 0;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    // The cap keeps the count inside the int timeout that poll() takes; a far deadline still waits
    // about 11.6 days per call.
    return static_cast<int>(std::min<long long>(ms, 1'000'000'000));
}

// poll() on one descriptor, repeated after signals; the revents, 0 on time-out, -1 on error.
int PollOne(int fd, short events, SteadyClock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        // The timeout is worked out again on each retry, so an EINTR does not restart the full
        // wait; once the deadline has passed it is 0 and poll only checks.
        const int n = ::poll(&p, 1, MillisecondsUntil(deadline));
        if (n > 0)
            return p.revents;
        if (n == 0)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}

bool SetIntOption(int fd, int level, int name, int value) {
    return ::setsockopt(fd, level, name, &value, sizeof value) == 0;
}

int GetIntOption(int fd, int level, int name) {
    int value = 0;
    socklen_t length = sizeof value;
    if (::getsockopt(fd, level, name, &value, &length) != 0)
        return -1;
    return value;
}

}  // namespace

Socket::~Socket() {
    Close();
}

// The moved-from socket gets -1, so its destructor closes nothing and the descriptor is closed
// once.
Socket::Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Socket& Socket::operator=(Socket&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

Socket Socket::CreateTcp() {
    return Socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

bool Socket::SetNonBlocking(bool on) {
    if (!Valid())
        return false;
    const int flags = ::fcntl(fd_, F_GETFL, 0);
    if (flags < 0)
        return false;
    const int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    // The second fcntl is skipped when the flag already has the wanted state; e.g. on=true with
    // O_NONBLOCK already set returns true at once.
    return wanted == flags || ::fcntl(fd_, F_SETFL, wanted) == 0;
}

bool Socket::SetReceiveBufferSize(int bytes) {
    return Valid() && SetIntOption(fd_, SOL_SOCKET, SO_RCVBUF, bytes);
}
std::optional<std::size_t> Socket::UnacknowledgedBytes() const {
    int bytes = 0;
    // A failing SIOCOUTQ call or a negative count yields nothing rather than a size.
    if (fd_ < 0 || ::ioctl(fd_, SIOCOUTQ, &bytes) != 0 || bytes < 0)
        return std::nullopt;
    return static_cast<std::size_t>(bytes);
}

bool Socket::SetSendBufferSize(int bytes) {
    return Valid() && SetIntOption(fd_, SOL_SOCKET, SO_SNDBUF, bytes);
}
bool Socket::SetReuseAddress(bool on) {
    return Valid() && SetIntOption(fd_, SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0);
}
int Socket::ReceiveBufferSize() const {
    return Valid() ? GetIntOption(fd_, SOL_SOCKET, SO_RCVBUF) : -1;
}
int Socket::SendBufferSize() const {
    return Valid() ? GetIntOption(fd_, SOL_SOCKET, SO_SNDBUF) : -1;
}
int Socket::TakePendingError() const {
    return Valid() ? GetIntOption(fd_, SOL_SOCKET, SO_ERROR) : -1;
}

std::optional<std::uint16_t> Socket::LocalPort() const {
    if (!Valid())
        return std::nullopt;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return std::nullopt;
    return ntohs(address.sin_port);
}

ConnectResult Socket::ConnectNonBlocking(const Endpoint& to, const ConnectWait& wait) {
    if (!Valid())
        return {ConnectStatus::Failed, EBADF};
    if (!SetNonBlocking(true))
        return {ConnectStatus::Failed, errno};
    sockaddr_in address{};
    if (!ToAddress(to.address, to.port, address))
        return {ConnectStatus::Failed, EINVAL};

    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return {ConnectStatus::Connected, 0};
    }
    const int error = errno;
    // EINTR leaves the connection being set up in the background, like EINPROGRESS.
    if (error != EINPROGRESS && error != EALREADY && error != EINTR && !IsWouldBlock(error)) {
        return {ConnectStatus::Failed, error};
    }

    // A zero or negative slice would make each poll return at once and spin, so it is raised to 1
    // ms.
    const auto slice = std::max(wait.pollSlice, std::chrono::milliseconds(1));
    // Each of the `waits` rounds lasts waitLength, so the defaults allow 3 × 500 ms = 1.5 s before
    // TimedOut; with waits <= 0 the loop never runs and TimedOut comes at once.
    for (int attempt = 0; attempt < wait.waits; ++attempt) {
        const auto waitEnd = SteadyClock::now() + wait.waitLength;
        for (;;) {
            if (wait.stopRequested && wait.stopRequested())
                return {ConnectStatus::Cancelled, ECANCELED};
            const auto now = SteadyClock::now();
            if (now >= waitEnd)
                break;
            // Each poll ends at the slice end or the round end, whichever comes first, so
            // stopRequested is asked again at least once per slice.
            const int revents = PollOne(fd_, POLLIN | POLLOUT, std::min(waitEnd, now + slice));
            if (revents < 0)
                return {ConnectStatus::Failed, errno};
            if (revents == 0)
                continue;

            const bool writable = (revents & POLLOUT) != 0;
            const bool troubled = (revents & (POLLIN | POLLERR | POLLHUP)) != 0;
            if (writable && !troubled)
                return {ConnectStatus::Connected, 0};
            // SO_ERROR is read only when the events are mixed, and reading it also clears it.
            const int pending = TakePendingError();
            if (writable && pending == 0)
                return {ConnectStatus::Connected, 0};
            // When SO_ERROR could not be read (-1), or was 0 but the socket was not writable,
            // ECONNREFUSED is reported in its place.
            return {ConnectStatus::Failed, pending > 0 ? pending : ECONNREFUSED};
        }
    }
    return {ConnectStatus::TimedOut, ETIMEDOUT};
}

IoResult Socket::Send(const void* data, std::size_t size) {
    if (!Valid())
        return {IoStatus::Error, 0, EBADF};
    if (size == 0)
        return {IoStatus::Ok, 0, 0};
    for (;;) {
        // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of SIGPIPE; a partial
        // count is returned as Ok, and the caller sends the rest.
        const ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
        if (n >= 0)
            return {IoStatus::Ok, static_cast<std::size_t>(n), 0};
        const int error = errno;
        if (error == EINTR)
            continue;
        if (IsWouldBlock(error))
            return {IoStatus::WouldBlock, 0, error};
        return {IoStatus::Error, 0, error};
    }
}

IoResult Socket::Receive(void* data, std::size_t size) {
    if (!Valid())
        return {IoStatus::Error, 0, EBADF};
    if (size == 0)
        return {IoStatus::Ok, 0, 0};
    for (;;) {
        const ssize_t n = ::recv(fd_, data, size, 0);
        if (n > 0)
            return {IoStatus::Ok, static_cast<std::size_t>(n), 0};
        // With size > 0, a return of 0 is the peer's orderly close; the size check above keeps an
        // empty read from being taken as Closed.
        if (n == 0)
            return {IoStatus::Closed, 0, 0};
        const int error = errno;
        if (error == EINTR)
            continue;
        if (IsWouldBlock(error))
            return {IoStatus::WouldBlock, 0, error};
        return {IoStatus::Error, 0, error};
    }
}

bool Socket::WaitReadable(std::chrono::milliseconds timeout) const {
    if (!Valid())
        return false;
    const int revents = PollOne(fd_, POLLIN, SteadyClock::now() + timeout);
    // POLLHUP and POLLERR count as readable, so the Receive that follows reports Closed or Error
    // instead of the caller waiting on.
    return revents > 0 && (revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

bool Socket::WaitWritable(std::chrono::milliseconds timeout) const {
    if (!Valid())
        return false;
    const int revents = PollOne(fd_, POLLOUT, SteadyClock::now() + timeout);
    return revents > 0 && (revents & POLLOUT) != 0;
}

bool Socket::Shutdown(ShutdownHow how) {
    if (!Valid())
        return false;
    const int mode = how == ShutdownHow::Receive ? SHUT_RD : how == ShutdownHow::Send ? SHUT_WR : SHUT_RDWR;
    return ::shutdown(fd_, mode) == 0;
}

bool Socket::ShutdownGracefully(std::chrono::milliseconds timeout) {
    if (!Valid())
        return false;
    const auto deadline = SteadyClock::now() + timeout;
    bool peerClosed = false;
    // When the write-side shutdown fails, draining is skipped and the socket is closed at once
    // with a false result.
    if (::shutdown(fd_, SHUT_WR) == 0) {
        std::array<char, 4096> scratch{};
        for (;;) {
            const int revents = PollOne(fd_, POLLIN, deadline);
            if (revents <= 0)
                break;  // time-out or error
            const ssize_t n = ::recv(fd_, scratch.data(), scratch.size(), MSG_DONTWAIT);
            if (n == 0) {
                peerClosed = true;
                break;
            }
            // EINTR and would-block go back to polling; any other error ends the drain with
            // peerClosed still false.
            if (n < 0 && errno != EINTR && !IsWouldBlock(errno))
                break;
        }
    }
    Close();
    return peerClosed;
}

void Socket::Close() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

ListeningSocket ListeningSocket::Listen(const std::string& address, std::uint16_t port, int backlog) {
    ListeningSocket out;
    // SOCK_NONBLOCK here is what makes Accept return at once when no client waits.
    Socket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!s.Valid()) {
        out.status_ = ListenStatus::CreateFailed;
        out.error_ = errno;
        return out;
    }
    sockaddr_in bindTo{};
    if (!ToAddress(address, port, bindTo)) {
        out.status_ = ListenStatus::BindFailed;
        out.error_ = EINVAL;
        return out;
    }
    s.SetReuseAddress(true);
    if (::bind(s.Handle(), reinterpret_cast<const sockaddr*>(&bindTo), sizeof bindTo) != 0) {
        out.status_ = ListenStatus::BindFailed;
        out.error_ = errno;
        return out;
    }
    if (::listen(s.Handle(), backlog) != 0) {
        out.status_ = ListenStatus::ListenFailed;
        out.error_ = errno;
        return out;
    }
    // The actual port is read back so that a requested port 0 reports the port the kernel chose;
    // if that read fails, the requested port is kept.
    out.port_ = s.LocalPort().value_or(port);
    out.socket_ = std::move(s);
    out.status_ = ListenStatus::Listening;
    return out;
}

Socket ListeningSocket::Accept() {
    if (!socket_.Valid())
        return Socket();
    for (;;) {
        // accept4 sets close-on-exec on the client without a separate fcntl; SOCK_NONBLOCK is not
        // passed, so the client starts out blocking.
        const int fd = ::accept4(socket_.Handle(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            return Socket(fd);
        // Any error other than EINTR, including EAGAIN when nobody waits, yields an invalid
        // socket.
        if (errno != EINTR)
            return Socket();
    }
}

}  // namespace platform
