// The command line and the batch driver behind it: options, messages in both languages, exit status,
// the list of produced files, damaged and unreadable inputs, unwritable targets, dual-head files, and
// folder runs on several files at once giving what a run one file after another gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <sstream>

#include "ConverterTestSupport.h"
#include "geodesy/CoordinateCal.h"
#include "quillfen/CommandLine.h"
#include "tools/sonarsim/SonarSimApp.h"

namespace {

using namespace qftest;

// status starts at -1, so an Outcome that was never filled in cannot pass for any of the exit
// statuses 0, 1 or 2 that the tests expect.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs the command line in-process and captures what it writes to each stream, so a test can check
// the exit status and the exact message text without starting a process.
Outcome Quillfen(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    Outcome r;
    r.status = quillfen::RunCommandLine(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Writes a simulated three-second raw file; extra options such as --seed, --dual-head or --start
// are appended after the defaults. The ASSERT inside this void helper returns only from the
// helper, and gtest then marks the test as failed.
void Simulate(const std::filesystem::path& file, std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"write", file.string(), "--duration", "3"};
    args.insert(args.end(), options.begin(), options.end());
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(sonarsim::RunSonarSim(args, in, out, err), 0) << err.str();
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// No output and no temporary file: only the given names are in the folder.
void ExpectOnly(const TempDir& dir, std::vector<std::string> names) {
    // The expected names are sorted before the comparison, so callers may list them in any order;
    // the check passes only when Names reports the folder's entries in the same sorted order and
    // with nothing else present.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(dir.Names(), names);
}

// Usage errors give status 2 and always print something to err. A leading "1" switches the
// messages to English; with no flag or with "0" they are Chinese.
TEST(CommandLine, UsageErrorsAndHelp) {
    EXPECT_EQ(Quillfen({"--help"}).status, 0);
    // Help goes to out, not err, and lists the --convert SOURCE form.
    EXPECT_TRUE(Contains(Quillfen({"1", "--help"}).out, "--convert SOURCE"));
    const std::vector<std::vector<std::string>> bad = {
        {"--convert", "x.mbm"},  // no type
        {"--convert", "x.mbm", "--type", "xtf3"},
        {"--convert", "x.mbm", "--type", "hsx", "--jobs", "0"},
        {"--convert", "x.mbm", "--type", "hsx", "--adjust", "ten"},
        {"--convert", "x.mbm", "--type", "hsx", "--surface-sv", "-1"},
        {"--convert", "x.mbm", "--type", "hsx", "--log", "a.log"},       // a list belongs to a folder run
        {"--convert", "x.mbm", "--type", "hsx", "--settings", "a.ini"},  // only with --reset-cs
        {"--convert", "x.mbm", "--type", "hsx", "--bogus"},
        {"--convert"},
        {},  // the dialog is not part of this build
    };
    for (const auto& args : bad) {
        const Outcome r = Quillfen(args);
        // The streamed last argument tells which case failed; the empty argument list streams ""
        // so back() is never called on an empty vector.
        EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args.back());
        EXPECT_FALSE(r.err.empty());
    }
}

TEST(CommandLine, NamesTheFormOffers) {
    // The target keeps the source's base name and takes the type's extension, here upper-case
    // .HSX. A folder's list name comes from its last component: a trailing slash is ignored and
    // spaces are kept.
    EXPECT_EQ(quillfen::TargetNameForSource("/data/20240301_140509.mbm", quillfen::kOutputHsx),
              "20240301_140509.HSX");
    EXPECT_EQ(quillfen::ListNameForFolder("/data/Multibeam Files/"), "Multibeam Files.log");
    EXPECT_EQ(quillfen::ListNameForFolder("/data/line7"), "line7.log");
}

TEST(CommandLine, SingleFileInBothLanguages) {
    TempDir dir;
    Simulate(dir / "survey.mbm");
    // With "1" the result and a per-file progress line such as "[1/1] survey.mbm: 100 %" both go
    // to err.
    const Outcome english = Quillfen({"1", "--convert", (dir / "survey.mbm").string(), "--type", "hsx"});
    EXPECT_EQ(english.status, 0) << english.err;
    EXPECT_TRUE(Contains(english.err, "Quillfen: Conversion successful!\n"));
    EXPECT_TRUE(Contains(english.err, "[1/1] survey.mbm: 100 %"));
    // Chinese without a language flag; the target name follows the type.
    const Outcome chinese =
        Quillfen({"--convert", (dir / "survey.mbm").string(), "--type", "xtf1", "--quiet"});
    EXPECT_EQ(chinese.status, 0);
    // With --quiet the err text is exactly the one result line, with no progress lines.
    EXPECT_EQ(chinese.err, "Quillfen: 文件转换成功!\n");
    // Both outputs share one base name, and so one coordinate reference file.
    ExpectOnly(dir, {"survey.mbm", "survey.HSX", "survey.xtf", "survey.prj"});

    // Another folder and name.
    TempDir out;
    // --target-folder and --target choose the place and name. The .prj file follows the target's
    // base name, not the source's.
    const Outcome named =
        Quillfen({"1", "--convert", (dir / "survey.mbm").string(), "--type", "xtf2", "--target-folder",
                  out.Path().string(), "--target", "other.xtf", "--quiet"});
    EXPECT_EQ(named.status, 0);
    ExpectOnly(out, {"other.xtf", "other.prj"});
}

TEST(CommandLine, RefusedSettingsConvertNothing) {
    TempDir dir;
    Simulate(dir / "survey.mbm");
    const Outcome r =
        Quillfen({"1", "--convert", (dir / "survey.mbm").string(), "--type", "hsx", "--adjust", "150"});
    // A refused setting is caught before any file is written: status 2, the message, and only the
    // input left in the folder.
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Contains(
        r.err, "The system adjustment constant is set incorrectly. The absolute value can not exceed 100!"));
    ExpectOnly(dir, {"survey.mbm"});
    // -100 is accepted, so the limit on the absolute value includes 100 itself.
    EXPECT_EQ(Quillfen({"1", "--convert", (dir / "survey.mbm").string(), "--type", "hsx", "--adjust", "-100",
                        "--quiet"})
                  .status,
              0);
}

// Files that cannot be read fail without leaving files. Damaged files (a cut-short end, garbage, a
// broken packet) are converted as far as they can be read, with a warning naming the damage and exit
// status 0; with --strict they fail as the unreadable ones do. --accept-damaged is still taken.
TEST(CommandLine, BrokenInputsFailAndDamagedOnesConvertWithAWarning) {
    TempDir src;
    Simulate(src / "good.mbm");
    const Bytes good = ReadAll(src / "good.mbm");
    // reason is text that must appear in err. damaged chooses the expected outcome: partly
    // readable files convert unless --strict is given.
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
        bool damaged;  // readable in part
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "The file is empty", false});
    // Cutting the file at 40 bytes and at 900 bytes both give the same "ends inside its header"
    // reason, and neither counts as damaged.
    cases.push_back(
        {"cut in the header", Bytes(good.begin(), good.begin() + 40), "ends inside its header", false});
    cases.push_back(
        {"cut in the blocks", Bytes(good.begin(), good.begin() + 900), "ends inside its header", false});
    // Dropping the last 1000 bytes leaves the final packet unfinished, but the packets before it
    // can still be read.
    cases.push_back({"cut in a packet", Bytes(good.begin(), good.end() - 1000), "unfinished packet", true});
    Bytes garbage = good;
    // Inserts 300 bytes of 0xA5 at offset 5000, so the file grows and the packets after the insert
    // are shifted, not overwritten.
    garbage.insert(garbage.begin() + 5000, 300, 0xA5);
    cases.push_back({"garbage inside", garbage, "damaged", true});
    Bytes badTail = good;
    const auto packets = WalkPackets(good);
    std::size_t at = marivane::kRawFilePreambleSize;
    // at starts after the preamble and adds the sizes of packets[0] to packets[39], so at - 1 is
    // the last byte of packets[39].
    for (std::size_t k = 0; k < 40; ++k) at += packets[k].bytes.size();
    badTail[at - 1] ^= 0xFF;  // the tail of packet 40
    cases.push_back({"a wrong tail", badTail, "broken packet", true});
    Bytes version = good;
    version[28] = '2';  // "2.2.0"
    cases.push_back({"unknown version", version, "Not a raw data file of a known format", false});
    // Keeps only the preamble, so the header can be read but there are no pings.
    Bytes noPings = Bytes(good.begin(), good.begin() + marivane::kRawFilePreambleSize);
    cases.push_back({"no pings", noPings, "no sonar pings", false});

    // Eight cases times two types times three flags give 48 runs. Each run uses a fresh TempDir,
    // so one run's outputs cannot leak into another's check.
    for (const Case& c : cases) {
        for (const char* type : {"hsx", "xtf1"}) {
            for (const char* flag : {"", "--strict", "--accept-damaged"}) {
                TempDir dir;
                WriteAll(dir / "input.mbm", c.bytes);
                std::vector<std::string> args{"1",      "--convert", (dir / "input.mbm").string(),
                                              "--type", type,        "--quiet"};
                // The empty flag stands for a run with no extra option.
                if (*flag != '\0')
                    args.push_back(flag);
                const Outcome r = Quillfen(args);
                const std::string what = std::string(c.what) + " " + type + " " + flag;
                EXPECT_TRUE(Contains(r.err, c.reason)) << what << ": " << r.err;
                // --accept-damaged behaves like no flag: damaged files still succeed with a
                // warning, and unreadable ones still fail and leave only the input.
                if (c.damaged && std::string(flag) != "--strict") {
                    EXPECT_EQ(r.status, 0) << what << ": " << r.err;
                    EXPECT_TRUE(Contains(r.err, "The file is damaged")) << what << ": " << r.err;
                    EXPECT_TRUE(Contains(r.err, "Conversion successful!")) << what << ": " << r.err;
                    // More than one name means at least one output was written beside the input.
                    EXPECT_GT(dir.Names().size(), 1u) << what;  // the outputs beside the input
                } else {
                    EXPECT_EQ(r.status, 1) << what;
                    EXPECT_TRUE(Contains(r.err, "Conversion failed!")) << what << ": " << r.err;
                    ExpectOnly(dir, {"input.mbm"});
                }
            }
        }
    }

    // A missing file is an open failure.
    TempDir dir;
    const Outcome missing =
        Quillfen({"1", "--convert", (dir / "none.mbm").string(), "--type", "hsx", "--quiet"});
    // A missing source gives status 1 with the open-failure message, and the folder stays empty.
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(Contains(missing.err, "Open the File Failed"));
    ExpectOnly(dir, {});
}

