#include "rewindle/ReplaySession.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "marivane/acquisition/PacketFormat.h"
#include "platform/Binary.h"
#include "platform/NumberText.h"
#include "rewindle/ReplayMessages.h"

namespace rewindle {

using platform::ProbeResult;
using platform::SendResult;

ReplayControls ControlsFor(ReplayState state, int level) {
    ReplayControls c;
    c.startShowsPause = state == ReplayState::Sending;
    if (state != ReplayState::Stopped) {
        c.slowDownEnabled = level < kSlowestLevel;
        c.speedUpEnabled = level > kFastestLevel;
        c.stopEnabled = true;
    }
    return c;
}

std::string ClientDropText(const ClientDrop& drop, bool english) {
    const std::string missed = std::to_string(drop.mayHaveMissed);
    const std::string at = std::to_string(drop.resumeAt);
    if (english) {
        return "Marivane dropped: it may have missed " + missed + " bytes" +
               (drop.counted ? "" : " (all it was sent)") + "; the next connection starts at byte " + at;
    }
    return "Marivane连接断开：可能漏收 " + missed + " 字节" + (drop.counted ? "" : "（已发送的全部）") +
           "；下次连接从第 " + at + " 字节开始";
}

ReplaySession::ReplaySession(ReplayLink& link) : link_(link) {}

bool ReplaySession::OpenFile(std::string_view pathText) {
    if (pathText.empty()) {
        Show(kMsgEmptyPath);
        return false;
    }
    // A path with a zero byte in it names no file the system could open.
    const bool plausible = pathText.find('\0') == std::string_view::npos;
    std::error_code error;
    const std::filesystem::path path(pathText);
    if (!plausible || !std::filesystem::exists(path, error)) {
        Show(kMsgMissingFile);
        return false;
    }
    position_ = 0;
    inServer_ = 0;
    handedClient_ = 0;
    clientStart_ = 0;
    if (!file_.Open(path)) {
        Show(kMsgOpenFailed);
        return false;
    }
    return true;
}

void ReplaySession::StartOrPause() {
    if (state_ == ReplayState::Sending) {
        state_ = ReplayState::Paused;
        return;
    }
    if (!link_.ClientConnected()) {
        Show(kMsgNotConnected);
        return;
    }
    if (!file_.IsOpen()) {
        Show(kMsgNoFile);
        return;
    }
    state_ = ReplayState::Sending;
}

void ReplaySession::Stop() {
    // Bytes the server still holds from before go out first when sending starts again; the file
    // itself starts over.
    position_ = 0;
    inServer_ = 0;
    handedClient_ = 0;
    clientStart_ = 0;
    state_ = ReplayState::Stopped;
    autoStart_ = false;
}

void ReplaySession::Close() {
    Stop();
    file_.Close();
}

double ReplaySession::Percent() const {
    const double percent = static_cast<double>(HandedBytes()) * 100.0 / static_cast<double>(file_.Size());
    return std::min(percent, 100.0);  // a file that grew since it was opened
}

std::string ReplaySession::ProgressText() const {
    return platform::FormatDouble("%.2f %%", Percent());
}

bool ReplaySession::StatusTick() {
    if (link_.ClientConnected() && link_.Probe() == ProbeResult::Gone)
        link_.Restart();
    if (HandedClientGone())
        RewindForLostClient(position_ - inServer_);
    return link_.ClientConnected();
}

bool ReplaySession::FinishClient(std::chrono::milliseconds timeout) {
    return link_.CloseClientGracefully(timeout);
}

bool ReplaySession::HandedClientGone() const {
    return handedClient_ != 0 && (link_.ClientsAccepted() != handedClient_ || !link_.ClientConnected());
}

void ReplaySession::NoteHanded() {
    if (handedClient_ == 0)
        handedClient_ = link_.ClientsAccepted();
}

std::uint64_t ReplaySession::PacketStartAtOrBefore(std::uint64_t offset) const {
    namespace pk = marivane::packet;
    const std::uint64_t from = offset > kPacketSearchWindow ? offset - kPacketSearchWindow : 0;
    std::vector<std::uint8_t> window(static_cast<std::size_t>(offset - from) + pk::kHeaderSize);
    std::size_t got = 0;
    while (got < window.size()) {
        const ReadResult r = file_.ReadAt(from + got, std::span(window).subspan(got));
        if (r.status != ReadStatus::Ok)
            break;
        got += r.bytes;
    }
    // The last header at or before `offset`: the packet holding `offset` starts there if it reaches
    // past it.
    for (std::size_t at = static_cast<std::size_t>(offset - from) + 1; at-- > 0;) {
        if (at + pk::kHeaderSize > got)
            continue;
        const std::uint8_t* p = window.data() + at;
        if (platform::LoadLE<std::uint32_t>(p + pk::kOffMagic) != pk::kMagic ||
            platform::LoadLE<std::uint16_t>(p + pk::kOffHeaderLength) != pk::kHeaderLength ||
            platform::LoadLE<std::uint16_t>(p + pk::kOffVersion) != pk::kVersion) {
            continue;
        }
        const std::uint64_t length = platform::LoadLE<std::uint32_t>(p + pk::kOffLength);
        return from + at + length > offset ? from + at : offset;
    }
    return offset;
}

void ReplaySession::RewindForLostClient(std::uint64_t handed) {
    inServer_ = 0;
    if (handedClient_ == 0 || handed <= clientStart_) {
        position_ = handed;
        handedClient_ = 0;
        clientStart_ = position_;
        return;
    }
    const std::uint64_t got = handed - clientStart_;
    const std::optional<std::size_t> unacknowledged = link_.UnacknowledgedAtDrop(handedClient_);
    const std::uint64_t missed = unacknowledged ? std::min<std::uint64_t>(*unacknowledged, got) : got;
    position_ = PacketStartAtOrBefore(handed - missed);
    drop_ = ClientDrop{missed, unacknowledged.has_value(), position_};
    handedClient_ = 0;
    clientStart_ = position_;
}

void ReplaySession::LoseClient() {
    RewindForLostClient(position_ - inServer_);
    link_.Restart();
}

ReplaySession::Step ReplaySession::Exchange() {
    // A client that has closed is found before it is handed bytes it would never read.
    if (link_.Probe() == ProbeResult::Gone) {
        LoseClient();
        return Step::Lost;
    }
    if (inServer_ > 0 || link_.PendingBytes() > 0) {
        switch (link_.Flush()) {
            case SendResult::Sent:
                inServer_ = 0;
                break;
            case SendResult::Busy:
            case SendResult::Pending:
                inServer_ = std::min(inServer_, link_.PendingBytes());
                return Step::Waiting;
            case SendResult::NoClient:
                RewindForLostClient(position_ - inServer_);
                return Step::Lost;
            case SendResult::Failed:
                LoseClient();
                return Step::Lost;
        }
    }

    buffer_.resize(Speed(level_).chunkBytes);
    const ReadResult read = file_.ReadAt(position_, buffer_);
    if (read.status == ReadStatus::EndOfFile)
        return Step::AtEnd;
    if (read.status == ReadStatus::Error)
        return Step::ReadError;

    switch (link_.Send({buffer_.data(), read.bytes})) {
        case SendResult::Sent:
            NoteHanded();
            position_ += read.bytes;
            return Step::Sent;
        case SendResult::Pending:
            NoteHanded();
            position_ += read.bytes;
            inServer_ = std::min(link_.PendingBytes(), read.bytes);
            return Step::Sent;
        case SendResult::Busy:
            return Step::Waiting;  // nothing was taken: the same bytes are read again next time
        case SendResult::NoClient:
            RewindForLostClient(position_ - inServer_);
            return Step::Lost;
        case SendResult::Failed:
            LoseClient();  // nothing was taken: the chunk goes to the next client
            return Step::Lost;
    }
    return Step::Idle;
}

TickOutcome ReplaySession::SendTick() {
    if (autoStart_ && state_ == ReplayState::Stopped && file_.IsOpen() && link_.ClientConnected()) {
        autoStart_ = false;
        state_ = ReplayState::Sending;
    }
    if (state_ != ReplayState::Sending || !file_.IsOpen() || !link_.ClientConnected())
        return TickOutcome::Idle;

    // The client handed bytes at an earlier tick may have been replaced or closed since.
    if (HandedClientGone())
        RewindForLostClient(position_ - inServer_);
    const std::uint64_t accepted = link_.ClientsAccepted();
    const std::uint64_t surelyHanded = position_ - inServer_;
    const std::uint64_t clientBefore = handedClient_;
    const Step step = Exchange();

    if (link_.ClientsAccepted() != accepted) {
        // A client came in while this tick was sending: whether its bytes reached the client before it
        // or the new one cannot be told. The new one is let go (it connects again), and the next client
        // starts where nothing the one before may have missed is skipped, counting only the bytes
        // surely handed to that one.
        handedClient_ = clientBefore;
        RewindForLostClient(surelyHanded);
        link_.Restart();
        return TickOutcome::Lost;
    }

    switch (step) {
        case Step::Idle:
            return TickOutcome::Idle;
        case Step::Sent:
            return TickOutcome::Sent;
        case Step::Waiting:
            return TickOutcome::Waiting;
        case Step::Lost:
            return TickOutcome::Lost;
        case Step::AtEnd:
            Stop();
            Show(kMsgSendComplete);
            return TickOutcome::Completed;
        case Step::ReadError:
            Stop();
            Show(kMsgReadFailed);
            return TickOutcome::ReadFailed;
    }
    return TickOutcome::Idle;
}

}  // namespace rewindle
