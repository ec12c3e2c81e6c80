// Cancelling a conversion while it runs: the file at work stops part-way and leaves nothing, the
// files finished before it stay and are listed, nothing after it is begun or kept, and no summary is
// shown. Cancelled from the converting thread itself (at a known place) and from another thread.

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <sstream>
#include <thread>

#include "ConverterTestSupport.h"
#include "quillfen/BatchDriver.h"
#include "tools/sonarsim/SonarSimApp.h"

namespace {

using namespace qftest;

void Simulate(const std::filesystem::path& file, int seed) {
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(sonarsim::RunSonarSim(
                  {"write", file.string(), "--duration", "8", "--seed", std::to_string(seed)}, in, out, err),
              0)
        << err.str();
}

struct RecordedRun {
    quillfen::BatchDriver driver;
    std::vector<std::string> shown;
    std::mutex mutex;

    RecordedRun() {
        driver.show = [this](const platform::BilingualText& text, unsigned) {
            std::lock_guard lock(mutex);
            shown.push_back(text.english);
        };
    }
};

quillfen::BatchRequest FolderRequest(const TempDir& dir, int type, int jobs) {
    quillfen::BatchRequest r;
    r.mode = quillfen::kFolder;
    r.outputType = type;
    r.dataFolder = dir.Path();
    r.targetFolder = dir.Path();
    r.listName = "list.log";
    r.jobs = jobs;
    return r;
}

std::vector<std::string> ListLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(ReadText(file));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(BatchCancel, StopsTheFileAtWorkAndKeepsTheFinishedOnes) {
    for (const int type : {quillfen::kOutputHsx, quillfen::kOutputXtf1}) {
        SCOPED_TRACE(type);
        TempDir dir;
        for (int k = 0; k < 3; ++k) Simulate(dir / ("s" + std::to_string(k) + ".mbm"), k + 1);
        RecordedRun run;
        int lastPercentOfSecond = -1;
        run.driver.onProgress = [&](const quillfen::BatchProgress& p) {
            if (p.fileIndex != 1 || p.starting)
                return;
            lastPercentOfSecond = p.filePercent;
            if (p.filePercent >= 30)
                run.driver.Cancel();
        };
        const quillfen::BatchReport report = run.driver.Convert(FolderRequest(dir, type, 1));
        EXPECT_TRUE(report.cancelled);
        EXPECT_TRUE(run.driver.Cancelled());
        // The second file stopped part-way: its writer saw the cancel, not only the driver after it.
        EXPECT_GE(lastPercentOfSecond, 30);
        EXPECT_LT(lastPercentOfSecond, 100);
        ASSERT_EQ(report.files.size(), 2u);
        EXPECT_GE(report.files[0].result, 1);
        EXPECT_TRUE(report.files[1].cancelled);
        const std::string ext(quillfen::OutputExtension(type));
        EXPECT_EQ(ListLines(dir / "list.log"), std::vector<std::string>{"s0" + ext});
        // The finished file's output with its coordinate reference file; nothing of the others.
        const std::set<std::string> kept = {"list.log", "s0" + ext, "s0.prj", "s0.mbm", "s1.mbm", "s2.mbm"};
        EXPECT_EQ(dir.Names(), std::vector<std::string>(kept.begin(), kept.end()));
        EXPECT_TRUE(run.shown.empty()) << run.shown.front();  // no summary after a cancel

        // A cancelled driver converts nothing more.
        std::filesystem::remove(dir / "list.log");
        std::filesystem::remove(dir / ("s0" + ext));
        std::filesystem::remove(dir / "s0.prj");
        const quillfen::BatchReport again = run.driver.Convert(FolderRequest(dir, type, 1));
        EXPECT_TRUE(again.cancelled);
        EXPECT_EQ(ListLines(dir / "list.log"), std::vector<std::string>{});
    }
}

TEST(BatchCancel, SingleFileLeavesNothing) {
    TempDir dir;
    Simulate(dir / "one.mbm", 4);
    RecordedRun run;
    run.driver.onProgress = [&](const quillfen::BatchProgress& p) {
        if (!p.starting && p.filePercent >= 50)
            run.driver.Cancel();
    };
    quillfen::BatchRequest r;
    r.mode = quillfen::kSingleFile;
    r.dataFile = dir / "one.mbm";
    r.targetFolder = dir.Path();
    r.targetName = "one.HSX";
    const quillfen::BatchReport report = run.driver.Convert(r);
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"one.mbm"});
    EXPECT_TRUE(run.shown.empty());
}

// From another thread at any moment, with several files at once: whatever was kept is exactly what
// the list names, whole, and no temporary file is left.
TEST(BatchCancel, FromAnotherThreadTheListNamesWhatIsOnDisk) {
    TempDir dir;
    for (int k = 0; k < 6; ++k) Simulate(dir / ("t" + std::to_string(k) + ".mbm"), k + 7);
    TempDir reference;
    for (int k = 0; k < 6; ++k)
        std::filesystem::copy_file(dir / ("t" + std::to_string(k) + ".mbm"),
                                   reference / ("t" + std::to_string(k) + ".mbm"));
    quillfen::BatchDriver full;
    full.show = [](const platform::BilingualText&, unsigned) {};
    ASSERT_TRUE(full.Convert(FolderRequest(reference, quillfen::kOutputHsx, 1)).AllConverted());

    for (const int progressBeforeCancel : {1, 100, 250}) {
        SCOPED_TRACE(progressBeforeCancel);
        for (const std::string& name : dir.Names())
            if (name.find(".mbm") == std::string::npos)
                std::filesystem::remove(dir / name);
        RecordedRun run;
        std::atomic<int> reports{0};
        run.driver.onProgress = [&](const quillfen::BatchProgress&) { reports.fetch_add(1); };
        quillfen::BatchReport report;
        std::atomic<bool> ended{false};
        std::thread worker([&] {
            report = run.driver.Convert(FolderRequest(dir, quillfen::kOutputHsx, 3));
            ended.store(true);
        });
        while (reports.load() < progressBeforeCancel && !ended.load()) std::this_thread::yield();
        run.driver.Cancel();
        worker.join();
        // A run that ended before the cancel came converted everything.
        if (!report.cancelled) {
            EXPECT_TRUE(report.AllConverted());
        }
        const std::vector<std::string> listed = ListLines(dir / "list.log");
        std::set<std::string> expected(listed.begin(), listed.end());
        for (const std::string& name : listed)  // each listed output with its coordinate reference file
            expected.insert(std::filesystem::path(name).replace_extension(".prj").string());
        for (int k = 0; k < 6; ++k) expected.insert("t" + std::to_string(k) + ".mbm");
        expected.insert("list.log");
        EXPECT_EQ(dir.Names(), std::vector<std::string>(expected.begin(), expected.end()));
        for (std::size_t i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(listed[i], "t" + std::to_string(i) + ".HSX");  // a prefix of the files, in order
            EXPECT_EQ(ReadAll(dir / listed[i]), ReadAll(reference / listed[i])) << listed[i];
        }
    }
}

}  // namespace
