// Damaged settings files met by the whole program (acquire, on the program's own start-up and project
// flows) against the simulated sonar: every hostile value is named with its key and file, the
// recording's header carries the values in use, the soundings land in the project's grid, and network
// settings that cannot be used are refused, with the survey not started when nothing is left.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "marivane/acquisition/RawFile.h"
#include "platform/Profile.h"
#include "platform/Socket.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SimulatedSurvey.h"
#include "tests/support/SimulatorProject.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::Child;
using testsupport::ReadFile;

class HostileSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "program");
        fs::create_directories(dir_ / "data");
    }
    struct Result {
        std::optional<int> status;
        std::string out, err;
    };
    Result RunAcquire(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {ACQUIRE_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        Child child(argv, dir_ / "program", dir_ / "acquire.out", dir_ / "acquire.err");
        Result r;
        r.status = child.Wait(60s);
        r.out = ReadFile(dir_ / "acquire.out");
        r.err = ReadFile(dir_ / "acquire.err");
        return r;
    }
    void WriteNetSettings(const std::string& text) { std::ofstream(dir_ / "program" / "NetCfg.ini") << text; }
    // A port on which nothing listens.
    static std::uint16_t ClosedPort() {
        auto listener = platform::ListeningSocket::Listen("127.0.0.1", 0, 1);
        const std::uint16_t port = listener.Port();
        listener.Close();
        return port;
    }

    testsupport::TempFolder temp_{"hostile"};
    const fs::path dir_ = temp_.Path();
};

// The English text of a value that was replaced.
std::string Replaced(const fs::path& file, const std::string& key, const std::string& value,
                     const std::string& used) {
    return "\"" + file.string() + "\": " + key + "=\"" + value + "\" is not a number or out of range; " +
           used + " is used instead.";
}

TEST_F(HostileSettings, ProjectValuesOutOfRangeAreNamedAndTheSurveyUsesTheDefaults) {
    const testsupport::SimulatorProject project =
        testsupport::CreateSimulatorProject(dir_ / "program", dir_ / "data", "Storm", true);
    ASSERT_FALSE(project.ngn.empty());
    const fs::path ini = project.folder / "Storm.ini";
    const struct {
        const char* section;
        const char* key;
        const char* value;
        const char* used;
    } hostile[] = {
        {"ParaOfGeo", "EastConst", "1e308", "500000.0"},
        {"ParaOfGeo", "NorthConst", "1e999", "0.0"},
        {"ParaOfGeo", "ScaleRadio", "nan", "1.0"},
        {"ParaOfGeo", "PTransSc", "inf", "1.0"},
        {"DeviceLocation", "dGPSOffSetX", "1e308", "0.000000"},
        {"DeviceLocation", "dRMBOffSetLatency", "nan", "0.000000"},
        {"ShengPou", "dAverAcousticVel", "-1e308", "1500.00"},
    };
    for (const auto& h : hostile) ASSERT_TRUE(platform::WriteProfileString(ini, h.section, h.key, h.value));
    ASSERT_TRUE(platform::WriteProfileString(ini, "ShengPou", "SoundVelocitySource", "1"));

    Child sim({SONARSIM_PATH, "serve", "--bind", "127.0.0.1", "--port", "0", "--wait-client", "30",
               "--duration", "30", "--beams", "64", "--ping-rate", "10"},
              dir_, dir_ / "sim.out", dir_ / "sim.err");
    const auto port =
        testsupport::WaitForMatch(dir_ / "sim.err", std::regex(R"(listening on [0-9.]+:([0-9]+))"), 10s);
    ASSERT_TRUE(port) << ReadFile(dir_ / "sim.err");
    WriteNetSettings("[Net]\nIP=127.0.0.1\nPORT=" + *port + "\nIP_Spare=127.0.0.1\nPORT_Spare=" + *port +
                     "\n");

    const Result r = RunAcquire({project.ngn.string(), "--record", "--seconds", "6"});
    sim.Kill();
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    for (const auto& h : hostile)
        EXPECT_NE(r.err.find(Replaced(ini, h.key, h.value, h.used)), std::string::npos) << h.key << "\n"
                                                                                        << r.err;

    // The soundings are positioned through the defaults, inside the project's grid: none at 1e308.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(pings positioned ([0-9]+))"))) << r.out;
    EXPECT_GT(std::stoi(m[1]), 10) << r.out;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(soundings added to the locked grid ([0-9]+))")));
    EXPECT_GT(std::stoull(m[1]), 1000u) << r.out;
    EXPECT_EQ(testsupport::SoundingsInGrid(project.lockedGrid), std::stoull(m[1]));

    // The raw file's header carries the values in use, not the file's.
    std::vector<fs::path> raws;
    for (const auto& e : fs::directory_iterator(project.folder / "Multibeam Files")) raws.push_back(e.path());
    ASSERT_EQ(raws.size(), 1u);
    marivane::DeviceSettings device = project.device;
    device.gnss[marivane::kOffsetX] = 0.0;
    device.transducer[marivane::kOffsetLatency] = 0.0;
    geodesy::ParaOfGeo geo = project.geo;
    std::strcpy(geo.EastConst, "500000.0");
    std::strcpy(geo.NorthConst, "0.0");
    std::strcpy(geo.ScaleRadio, "1.0");
    std::strcpy(geo.PTransSc, "1.0");
    const auto preamble = marivane::MakeRawFilePreamble(marivane::ToRawFileDevice(device), geo);
    const std::string raw = ReadFile(raws[0]);
    ASSERT_GE(raw.size(), preamble.size());
    EXPECT_EQ(std::memcmp(raw.data(), preamble.data(), preamble.size()), 0);
}

