#pragma once
// The survey program's command line. An optional first argument "0" (Chinese) or "1" (English) sets
// the language for this run, overriding MultiLangSet.lang without writing it. Options for scripts and
// tests may follow:
//
//   --project PATH.ngn   open that project at start in place of the last one (the Open project flow)
//   --line NAME.lnw:INDEX make line INDEX (from 0) of the planned line file listed as NAME the current
//                        line, as checking its node in the project tree would
//   --survey             start the survey once the project is loaded
//   --record             then start recording (refused without --survey: recording needs a survey,
//                        and starting one silently would hide a mistake in the script)
//   --exit-after SECONDS counted from the project's load: stop recording, stop the survey, close
//   --screenshot FILE.png save the main window's picture just before it closes
//   --dialog-screenshots FOLDER  on a scripted stop (--exit-after, a termination signal), after the
//                        survey has stopped: open the display settings, alarm settings, coordinate
//                        system and about dialogs one after another and save each one's picture in
//                        FOLDER as NAME_en.png or NAME_zh.png, then close it unchanged
//   --minimized          start with the main window minimised
//   --rotation DEGREES   turn the chart clockwise by this much once the project is loaded (0 ≤ d < 360)
//   --state-log FILE     append one JSON line a second and at every change of state or line
//   --batch              no message box waits (implied by --exit-after)
//   --fail-on-message    any message ends the program with status kExitMessage after the orderly stop
//                        (implies --batch)
//   --geometry WxH       window size, 1600x1000 by default
//   --help               print the usage and exit
//
// Every option is given at most once; unknown options and bad values are refused.

#include <optional>
#include <string>
#include <vector>

namespace marivane {

// The program's exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitCannotStart = 1;  // project not loaded, survey not started, another instance
inline constexpr int kExitUsage = 2;
inline constexpr int kExitMessage = 3;  // a message was raised under --fail-on-message

struct CommandLine {
    static constexpr int kDefaultWidth = 1600;
    static constexpr int kDefaultHeight = 1000;
    static constexpr int kMinimumSide = 100;                // pixels; smaller windows show nothing useful
    static constexpr int kMaximumSide = 16384;              // pixels
    static constexpr double kMaximumExitAfter = 2'000'000;  // seconds (about 23 days)

    struct LineChoice {
        std::string file;  // the planned line file's name as the project lists it
        int index = 0;     // the line in it, from 0
        friend bool operator==(const LineChoice&, const LineChoice&) = default;
    };

    std::optional<bool> english;  // nothing: the language of MultiLangSet.lang
    std::optional<std::string> project;
    std::optional<LineChoice> line;
    bool survey = false;
    bool record = false;
    std::optional<double> exitAfterSeconds;
    std::optional<std::string> screenshot;
    std::optional<std::string> dialogScreenshots;  // a folder
    bool minimized = false;
    std::optional<double> rotationDegrees;
    std::optional<std::string> stateLog;
    bool batch = false;  // as given; see Batch()
    bool failOnMessage = false;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    bool help = false;

    // No message box waits: --batch, or implied by --exit-after and by --fail-on-message (whose
    // messages must be counted, not left waiting on a box).
    bool Batch() const { return batch || exitAfterSeconds.has_value() || failOnMessage; }
    friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

struct CommandLineResult {
    std::optional<CommandLine> commandLine;  // nothing when the arguments were refused
    std::string error;                       // why they were refused, one line
};

// `args` are the arguments after the program name.
CommandLineResult ParseCommandLine(const std::vector<std::string>& args);

// The usage text, listing every option; `program` is the name it is called by.
std::string UsageText(const std::string& program);

}  // namespace marivane
