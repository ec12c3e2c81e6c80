/*
 * Tests marivane's ParseCommandLine, which returns either a CommandLine or an error text. Accepted
 * lists are compared whole against a CommandLine built by With from the defaults, so any stray
 * field the parser sets fails the test. Refused lists need only contain an expected fragment in
 * their error. Further tests pin the defaults, the options that make Batch() true, and that
 * UsageText names every option.
 */
#include <gtest/gtest.h>

#include <functional>

#include "marivane/shell/CommandLine.h"

namespace {

using marivane::CommandLine;
using marivane::ParseCommandLine;
using Args = std::vector<std::string>;

// Starts from a default CommandLine, so each expected value differs from the parser's defaults
// only in what the lambda sets.
CommandLine With(const std::function<void(CommandLine&)>& change) {
    CommandLine line;
    change(line);
    return line;
}

TEST(CommandLine, AcceptedArgumentLists) {
    struct Case {
        Args args;
        CommandLine expected;
    };
    // A language of "0" sets english to false explicitly, whereas the empty list leaves it unset,
    // as the defaults test below checks.
    const Case cases[] = {
        {{}, {}},
        {{"0"}, With([](CommandLine& c) { c.english = false; })},
        {{"1"}, With([](CommandLine& c) { c.english = true; })},
        {{"1", "--project", "/data/Bay.ngn", "--survey", "--record", "--exit-after", "25", "--state-log", "L",
          "--screenshot", "S.png", "--dialog-screenshots", "pictures"},
         With([](CommandLine& c) {
             c.english = true;
             c.dialogScreenshots = "pictures";
             c.project = "/data/Bay.ngn";
             // The chained assignment sets both flags; --record is accepted here only because
             // --survey is also given.
             c.survey = c.record = true;
             c.exitAfterSeconds = 25;
             c.stateLog = "L";
             c.screenshot = "S.png";
         })},
        // The language is optional; options may come in any order; suffixes in any case.
        {{"--survey", "--project", "P.NGN", "--minimized"}, With([](CommandLine& c) {
             c.survey = true;
             c.project = "P.NGN";
             c.minimized = true;
         })},
        {{"--exit-after", "0"}, With([](CommandLine& c) { c.exitAfterSeconds = 0; })},
        // The line's file may itself hold a colon; the index follows the last one.
        {{"--line", "North.lnw:0"}, With([](CommandLine& c) {
             c.line = CommandLine::LineChoice{"North.lnw", 0};
         })},
        {{"--line", "a:b.lnw:12"}, With([](CommandLine& c) {
             // "a:b.lnw:12" is split at its last colon, so the file keeps "a:b.lnw" and the index
             // is 12.
             c.line = CommandLine::LineChoice{"a:b.lnw", 12};
         })},
        {{"--exit-after", "2.5"}, With([](CommandLine& c) { c.exitAfterSeconds = 2.5; })},
        {{"--batch", "--fail-on-message"}, With([](CommandLine& c) { c.batch = c.failOnMessage = true; })},
        {{"--geometry", "800x600"}, With([](CommandLine& c) {
             // The separator may be x or X, as the next case shows; 16384 is the tallest height
             // accepted, and 16385 is refused below.
             c.width = 800;
             c.height = 600;
         })},
        {{"--geometry", "100X16384"}, With([](CommandLine& c) {
             c.width = 100;
             c.height = 16384;
         })},
        {{"--rotation", "33"}, With([](CommandLine& c) { c.rotationDegrees = 33; })},
        {{"--rotation", "0"}, With([](CommandLine& c) { c.rotationDegrees = 0; })},
        {{"--rotation", "359.5"}, With([](CommandLine& c) { c.rotationDegrees = 359.5; })},
        {{"--help"}, With([](CommandLine& c) { c.help = true; })},
        {{"0", "-h"}, With([](CommandLine& c) {
             // -h is the short form of --help and may follow the language.
             c.english = false;
             c.help = true;
         })},
    };
    for (const Case& c : cases) {
        const marivane::CommandLineResult result = ParseCommandLine(c.args);
        // ASSERT stops the test at the first refusal, because dereferencing an empty optional
        // below would be undefined.
        ASSERT_TRUE(result.commandLine.has_value()) << testing::PrintToString(c.args) << ": " << result.error;
        EXPECT_EQ(*result.commandLine, c.expected) << testing::PrintToString(c.args);
        EXPECT_TRUE(result.error.empty());
    }
}

// Without arguments, english stays unset and the window is 1600 wide and 1000 high. Batch() is
// true with --batch, and also when --exit-after or --fail-on-message is given.
TEST(CommandLine, DefaultsAndImpliedBatch) {
    const CommandLine plain = *ParseCommandLine({}).commandLine;
    EXPECT_EQ(plain.english, std::nullopt);
    EXPECT_EQ(plain.width, 1600);
    EXPECT_EQ(plain.height, 1000);
    EXPECT_FALSE(plain.Batch());
    EXPECT_TRUE(ParseCommandLine({"--batch"}).commandLine->Batch());
    EXPECT_TRUE(ParseCommandLine({"--exit-after", "3"}).commandLine->Batch());
    EXPECT_TRUE(ParseCommandLine({"--fail-on-message"}).commandLine->Batch());
}

TEST(CommandLine, RefusedArgumentLists) {
    struct Case {
        Args args;
        std::string error;  // a part of the message
    };
    // Values are checked strictly. --exit-after takes only a plain non-negative number: no sign,
    // unit, nan or inf, and 1e300 is refused. --rotation must be at least 0 and below 360.
    // --geometry needs WIDTHxHEIGHT with no spaces, a width of at least 100 and a height of at
    // most 16384. --line needs a non-empty name, a colon and a non-negative index that fits.
    const Case cases[] = {
        {{"2"}, "language must be 0 (Chinese) or 1 (English): 2"},
        {{"english"}, "language must be"},
        {{"1", "0"}, "unexpected argument: 0"},
        {{"--project", "P.ngn", "extra"}, "unexpected argument: extra"},
        {{"--frobnicate"}, "unknown option: --frobnicate"},
        {{"--project"}, "--project needs a project file"},
        {{"--project", "--survey"}, "--project needs a project file"},
        {{"--project", "P.txt"}, "--project needs a project file"},
        {{"--project", ".ngn"}, "--project needs a project file"},
        {{"--record"}, "--record needs --survey"},
        {{"--project", "P.ngn", "--record", "--exit-after", "5"}, "--record needs --survey"},
        {{"--exit-after"}, "--exit-after needs"},
        {{"--exit-after", "-1"}, "--exit-after needs"},
        {{"--exit-after", "5s"}, "--exit-after needs"},
        {{"--exit-after", ""}, "--exit-after needs"},
        {{"--exit-after", "nan"}, "--exit-after needs"},
        {{"--exit-after", "inf"}, "--exit-after needs"},
        {{"--exit-after", "1e300"}, "--exit-after needs"},
        {{"--exit-after", "+5"}, "--exit-after needs"},
        {{"--screenshot", "S.jpg"}, "--screenshot needs a picture file"},
        {{"--screenshot"}, "--screenshot needs a picture file"},
        {{"--state-log"}, "--state-log needs a file"},
        {{"--dialog-screenshots"}, "--dialog-screenshots needs a folder"},
        {{"--dialog-screenshots", "--survey"}, "--dialog-screenshots needs a folder"},
        {{"--state-log", "--batch"}, "--state-log needs a file"},
        {{"--geometry", "0x0"}, "--geometry needs"},
        {{"--geometry", "-800x600"}, "--geometry needs"},
        {{"--geometry", "800"}, "--geometry needs"},
        {{"--geometry", "800x"}, "--geometry needs"},
        {{"--geometry", "x600"}, "--geometry needs"},
        {{"--geometry", "800x600x2"}, "--geometry needs"},
        {{"--geometry", "99x600"}, "--geometry needs"},
        {{"--geometry", "800x16385"}, "--geometry needs"},
        {{"--geometry", "99999999999x600"}, "--geometry needs"},
        {{"--geometry", " 800x600"}, "--geometry needs"},
        {{"--geometry"}, "--geometry needs"},
        {{"--rotation"}, "--rotation needs degrees"},
        {{"--rotation", "360"}, "--rotation needs degrees"},
        {{"--rotation", "-1"}, "--rotation needs degrees"},
        {{"--rotation", "nan"}, "--rotation needs degrees"},
        {{"--rotation", "90deg"}, "--rotation needs degrees"},
        {{"--line"}, "--line needs NAME.lnw:INDEX"},
        {{"--line", "North.lnw"}, "--line needs NAME.lnw:INDEX"},
        {{"--line", "North.lnw:"}, "--line needs NAME.lnw:INDEX"},
        {{"--line", ":3"}, "--line needs NAME.lnw:INDEX"},
        {{"--line", "North.lnw:-1"}, "--line needs NAME.lnw:INDEX"},
        {{"--line", "North.lnw:1x"}, "--line needs NAME.lnw:INDEX"},
        {{"--line", "North.lnw:99999999999"}, "--line needs NAME.lnw:INDEX"},
        {{"--survey", "--survey"}, "--survey is given more than once"},
        {{"--project", "A.ngn", "--project", "B.ngn"}, "--project is given more than once"},
    };
    // Bad values aside, these are also refused: an option taken as a missing value (--project
    // --survey), a bare ".ngn", a suffix other than .ngn, --record without --survey, and any
    // option given twice.
    for (const Case& c : cases) {
        const marivane::CommandLineResult result = ParseCommandLine(c.args);
        EXPECT_FALSE(result.commandLine.has_value()) << testing::PrintToString(c.args);
        // Only a fragment is matched, so the message may add details such as the offending value.
        EXPECT_NE(result.error.find(c.error), std::string::npos)
            << testing::PrintToString(c.args) << " gave: " << result.error;
    }
}

TEST(CommandLine, UsageListsEveryOption) {
    const std::string usage = marivane::UsageText("marivane");
    // rfind with position 0 checks that the text starts with "usage: " followed by the program
    // name passed in.
    EXPECT_EQ(usage.rfind("usage: marivane ", 0), 0u);
    // Each option only has to appear somewhere in the text; its place and description are not
    // checked.
    for (const char* option : {"--project", "--line", "--survey", "--record", "--exit-after", "--screenshot",
                               "--dialog-screenshots", "--minimized", "--rotation", "--state-log", "--batch",
                               "--fail-on-message", "--geometry", "--help"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
