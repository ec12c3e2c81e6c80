#pragma once
// The network settings of the program, from NetCfg.ini in its start-up folder: the sonar's main and
// spare endpoints and the coverage server. The file is only read, once at start-up; the program never
// writes it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/BilingualText.h"
#include "platform/Socket.h"

namespace marivane {

inline constexpr const char* kNetSettingsFileName = "NetCfg.ini";

struct NetSettings {
    std::string ip = "192.168.1.31";    // [Net] IP: the sonar
    std::uint16_t port = 16129;         // [Net] PORT
    std::string ipSpare = "127.0.0.1";  // [Net] IP_Spare: by default the local replay tool
    std::uint16_t portSpare = 16129;    // [Net] PORT_Spare
    bool coverageOn = false;            // [NetCoverage] CoverageOn, any non-zero number
    std::uint16_t coveragePort = 6688;  // [NetCoverage] PORT

    // An endpoint whose address does not parse as a dotted IPv4 address, or whose port is not a
    // number from 1 to 65535, is refused: it is never tried. A coverage port that is not a number from
    // 0 (any free port) to 65535 is refused and leaves the coverage output off.
    bool mainUsable = true;
    bool spareUsable = true;
    // One message per refused value, naming the key and the file, in file order.
    std::vector<platform::BilingualText> refused;

    bool AnyEndpoint() const { return mainUsable || spareUsable; }
    // The endpoints the link tries, main first; a refused one is replaced by the other, so the link
    // tries only usable ones. Meaningful only with AnyEndpoint().
    platform::Endpoint MainEndpoint() const;
    platform::Endpoint SpareEndpoint() const;
    // "192.168.1.31:16129 and 127.0.0.1:16129", the usable endpoints for messages.
    std::string EndpointsText() const;

    friend bool operator==(const NetSettings&, const NetSettings&) = default;
};

// Reads NetCfg.ini from `startupFolder`. Every value is text of at most 39 characters; a missing file
// or key keeps the default. Ports are decimal numbers (leading-number semantics) kept in 16 bits;
// addresses dotted IPv4. A value outside these is refused as described above.
NetSettings ReadNetSettings(const std::filesystem::path& startupFolder);

// The message shown when no endpoint is left to connect to: the survey does not start.
platform::BilingualText NoUsableEndpointText();

}  // namespace marivane
