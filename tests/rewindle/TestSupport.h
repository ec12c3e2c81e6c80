#pragma once
// Helpers of the replay tests (messages and temporary folders come from tests/support): replay
// files, and a scripted stand-in for the server that decides how many bytes its "socket" takes.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Message.h"
#include "rewindle/ReplayLink.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempFolder.h"

namespace rewindle_test {

// Bytes in which every stretch is unlike every other one: a lost, repeated or reordered piece shows.
inline std::vector<std::uint8_t> PatternBytes(std::size_t size, std::uint32_t seed = 1) {
    std::vector<std::uint8_t> out(size);
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        out[i] = static_cast<std::uint8_t>(state >> 24);
    }
    return out;
}

inline std::filesystem::path WriteFile(const std::filesystem::path& path,
                                       const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::size_t from,
                                       std::size_t to = SIZE_MAX) {
    to = std::min(to, bytes.size());
    from = std::min(from, to);
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
            bytes.begin() + static_cast<std::ptrdiff_t>(to)};
}

// A raw data file as the replay sees it: a preamble without a packet header, then packets of many
// lengths. Their starts are listed.
inline std::vector<std::uint8_t> PacketFile(std::size_t packets, std::vector<std::size_t>& starts) {
    std::vector<std::uint8_t> file = PatternBytes(1832, 5);
    std::replace(file.begin(), file.end(), std::uint8_t{'W'}, std::uint8_t{'w'});
    for (std::size_t i = 0; i < packets; ++i) {
        const std::size_t length = 100 + (i * 937) % 4100;
        std::vector<std::uint8_t> p = PatternBytes(length, static_cast<std::uint32_t>(i + 9));
        const std::uint8_t header[12] = {'W',
                                         'L',
                                         'N',
                                         0,
                                         24,
                                         0,
                                         0x02,
                                         0x01,
                                         static_cast<std::uint8_t>(length),
                                         static_cast<std::uint8_t>(length >> 8),
                                         0,
                                         0};
        std::copy(std::begin(header), std::end(header), p.begin());
        const std::uint8_t tail[4] = {0x77, 0xEE, 0xEE, 0x77};
        std::copy(std::begin(tail), std::end(tail), p.end() - 4);
        starts.push_back(file.size());
        file.insert(file.end(), p.begin(), p.end());
    }
    return file;
}

// A stand-in for the server with the same promises: a message is taken whole, in part (the rest waits
// and goes first next time) or not at all. How much its socket takes per call is set by the test;
// every client's stream is kept.
class ScriptedLink final : public rewindle::ReplayLink {
  public:
    static constexpr std::size_t kTakesAll = SIZE_MAX;

    // A new client (replacing any earlier one and the bytes that waited for it).
    void Connect() {
        pending_.clear();
        connected_ = true;
        ++accepted_;
        streams_.emplace_back();
    }
    // The client closes: the next probe finds it gone.
    void ClientCloses() { closing_ = true; }
    // The next send or flush fails with a socket error.
    void FailNextSend() { failNext_ = true; }
    // How many bytes the socket takes per call from now on.
    void SetTakes(std::size_t bytes) { takes_ = bytes; }
    // Runs inside the next Send, after the socket took its bytes (a client coming in meanwhile).
    void DuringNextSend(std::function<void()> action) { duringSend_ = std::move(action); }

    const std::vector<std::vector<std::uint8_t>>& Streams() const { return streams_; }
    int Restarts() const { return restarts_; }
    int Sends() const { return sends_; }

    bool ClientConnected() const override { return connected_; }
    std::uint64_t ClientsAccepted() const override { return accepted_; }
    // Every dropped client acknowledged all it was handed unless the test says otherwise.
    void SetUnacknowledgedAtDrop(std::optional<std::size_t> bytes) { unacknowledged_ = bytes; }
    std::optional<std::size_t> UnacknowledgedAtDrop(std::uint64_t) const override { return unacknowledged_; }
    std::size_t PendingBytes() const override { return pending_.size(); }

    platform::SendResult Send(std::span<const std::uint8_t> message) override {
        ++sends_;
        if (!connected_)
            return platform::SendResult::NoClient;
        const platform::SendResult before = FlushPending();
        if (before != platform::SendResult::Sent)
            return before;
        const std::size_t taken = std::min(takes_, message.size());
        Deliver(message.first(taken));
        platform::SendResult result = platform::SendResult::Sent;
        if (taken == 0) {
            result = platform::SendResult::Busy;
        } else if (taken < message.size()) {
            pending_.assign(message.begin() + static_cast<std::ptrdiff_t>(taken), message.end());
            result = platform::SendResult::Pending;
        }
        if (duringSend_)
            std::exchange(duringSend_, {})();
        return result;
    }
    platform::SendResult Flush() override {
        if (!connected_)
            return platform::SendResult::NoClient;
        return FlushPending();
    }
    platform::ProbeResult Probe() override {
        if (!connected_)
            return platform::ProbeResult::NoClient;
        if (closing_) {
            Drop();
            return platform::ProbeResult::Gone;
        }
        return platform::ProbeResult::Alive;
    }
    void Restart() override {
        ++restarts_;
        Drop();
    }
    bool CloseClientGracefully(std::chrono::milliseconds) override {
        const bool ok = connected_ && FlushPending() == platform::SendResult::Sent;
        Drop();
        return ok;
    }

  private:
    void Drop() {
        pending_.clear();
        connected_ = false;
        closing_ = false;
    }
    void Deliver(std::span<const std::uint8_t> bytes) {
        streams_.back().insert(streams_.back().end(), bytes.begin(), bytes.end());
    }
    platform::SendResult FlushPending() {
        if (failNext_) {
            failNext_ = false;
            Drop();
            return platform::SendResult::Failed;
        }
        if (pending_.empty())
            return platform::SendResult::Sent;
        const std::size_t taken = std::min(takes_, pending_.size());
        Deliver({pending_.data(), taken});
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken));
        return pending_.empty() ? platform::SendResult::Sent : platform::SendResult::Busy;
    }

    bool connected_ = false;
    bool closing_ = false;
    bool failNext_ = false;
    std::uint64_t accepted_ = 0;
    std::size_t takes_ = kTakesAll;
    std::optional<std::size_t> unacknowledged_ = 0;
    int restarts_ = 0;
    int sends_ = 0;
    std::vector<std::uint8_t> pending_;
    std::vector<std::vector<std::uint8_t>> streams_;
    std::function<void()> duringSend_;
};

}  // namespace rewindle_test
