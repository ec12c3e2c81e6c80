// Whole-file reading and the replacing write that every rewritten file of the suite goes through.

#include "platform/WholeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/BilingualText.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::ReplaceResult;
using testsupport::ReadFile;

// Nothing but the expected entries in the folder: no temporary file left behind.
std::size_t EntriesIn(const fs::path& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

TEST(ReplaceFile, WritesExactBytesKeepsPermissionsAndLeavesNoTemporary) {
    testsupport::TempFolder dir("wholefile");
    const fs::path target = dir.Write("a.ini", "old content that is longer than the new one");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string content("x\0y\r\nz", 6);
    ASSERT_EQ(platform::ReplaceFileContent(target, content), ReplaceResult::Written);
    EXPECT_EQ(ReadFile(target), content);
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
    // A new file and an empty content are written too.
    ASSERT_EQ(platform::ReplaceFileContent(dir / "new.txt", ""), ReplaceResult::Written);
    EXPECT_TRUE(fs::is_regular_file(dir / "new.txt"));
    EXPECT_EQ(fs::file_size(dir / "new.txt"), 0u);
}

TEST(ReplaceFile, FollowsASymbolicLinkAndKeepsTheLink) {
    testsupport::TempFolder dir("wholefile");
    const fs::path real = dir.Write("real.lnw", "before");
    fs::create_symlink(real, dir / "link.lnw");
    ASSERT_EQ(platform::ReplaceFileContent(dir / "link.lnw", "after"), ReplaceResult::Written);
    EXPECT_TRUE(fs::is_symlink(dir / "link.lnw"));
    EXPECT_EQ(ReadFile(real), "after");
}

TEST(ReplaceFile, AFailureLeavesThePreviousFileWholeAndNoTemporary) {
    testsupport::TempFolder dir("wholefile");
    const fs::path target = dir.Write("grid.mtx", "previous");
    // The writer reports that it could not write everything (a full disk).
    EXPECT_EQ(platform::ReplaceFileWith(target, [](std::FILE* f) { return std::fputs("partial", f) < 0; }),
              ReplaceResult::WriteFailed);
    EXPECT_EQ(ReadFile(target), "previous");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
    // The target is a folder: the rename fails and the folder stays.
    fs::create_directory(dir / "folder");
    EXPECT_EQ(platform::ReplaceFileContent(dir / "folder", "text"), ReplaceResult::WriteFailed);
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_EQ(EntriesIn(dir.Path()), 2u);
    // No file can be created beside a target whose parent is a file.
    EXPECT_EQ(platform::ReplaceFileContent(target / "inside.txt", "text"), ReplaceResult::CannotCreate);
    EXPECT_EQ(ReadFile(target), "previous");
}

TEST(ReadWholeFile, ReadsRegularFilesOnly) {
    testsupport::TempFolder dir("wholefile");
    const std::string bytes("a\0b\xff", 4);
    const fs::path file = dir.Write("bytes.bin", bytes);
    EXPECT_EQ(platform::ReadWholeFile(file), bytes);
    EXPECT_EQ(platform::ReadWholeFile(dir.Write("empty.txt", "")), std::string());
    EXPECT_EQ(platform::ReadWholeFile(dir / "missing.txt"), std::nullopt);
    EXPECT_EQ(platform::ReadWholeFile(dir.Path()), std::nullopt);
    // A pipe could block for ever: it is refused without being opened.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(platform::ReadWholeFile(dir / "pipe"), std::nullopt);
    // Over the limit the caller gives.
    EXPECT_EQ(platform::ReadWholeFile(file, 3), std::nullopt);
    EXPECT_EQ(platform::ReadWholeFile(file, 4), bytes);
}

TEST(ReplaceFile, CopyReplacesTheTargetOrLeavesIt) {
    testsupport::TempFolder dir("wholefile");
    const fs::path source = dir.Write("source.clr", "colours");
    const fs::path target = dir.Write("target.clr", "old");
    EXPECT_TRUE(platform::CopyFileReplacing(source, target));
    EXPECT_EQ(ReadFile(target), "colours");
    EXPECT_FALSE(platform::CopyFileReplacing(dir / "missing.clr", target));
    EXPECT_EQ(ReadFile(target), "colours");
}

TEST(BilingualText, SubstitutesTheFirstPlaceholderOfBothFormsAndJoins) {
    const platform::BilingualText text{"文件%s失败%s", "File %s failed %s"};
    EXPECT_EQ(platform::WithValue(text, "a.lnw"),
              (platform::BilingualText{"文件a.lnw失败%s", "File a.lnw failed %s"}));
    EXPECT_EQ(platform::WithValue({"无", "none"}, "x"), (platform::BilingualText{"无", "none"}));
    EXPECT_EQ(platform::FormatMessageText("%s", "%s"), "%s");  // the value is not substituted again
    const platform::BilingualText a{"甲", "A"}, b{"乙", "B"};
    EXPECT_EQ(platform::Joined(a, b, ": "), (platform::BilingualText{"甲: 乙", "A: B"}));
    EXPECT_EQ(platform::Joined({}, b), b);
    EXPECT_EQ(platform::Joined(a, {}), a);
    EXPECT_EQ(a.In(true), "A");
    EXPECT_EQ(a.In(false), "甲");
}

}  // namespace