TEST_F(HostileSettings, NetworkValuesThatCannotBeUsedAreRefusedByKey) {
    const testsupport::SimulatorProject project =
        testsupport::CreateSimulatorProject(dir_ / "program", dir_ / "data", "Net");
    ASSERT_FALSE(project.ngn.empty());
    const std::string file = (dir_ / "program" / "NetCfg.ini").string();

    // Neither endpoint usable: refused by key, and the survey does not start.
    WriteNetSettings("[Net]\nIP=127.0.0.1\nPORT=99999\nIP_Spare=not-an-address\nPORT_Spare=16129\n");
    const Result none = RunAcquire({project.ngn.string(), "--seconds", "1"});
    EXPECT_EQ(none.status, 1) << none.out << none.err;
    EXPECT_NE(none.err.find("Network settings \"" + file +
                            "\" [Net] PORT=\"99999\": not a port from 1 to 65535; refused"),
              std::string::npos)
        << none.err;
    EXPECT_NE(none.err.find("Network settings \"" + file +
                            "\" [Net] IP_Spare=\"not-an-address\": not a dotted IPv4 address; refused"),
              std::string::npos)
        << none.err;
    EXPECT_NE(none.err.find("NetCfg.ini holds no usable sonar address and port; the survey cannot start!"),
              std::string::npos)
        << none.err;
    EXPECT_NE(none.out.find("the survey cannot start"), std::string::npos) << none.out;

    // A port that is no number leaves the spare, which is tried alone; with nothing listening there,
    // acquire says after 5 s which endpoint it is trying.
    const std::uint16_t closed = ClosedPort();
    WriteNetSettings(
        "[Net]\nIP=127.0.0.1\nPORT=abc\nIP_Spare=127.0.0.1\nPORT_Spare=" + std::to_string(closed) + "\n");
    const Result spare = RunAcquire({project.ngn.string(), "--seconds", "6.5"});
    EXPECT_EQ(spare.status, 0) << spare.out << spare.err;
    EXPECT_NE(spare.err.find("[Net] PORT=\"abc\": not a port from 1 to 65535; refused"), std::string::npos)
        << spare.err;
    EXPECT_NE(spare.err.find("acquire: no connection to the sonar for 5 s; trying 127.0.0.1:" +
                             std::to_string(closed) + "\n"),
              std::string::npos)
        << spare.err;
}

}  // namespace