TEST(CommandLine, CoordinateValuesOutOfRangeAreReplacedAndNamed) {
    TempDir dir;
    Simulate(dir / "survey.mbm");
    Bytes bytes = ReadAll(dir / "survey.mbm");
    // A false easting of 1e43 in the file's coordinate block.
    const std::size_t at = 64 + 512 + offsetof(geodesy::ParaOfGeo, EastConst);
    ASSERT_GT(bytes.size(), at + 32);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(at),
              bytes.begin() + static_cast<std::ptrdiff_t>(at + 32), 0);
    std::memcpy(bytes.data() + at, "1e43", 4);
    WriteAll(dir / "survey.mbm", bytes);
    const Outcome r = Quillfen({"1", "--convert", (dir / "survey.mbm").string(), "--type", "hsx", "--quiet"});
    // An unusable coordinate value does not fail the run. The warning names the file and the
    // field, and the default 500000.0 is used in its place.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Contains(r.err,
                         "The coordinate system of the file holds values that cannot be used; they were "
                         "replaced by the defaults: survey.mbm"))
        << r.err;
    EXPECT_TRUE(
        Contains(r.err, "EastConst=\"1e43\" is not a number or out of range; 500000.0 is used instead."))
        << r.err;
    EXPECT_TRUE(Contains(r.err, "Conversion successful!")) << r.err;
}

