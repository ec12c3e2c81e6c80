#pragma once
// The lines of the state log (--state-log): one JSON object per line with what a script watching the
// program needs to know, written once a second and at every change of survey state or current line.
//
//   {"t":12.345,"state":"recording","raw":"/p/Raw/a.mbm","track":"/p/Track/a.tra","pings":120,
//    "soundings":61440,"line":[0,3],"direction":1,"deviation":-2.125,"left":true,"panes":[8 texts]}
//
// Absent values are null; numbers are printed independently of the locale.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "marivane/acquisition/AcquisitionEngine.h"

namespace marivane {

struct StateSnapshot {
    // The current line: index of its file among the loaded line files and of the line in that file.
    struct LineIndex {
        int file = 0;
        int line = 0;
        friend bool operator==(const LineIndex&, const LineIndex&) = default;
    };

    double t = 0;  // seconds since the program started
    SurveyState state = SurveyState::NoProject();
    std::optional<std::string> raw;    // the raw data file being recorded
    std::optional<std::string> track;  // the track file being recorded
    std::uint64_t pings = 0;           // positioned since the program started
    std::uint64_t soundings = 0;       // written into the locked grid since the program started
    std::optional<LineIndex> line;
    int direction = 1;                 // 1: first point to last, 0: last to first
    double deviation = 0;              // metres off the current line; 0 without one; not finite: null
    bool left = false;                 // left of the line in the direction of travel
    std::array<std::string, 8> panes;  // the status pane texts
};

// "none", "idle", "surveying" or "recording".
std::string_view StateName(const SurveyState& state);

// `text` as a JSON string with its quotes: quotes, backslashes and control characters escaped, UTF-8
// passed through, and each byte that is not part of a valid UTF-8 sequence written as U+FFFD.
std::string JsonString(std::string_view text);

// The snapshot as one JSON object, without the line feed.
std::string StateLogLine(const StateSnapshot& snapshot);

}  // namespace marivane
