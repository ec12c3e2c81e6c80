/*
 * These tests check that StateLogLine renders a StateSnapshot as one line of JSON with a fixed key
 * order, numbers at three decimals, and null for absent or non-finite values. They also check that
 * JsonString escapes control bytes and replaces each byte of malformed UTF-8 with U+FFFD.
 * StateLogWriter must be opened before Append; each Append adds a newline-terminated line after
 * the existing contents, and the line can be read while the writer is still open. Failures come
 * back as a FileStatus carrying one bilingual message, and Recording() supplies the filled
 * snapshot that several tests share.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <limits>

#include "marivane/shell/StateLogWriter.h"
#include "tests/support/TempFolder.h"

namespace {

using marivane::JsonString;
using marivane::StateLogLine;
using marivane::StateSnapshot;
using marivane::SurveyState;

// Every field differs from its default, so a key that is dropped or swapped shows up in the
// full-line comparison.
StateSnapshot Recording() {
    StateSnapshot s;
    // Has four decimals, so the expected "12.346" proves that t is rounded to three places rather
    // than cut off.
    s.t = 12.3456;
    s.state = SurveyState::Recording();
    s.raw = "/home/s/Bay/Raw Data Files/0612.mbm";
    s.track = "/home/s/Bay/Track Files/0612.tra";
    s.pings = 120;
    s.soundings = 61440;
    // LineIndex{0, 3} is written as the two-element array [0,3].
    s.line = StateSnapshot::LineIndex{0, 3};
    s.direction = 0;
    s.deviation = -2.125;
    s.left = true;
    // Eight panes, some empty and some in Chinese, which matches the eight entries a default
    // snapshot prints.
    s.panes = {"声速来源：实测", "定位", "", "", "", "", "", "D: 12.5 GB"};
    return s;
}

// Compares the whole line, so key order, unquoted integers, the bare true and the verbatim UTF-8
// panes are all part of the format.
TEST(StateLog, FullLine) {
    EXPECT_EQ(StateLogLine(Recording()),
              R"({"t":12.346,"state":"recording","raw":"/home/s/Bay/Raw Data Files/0612.mbm",)"
              R"("track":"/home/s/Bay/Track Files/0612.tra","pings":120,"soundings":61440,"line":[0,3],)"
              R"("direction":0,"deviation":-2.125,"left":true,)"
              R"("panes":["声速来源：实测","定位","","","","","","D: 12.5 GB"]})");
}

// A default snapshot prints null for raw, track and line, 1 for direction, and eight empty pane
// strings, so absent values keep their keys.
TEST(StateLog, AbsentValuesAreNull) {
    StateSnapshot s;  // no project, nothing recorded, no line
    EXPECT_EQ(StateLogLine(s),
              R"({"t":0.000,"state":"none","raw":null,"track":null,"pings":0,"soundings":0,"line":null,)"
              R"("direction":1,"deviation":0.000,"left":false,"panes":["","","","","","","",""]})");
    // NaN and both infinities have no JSON number form, so each must turn deviation into null
    // instead of printing "nan" or "inf".
    for (double bad :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        s.deviation = bad;
        EXPECT_NE(StateLogLine(s).find(R"("deviation":null,)"), std::string::npos) << bad;
    }
    s.deviation = -0.0001;  // rounds to zero: no "-0.000"
    EXPECT_NE(StateLogLine(s).find(R"("deviation":0.000,)"), std::string::npos);
}

// Each SurveyState factory maps to one lower-case name; "none" is the name the default snapshot
// shows.
TEST(StateLog, StateNames) {
    EXPECT_EQ(marivane::StateName(SurveyState::NoProject()), "none");
    EXPECT_EQ(marivane::StateName(SurveyState::Idle()), "idle");
    EXPECT_EQ(marivane::StateName(SurveyState::Surveying()), "surveying");
    EXPECT_EQ(marivane::StateName(SurveyState::Recording()), "recording");
}

TEST(StateLog, StringEscaping) {
    struct Case {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(C:\Raw\a.mbm)", R"("C:\\Raw\\a.mbm")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("a\0b", 3), R"("a\u0000b")"},
        {"\x01\x1f", R"("\u0001\u001f")"},
        {"\x7f/", "\"\x7f/\""},                        // DEL and the slash need no escape
        {"水深 12.5 m", "\"水深 12.5 m\""},            // UTF-8 passes through
        {"\xF0\x9F\x8C\x8A", "\"\xF0\x9F\x8C\x8A\""},  // four bytes
        {"a\xFF"
         "b",
         R"("a\ufffdb")"},                                      // a byte that starts nothing
        {"\xE6\xB0", R"("\ufffd\ufffd")"},                      // a sequence cut short
        {"\xC0\xAF", R"("\ufffd\ufffd")"},                      // an overlong slash
        {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},            // a surrogate
        {"\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // above U+10FFFF
    };
    // PrintToString shows the input bytes when a case fails, since the raw text may hold control
    // characters.
    for (const Case& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << testing::PrintToString(c.text);
}

// A quote, a backslash and a newline inside values must all be escaped, otherwise one snapshot
// would split into two log lines or break the JSON.
TEST(StateLog, EscapedPanesAndPathsKeepTheLineWhole) {
    StateSnapshot s = Recording();
    s.raw = "/tmp/a \"b\"\\c.mbm";
    s.panes[1] = "GPS\n丢失";
    const std::string line = StateLogLine(s);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_NE(line.find(R"("raw":"/tmp/a \"b\"\\c.mbm",)"), std::string::npos) << line;
    EXPECT_NE(line.find(R"("GPS\n丢失")"), std::string::npos) << line;
}

// Formatting has to ignore LC_NUMERIC; under a decimal-comma locale the test still expects
// "12.346" and "-2.125".
TEST(StateLog, NumbersIgnoreTheLocale) {
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const std::string line = StateLogLine(Recording());
    // The locale is restored before the expectations, so a failing check cannot leave the comma
    // locale in place for later tests.
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_NE(line.find(R"("t":12.346,)"), std::string::npos) << line;
    EXPECT_NE(line.find(R"("deviation":-2.125,)"), std::string::npos) << line;
}

// Append takes either a snapshot or a ready string, and each gets one trailing newline.
TEST(StateLogWriter, AppendsFlushedLinesToWhatIsThere) {
    testsupport::TempFolder folder;
    const std::filesystem::path path = folder / "state.jsonl";
    // The earlier line must survive, which shows that Open appends rather than truncates.
    testsupport::WriteFile(path, "{\"earlier\":1}\n");
    marivane::StateLogWriter writer;
    ASSERT_TRUE(writer.Open(path).Ok());
    ASSERT_TRUE(writer.Append(Recording()).Ok());
    // Read while the writer is still open: the line is already in the file.
    EXPECT_EQ(testsupport::ReadFile(path), "{\"earlier\":1}\n" + StateLogLine(Recording()) + "\n");
    ASSERT_TRUE(writer.Append("{}").Ok());
    EXPECT_EQ(testsupport::ReadFile(path), "{\"earlier\":1}\n" + StateLogLine(Recording()) + "\n{}\n");
}

TEST(StateLogWriter, ReportsWhatItCannotWrite) {
    testsupport::TempFolder folder;
    marivane::StateLogWriter writer;
    // Append before any Open returns a failed status rather than writing somewhere.
    EXPECT_FALSE(writer.Append("{}").Ok());  // never opened

    // A directory cannot be opened as a file, so Open fails, reports the path in one message, and
    // leaves the writer closed.
    const platform::FileStatus open = writer.Open(folder.Path());  // a folder is no log file
    ASSERT_FALSE(open.Ok());
    ASSERT_EQ(open.Messages().size(), 1u);
    EXPECT_NE(open.Messages()[0].text.english.find("Cannot open the state log " + folder.Path().string()),
              std::string::npos);
    EXPECT_FALSE(writer.IsOpen());

    // /dev/full opens normally but every write to it fails, so the error can only appear at
    // Append.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to fill";
    ASSERT_TRUE(writer.Open("/dev/full").Ok());
    const platform::FileStatus write = writer.Append("{}");
    ASSERT_FALSE(write.Ok());
    ASSERT_EQ(write.Messages().size(), 1u);
    EXPECT_EQ(write.Messages()[0].text.english, "Cannot write the state log /dev/full");
    EXPECT_EQ(write.Messages()[0].text.chinese, "无法写入状态日志文件 /dev/full");
}

}  // namespace
