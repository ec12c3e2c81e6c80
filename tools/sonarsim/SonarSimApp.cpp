/*
 * Runs the sonarsim command line: it writes a simulated survey to a binary file, serves it over a
 * stream, or prints sea-floor truth depths for points. Write and serve share Prepare, which fills
 * a Setup with the coordinate system, sound velocity profile and start time. Both then pull
 * packets from a SurveyGenerator and pass each through a FaultInjector, which turns it into stream
 * items and can log them to a manifest. For serving, SurveySource wraps that pipeline as an
 * ItemSource that StreamServer pulls from item by item. Truth needs no Setup and only evaluates
 * the sea floor built from the options.
 */
#include "tools/sonarsim/SonarSimApp.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>

#include "geodesy/CoordinateCal.h"
#include "geodesy/ParaOfGeo.h"
#include "platform/Message.h"
#include "platform/NumberText.h"
#include "tools/sonarsim/FaultInjector.h"
#include "tools/sonarsim/SimOptions.h"
#include "tools/sonarsim/StreamServer.h"
#include "tools/sonarsim/SurveyGenerator.h"

namespace sonarsim {

namespace {

// What every command that simulates needs: the coordinate system and the water.
struct Setup {
    // Starts from the default and is replaced only when a settings file is given.
    geodesy::ParaOfGeo record = geodesy::DefaultParaOfGeo();
    geodesy::CCoordinateCal coordinates;
    std::optional<SoundVelocityProfile> profile;
    std::int64_t startSeconds = 0;
};

// Reports a failure to err and returns false, leaving s partly filled; a start the parser rejects
// quietly becomes 0 instead of failing.
bool Prepare(const SimOptions& o, Setup& s, std::ostream& err) {
    if (!o.settingsFile.empty()) {
        if (!geodesy::ReadParaOfGeo(s.record, o.settingsFile).ShowMessages()) {
            err << "sonarsim: cannot read the coordinate system from " << o.settingsFile << "\n";
            return false;
        }
    }
    // Must come after the read so the converter uses the settings file's system, not the default.
    s.coordinates.Load(s.record);
    std::string error;
    if (!o.svpFile.empty()) {
        s.profile = SoundVelocityProfile::LoadVelFile(o.svpFile, error);
        if (!s.profile) {
            err << "sonarsim: " << error << "\n";
            return false;
        }
    } else {
        s.profile = SoundVelocityProfile::Constant(o.velocity);
    }
    s.startSeconds = SimClock::ParseStart(o.start).value_or(0);
    return true;
}

DeviceBlockContent DeviceBlockOf(const SimOptions& o) {
    DeviceBlockContent d;
    d.dualHead = o.dualHead;
    d.transducer2 = o.SecondTransducer();
    d.transducer = o.transducer;
    d.antenna = o.antenna;
    d.motionSensor = o.motionSensor;
    d.compass = o.compass;
    return d;
}

// Writes the header, device and geodetic blocks, then every item in generator order. Returns 1 on
// any open or write failure and 0 otherwise.
int RunWrite(const CommandLine& c, std::ostream& err) {
    const SimOptions& o = c.options;
    Setup s;
    if (!Prepare(o, s, err))
        return 1;
    std::ofstream file(c.output, std::ios::binary | std::ios::trunc);
    if (!file) {
        err << "sonarsim: cannot create " << c.output << "\n";
        return 1;
    }
    const auto header = BuildFileHeader(o.headerModel);
    const auto device = BuildDeviceBlock(DeviceBlockOf(o));
    const auto geodetic = geodesy::ToBlock(s.record);
    file.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    file.write(reinterpret_cast<const char*>(device.data()), static_cast<std::streamsize>(device.size()));
    file.write(reinterpret_cast<const char*>(geodetic.data()), static_cast<std::streamsize>(geodetic.size()));

    std::ofstream manifest;
    if (!o.manifest.empty()) {
        manifest.open(o.manifest, std::ios::trunc);
        if (!manifest) {
            err << "sonarsim: cannot create " << o.manifest << "\n";
            return 1;
        }
        FaultInjector::WriteManifestHeader(manifest);
    }
    SurveyGenerator generator(o, *s.profile, s.coordinates, s.startSeconds);
    FaultInjector faults(o.faults, o.faultRate, o.seed);
    SimPacket packet;
    std::vector<StreamItem> items;
    // The byte count starts at kFileHeadLength, and the same constant is the offset passed for
    // manifest lines, whereas serving passes 0.
    std::uint64_t bytes = kFileHeadLength;
    while (generator.Next(packet)) {
        // Cleared first so only this packet's items are written and logged.
        items.clear();
        faults.Process(std::move(packet), items);
        for (const StreamItem& item : items) {
            file.write(reinterpret_cast<const char*>(item.bytes.data()),
                       static_cast<std::streamsize>(item.bytes.size()));
            if (manifest.is_open())
                FaultInjector::WriteManifestLine(manifest, item, kFileHeadLength);
            bytes += item.bytes.size();
        }
    }
    // Closing flushes, and the stream's fail state persists, so this one check also catches
    // failures from any earlier write.
    file.close();
    if (!file) {
        err << "sonarsim: writing " << c.output << " failed\n";
        return 1;
    }
    if (manifest.is_open()) {
        manifest.close();
        if (!manifest) {
            err << "sonarsim: writing " << o.manifest << " failed\n";
            return 1;
        }
    }
    err << "sonarsim: wrote " << generator.PacketCount() << " packets, " << bytes << " bytes, to " << c.output
        << "\n";
    if (o.faults)
        faults.WriteSummary(err);
    return 0;
}

// The survey as stream items: the packets with their faults, and with --loop the survey again with
// the clock moved on by its length (whole seconds), so that time never runs backwards.
class SurveySource : public ItemSource {
  public:
    // period_ is the survey length in whole seconds plus one. For example, EndMicros of 90,500,000
    // or of 90,000,000 both give 91. Each looped round therefore starts after the previous one's
    // last packet.
    SurveySource(const SimOptions& o, Setup& s, std::ostream* manifest)
        : o_(o), s_(s), manifest_(manifest), faults_(o.faults, o.faultRate, o.seed) {
        generator_ = std::make_unique<SurveyGenerator>(o_, *s_.profile, s_.coordinates, s_.startSeconds);
        period_ = generator_->EndMicros() / 1000000 + 1;
    }

