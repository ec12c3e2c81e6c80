/*
 * Turns the program's arguments into a CommandLine, or into an error text for the first problem
 * met. An optional bare language digit may come first, then options in any order, each allowed
 * once. Options that take a value consume the following argument, and each value has its own
 * strict parser that accepts only the whole text. Cross-option rules are checked after every
 * argument has been read.
 */
#include "marivane/shell/CommandLine.h"

#include <charconv>
#include <cmath>
#include <set>
#include <string_view>

namespace marivane {
namespace {

// Only the text side is lowered to lower case, so the suffix must be passed in lower case; "A.NGN"
// then matches ".ngn".
bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size())
        return false;
    text.remove_prefix(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        const char c = text[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != suffix[i])
            return false;
    }
    return true;
}

// A file name with the given suffix and something before it.
bool IsFileWith(std::string_view text, std::string_view suffix) {
    // The text must be longer than the suffix, so ".png" alone is refused.
    return text.size() > suffix.size() && EndsWithNoCase(text, suffix);
}

std::optional<double> ParseSeconds(std::string_view text) {
    double value = -1;
    const char* end = text.data() + text.size();
    // from_chars must consume the whole text: "5s" stops early and is refused, and "inf" and "nan"
    // fail the isfinite check.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0 ||
        value > CommandLine::kMaximumExitAfter)
        return std::nullopt;
    // "-0" passes the value < 0 test and is stored as plain 0.
    return value == 0 ? 0.0 : value;  // no "-0"
}

// A chart rotation as the rotation commands keep it: 0 ≤ degrees < 360.
std::optional<double> ParseRotation(std::string_view text) {
    double value = -1;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // 359.9 is taken and 360 is refused, matching the half-open range the rotation commands keep.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0 || value >= 360)
        return std::nullopt;
    return value == 0 ? 0.0 : value;  // no "-0"
}

std::optional<int> ParseSide(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    // Integer from_chars accepts a leading '-' but not '+', so "+800" is refused.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < CommandLine::kMinimumSide ||
        value > CommandLine::kMaximumSide)
        return std::nullopt;
    return value;
}

bool ParseGeometry(std::string_view text, CommandLine& out) {
    // Splits at the first x or X: "1600x1000" gives 1600 by 1000, while "1600x1000x" fails because
    // "1000x" is not all digits.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return false;
    const std::optional<int> width = ParseSide(text.substr(0, x));
    const std::optional<int> height = ParseSide(text.substr(x + 1));
    // out is written only when both sides parse, so a refused geometry leaves the default size.
    if (!width || !height)
        return false;
    out.width = *width;
    out.height = *height;
    return true;
}

// "NAME.lnw:INDEX": the file name as listed and a line index from 0 (split at the last colon).
std::optional<CommandLine::LineChoice> ParseLine(std::string_view text) {
    // Splitting at the last colon lets a name contain colons: "C:a.lnw:2" gives "C:a.lnw" and 2. A
    // leading colon is refused because the name would be empty.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    const std::string_view digits = text.substr(colon + 1);
    int index = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, index);
    if (digits.empty() || ec != std::errc() || ptr != end || index < 0)
        return std::nullopt;
    return CommandLine::LineChoice{std::string(text.substr(0, colon)), index};
}

