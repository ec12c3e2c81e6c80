// The locked grid while recording: soundings of positioned pings applied and written through, the
// file equal to memory after every batch (also after failed writes), and the lock commands.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "marivane/grid/LockedGridFeed.h"
#include "marivane/grid/MatrixLock.h"

namespace {

namespace fs = std::filesystem;
using gridtest::GridHeader;
using gridtest::GridTest;
using marivane::LoadedMatrix;
using marivane::MatrixCell;
using marivane::MatrixLock;
using marivane::PositionedPing;

// Writes that fail while told to.
struct FileControl {
    // While set, every write reports failure without reaching the file on disk, so memory and disk
    // drift apart until it is cleared.
    bool failWrites = false;
    // Counts every WriteAt call, failed ones included. The first test compares this count with the
    // number of soundings.
    int writes = 0;
    // Counts only opens that succeeded through the lock's opener. A failed open returns before
    // this counter is touched.
    int opens = 0;
};

// Wraps the real update file. Because of the short-circuit in WriteAt, a failing write never calls
// the real file, so the disk keeps its old bytes.
class ControlledFile final : public marivane::MatrixUpdateFile {
  public:
    ControlledFile(std::unique_ptr<marivane::MatrixUpdateFile> real, FileControl& control)
        : real_(std::move(real)), control_(control) {}
    bool WriteAt(std::uint64_t offset, const void* data, std::size_t size) override {
        ++control_.writes;
        return !control_.failWrites && real_->WriteAt(offset, data, size);
    }
    // Close always reaches the real file. Failures in these tests come only from writes.
    bool Close() override { return real_->Close(); }

  private:
    std::unique_ptr<marivane::MatrixUpdateFile> real_;
    FileControl& control_;
};

class WriteThroughTest : public GridTest {
  protected:
    // Every file the lock opens comes through this opener, so all of its writes pass through
    // ControlledFile and control_. This works because control_ is declared, and so constructed,
    // before lock_.
    WriteThroughTest()
        : lock_([this](const fs::path& path,
                       std::uint64_t minimumSize) -> std::unique_ptr<marivane::MatrixUpdateFile> {
              auto real = marivane::OpenMatrixFileForUpdate(path, minimumSize);
              if (!real)
                  return nullptr;
              ++control_.opens;
              return std::make_unique<ControlledFile>(std::move(real), control_);
          }),
          feed_(list_, lock_, colours_) {}

    void SetUp() override {
        GridTest::SetUp();
        // 60 × 40 cells of 1 m at (1000, 2000), turned by 20 degrees.
        for (const char* name : {"a.mtrx", "b.mtrx"}) {
            marivane::MatrixHeader h = GridHeader(1000.0, 2000.0, 60, 40, 1.0, 20.0);
            ASSERT_TRUE(marivane::CreateMatrixFile(Path(name), h));
            ASSERT_EQ(marivane::LoadMatrix(list_, Path(name), colours_), marivane::MatrixLoadResult::Loaded);
        }
    }

    // Pings whose soundings scatter over the grid and beyond it, some with no depth (invalid beams).
    std::vector<PositionedPing> Pings(std::size_t count) {
        std::vector<PositionedPing> pings(count);
        // The ranges go past the 60 × 40 cells on every side, so some soundings fall outside the
        // grid.
        std::uniform_real_distribution<double> along(-10.0, 75.0), across(-10.0, 55.0), depth(5.0, 60.0);
        for (auto& ping : pings) {
            const double centre = along(random_);
            for (auto& s : ping.solutions) {
                // Each ping is a narrow strip: easting varies by at most 0.05 × 65 around its
                // centre, while northing covers the whole across range.
                s.easting = 1000.0 + centre + 0.05 * across(random_);
                s.northing = 2000.0 + across(random_);
                // About one sounding in ten gets depth 0, and valid follows the depth.
                s.depth = std::bernoulli_distribution(0.1)(random_) ? 0.0 : depth(random_);
                s.valid = s.depth > 0.0 ? 1 : 0;
            }
        }
        return pings;
    }

