#pragma once
// What the receiving side has to say about its link while a survey runs: the link lost, each
// connection made, and the sonar's clock going back. The link's threads and the decoders add reports
// as things happen; the user-interface thread takes them and shows and logs them, each with the
// computer's local time at which it happened.

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Socket.h"

namespace marivane {

struct LinkReport {
    enum class Kind {
        Connected,  // `endpoint` answered; `connection` counts the connections since the survey started
        Lost,       // the keep-alive to `endpoint` failed; the link reconnects
        ClockBack,  // a packet's time `to` lies more than kClockBackReport before `from`, the newest
                    // time of its stream
    };
    Kind kind = Kind::Connected;
    platform::LocalDateTime at;  // the computer's local time
    platform::Endpoint endpoint;
    std::uint64_t connection = 0;
    double from = 0.0, to = 0.0;  // epoch times of the sonar's clock
};

// A packet this much older than the newest of its stream means that the sonar's clock went back
// (a restarted sonar, or its clock set), not a late or repeated packet.
inline constexpr double kClockBackReport = 1.0;  // s

// "HH:MM:SS " and the text of the report, in English or Chinese.
std::string LinkReportText(const LinkReport& report, bool english);

// Reports waiting for the user-interface thread. Safe to use from any thread; when nobody takes them
// the oldest beyond kMaxWaiting are let go (a survey left alone with its link down for days).
class LinkReports {
  public:
    static constexpr std::size_t kMaxWaiting = 1000;

    void Add(LinkReport report);
    std::vector<LinkReport> Take();
    // Forgets what waits (a new survey).
    void Clear();

  private:
    std::mutex mutex_;
    std::deque<LinkReport> waiting_;
};

}  // namespace marivane
