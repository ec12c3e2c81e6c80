/*
 * Checks how ReadNetSettings turns the NetCfg.ini file in a folder into a NetSettings value. Each
 * test writes that file into a fresh temporary folder through the fixture's Put, reads it back,
 * and checks fields, refusals and the endpoint helpers. A missing file or key leaves the defaults.
 * A bad port or address is refused for its own key. When one endpoint is refused, the usable one
 * stands in for both of the link's turns.
 */
#include "marivane/acquisition/NetSettings.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using marivane::NetSettings;
using marivane::ReadNetSettings;

class NetSettingsFile : public ::testing::Test {
  protected:
    // Put overwrites the single settings file, so each loop case reads only the text it just
    // wrote.
    void Put(const std::string& text) { testsupport::WriteFile(dir_ / "NetCfg.ini", text); }
    testsupport::TempFolder folder_{"netcfg"};
    // dir_ must stay declared after folder_: members are built in declaration order, and swapping
    // them would call Path on a folder not yet built.
    fs::path dir_ = folder_.Path();
};

TEST_F(NetSettingsFile, MissingFileGivesTheDefaultsAndIsNotCreated) {
    const NetSettings s = ReadNetSettings(dir_);
    EXPECT_EQ(s.ip, "192.168.1.31");
    EXPECT_EQ(s.port, 16129);
    EXPECT_EQ(s.ipSpare, "127.0.0.1");
    EXPECT_EQ(s.portSpare, 16129);
    EXPECT_FALSE(s.coverageOn);
    EXPECT_EQ(s.coveragePort, 6688);
    // Reading must not create the file as a side effect.
    EXPECT_FALSE(fs::exists(dir_ / "NetCfg.ini"));
}

TEST_F(NetSettingsFile, EveryKeyIsReadFromItsSection) {
    // CRLF line ends and two sections that each hold a PORT key: which field gets a value is
    // decided by its section, port or coveragePort.
    const std::string text =
        "[Net]\r\nIP=10.0.0.5\r\nPORT=4000\r\nIP_Spare=10.0.0.6\r\nPORT_Spare=4001\r\n"
        "[NetCoverage]\r\nCoverageOn=1\r\nPORT=7000\r\n";
    Put(text);
    NetSettings expected;
    expected.ip = "10.0.0.5";
    expected.port = 4000;
    expected.ipSpare = "10.0.0.6";
    expected.portSpare = 4001;
    expected.coverageOn = true;
    expected.coveragePort = 7000;
    EXPECT_EQ(ReadNetSettings(dir_), expected);
    // Reading leaves the file as it was.
    std::ifstream in(dir_ / "NetCfg.ini", std::ios::binary);
    // The file is read in binary mode so CRLF pairs survive and the comparison is byte for byte.
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, text);
}

TEST_F(NetSettingsFile, ValuesAreShortTextAndCoverageAnyNonZeroNumber) {
    // A leading space or a minus sign still reads as a non-zero number and turns coverage on;
    // "abc" counts as off.
    for (const auto& [text, on] : {std::pair{"2", true}, std::pair{"abc", false}, std::pair{"0", false},
                                   std::pair{"-3", true}, std::pair{" 1", true}}) {
        // The IP value is "10.0.0." plus 50 nines, 57 characters, and 7 + 32 = 39 are expected
        // back. PORT_Spare and the coverage PORT are absent, so both keep their defaults.
        Put(std::string("[Net]\nIP=10.0.0.") + std::string(50, '9') + "\n[NetCoverage]\nCoverageOn=" + text +
            "\n");
        const NetSettings s = ReadNetSettings(dir_);
        EXPECT_EQ(s.coverageOn, on) << text;
        EXPECT_EQ(s.ip, "10.0.0." + std::string(32, '9')) << "values are cut to 39 characters";
        EXPECT_EQ(s.portSpare, 16129) << "a missing key keeps its default";
        EXPECT_EQ(s.coveragePort, 6688);
    }
}

