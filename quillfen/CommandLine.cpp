/*
 * Turns an argument list into a BatchRequest and runs it through BatchDriver with no dialog.
 * ParseCommandLine reads the options in one pass, then checks how they combine and fills in
 * defaults depending on whether SOURCE is a folder. RunCommandLine reads the settings file for
 * --reset-cs and installs a presenter that writes each driver message to the error stream. It then
 * runs the driver with every question answered yes and maps the report to exit status 0, 1 or 2.
 * The presenter is registered only around Convert and cleared afterwards.
 */
#include "quillfen/CommandLine.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <thread>

#include "geodesy/ParaOfGeo.h"
#include "platform/Message.h"

namespace quillfen {
namespace {

// The whole string must be consumed, so "1500x" fails. from_chars takes no leading blanks or '+',
// so " 1500" and "+1500" are refused here. It does parse "inf" and "nan", which isfinite then
// rejects.
bool ParseNumber(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

// Same whole-string rule as ParseNumber. A value out of the int range gives result_out_of_range
// and so fails.
bool ParseInteger(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

// Messages of the driver on the error stream, one block per message.
class StreamPresenter final : public platform::MessagePresenter {
  public:
    // Holds only a reference to the stream, so the stream must outlive the presenter's
    // registration.
    explicit StreamPresenter(std::ostream& err) : err_(err) {}
    platform::MessageAnswer Present(std::string_view text, std::string_view caption, unsigned boxType,
                                    bool) override {
        // Serialises concurrent calls so that the caption and text lines of two messages never
        // interleave.
        std::lock_guard lock(mutex_);
        err_ << caption << ": " << text << "\n";
        err_.flush();
        // The low four bits of boxType pick the button set. A Yes/No question is answered Yes so
        // that a run without a user never waits; every other box counts as acknowledged with Ok.
        return (boxType & 0x0F) == platform::kBoxYesNo ? platform::MessageAnswer::Yes
                                                       : platform::MessageAnswer::Ok;
    }

  private:
    std::ostream& err_;
    std::mutex mutex_;
};

}  // namespace

std::string UsageText() {
    return R"(usage: quillfen [0|1]
       quillfen [0|1] --screenshot FILE.png
       quillfen [0|1] --convert SOURCE --type hsx|xtf1|xtf2 [options]
       quillfen --help
Without --convert the conversion dialog opens (with --screenshot: its picture is saved to FILE.png
and the program ends). With --convert the program runs without a user interface:
Converts raw data files (.mbm) to HSX text files or to XTF files (flavour 1 or 2), applying the
coordinate system of each file (or, with --reset-cs, the converter's own). SOURCE is one .mbm file
(single-file mode) or a folder, whose *.mbm files are all converted (folder mode), with a list of the
files produced. Data that cross midnight continue in NAME_NewDay1.HSX (.xtf), and so on.
The optional first argument is the language of the messages: 0 Chinese (the default), 1 English.
Messages and progress go to standard error. Outputs are written under a temporary name and renamed
into place only when complete.
Options:
  --convert SOURCE        raw data file or folder to convert
  --type hsx|xtf1|xtf2    output type (required)
  --target-folder DIR     where the outputs go [the source's folder]
  --target NAME           single-file mode: output name [the source's name with .HSX or .xtf]
  --log NAME              folder mode: list of produced files, in the target folder [FOLDER.log]
  --surface-sv M_PER_S    convert every ping with this surface sound velocity
  --reset-cs              use the coordinate system of section ParaOfGeo of the settings file
  --settings FILE         settings file for --reset-cs [Quillfen.ini in the current folder]
  --adjust N              system adjustment constant, -100 to 100 [0]
  --rtk-tide-free         RTK tide-free mode (HSX: TID records and header tide)
  --antenna-height M      RTK tide-free mode: antenna height above the water, instead of the
                          height entered during the survey
  --jobs N                folder mode: convert up to N files at once [number of cores]; outputs and
                          list are those of a run one file after another
  --strict                count a damaged or cut-short file as failed and write nothing for it; by
                          default what can be read of it is converted, with a warning naming the damage
  --accept-damaged        accepted for older scripts: damaged files are converted by default
  --quiet                 no progress lines
  --help                  this text
Exit status: 0 every file converted, 1 any file failed or nothing was converted, 2 bad usage.
)";
}

// The language flag is recognised only as the first argument; a "0" or "1" anywhere else is an
// unknown argument. An option given twice keeps its last value.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    std::size_t i = 0;
    if (!args.empty() && (args[0] == "0" || args[0] == "1")) {
        out.english = args[0] == "1";
        i = 1;
    }
    BatchRequest& r = out.request;
    bool typeGiven = false, targetGiven = false, logGiven = false, settingsGiven = false;
    std::filesystem::path source;
    // hardware_concurrency may return 0 when unknown, and max keeps at least one job; on an 8-core
    // machine the default is 8.
    int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value even if it starts with "--", and advances
        // i past it. A trailing "--type" gives "--type needs a value".
        const auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        // Parsing goes on after --help, so a bad argument later in the list is still reported.
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--convert") {
            if (!value(v))
                return false;
            source = v;
            out.convert = true;
        } else if (a == "--type") {
            if (!value(v))
                return false;
            if (v == "hsx") {
                r.outputType = kOutputHsx;
            } else if (v == "xtf1") {
                r.outputType = kOutputXtf1;
            } else if (v == "xtf2") {
                r.outputType = kOutputXtf2;
            } else {
                error = "--type must be hsx, xtf1 or xtf2, not \"" + v + "\"";
                return false;
            }
            typeGiven = true;
        } else if (a == "--target-folder") {
            if (!value(v))
                return false;
            r.targetFolder = v;
        } else if (a == "--target") {
            if (!value(v))
                return false;
            r.targetName = v;
            targetGiven = true;
        } else if (a == "--log") {
            if (!value(v))
                return false;
            r.listName = v;
            logGiven = true;
        } else if (a == "--surface-sv") {
            if (!value(v))
                return false;
            double sv = 0;
            // Zero and negative velocities are refused as well as text that is not a number.
            if (!ParseNumber(v, sv) || sv <= 0.0) {
                error = "--surface-sv needs a positive number of m/s, not \"" + v + "\"";
                return false;
            }
            r.conversion.surfaceSoundVelocity = true;
            r.conversion.surfaceSoundVelocityValue = sv;
        } else if (a == "--reset-cs") {
            r.resetCoordinateSystem = true;
        } else if (a == "--settings") {
            if (!value(v))
                return false;
            out.settingsFile = v;
            settingsGiven = true;
        } else if (a == "--adjust") {
            if (!value(v))
                return false;
            // The text is parsed straight into the request's adjustment. Only its form is checked
            // here, not its range.
            if (!ParseInteger(v, r.conversion.adjustment)) {
                error = "--adjust needs a whole number, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--rtk-tide-free") {
            r.conversion.rtkTideFree = true;
        } else if (a == "--antenna-height") {
            if (!value(v))
                return false;
            // Any finite number is accepted, including zero or a negative height.
            if (!ParseNumber(v, r.conversion.antennaHeight)) {
                error = "--antenna-height needs a number of metres, not \"" + v + "\"";
                return false;
            }
            r.conversion.resetAntennaHeight = true;
        } else if (a == "--jobs") {
            if (!value(v))
                return false;
            // Parsed into a local variable and copied into the request only after the final
            // checks.
            if (!ParseInteger(v, jobs) || jobs < 1) {
                error = "--jobs needs a whole number of at least 1, not \"" + v + "\"";
                return false;
            }
        } else if (a == "--strict") {
            r.strict = true;
        } else if (a == "--accept-damaged") {
            // The default now; kept so that older scripts still run.
        } else if (a == "--quiet") {
            out.quiet = true;
        } else {
            error = "unknown argument \"" + a + "\"";
            return false;
        }
    }
    // Help and dialog invocations skip the checks below, which concern only a conversion.
    if (out.help || !out.convert)
        return true;
    if (!typeGiven) {
        error = "--type is required (hsx, xtf1 or xtf2)";
        return false;
    }
    // Refused rather than ignored, because the settings file is read only for --reset-cs.
    if (settingsGiven && !r.resetCoordinateSystem) {
        error = "--settings is read only with --reset-cs";
        return false;
    }
    r.jobs = jobs;
    std::error_code ec;
    // A path that does not exist or cannot be queried is not a directory, so it takes the
    // single-file path.
    if (std::filesystem::is_directory(source, ec)) {
        if (targetGiven) {
            error =
                "--target names the output of a single file; a folder's outputs take their sources' names";
            return false;
        }
        r.mode = kFolder;
        r.dataFolder = source;
        // Outputs go beside the sources unless --target-folder was given.
        if (r.targetFolder.empty())
            r.targetFolder = source;
        // The list name comes from the folder's last name, so folder "survey/day1" gives
        // "day1.log".
        if (!logGiven)
            r.listName = ListNameForFolder(source);
    } else {
        if (logGiven) {
            error = "--log names the list of a folder run; SOURCE is a file";
            return false;
        }
        r.mode = kSingleFile;
        r.dataFile = source;
        if (r.targetFolder.empty()) {
            // A bare name such as "line3.mbm" has an empty parent path, so the current folder "."
            // is used.
            r.targetFolder = source.parent_path();
            if (r.targetFolder.empty())
                r.targetFolder = ".";
        }
        // Runs after all options are read, so a --type given after --convert still sets the
        // extension: "runs/line3.mbm" with xtf1 gives "line3.xtf".
        if (!targetGiven)
            r.targetName = TargetNameForSource(source, r.outputType);
    }
    return true;
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CommandLine cl;
    std::string error;
    // Parse errors are bad usage, exit status 2.
    if (!ParseCommandLine(args, cl, error)) {
        err << "quillfen: " << error << "\nTry \"quillfen --help\".\n";
        return 2;
    }
    if (cl.help) {
        out << UsageText();
        return 0;
    }
    if (!cl.convert) {
        err << "quillfen: this build has no dialog; convert with --convert (see \"quillfen --help\").\n";
        return 2;
    }
    BatchRequest& request = cl.request;
    // An existing settings file is read, and its messages are shown before the stream presenter is
    // installed. A missing file is an error only when the path differs from the default
    // "Quillfen.ini"; otherwise ownParameters keep DefaultParaOfGeo.
    if (request.resetCoordinateSystem) {
        std::error_code ec;
        if (std::filesystem::exists(cl.settingsFile, ec)) {
            geodesy::ReadParaOfGeo(request.ownParameters, cl.settingsFile).ShowMessages();
        } else if (cl.settingsFile != "Quillfen.ini") {
            err << "quillfen: the settings file " << cl.settingsFile.string() << " does not exist\n";
            return 2;
        }
    }

    // The presenter lives on this stack frame. It is unregistered right after Convert, so the
    // global pointer does not outlive it.
    StreamPresenter presenter(err);
    platform::SetMessagePresenter(&presenter);
    platform::SetMessageLanguageEnglish(cl.english);
    platform::SetMessageCaption("Quillfen");

    BatchDriver driver;
    std::mutex progressMutex;
    if (!cl.quiet) {
        // Prints only each file's "Init" line and its 100 % line, for example "[2/5] b.mbm: 100
        // %", and skips intermediate percents. Its own mutex keeps lines from parallel jobs whole.
        driver.onProgress = [&](const BatchProgress& p) {
            if (!p.starting && p.filePercent < 100)
                return;
            std::lock_guard lock(progressMutex);
            err << "[" << p.fileIndex + 1 << "/" << p.fileCount << "] " << p.fileName << ": "
                << (p.starting ? (cl.english ? "Init ..." : "初始化中...") : "100 %") << "\n";
        };
    }
    // Folder runs ask before starting; a command line has no one to ask.
    driver.confirm = [](const platform::BilingualText&) {
        return true;
    };  // the options were given on purpose
    const BatchReport report = driver.Convert(request);
    platform::SetMessagePresenter(nullptr);

    // Refused before any file: status 2 when the settings were at fault, otherwise 1.
    if (!report.started)
        return report.refusedSettings ? 2 : 1;
    // A folder run also needs its list file written to count as success.
    const bool ok = report.AllConverted() && (request.mode == kSingleFile || report.listWritten);
    return ok ? 0 : 1;
}

}  // namespace quillfen