    LoadedMatrix& Grid(const std::string& name) {
        return list_[static_cast<std::size_t>(marivane::IndexOfMatrix(list_, Path(name)))];
    }

    void ExpectFileEqualsMemory(const std::string& name) {
        const auto onDisk = gridtest::FileCells(Path(name));
        const auto memory = Grid(name).matrix.Cells();
        // The sizes are asserted first so the loop can index both vectors. Differing cells are
        // counted rather than stopping at the first one, so a failure shows how many differ.
        ASSERT_EQ(onDisk.size(), memory.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < onDisk.size(); ++i) differing += onDisk[i] == memory[i] ? 0 : 1;
        EXPECT_EQ(differing, 0u) << name;
    }

    std::uint64_t Soundings(const std::string& name) {
        std::uint64_t total = 0;
        // The counts of all cells add up to the number of soundings the grid has taken in.
        for (const MatrixCell& c : Grid(name).matrix.Cells()) total += c.count;
        return total;
    }

    void Record(int index) {
        // Both steps must succeed before the feed writes anything through; see
        // PingsAreDroppedWithoutAnOpenFile.
        ASSERT_TRUE(lock_.Lock(index, list_, false));
        ASSERT_EQ(lock_.OpenForRecording(list_), MatrixLock::OpenResult::Opened);
    }