TEST_F(NetSettingsFile, PortsOutsideTheirRangeAndAddressesThatDoNotParseAreRefusedByKey) {
    struct Case {
        const char* key;
        const char* value;
        bool mainUsable, spareUsable;
        const char* refusal;  // what the message says of the value; nullptr: taken
    };
    // Trailing text after digits ("16130abc") is accepted, while empty, zero, negative and
    // above-65535 values are refused. Only one key is written per case, so the other endpoint
    // keeps its default and stays usable.
    const Case cases[] = {
        {"PORT", "99999", false, true, "not a port from 1 to 65535"},
        {"PORT", "abc", false, true, "not a port from 1 to 65535"},
        {"PORT", "0", false, true, "not a port from 1 to 65535"},
        {"PORT", "-1", false, true, "not a port from 1 to 65535"},
        {"PORT", "", false, true, "not a port from 1 to 65535"},
        {"PORT", "65535", true, true, nullptr},
        {"PORT", "16130abc", true, true, nullptr},
        {"PORT_Spare", "70000", true, false, "not a port from 1 to 65535"},
        {"IP", "sonar.local", false, true, "not a dotted IPv4 address"},
        {"IP", "1.2.3", false, true, "not a dotted IPv4 address"},
        {"IP", "256.1.1.1", false, true, "not a dotted IPv4 address"},
        {"IP_Spare", "", true, false, "not a dotted IPv4 address"},
        {"IP_Spare", "10.1.2.3", true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        Put(std::string("[Net]\n") + c.key + "=" + c.value + "\n");
        const NetSettings s = ReadNetSettings(dir_);
        EXPECT_EQ(s.mainUsable, c.mainUsable);
        EXPECT_EQ(s.spareUsable, c.spareUsable);
        EXPECT_TRUE(s.AnyEndpoint());
        if (c.refusal == nullptr) {
            EXPECT_TRUE(s.refused.empty());
            continue;
        }
        ASSERT_EQ(s.refused.size(), 1u);
        // The English message quotes the full file path, the section, the key and the raw value,
        // then the reason.
        EXPECT_EQ(s.refused[0].english, "Network settings \"" + (dir_ / "NetCfg.ini").string() + "\" [Net] " +
                                            c.key + "=\"" + c.value + "\": " + c.refusal + "; refused");
        // The Chinese text is only required to name the key.
        EXPECT_NE(s.refused[0].chinese.find(c.key), std::string::npos);
        // The link tries only the usable endpoint, in both of its turns.
        const platform::Endpoint usable =
            c.mainUsable ? platform::Endpoint{s.ip, s.port} : platform::Endpoint{s.ipSpare, s.portSpare};
        // With one endpoint refused, both turns give the usable endpoint, and EndpointsText names
        // it once as address:port.
        EXPECT_EQ(s.MainEndpoint(), usable);
        EXPECT_EQ(s.SpareEndpoint(), usable);
        EXPECT_EQ(s.EndpointsText(), usable.address + ":" + std::to_string(usable.port));
    }

    // Both refused: nothing to connect to, and the survey will not start.
    Put("[Net]\nPORT=99999\nIP_Spare=nowhere\n[NetCoverage]\nCoverageOn=1\nPORT=65536\n");
    const NetSettings none = ReadNetSettings(dir_);
    EXPECT_FALSE(none.AnyEndpoint());
    EXPECT_FALSE(none.coverageOn) << "a refused coverage port leaves the coverage output off";
    EXPECT_EQ(none.refused.size(), 3u);
    EXPECT_EQ(none.EndpointsText(), "none");
}

TEST_F(NetSettingsFile, CoveragePortZeroTakesAnyFreePort) {
    Put("[NetCoverage]\nCoverageOn=1\nPORT=0\n");
    const NetSettings s = ReadNetSettings(dir_);
    EXPECT_TRUE(s.coverageOn);
    EXPECT_EQ(s.coveragePort, 0);
    EXPECT_TRUE(s.refused.empty());
    // Unlike the link ports, coverage port 0 is accepted. With both endpoints usable, the text
    // joins them with " and ".
    EXPECT_EQ(s.EndpointsText(), "192.168.1.31:16129 and 127.0.0.1:16129");
}

}  // namespace
