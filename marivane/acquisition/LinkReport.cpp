/*
 * Formats link reports as one line of text and queues them for the user-interface thread.
 * LinkReportText starts with the computer's local time of the report, then picks the wording by
 * kind and language; sonar epoch times go through SonarTime, which gives "?" for a time it cannot
 * place. LinkReports keeps a bounded queue under one mutex: Add appends and lets the oldest go
 * beyond kMaxWaiting, Take hands over everything and empties the queue, and Clear only empties it.
 */
#include "marivane/acquisition/LinkReport.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

namespace marivane {
namespace {

// An epoch time of the sonar's clock as "YYYY-MM-DD HH:MM:SS.mmm".
std::string SonarTime(double epoch) {
    // 1e11 s is about 3,170 years either side of 1970, so a time past this bound, or a NaN or
    // infinity, is shown as "?" and the millisecond count and the year stay small.
    if (!std::isfinite(epoch) || std::fabs(epoch) > 1e11)
        return "?";
    using namespace std::chrono;
    // floor rather than truncation puts a negative time on the day before: -0.5 s gives -500 ms,
    // day -1, and 23:59:59.500.
    const auto ms = static_cast<std::int64_t>(std::floor(epoch * 1000.0));
    const sys_time<milliseconds> t{milliseconds(ms)};
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    // t - day lies in 0 to 24 h because the day was floored, so every field printed below is
    // non-negative.
    const hh_mm_ss<milliseconds> hms{t - day};
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d.%03d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()), static_cast<int>(hms.subseconds().count()));
    return text;
}

std::string EndpointText(const platform::Endpoint& e) {
    return e.address + ":" + std::to_string(e.port);
}

}  // namespace

std::string LinkReportText(const LinkReport& r, bool english) {
    char head[16];
    std::snprintf(head, sizeof head, "%02d:%02d:%02d ", r.at.hour, r.at.minute, r.at.second);
    std::string text = head;
    switch (r.kind) {
        case LinkReport::Kind::Connected:
            // A count of 0 or 1 both read as the first connection.
            if (r.connection <= 1) {
                text += english ? "Sonar connected at " + EndpointText(r.endpoint)
                                : "声呐已连接 " + EndpointText(r.endpoint);
            } else {
                text += english ? "Sonar reconnected at " + EndpointText(r.endpoint) + " (connection " +
                                      std::to_string(r.connection) +
                                      "); decoding and ping processing start afresh"
                                : "声呐已重新连接 " + EndpointText(r.endpoint) + "（第 " +
                                      std::to_string(r.connection) + " 次连接），解码和测深处理重新开始";
            }
            break;
        case LinkReport::Kind::Lost:
            text += english ? "Sonar link to " + EndpointText(r.endpoint) + " lost; reconnecting"
                            : "与声呐 " + EndpointText(r.endpoint) + " 的连接中断，正在重新连接";
            break;
        case LinkReport::Kind::ClockBack: {
            char back[32];
            // `to` lies before `from`, so the difference is positive: from 100.0 and to 98.75
            // prints "1.250".
            std::snprintf(back, sizeof back, "%.3f", r.from - r.to);
            text += english ? std::string("Sonar clock went back ") + back + " s, from " + SonarTime(r.from) +
                                  " to " + SonarTime(r.to)
                            : std::string("声呐时钟倒退 ") + back + " 秒，从 " + SonarTime(r.from) + " 到 " +
                                  SonarTime(r.to);
            break;
        }
    }
    return text;
}

void LinkReports::Add(LinkReport report) {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(report));
    while (waiting_.size() > kMaxWaiting) waiting_.pop_front();
}

std::vector<LinkReport> LinkReports::Take() {
    std::lock_guard lock(mutex_);
    // The copy and the clear happen under the same lock, so a report added by another thread
    // meanwhile is never lost.
    std::vector<LinkReport> out(waiting_.begin(), waiting_.end());
    waiting_.clear();
    return out;
}

void LinkReports::Clear() {
    std::lock_guard lock(mutex_);
    waiting_.clear();
}

}  // namespace marivane
