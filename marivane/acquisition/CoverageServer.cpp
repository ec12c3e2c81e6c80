/*
 * Turns swath edges into fixed-size coverage records and streams them, in framed messages, to a
 * client of a TCP data server. AddEdges converts each edge through the grid-to-geo function and
 * appends it, numbered, to a locked backlog. SendCoverage trims that backlog, finishes any partly
 * sent message, then sends batches for as long as the server reports Sent. Server faults are
 * queued under their own mutex for TakeFault; the accept thread only flags its buffer fault, which
 * becomes a queued fault at the next SendCoverage or ProbeClient.
 */
#include "marivane/acquisition/CoverageServer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/Binary.h"

namespace marivane {
namespace {

constexpr std::uint16_t kMessageHead = 0x4B51;  // "QK"
constexpr std::uint16_t kMessageTail = 0x5256;  // "VR"
constexpr std::uint8_t kMessageKind = 1;

}  // namespace

std::int64_t ScaledTruncated(double value, double scale) {
    const double scaled = value * scale;
    if (std::isnan(scaled))
        return 0;
    // 2^63 is exact in a double; every double below it and above -2^63 converts without overflow.
    constexpr double kLimit = 9223372036854775808.0;
    if (scaled >= kLimit)
        return std::numeric_limits<std::int64_t>::max();
    if (scaled <= -kLimit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(scaled);  // truncates toward zero
}

CoverageRecord MakeCoverageRecord(const SwathEdge& edge, std::uint32_t sequence,
                                  const GridToGeoFunction& toGeo) {
    // Without a conversion function both ends keep the GeoPoint defaults, so the record carries
    // zero coordinates but still its sequence and time.
    const GeoPoint port = toGeo ? toGeo(edge.portNorthing, edge.portEasting) : GeoPoint{};
    const GeoPoint starboard = toGeo ? toGeo(edge.starboardNorthing, edge.starboardEasting) : GeoPoint{};
    CoverageRecord r;
    r.sequence = sequence;
    r.portLongitude = ScaledTruncated(port.longitude, kCoverageDegreeScale);
    r.portLatitude = ScaledTruncated(port.latitude, kCoverageDegreeScale);
    r.starboardLongitude = ScaledTruncated(starboard.longitude, kCoverageDegreeScale);
    r.starboardLatitude = ScaledTruncated(starboard.latitude, kCoverageDegreeScale);
    r.timeMilliseconds = ScaledTruncated(edge.time, 1000.0);
    return r;
}

void AppendCoverageRecord(std::vector<std::uint8_t>& out, const CoverageRecord& record) {
    platform::ByteWriter w(out);
    w.Write(record.sequence);
    w.Write(record.portLongitude);
    w.Write(record.portLatitude);
    w.Write(record.starboardLongitude);
    w.Write(record.starboardLatitude);
    w.Write(record.timeMilliseconds);
}

std::vector<std::uint8_t> BuildCoverageMessage(std::span<const CoverageRecord> records) {
    std::vector<std::uint8_t> out;
    if (records.empty() || records.size() > kCoverageRecordsPerMessage)
        return out;
    // Each record takes 44 bytes and head plus tail take 8, so 3 records give 140 and the
    // 255-record maximum gives 11,228, which still fits the 16-bit length field.
    const std::size_t length = kCoverageRecordSize * records.size() + kCoverageMessageOverhead;
    out.reserve(length);
    platform::ByteWriter w(out);
    w.Write(kMessageHead);
    w.Write(static_cast<std::uint16_t>(length));
    w.Write(kMessageKind);
    w.Write(static_cast<std::uint8_t>(records.size()));
    for (const CoverageRecord& r : records) AppendCoverageRecord(out, r);
    w.Write(kMessageTail);
    return out;
}

// server_ is declared after options_, toGeo_ and the fault members, so the port and address read
// here are already set, and the fault queue exists before the server can call back.
CoverageServer::CoverageServer(CoverageServerOptions options, GridToGeoFunction toGeo)
    : options_(std::move(options)),
      toGeo_(std::move(toGeo)),
      server_(platform::DataServerOptions(options_.port, options_.bindAddress,
                                          [this](platform::TcpServerFault fault, int) { OnFault(fault); })) {}

// Stops the server before the members it reports into are destroyed.
CoverageServer::~CoverageServer() {
    server_.Stop();
}

bool CoverageServer::Start() {
    return server_.Start();
}
bool CoverageServer::Restart() {
    return server_.Restart();
}
void CoverageServer::Stop() {
    server_.Stop();
}

void CoverageServer::OnFault(platform::TcpServerFault fault) {
    switch (fault) {
        case platform::TcpServerFault::CreateFailed:
            AddFault({"Creat Error", "Creat Error"});
            break;
        case platform::TcpServerFault::BindFailed:
            AddFault({"Bind Error", "Bind Error"});
            break;
        case platform::TcpServerFault::ListenFailed:
            break;  // no message of its own; the server simply accepts nobody
        case platform::TcpServerFault::ClientBufferFailed:
            // Reported on the accept thread: handed on at the next round on the thread that runs
            // the server.
            clientBufferFault_.store(true);
            break;
    }
}

void CoverageServer::AddFault(platform::BilingualText text) {
    std::lock_guard lock(faultMutex_);
    faults_.push_back(std::move(text));
}

// exchange clears the flag as it reads it, so one raised flag gives one queued fault even when
// both SendCoverage and ProbeClient run.
void CoverageServer::TakeDeferredFault() {
    if (clientBufferFault_.exchange(false))
        AddFault({"g_sockConn_SONARsetsockopt SO_RCVBUF: ", "g_sockConn_SONARsetsockopt SO_RCVBUF: "});
}

std::optional<platform::BilingualText> CoverageServer::TakeFault() {
    std::lock_guard lock(faultMutex_);
    if (faults_.empty())
        return std::nullopt;
    platform::BilingualText text = std::move(faults_.front());
    faults_.pop_front();
    return text;
}

std::size_t CoverageServer::Waiting() const {
    std::lock_guard lock(backlogMutex_);
    return backlog_.size();
}

void CoverageServer::AddEdges(std::span<const SwathEdge> edges) {
    if (!options_.coverageOn)
        return;
    std::lock_guard lock(backlogMutex_);
    // Every record takes a number, including records later cut by the 600 limit, so a client sees
    // the gap; the uint32 counter wraps to 0 after its maximum.
    for (const SwathEdge& edge : edges) backlog_.push_back(MakeCoverageRecord(edge, nextSequence_++, toGeo_));
}

void CoverageServer::SendCoverage() {
    TakeDeferredFault();
    bool restart = false;
    {
        std::lock_guard lock(backlogMutex_);
        if (!options_.coverageOn) {
            backlog_.clear();
            return;
        }
        while (backlog_.size() > kCoverageBacklogLimit) backlog_.pop_front();

        // The rest of a message begun in an earlier round goes first.
        platform::SendResult result = server_.Flush();
        while (result == platform::SendResult::Sent && !backlog_.empty()) {
            const std::size_t k = std::min(backlog_.size(), kCoverageRecordsPerMessage);
            const std::vector<CoverageRecord> batch(backlog_.begin(),
                                                    backlog_.begin() + static_cast<std::ptrdiff_t>(k));
            result = server_.Send(BuildCoverageMessage(batch));
            // Pending means the client took the message only in part: its records still leave the
            // backlog because Flush sends the rest, but the loop stops. Any other result keeps the
            // batch for a later round.
            if (result == platform::SendResult::Sent || result == platform::SendResult::Pending) {
                backlog_.erase(backlog_.begin(), backlog_.begin() + static_cast<std::ptrdiff_t>(k));
            }
        }
        // Only Failed restarts; a Flush that did not return Sent skips the loop, and its own
        // result decides here.
        restart = result == platform::SendResult::Failed;
    }
    // Restarting and any fault it reports happen without the backlog lock.
    if (restart)
        Restart();
}

void CoverageServer::ProbeClient() {
    TakeDeferredFault();
    if (!options_.coverageOn || !server_.ClientConnected())
        return;
    if (server_.Probe() == platform::ProbeResult::Gone || server_.Flush() == platform::SendResult::Failed) {
        Restart();
    }
}

}  // namespace marivane
