/*
 * Reads NetCfg.ini into NetSettings, checking each value as it is read. Reading starts from the
 * defaults; a missing file gives them with nothing refused. A value that fails its check marks its
 * endpoint unusable, or turns the coverage output off, and adds one bilingual message.
 * MainEndpoint and SpareEndpoint put the other endpoint in place of an unusable one, so callers
 * get only usable endpoints.
 */
#include "marivane/acquisition/NetSettings.h"

#include <arpa/inet.h>

#include <optional>

#include "platform/NumberText.h"
#include "platform/Profile.h"

namespace marivane {
namespace {

constexpr std::size_t kValueBuffer = 40;  // 39 characters and the terminating zero

std::optional<std::uint16_t> PortFromText(const std::string& text, std::int64_t lowest) {
    // Numbers outside lowest..65535 are refused rather than cut to 16 bits: 70000 is refused and
    // does not become 4464.
    const std::optional<std::int64_t> n = platform::ParseLeadingInteger(text);
    if (!n || *n < lowest || *n > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(*n);
}

bool IsDottedIPv4(const std::string& text) {
    in_addr address{};
    // With AF_INET, inet_pton takes only four dotted decimal parts, so a host name such as
    // "localhost" is refused.
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

platform::BilingualText RefusedText(const std::filesystem::path& file, const char* section, const char* key,
                                    const std::string& value, std::int64_t lowestPort) {
    const std::string where = "\"" + file.string() + "\" [" + section + "] " + key + "=\"" + value + "\"";
    // A negative lowest port selects the address message; the address reader passes -1.
    if (lowestPort >= 0) {
        const std::string range = std::to_string(lowestPort) + " to 65535";
        const std::string rangeZh = std::to_string(lowestPort) + "到65535";
        return {"网络设置" + where + "不是" + rangeZh + "之间的端口号，已拒绝",
                "Network settings " + where + ": not a port from " + range + "; refused"};
    }
    return {"网络设置" + where + "不是IPv4地址，已拒绝",
            "Network settings " + where + ": not a dotted IPv4 address; refused"};
}

}  // namespace

platform::Endpoint NetSettings::MainEndpoint() const {
    // With both endpoints unusable this returns the spare one, which callers do not use because
    // AnyEndpoint is false.
    return mainUsable ? platform::Endpoint{ip, port} : platform::Endpoint{ipSpare, portSpare};
}

platform::Endpoint NetSettings::SpareEndpoint() const {
    return spareUsable ? platform::Endpoint{ipSpare, portSpare} : platform::Endpoint{ip, port};
}

std::string NetSettings::EndpointsText() const {
    const auto text = [](const std::string& address, std::uint16_t p) {
        return address + ":" + std::to_string(p);
    };
    if (mainUsable && spareUsable)
        return text(ip, port) + " and " + text(ipSpare, portSpare);
    if (mainUsable)
        return text(ip, port);
    if (spareUsable)
        return text(ipSpare, portSpare);
    return "none";
}

platform::BilingualText NoUsableEndpointText() {
    return {"NetCfg.ini中没有可用的声呐地址和端口，不能开始测量！",
            "NetCfg.ini holds no usable sonar address and port; the survey cannot start!"};
}

NetSettings ReadNetSettings(const std::filesystem::path& startupFolder) {
    NetSettings s;
    const std::filesystem::path path = startupFolder / kNetSettingsFileName;
    // A missing or unreadable file leaves every default and both endpoints usable.
    const std::optional<platform::ProfileText> file = platform::ProfileText::Load(path);
    if (!file)
        return s;

    const auto read = [&](const char* section, const char* key) {
        return file->Value(section, key, kValueBuffer);
    };
    const auto readPort = [&](const char* section, const char* key, std::int64_t lowest, std::uint16_t& port,
                              bool& usable) {
        // A missing key leaves the default port and the usable flag as they are.
        if (auto v = read(section, key)) {
            // A refused port keeps its default in `port` and only marks its endpoint unusable.
            if (const auto p = PortFromText(*v, lowest)) {
                port = *p;
            } else {
                usable = false;
                s.refused.push_back(RefusedText(path, section, key, *v, lowest));
            }
        }
    };
    const auto readAddress = [&](const char* key, std::string& address, bool& usable) {
        if (auto v = read("Net", key)) {
            // A refused address is still stored, so messages show it; the cleared flag keeps it
            // from being tried.
            address = *v;
            if (!IsDottedIPv4(*v)) {
                usable = false;
                s.refused.push_back(RefusedText(path, "Net", key, *v, -1));
            }
        }
    };
    // The messages in `refused` follow this reading order: IP, PORT, IP_Spare, PORT_Spare, then
    // the coverage port.
    readAddress("IP", s.ip, s.mainUsable);
    readPort("Net", "PORT", 1, s.port, s.mainUsable);
    readAddress("IP_Spare", s.ipSpare, s.spareUsable);
    readPort("Net", "PORT_Spare", 1, s.portSpare, s.spareUsable);
    if (auto v = read("NetCoverage", "CoverageOn"))
        s.coverageOn = platform::LeadingInt(*v) != 0;
    // Port 0 lets the coverage server take any free port.
    bool coverageUsable = true;
    // The coverage port is read after CoverageOn, so a refused port turns the output off even when
    // CoverageOn asks for it.
    readPort("NetCoverage", "PORT", 0, s.coveragePort, coverageUsable);
    if (!coverageUsable)
        s.coverageOn = false;
    return s;
}

}  // namespace marivane