TEST(CommandLine, UnwritableTargets) {
    TempDir dir;
    Simulate(dir / "survey.mbm");
    WriteAll(dir / "plain", {1, 2, 3});
    // A folder that is a file, and a folder that does not exist.
    for (const std::filesystem::path& target : {dir / "plain", dir / "missing" / "deeper"}) {
        // A target folder that is a plain file and one that does not exist both fail at creating
        // the output, with HSX and XTF each giving their own message.
        const Outcome hsx = Quillfen({"1", "--convert", (dir / "survey.mbm").string(), "--type", "hsx",
                                      "--target-folder", target.string(), "--quiet"});
        EXPECT_EQ(hsx.status, 1);
        EXPECT_TRUE(Contains(hsx.err, "New .HSX file failed"));
        const Outcome xtf = Quillfen({"1", "--convert", (dir / "survey.mbm").string(), "--type", "xtf2",
                                      "--target-folder", target.string(), "--quiet"});
        EXPECT_EQ(xtf.status, 1);
        EXPECT_TRUE(Contains(xtf.err, "New .xtf file failed"));
    }
    ExpectOnly(dir, {"plain", "survey.mbm"});
    // The source itself as the target.
    const Bytes before = ReadAll(dir / "survey.mbm");
    // Naming the source itself as the target fails with status 1, and the source bytes stay
    // exactly as they were.
    const Outcome self = Quillfen({"1", "--convert", (dir / "survey.mbm").string(), "--type", "hsx",
                                   "--target", "survey.mbm", "--quiet"});
    EXPECT_EQ(self.status, 1);
    EXPECT_TRUE(ReadAll(dir / "survey.mbm") == before);
    // A folder run whose list file cannot be created.
    TempDir folder;
    Simulate(folder / "a.mbm");
    // The relative --log path points into a folder that does not exist. The run fails with status
    // 1, and no output of a.mbm is left behind.
    const Outcome list =
        Quillfen({"1", "--convert", folder.Path().string(), "--type", "hsx", "--log", "no/such/dir.log"});
    EXPECT_EQ(list.status, 1);
    EXPECT_TRUE(Contains(list.err, "Open .log File Failed"));
    ExpectOnly(folder, {"a.mbm"});
}