// The result carries no command line, only the error.
CommandLineResult Refused(std::string error) {
    return {std::nullopt, std::move(error)};
}

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine out;
    std::size_t i = 0;
    // Only a first argument without a leading '-' is read as the language, so "-1" falls through
    // to the option loop as an unknown option.
    if (!args.empty() && args[0].rfind('-', 0) != 0) {
        if (args[0] != "0" && args[0] != "1")
            return Refused("the language must be 0 (Chinese) or 1 (English): " + args[0]);
        out.english = args[0] == "1";
        i = 1;
    }
    std::set<std::string> seen;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind('-', 0) != 0)
            return Refused("unexpected argument: " + arg);
        // "-h" is stored as "--help" before the duplicate check, so "-h --help" counts as a
        // repeat.
        const std::string name = arg == "-h" ? "--help" : arg;
        if (!seen.insert(name).second)
            return Refused(name + " is given more than once");
        // The value of an option; an option name in its place means the value is missing.
        const bool hasValue = i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0;
        const std::string value = hasValue ? args[i + 1] : std::string();

        if (name == "--project") {
            if (!IsFileWith(value, ".ngn"))
                return Refused("--project needs a project file (PATH.ngn)");
            out.project = value;
        } else if (name == "--exit-after") {
            const std::optional<double> seconds = hasValue ? ParseSeconds(value) : std::nullopt;
            if (!seconds)
                return Refused("--exit-after needs a number of seconds from 0 to 2000000");
            out.exitAfterSeconds = seconds;
        } else if (name == "--screenshot") {
            if (!IsFileWith(value, ".png"))
                return Refused("--screenshot needs a picture file (FILE.png)");
            out.screenshot = value;
        } else if (name == "--dialog-screenshots") {
            if (value.empty())
                return Refused("--dialog-screenshots needs a folder for the pictures");
            out.dialogScreenshots = value;
        } else if (name == "--state-log") {
            if (value.empty())
                return Refused("--state-log needs a file");
            out.stateLog = value;
        } else if (name == "--line") {
            const std::optional<CommandLine::LineChoice> line = hasValue ? ParseLine(value) : std::nullopt;
            if (!line)
                return Refused(
                    "--line needs NAME.lnw:INDEX (a planned line file of the project, a line from 0)");
            out.line = line;
        } else if (name == "--rotation") {
            const std::optional<double> degrees = hasValue ? ParseRotation(value) : std::nullopt;
            if (!degrees)
                return Refused("--rotation needs degrees from 0 up to but not including 360");
            out.rotationDegrees = degrees;
        } else if (name == "--geometry") {
            if (!ParseGeometry(value, out))
                return Refused("--geometry needs WIDTHxHEIGHT, each from 100 to 16384 pixels");
        } else {
            // Flag options consume no value, so the continue skips the ++i below.
            if (name == "--survey")
                out.survey = true;
            else if (name == "--record")
                out.record = true;
            else if (name == "--minimized")
                out.minimized = true;
            else if (name == "--batch")
                out.batch = true;
            else if (name == "--fail-on-message")
                out.failOnMessage = true;
            else if (name == "--help")
                out.help = true;
            else
                return Refused("unknown option: " + arg);
            continue;
        }
        // Every value option refuses an empty or missing value before this point, so the increment
        // always skips a real value.
        ++i;  // the value was taken
    }
    // This is checked after the loop, so "--record --survey" and "--survey --record" are both
    // accepted.
    if (out.record && !out.survey)
        return Refused("--record needs --survey");
    return {out, {}};
}

// Returns one string ending in a line feed, with the program name placed after "usage: " exactly
// as given.
std::string UsageText(const std::string& program) {
    return "usage: " + program +
           " [LANGUAGE] [OPTIONS]\n"
           "  LANGUAGE               0 Chinese, 1 English, for this run only (default: MultiLangSet.lang)\n"
           "  --project PATH.ngn     open this project at start in place of the last one\n"
           "  --line NAME.lnw:INDEX  then make line INDEX (from 0) of that planned line file current\n"
           "  --survey               start the survey once the project is loaded\n"
           "  --record               then start recording (needs --survey)\n"
           "  --exit-after SECONDS   from the project's load: stop recording and the survey, then close\n"
           "                         with status 0 (implies --batch)\n"
           "  --screenshot FILE.png  save the main window's picture just before it closes\n"
           "  --dialog-screenshots FOLDER\n"
           "                         on a scripted stop, once the survey has stopped: open the display,\n"
           "                         alarm, coordinate system and about dialogs in turn and save each\n"
           "                         one's picture in FOLDER (NAME_en.png or NAME_zh.png)\n"
           "  --minimized            start with the main window minimised\n"
           "  --rotation DEGREES     turn the chart clockwise by this much (0 to below 360) once the\n"
           "                         project is loaded; the heading-up track mode turns it its own way\n"
           "  --state-log FILE       append one JSON line a second and at every change of state or line\n"
           "  --batch                no message box waits: messages go to standard error, questions get\n"
           "                         their cautious answer (No or Cancel)\n"
           "  --fail-on-message      any message ends the program with status 3 after the orderly stop\n"
           "                         (implies --batch)\n"
           "  --geometry WxH         window size in pixels, each side 100 to 16384 (default 1600x1000)\n"
           "  --help                 print this text\n"
           "Exit status: 0 done, 1 the project or the survey could not start or another instance runs,\n"
           "2 bad usage, 3 a message under --fail-on-message.\n";
}

}  // namespace marivane