    // The fixed seed makes every run produce the same pings.
    std::mt19937 random_{12345};
    FileControl control_;
    marivane::DepthColourTable colours_;
    marivane::LoadedMatrixList list_;
    MatrixLock lock_;
    marivane::LockedGridFeed feed_;
};

TEST_F(WriteThroughTest, EveryBatchLeavesTheFileEqualToMemory) {
    Record(0);
    std::uint64_t writes = 0;
    for (int batch = 0; batch < 25; ++batch) {
        // Batch sizes cycle through 1 to 5 pings, and the file is compared with memory after each
        // batch.
        const auto pings = Pings(1 + batch % 5);
        feed_.ConsumePositionedPings(pings);
        ExpectFileEqualsMemory("a.mtrx");
        // Overwritten every batch, so after the loop it holds the total number of write calls.
        writes = static_cast<std::uint64_t>(control_.writes);
    }
    // Every sounding the feed counts is in a.mtrx, more than 10000 in total, and no batch was left
    // incomplete.
    EXPECT_EQ(feed_.SoundingsAdded(), Soundings("a.mtrx"));
    EXPECT_GT(feed_.SoundingsAdded(), 10000u);
    EXPECT_EQ(feed_.IncompleteBatches(), 0u);
    // Changed cells go out in runs: far fewer writes than soundings.
    EXPECT_LT(writes * 10, feed_.SoundingsAdded());
    // b.mtrx was never locked, so it gets nothing.
    EXPECT_EQ(Soundings("b.mtrx"), 0u);
    EXPECT_TRUE(messages_->Shown().empty());
}

TEST_F(WriteThroughTest, TheValidFlagIsNotConsulted) {
    Record(0);
    std::vector<PositionedPing> pings(1);
    auto& s = pings[0].solutions[7];
    // The valid field is 0, yet the depth and position put the sounding inside the first cell, and
    // it is counted there.
    s = {1000.5, 2000.5, 12.0, 0.0, 0};  // invalid, yet inside the grid with a depth
    feed_.ConsumePositionedPings(pings);
    EXPECT_EQ(Grid("a.mtrx").matrix.Cells()[0].count, 1u);
    // The 511 empty solutions (easting, northing and depth 0) changed nothing.
    EXPECT_EQ(Soundings("a.mtrx"), 1u);
    ExpectFileEqualsMemory("a.mtrx");
}

TEST_F(WriteThroughTest, AFailedWriteIsReportedOnceAndCaughtUpByTheNextBatch) {
    Record(0);
    // The first batch succeeds, so the file already matches memory before the failures start.
    feed_.ConsumePositionedPings(Pings(2));
    control_.failWrites = true;
    feed_.ConsumePositionedPings(Pings(2));
    feed_.ConsumePositionedPings(Pings(2));
    // Two failing batches show only one message, but the incomplete batch counter counts both.
    ASSERT_EQ(messages_->Size(), 1u);
    EXPECT_EQ(messages_->Shown()[0].text, "Failed to write the matrix file!");
    EXPECT_EQ(feed_.IncompleteBatches(), 2u);
    // The cells that could not be written stay pending, and the file now differs from memory.
    EXPECT_GT(lock_.PendingCells(), 0u);
    EXPECT_GT(lock_.FailedWrites(), 0u);
    const auto onDisk = gridtest::FileCells(Path("a.mtrx"));
    const auto memory = Grid("a.mtrx").matrix.Cells();
    EXPECT_FALSE(std::equal(onDisk.begin(), onDisk.end(), memory.begin()));

    control_.failWrites = false;
    // The next successful batch writes the pending cells as well. The incomplete count stays at 2,
    // because success does not reset it.
    feed_.ConsumePositionedPings(Pings(1));
    EXPECT_EQ(lock_.PendingCells(), 0u);
    ExpectFileEqualsMemory("a.mtrx");
    EXPECT_EQ(feed_.IncompleteBatches(), 2u);

    // A new failure after writing recovered is reported again.
    control_.failWrites = true;
    feed_.ConsumePositionedPings(Pings(1));
    EXPECT_EQ(messages_->Size(), 2u);
}

TEST_F(WriteThroughTest, StoppingWritesPendingCellsBeforeClosing) {
    Record(0);
    control_.failWrites = true;
    feed_.ConsumePositionedPings(Pings(3));
    EXPECT_GT(lock_.PendingCells(), 0u);
    control_.failWrites = false;
    // Close writes the pending cells first, then closes the file and returns true.
    EXPECT_TRUE(lock_.Close(list_));
    EXPECT_FALSE(lock_.IsOpen());
    ExpectFileEqualsMemory("a.mtrx");

    // Still failing at the stop: reported by the result.
    Record(0);
    control_.failWrites = true;
    feed_.ConsumePositionedPings(Pings(1));
    EXPECT_FALSE(lock_.Close(list_));
}

TEST_F(WriteThroughTest, PingsAreDroppedWithoutAnOpenFile) {
    feed_.ConsumePositionedPings(Pings(2));  // locked nowhere, not recording
    ASSERT_TRUE(lock_.Lock(0, list_, false));
    feed_.ConsumePositionedPings(Pings(2));  // locked, but not recording
    EXPECT_EQ(Soundings("a.mtrx"), 0u);

    ASSERT_EQ(lock_.OpenForRecording(list_), MatrixLock::OpenResult::Opened);
    // A second open does not reopen the file; it returns AlreadyOpen.
    EXPECT_EQ(lock_.OpenForRecording(list_), MatrixLock::OpenResult::AlreadyOpen);
    feed_.ConsumePositionedPings(Pings(1));
    const auto fed = Soundings("a.mtrx");
    EXPECT_GT(fed, 0u);

    // Unlocking while recording closes the file: nothing is fed any more.
    lock_.Unlock(list_);
    EXPECT_EQ(lock_.LockedIndex(), -1);
    EXPECT_FALSE(lock_.IsOpen());
    feed_.ConsumePositionedPings(Pings(2));
    EXPECT_EQ(Soundings("a.mtrx"), fed);
    ExpectFileEqualsMemory("a.mtrx");
}

TEST_F(WriteThroughTest, LockingAnotherGridWhileRecordingMovesTheFileAlong) {
    Record(0);
    feed_.ConsumePositionedPings(Pings(2));
    const auto fedA = Soundings("a.mtrx");
    // Locking index 1 while recording moves the open file to b.mtrx. The next batch goes only to
    // b, and both files still match memory.
    ASSERT_TRUE(lock_.Lock(1, list_, true));
    EXPECT_EQ(lock_.OpenPath(), Path("b.mtrx"));
    feed_.ConsumePositionedPings(Pings(2));
    EXPECT_EQ(Soundings("a.mtrx"), fedA);
    EXPECT_GT(Soundings("b.mtrx"), 0u);
    ExpectFileEqualsMemory("a.mtrx");
    ExpectFileEqualsMemory("b.mtrx");
    // With two grids loaded, index 2 is rejected, and the lock stays on index 1.
    EXPECT_FALSE(lock_.Lock(2, list_, true));  // no such grid: nothing changes
    EXPECT_EQ(lock_.LockedIndex(), 1);
}

TEST_F(WriteThroughTest, TheFileFollowsItsGridWhenLoadedAgainOrCleared) {
    Record(0);
    feed_.ConsumePositionedPings(Pings(2));
    // Loaded again: the entry moves to the end of the list and its index now names the other grid.
    ASSERT_EQ(marivane::LoadMatrix(list_, Path("a.mtrx"), colours_), marivane::MatrixLoadResult::Loaded);
    EXPECT_EQ(list_[0].path, Path("b.mtrx"));
    feed_.ConsumePositionedPings(Pings(2));
    EXPECT_EQ(Soundings("b.mtrx"), 0u);
    ExpectFileEqualsMemory("a.mtrx");

    // Cleared: the file was replaced; the next batch lands in the new one.
    ASSERT_EQ(marivane::ClearMatrixData(Grid("a.mtrx")), marivane::MatrixClearResult::Cleared);
    const int opens = control_.opens;
    feed_.ConsumePositionedPings(Pings(1));
    EXPECT_EQ(control_.opens, opens + 1);
    EXPECT_GT(Soundings("a.mtrx"), 0u);
    ExpectFileEqualsMemory("a.mtrx");
}

TEST_F(WriteThroughTest, FilesThatCannotBeOpenedAreReported) {
    // An index past the list and -1 both give NotLocked, and no message is shown.
    lock_.SetLockedIndex(5);
    EXPECT_EQ(lock_.OpenForRecording(list_), MatrixLock::OpenResult::NotLocked);
    lock_.SetLockedIndex(-1);
    EXPECT_EQ(lock_.OpenForRecording(list_), MatrixLock::OpenResult::NotLocked);
    EXPECT_TRUE(messages_->Shown().empty());

    // A file shorter than its cells is not written into.
    auto bytes = gridtest::ReadBytes(Path("a.mtrx"));
    // Removing 8 bytes makes the file shorter than its cells. The open then fails, shows one
    // message and leaves nothing open.
    bytes.resize(bytes.size() - 8);
    gridtest::WriteBytes(Path("a.mtrx"), bytes);
    lock_.SetLockedIndex(0);
    EXPECT_EQ(gridtest::ShownResult(lock_.OpenForRecording(list_)), MatrixLock::OpenResult::Failed);
    EXPECT_EQ(messages_->Texts(), std::vector<std::string>{"Failed to open the Matrix file!"});
    EXPECT_FALSE(lock_.IsOpen());

    // With the file deleted, Lock still succeeds and keeps index 0. Only the open fails, and it is
    // reported with its own text.
    fs::remove(Path("a.mtrx"));
    messages_->Clear();
    EXPECT_TRUE(gridtest::Show(lock_.Lock(0, list_, true)));
    EXPECT_EQ(messages_->Texts(), std::vector<std::string>{"Failed to open Matrix file!"});
    EXPECT_EQ(lock_.LockedIndex(), 0);
    EXPECT_FALSE(lock_.IsOpen());
}

}  // namespace