TEST(CommandLine, FolderRunListAndFailures) {
    TempDir dir;
    Simulate(dir / "a.mbm");
    WriteAll(dir / "b.mbm", {});
    // The start time is chosen so that conversion splits c into c.HSX and c_NewDay1.HSX. The
    // upper-case .MBM extension is still picked up.
    Simulate(dir / "c.MBM", {"--start", "2026-06-01 15:59:58"});
    // Neither notes.txt nor the folder sub.mbm is converted or counted as a failure: the failure
    // count below is 1, from b.mbm alone.
    WriteAll(dir / "notes.txt", {'x'});
    std::filesystem::create_directory(dir / "sub.mbm");

    const Outcome r = Quillfen({"1", "--convert", dir.Path().string(), "--type", "hsx", "--jobs", "1"});
    EXPECT_EQ(r.status, 1);
    // Without --log, the list is named after the data folder and is written inside it.
    const std::string log = dir.Path().filename().string() + ".log";
    // The list holds only the produced files, in order, including the split part; the failed b.mbm
    // is absent.
    EXPECT_EQ(ReadText(dir / log), "a.HSX\nc.HSX\nc_NewDay1.HSX\n");
    EXPECT_TRUE(Contains(
        r.err, "The number of failed Conversion is: 1\nConversion failed file names were:\nb.mbm\n"));
    EXPECT_TRUE(Contains(r.err, "b.mbm:\nThe file is empty"));
    EXPECT_FALSE(Contains(r.err, "All files have been converted"));
    ExpectOnly(dir, {"a.mbm", "b.mbm", "c.MBM", "notes.txt", "sub.mbm", "a.HSX", "c.HSX", "c_NewDay1.HSX",
                     "a.prj", "c.prj", "c_NewDay1.prj", log});

    // Without the failing file: the summary, with the note about the file split at midnight.
    std::filesystem::remove(dir / "b.mbm");
    // With no failures the run gives status 0 and the summary, and the relative --log name lands
    // in the data folder.
    const Outcome ok =
        Quillfen({"1", "--convert", dir.Path().string(), "--type", "hsx", "--log", "list.log", "--quiet"});
    EXPECT_EQ(ok.status, 0);
    EXPECT_TRUE(Contains(ok.err, "All files have been converted\nPlease note: file c.MBMspans time 0"));
    EXPECT_EQ(ReadText(dir / "list.log"), "a.HSX\nc.HSX\nc_NewDay1.HSX\n");

    // An empty folder.
    TempDir empty;
    // With "0" the message is Chinese. An empty folder gives status 1 and creates no list file.
    const Outcome none = Quillfen({"0", "--convert", empty.Path().string(), "--type", "hsx"});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(Contains(none.err, "设置目录下没有*.mbm文件"));
    ExpectOnly(empty, {});
}