    // Loops until an unsent item is buffered, because a packet that leaves items_ empty yields
    // nothing. At the end of a survey it returns false unless loop is set. With loop it builds a
    // fresh generator started round_ periods later and never reports the end.
    bool Next(StreamItem& item) override {
        while (next_ >= items_.size()) {
            items_.clear();
            next_ = 0;
            SimPacket packet;
            if (!generator_->Next(packet)) {
                if (!o_.loop)
                    return false;
                ++round_;
                generator_ = std::make_unique<SurveyGenerator>(o_, *s_.profile, s_.coordinates,
                                                               s_.startSeconds + round_ * period_);
                continue;
            }
            // Shifts send times by the same offset as the generator's start. For example, round 2
            // with a period of 91 adds 182,000,000 microseconds.
            packet.sendMicros += round_ * period_ * 1000000;
            faults_.Process(std::move(packet), items_);
            if (manifest_ != nullptr) {
                // Offset 0, since no file head precedes streamed items.
                for (const StreamItem& i : items_) FaultInjector::WriteManifestLine(*manifest_, i, 0);
            }
        }
        item = std::move(items_[next_++]);
        return true;
    }

    const FaultInjector& Faults() const { return faults_; }

  private:
    // References: the options and Setup must outlive the source, as the caller's locals do in
    // RunServe. s_.profile must hold a value, which Prepare guarantees.
    const SimOptions& o_;
    Setup& s_;
    std::ostream* manifest_;
    FaultInjector faults_;
    // Held by pointer so it can be replaced at the start of each round.
    std::unique_ptr<SurveyGenerator> generator_;
    std::int64_t period_ = 1;
    std::int64_t round_ = 0;
    std::vector<StreamItem> items_;
    std::size_t next_ = 0;
};

int RunServe(const CommandLine& c, std::ostream& err) {
    const SimOptions& o = c.options;
    Setup s;
    if (!Prepare(o, s, err))
        return 1;
    std::ofstream manifest;
    if (!o.manifest.empty()) {
        manifest.open(o.manifest, std::ios::trunc);
        if (!manifest) {
            err << "sonarsim: cannot create " << o.manifest << "\n";
            return 1;
        }
        FaultInjector::WriteManifestHeader(manifest);
    }
    StreamServer server;
    std::string error;
    if (!server.Listen(o.bind, static_cast<std::uint16_t>(o.port), error)) {
        err << "sonarsim: " << error << "\n";
        return 1;
    }
    // Prints server.Port() rather than o.port, and flushes so the line appears before serving
    // starts.
    err << "sonarsim: listening on " << o.bind << ":" << server.Port() << "\n" << std::flush;
    SurveySource source(o, s, manifest.is_open() ? &manifest : nullptr);
    ServeSettings settings;
    settings.speed = o.speed;
    settings.waitClient = o.waitClient;
    // A runtime limit is passed only with loop; otherwise 0 is passed.
    settings.maxRuntime = o.loop ? o.maxRuntime : 0.0;
    const ServeResult r = server.Serve(source, settings, &err);
    err << "sonarsim: " << r.clients << " client(s), " << r.bytesSent << " bytes sent, " << r.bytesReceived
        << " bytes received\n";
    if (o.faults)
        source.Faults().WriteSummary(err);
    if (!r.error.empty())
        err << "sonarsim: " << r.error << "\n";
    // Exits 0 if the server reports completion. With loop the source never runs out, so an
    // error-free stop also counts as success.
    return r.completed || (o.loop && r.error.empty()) ? 0 : 1;
}

// Commas and carriage returns count as separators, so comma-separated lines and CRLF line ends
// parse.
bool IsSeparator(char ch) {
    return ch == ' ' || ch == '\t' || ch == ',' || ch == '\r';
}

// "easting northing" at the start of a line.
bool ParsePoint(const std::string& line, double& e, double& n) {
    // Skips leading separators before each number, and each number must end at a separator or at
    // the line's end. For example, "100.5,200 note" parses, but "100.5x 200" fails. Infinite or
    // NaN values are rejected.
    const char* p = line.data();
    const char* end = p + line.size();
    for (double* v : {&e, &n}) {
        while (p < end && IsSeparator(*p)) ++p;
        const auto r = std::from_chars(p, end, *v, std::chars_format::general);
        if (r.ec != std::errc() || !std::isfinite(*v))
            return false;
        p = r.ptr;
        if (p < end && !IsSeparator(*p))
            return false;
    }
    return true;
}

// Command-line points are taken in pairs, and an odd trailing value is ignored, so 5 values give 2
// depths. Otherwise it reads lines from in. Blank lines are skipped, and a bad line is reported by
// its 1-based number and sets status 1, but reading continues.
int RunTruth(const CommandLine& c, std::istream& in, std::ostream& out, std::ostream& err) {
    const SeaFloor floor = MakeSeaFloor(c.options);
    const auto print = [&](double e, double n) {
        out << platform::FormatDouble("%.4f", floor.Depth(e, n)) << '\n';
    };
    if (!c.points.empty()) {
        for (std::size_t i = 0; i + 1 < c.points.size(); i += 2) print(c.points[i], c.points[i + 1]);
        return 0;
    }
    int status = 0;
    std::string line;
    for (long number = 1; std::getline(in, line); ++number) {
        if (line.find_first_not_of(" \t\r,") == std::string::npos)
            continue;
        double e = 0, n = 0;
        if (!ParsePoint(line, e, n)) {
            err << "sonarsim: line " << number << ": expected \"easting northing\"\n";
            status = 1;
            continue;
        }
        print(e, n);
    }
    return status;
}

}  // namespace

// Returns 2 for a command-line error, and otherwise the chosen command's own exit code.
int RunSonarSim(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err) {
    CommandLine c;
    std::string error;
    if (!ParseCommandLine(args, c, error)) {
        err << "sonarsim: " << error << "\n" << UsageText();
        return 2;
    }
    switch (c.command) {
        case Command::Help:
            out << UsageText();
            return 0;
        case Command::Write:
            return RunWrite(c, err);
        case Command::Serve:
            return RunServe(c, err);
        case Command::Truth:
            return RunTruth(c, in, out, err);
    }
    // Reached only if command holds none of the handled values.
    return 2;
}

}  // namespace sonarsim
