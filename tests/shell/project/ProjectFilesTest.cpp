// The pieces under the project flows: names joined to the project folder, the file list, and the
// loaded lists with the positions kept into them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ShellTestSupport.h"
#include "marivane/shell/FileList.h"
#include "marivane/shell/LoadedFiles.h"
#include "marivane/shell/ProjectPaths.h"

namespace {

namespace fs = std::filesystem;
using namespace marivane;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Each test gets its own temporary folder. dir_ is declared after folder_, so it is initialised
// from an already constructed folder.
class TempFolder : public ::testing::Test {
  protected:
    testsupport::TempFolder folder_{"files"};
    const fs::path dir_ = folder_.Path();
};

// Checks which relative names are joined to a base folder. Both slash kinds count as separators
// and a trailing or doubled separator collapses. Any "." or ".." part, an absolute or rooted name,
// an empty name or a control character is refused.
TEST(ContainedNames, OnlyNamesThatStayInsideAreJoined) {
    struct Case {
        const char* name;
        // nullptr in the joined column marks a name that must be refused.
        const char* joined;  // nullptr: refused
    };
    const Case cases[] = {
        {"a.lnw", "base/a.lnw"},
        {"Border Files\\", "base/Border Files"},
        {"Border Files/", "base/Border Files"},
        {"sub\\a.lnw", "base/sub/a.lnw"},
        {"a\\\\b", "base/a/b"},
        {"..\\a.lnw", nullptr},
        {"../a.lnw", nullptr},
        {"sub/../../a.lnw", nullptr},
        {"..", nullptr},
        {".", nullptr},
        {"/etc/passwd", nullptr},
        {"\\a.lnw", nullptr},
        {"", nullptr},
        {"\\", nullptr},
        {"a\nb", nullptr},
        {"a\tb", nullptr},
    };
    for (const Case& c : cases) {
        const auto joined = JoinContained("base", c.name);
        if (c.joined == nullptr) {
            EXPECT_FALSE(joined.has_value()) << c.name;
        } else {
            ASSERT_TRUE(joined.has_value()) << c.name;
            EXPECT_EQ(*joined, fs::path(c.joined)) << c.name;
        }
    }
    // A name holding a zero byte would name another file once handed to the system.
    EXPECT_FALSE(JoinContained("base", std::string("a.lnw\0../x", 10)).has_value());
}

// The same file is detected three ways: the identical path, a path through "sub/..", and a hard
// link. Each returns SameFile and leaves the content intact.
TEST_F(TempFolder, CopyingAFileOntoItselfNeverTruncatesIt) {
    const fs::path a = dir_ / "a.brd";
    WriteFile(a, "content");
    fs::create_directories(dir_ / "sub");
    fs::create_hard_link(a, dir_ / "sub" / "link.brd");

    EXPECT_EQ(CopyFileSafely(a, a, true), CopyResult::SameFile);
    EXPECT_EQ(CopyFileSafely(a, dir_ / "sub" / ".." / "a.brd", true), CopyResult::SameFile);
    EXPECT_EQ(CopyFileSafely(a, dir_ / "sub" / "link.brd", true), CopyResult::SameFile);
    EXPECT_EQ(ReadFile(a), "content");

    const fs::path b = dir_ / "b.brd";
    WriteFile(b, "old");
    // With overwrite false an existing destination is left as it was. A missing source fails
    // without touching the destination.
    EXPECT_EQ(CopyFileSafely(a, b, false), CopyResult::Exists);
    EXPECT_EQ(ReadFile(b), "old");
    EXPECT_EQ(CopyFileSafely(a, b, true), CopyResult::Copied);
    EXPECT_EQ(ReadFile(b), "content");
    EXPECT_EQ(CopyFileSafely(dir_ / "missing", b, true), CopyResult::Failed);
    EXPECT_EQ(ReadFile(b), "content");
    // Three entries remain (a.brd, sub and b.brd), so no temporary copy file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3)
        << "no temporary left";
}

// Each line splits at its first '='. A trailing "\r" is removed, and lines without '=' or over the
// length limit are dropped. An empty folder or name is still an entry, and a last line without a
// line end counts.
TEST(FileListText, LinesSplitAtTheFirstEqualsSign) {
    // The name alone is kMaxFileListLine long, so with its folder prefix the line exceeds the
    // limit. That entry is missing from the expected list.
    const std::string longName(kMaxFileListLine, 'x');
    const std::string text =
        "Border Files\\=a.brd\r\n"
        "no entry here\n"
        "Planned Line Files\\=b=c.lnw\n"
        "=empty folder\n"
        "Matrix Files\\=\n"
        "Track Line Files\\=" +
        longName +
        "\n"
        "Multibeam Files\\=last.mbm";
    const std::vector<FileListEntry> expected = {{"Border Files\\", "a.brd"},
                                                 {"Planned Line Files\\", "b=c.lnw"},
                                                 {"", "empty folder"},
                                                 {"Matrix Files\\", ""},
                                                 {"Multibeam Files\\", "last.mbm"}};
    EXPECT_EQ(ParseFileList(text), expected);
    EXPECT_TRUE(ParseFileList("").empty());
    // Zero bytes do not end parsing: "\0=\0" still parses as one entry.
    EXPECT_TRUE(ParseFileList(std::string("\0=\0\n", 4)).size() == 1);
}

// Add skips a line already present, while Append always writes. Hand-written lines, CRLF ends and
// a comment line survive every change.
TEST_F(TempFolder, AddAppendAndRemoveKeepTheOtherLines) {
    const fs::path list = dir_ / "P.flst";
    // Written by hand: Windows line ends, a comment and no line end at the end.
    WriteFile(list, "Border Files\\=a.brd\r\n; kept\r\nMatrix Files\\=a.brd\r\nBorder Files\\=b.brd");

    EXPECT_TRUE(AddFileListEntry(list, "Border Files\\", "b.brd"));  // listed already
    // The list is byte-identical after Add finds the entry, so no line end is added either.
    EXPECT_EQ(ReadFile(list),
              "Border Files\\=a.brd\r\n; kept\r\nMatrix Files\\=a.brd\r\nBorder Files\\=b.brd");
    // The appended duplicate is preceded by a '\n' that terminates the unterminated last line.
    EXPECT_TRUE(AppendFileListEntry(list, "Border Files\\", "b.brd"));
    EXPECT_TRUE(AddFileListEntry(list, "Planned Line Files\\", "c.lnw"));
    EXPECT_EQ(ReadFile(list),
              "Border Files\\=a.brd\r\n; kept\r\nMatrix Files\\=a.brd\r\nBorder Files\\=b.brd\n"
              "Border Files\\=b.brd\nPlanned Line Files\\=c.lnw\n");

    // Matching is by file name: both a.brd lines go, whatever their folders.
    EXPECT_TRUE(RemoveFileListEntry(list, "a.brd"));
    // Both a.brd lines are removed, while the comment keeps its CRLF end.
    EXPECT_EQ(ReadFile(list),
              "; kept\r\nBorder Files\\=b.brd\nBorder Files\\=b.brd\nPlanned Line Files\\=c.lnw\n");
    // Removing a name that is not listed still succeeds; only a missing list file fails.
    EXPECT_TRUE(RemoveFileListEntry(list, "missing.brd"));
    EXPECT_TRUE(RemoveFileListEntry(list, "b.brd"));
    EXPECT_EQ(ReadFile(list), "; kept\r\nPlanned Line Files\\=c.lnw\n");

    // An entry that would not read back as one line is refused.
    EXPECT_FALSE(AppendFileListEntry(list, "Border Files\\", "x\ny.brd"));
    // An '=' in the folder part would move the split point when read back, so the entry is
    // refused.
    EXPECT_FALSE(AppendFileListEntry(list, "Border=Files\\", "x.brd"));
    EXPECT_FALSE(RemoveFileListEntry(dir_ / "absent.flst", "c.lnw"));
}

// Loaded lists with a loader that fails for files holding "bad".
class LoadedLists : public TempFolder {
  protected:
    // Writes five two-line files. Planned lines load as one item per line, and matrices as empty
    // content. Either loader returns nullptr for text containing "bad", which makes the load fail.
    void SetUp() override {
        TempFolder::SetUp();
        for (const char* name : {"m0", "m1", "m2", "p0", "p1"}) WriteFile(dir_ / name, "one\ntwo\n");
        loaders_.Set(FileKind::PlannedLines, [](const fs::path& p) -> std::unique_ptr<FileContent> {
            const std::string text = ReadFile(p);
            if (text.find("bad") != std::string::npos)
                return nullptr;
            std::vector<std::string> lines;
            // substr(at, npos - at) takes the rest of the text. A final '\n' moves at to the end,
            // so "one\ntwo\n" gives two items, not three.
            for (std::size_t at = 0; at < text.size();) {
                const std::size_t nl = text.find('\n', at);
                lines.push_back(text.substr(at, nl - at));
                at = nl == std::string::npos ? text.size() : nl + 1;
            }
            return std::make_unique<shelltest::NamedItems>(lines);
        });
        loaders_.Set(FileKind::Matrices, [](const fs::path& p) -> std::unique_ptr<FileContent> {
            if (ReadFile(p).find("bad") != std::string::npos)
                return nullptr;
            return std::make_unique<FileContent>();
        });
    }
    // Every load is shown and lists the file under its own name.
    void Load(FileKind kind, const char* name) { files_.Load(kind, dir_ / name, name, true, loaders_); }
    FileLoaders loaders_;
    LoadedFiles files_;
};

TEST_F(LoadedLists, TheLockedGridFollowsItsFile) {
    Load(FileKind::Matrices, "m0");
    Load(FileKind::Matrices, "m1");
    Load(FileKind::Matrices, "m2");
    files_.SetLockedMatrix(1);

    // Reloading m1 moves it from index 1 to the end. The lock follows it, from 1 to 2.
    Load(FileKind::Matrices, "m1");  // reloaded: moves to the end, still locked
    ASSERT_EQ(files_.List(FileKind::Matrices).size(), 3u);
    EXPECT_EQ(files_.List(FileKind::Matrices)[2].path, dir_ / "m1");
    EXPECT_EQ(files_.LockedMatrix(), 2);

    files_.Remove(FileKind::Matrices, 0);  // one before it goes
    EXPECT_EQ(files_.LockedMatrix(), 1);
    EXPECT_EQ(files_.List(FileKind::Matrices)[1].path, dir_ / "m1");
    files_.Remove(FileKind::Matrices, 1);  // the locked one goes
    EXPECT_EQ(files_.LockedMatrix(), -1);

    Load(FileKind::Matrices, "m1");
    files_.SetLockedMatrix(1);
    WriteFile(dir_ / "m1", "bad");
    // The failed reload drops m1 from the list, which leaves one matrix and no lock.
    Load(FileKind::Matrices, "m1");  // unreadable now: gone from the list, so no longer locked
    EXPECT_EQ(files_.List(FileKind::Matrices).size(), 1u);
    EXPECT_EQ(files_.LockedMatrix(), -1);

    files_.SetLockedMatrix(5);  // beyond the list: unlocks
    EXPECT_EQ(files_.LockedMatrix(), -1);
}

TEST_F(LoadedLists, TheCurrentLineNeverNamesAnythingNotLoaded) {
    Load(FileKind::PlannedLines, "p0");
    Load(FileKind::PlannedLines, "p1");
    EXPECT_FALSE(files_.SetCurrentLine({1, 2}));  // p1 has two lines
    EXPECT_FALSE(files_.SetCurrentLine({2, 0}));
    EXPECT_FALSE(files_.SetCurrentLine({-1, 0}));
    ASSERT_TRUE(files_.SetCurrentLine({1, 1}));

    files_.Remove(FileKind::PlannedLines, 0);  // the file before it goes: positions move down
    EXPECT_EQ(files_.Current(), (CurrentLine{0, 1}));

    WriteFile(dir_ / "p1", "only\n");  // reloaded with fewer lines: the file is followed, its line dropped
    Load(FileKind::PlannedLines, "p0");
    Load(FileKind::PlannedLines, "p1");
    EXPECT_EQ(files_.Current(), (CurrentLine{1, -1}));

    files_.SetCurrentLine({1, 0});
    // Removing the current file clears both indices.
    files_.Remove(FileKind::PlannedLines, 1);  // its file goes
    EXPECT_EQ(files_.Current(), (CurrentLine{-1, -1}));

    files_.SetCurrentLine({0, 1});
    // Clear empties every list and resets the current line.
    files_.Clear();
    EXPECT_EQ(files_.Current(), (CurrentLine{-1, -1}));
}

// Without a loader, a kind is only listed: content stays null. Loading the same path again moves
// it to the end with the new shown flag, so m0 ends at index 1, hidden.
TEST_F(LoadedLists, KindsWithoutALoaderAreListedWithTheirShownFlag) {
    EXPECT_TRUE(files_.Load(FileKind::Borders, dir_ / "m0", "m0", true, loaders_));
    EXPECT_TRUE(files_.Load(FileKind::Borders, dir_ / "m1", "m1", false, loaders_));
    EXPECT_TRUE(files_.Load(FileKind::Borders, dir_ / "m0", "m0", false, loaders_));  // once per path
    const auto& list = files_.List(FileKind::Borders);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].path, dir_ / "m1");
    EXPECT_EQ(list[1].path, dir_ / "m0");
    EXPECT_FALSE(list[1].shown);
    EXPECT_EQ(list[1].content, nullptr);
}

}  // namespace