TEST(CommandLine, SeveralJobsWriteWhatOneJobWrites) {
    TempDir dir;
    for (int k = 0; k < 5; ++k)
        Simulate(dir / ("s" + std::to_string(k) + ".mbm"), {"--seed", std::to_string(k + 3)});
    // s2 is overwritten after simulation with three bytes, so the one failure falls between
    // successful files.
    WriteAll(dir / "s2.mbm", {0, 1, 2});  // one failure in the middle
    // Comparing the name-to-bytes maps checks both the set of files and every file's content.
    const auto snapshot = [&] {
        std::map<std::string, Bytes> files;
        for (const std::string& name : dir.Names()) files[name] = ReadAll(dir / name);
        return files;
    };
    // Removes every name without ".mbm", which covers the outputs, the .prj files and the list, so
    // the next run starts from the inputs alone.
    const auto clean = [&] {
        for (const std::string& name : dir.Names())
            if (name.find(".mbm") == std::string::npos)
                std::filesystem::remove(dir / name);
    };
    for (const char* type : {"hsx", "xtf1"}) {
        const Outcome one =
            Quillfen({"1", "--convert", dir.Path().string(), "--type", type, "--jobs", "1", "--quiet"});
        const auto sequential = snapshot();
        clean();
        const Outcome three =
            Quillfen({"1", "--convert", dir.Path().string(), "--type", type, "--jobs", "3", "--quiet"});
        // Three jobs must match one job in status, in the full err text and in every file byte for
        // byte.
        EXPECT_EQ(three.status, one.status);
        EXPECT_EQ(three.err, one.err);
        EXPECT_TRUE(snapshot() == sequential) << type;
        clean();
    }
}

TEST(CommandLine, DualHeadFilesAndXtf) {
    TempDir dir;
    Simulate(dir / "a.mbm");
    Simulate(dir / "b.mbm", {"--dual-head"});
    Simulate(dir / "c.mbm");
    // HSX takes both heads.
    const Outcome hsx = Quillfen({"1", "--convert", (dir / "b.mbm").string(), "--type", "hsx", "--quiet"});
    EXPECT_EQ(hsx.status, 0);
    // The dual-head HSX header line must appear exactly as written.
    EXPECT_TRUE(Contains(ReadText(dir / "b.HSX"), "MBI 1 2 4 1081 512 512 0 0\n"));
    // Removes b's outputs so the folder checks below see only what the folder runs produce.
    std::filesystem::remove(dir / "b.HSX");
    std::filesystem::remove(dir / "b.prj");
    // XTF refuses a dual-head file, and in a folder run that stops the run.
    const Outcome single =
        Quillfen({"1", "--convert", (dir / "b.mbm").string(), "--type", "xtf1", "--quiet"});
    EXPECT_EQ(single.status, 1);
    EXPECT_TRUE(Contains(single.err, "Conversion to XTF File for Dual Head Sonar data is not supported!"));
    for (const char* jobs : {"1", "3"}) {
        // With one job or three, the dual-head b.mbm stops an XTF folder run: only a.xtf is listed
        // and kept, and nothing of c.mbm is left even when it may already have been started.
        const Outcome folder = Quillfen({"1", "--convert", dir.Path().string(), "--type", "xtf2", "--log",
                                         "l.log", "--jobs", jobs, "--quiet"});
        EXPECT_EQ(folder.status, 1);
        EXPECT_TRUE(Contains(folder.err, "Dual Head"));
        EXPECT_FALSE(Contains(folder.err, "All files have been converted"));
        EXPECT_EQ(ReadText(dir / "l.log"), "a.xtf\n");
        ExpectOnly(dir, {"a.mbm", "b.mbm", "c.mbm", "a.xtf", "a.prj", "l.log"});
        // Removes a's outputs so the next jobs setting starts from the inputs alone.
        std::filesystem::remove(dir / "a.xtf");
        std::filesystem::remove(dir / "a.prj");
    }
}

TEST(CommandLine, ResetCoordinateSystemFromTheSettingsFile) {
    TempDir dir;
    Simulate(dir / "s.mbm");
    // The settings file differs from the default only in EastConst, set to 700000.0, while
    // 500000.0 is the default named in an earlier test.
    geodesy::ParaOfGeo own = geodesy::DefaultParaOfGeo();
    std::strcpy(own.EastConst, "700000.0");
    ASSERT_TRUE(geodesy::WriteParaOfGeo(own, dir / "Quillfen.ini"));
    // Converts with the extra options and returns the third field of the first POS record. If
    // there is none, it returns 0.0, which the difference check below would catch.
    const auto firstPos = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"1",      "--convert", (dir / "s.mbm").string(),
                                         "--type", "hsx",       "--quiet"};
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_EQ(Quillfen(args).status, 0);
        for (const HsxRecord& r : ParseHsx(ReadText(dir / "s.HSX")).records)
            if (r.name == "POS")
                return std::stod(r.fields[2]);
        return 0.0;
    };
    const double file = firstPos({});
    const double reset = firstPos({"--reset-cs", "--settings", (dir / "Quillfen.ini").string()});
    // With --reset-cs the settings file's system replaces the file's own, shifting the first POS
    // value by the 200000 difference in false easting.
    EXPECT_NEAR(reset - file, 200000.0, 1e-6);
    // A settings file that does not exist is a usage error, status 2.
    EXPECT_EQ(Quillfen({"1", "--convert", (dir / "s.mbm").string(), "--type", "hsx", "--reset-cs",
                        "--settings", (dir / "none.ini").string()})
                  .status,
              2);
}

TEST(CommandLine, TextFormatFilesConvert) {
    // A 1.1.0 file with a GNSS receiver on port 0 and "$TR2400" pings of four beams.
    std::string hex;
    // Builds 512 four-character entries, where only the first four are non-zero.
    for (int k = 0; k < 512; ++k) hex += k < 4 ? "0100" : "0000";
    std::string tr = "$TR2400,x,5,040506.50,1,3,2024,4,0,2,1500,f11,10," + hex + ",f14";
    for (int k = 15; k <= 22; ++k) tr += "#0";
    // Pads the ping text with spaces to 2300 characters.
    tr += std::string(2300 - tr.size(), ' ');
    const Clock c{};
    const std::string body = "$GPGGA,040506.00,3000.0000,N,11700.0000,E,4,12,0.8,5.0,M,10.0,M,,*00\r\n" +
                             Marker("GPSI", c) + tr + Marker("DEPTH", c.Plus(0.6));
    TempDir dir;
    WriteAll(dir / "old.mbm", TextFile(body, {}));
    const Outcome r = Quillfen({"1", "--convert", (dir / "old.mbm").string(), "--type", "hsx", "--quiet"});
    EXPECT_EQ(r.status, 0) << r.err;
    const HsxFile f = ParseHsx(ReadText(dir / "old.HSX"));
    // Three records are expected: index 1 is the position and index 2 the ping, checked as its
    // exact text line and as four equal values.
    ASSERT_EQ(f.records.size(), 3u);
    EXPECT_EQ(f.records[1].name, "POS");
    EXPECT_EQ(f.records[2].line, "RMB 1 43506.500 2 0 1081 4 1500.00 5");
    EXPECT_EQ(f.records[2].values[0], (std::vector<double>{17.85, 17.85, 17.85, 17.85}));
}

}  // namespace
