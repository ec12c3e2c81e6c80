// The project tree: its content as a model, check boxes with their keys, import, remove, delete,
// lock and clear data, and the files that recording holds.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../project/ShellTestSupport.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/shell/ProjectTree.h"
#include "marivane/shell/ProjectTreeTable.h"
#include "platform/Binary.h"
#include "platform/Profile.h"

namespace {

namespace fs = std::filesystem;
using namespace marivane;
using platform::MessageAnswer;
using testsupport::ReadFile;
using testsupport::WriteFile;

constexpr int kBorders = 1, kPlanned = 2, kTracks = 3, kBackground = 4, kMatrices = 5, kMultibeam = 6;

class Tree : public shelltest::ShellFixture {
  protected:
    // The project starts with no listed files. Tests add files with List and then call Reload,
    // since List only writes records and does not touch the tree.
    void SetUp() override {
        ShellFixture::SetUp();
        ngn_ = CreateProject("Harbour");
        folder_ = data_ / "Harbour";
        outside_ = root_ / "outside";
        fs::create_directories(outside_);
        tree_ = std::make_unique<ProjectTree>(*session_);
        session_->Loaders().Set(FileKind::PlannedLines, lines_.Loader());
        tree_->Rebuild(0);
    }
    // Lists a file of a folder as the import would.
    void List(int folder, const std::string& name, bool shown,
              const std::string& content = "line A\nline B\n") {
        // A listed file is three records: the file in its folder, its entry in the project's file
        // list, and its true or false key in the folder's section.
        const auto f = static_cast<DataFolder>(folder);
        const fs::path path = *session_->Project().DataFilePath(f, name);
        WriteFile(path, content);
        ASSERT_TRUE(session_->AppendFileListEntry(session_->Project().FolderName(f), name));
        ASSERT_TRUE(session_->WriteProjectKey(FolderSection(f), name, shown ? "true" : "false"));
    }
    // Reads the lists again from the project and rebuilds every branch.
    void Reload() {
        // A fresh session and tree see only what was stored. The planned-line spy loader is set
        // again before StartupLoad so line files are read through it. The load's messages are fed
        // to the new tree.
        Restart();
        session_->Loaders().Set(FileKind::PlannedLines, lines_.Loader());
        session_->StartupLoad();
        tree_ = std::make_unique<ProjectTree>(*session_);
        for (const auto& m : sink_.Take()) tree_->Deliver(m);
        presenter_.Clear();
    }
    // An empty optional means the key is absent from the folder's section.
    std::optional<std::string> Key(int folder, const std::string& name) {
        return platform::ReadProfileValue(ngn_, FolderSection(static_cast<DataFolder>(folder)), name);
    }
    // A node that does not exist fails the test but returns a shared empty node, so the caller's
    // own checks still run.
    const TreeNode& N(int folder, int file = -1, int line = -1) {
        const TreeNode* node = tree_->Node({folder, file, line});
        EXPECT_NE(node, nullptr);
        static const TreeNode none;
        return node != nullptr ? *node : none;
    }

    fs::path ngn_, folder_, outside_;
    std::unique_ptr<ProjectTree> tree_;
    shelltest::SpyLoader lines_;
};

TEST_F(Tree, ModelShowsFoldersFilesLinesAndTheLockedGrid) {
    List(kPlanned, "p.lnw", true);
    List(kBackground, "z.tif", false);
    List(kBackground, "a.dxf", true);
    List(kMatrices, "m0.mtrx", true);
    List(kMatrices, "m1.mtrx", true);
    platform::WriteProfileString(ngn_, "MatrixFolder", "PosMatrixFileLocked", "1");
    Reload();

    const auto& root = *tree_->Root();
    EXPECT_EQ(root.text, "Harbour");
    ASSERT_EQ(root.children.size(), 6u);
    const char* captions[] = {"Border Files",     "Planned Line Files", "Track Line Files",
                              "Background Files", "Matrix Files",       "Multibeam Files"};
    for (int i = 0; i < 6; ++i) {
        const TreeNode& folder = root.children[static_cast<std::size_t>(i)];
        EXPECT_EQ(folder.folder, static_cast<DataFolder>(i + 1));
        EXPECT_EQ(ProjectTreeTable::FolderCaption(folder.folder, true), captions[i]);
    }
    EXPECT_FALSE(N(kMultibeam).hasCheckBox);

    ASSERT_EQ(N(kPlanned).children.size(), 1u);
    // A folder is checked only when it has files and every one is shown. That is why Background,
    // with one hidden file, and Borders, with none, are unchecked. Line nodes start unchecked.
    EXPECT_TRUE(N(kPlanned).checked);  // every file shown
    ASSERT_EQ(N(kPlanned, 0).children.size(), 2u);
    EXPECT_EQ(N(kPlanned, 0, 1).text, "line B");
    EXPECT_FALSE(N(kPlanned, 0, 1).checked);
    // DXF charts first, then TIF.
    EXPECT_EQ(N(kBackground, 0).text, "a.dxf");
    EXPECT_EQ(N(kBackground, 1).text, "z.tif");
    EXPECT_FALSE(N(kBackground).checked);
    // The matrix at the stored lock position, 1, gets the locked image.
    EXPECT_EQ(ProjectTreeTable::ImageOf(N(kMatrices, 0)), kImageFile);
    EXPECT_EQ(ProjectTreeTable::ImageOf(N(kMatrices, 1)), kImageLockedMatrix);
    EXPECT_FALSE(N(kBorders).checked);  // no children

    // Menus: none for the root, the multibeam folder and lines; the lock item per matrix.
    EXPECT_FALSE(ProjectTreeTable::HasFolderMenu(*tree_, {0}));
    EXPECT_FALSE(ProjectTreeTable::HasFolderMenu(*tree_, {kMultibeam}));
    EXPECT_TRUE(ProjectTreeTable::HasFolderMenu(*tree_, {kBackground}));
    EXPECT_FALSE(ProjectTreeTable::FileMenuFor(*tree_, {kPlanned, 0, 0}).has_value());
    EXPECT_TRUE(ProjectTreeTable::FileMenuFor(*tree_, {kPlanned, 0})->edit);
    EXPECT_FALSE(ProjectTreeTable::FileMenuFor(*tree_, {kPlanned, 0})->lock);
    EXPECT_TRUE(ProjectTreeTable::FileMenuFor(*tree_, {kMatrices, 1})->unlock);
    EXPECT_FALSE(ProjectTreeTable::FileMenuFor(*tree_, {kMatrices, 0})->unlock);
    EXPECT_TRUE(ProjectTreeTable::FileMenuFor(*tree_, {kMatrices, 0})->clearData);
}

// A tree whose session has no project refuses to build branches 1, 4 and 6, each with one message.
TEST_F(Tree, BranchesNeedAProject) {
    for (const auto& [index, text] :
         std::vector<std::pair<int, std::string>>{{1, "Please create a project first!"},
                                                  {4, "Please create a project  first!"},
                                                  {6, "Please create a project  first!"}}) {
        ProjectTree empty(*session_);
        presenter_.Clear();
        empty.Rebuild(index);
        EXPECT_EQ(presenter_.Texts(), std::vector<std::string>{text});
    }
}

// Each click on a file's box flips its shown flag and writes its key at once. The folder's box
// follows its files.
TEST_F(Tree, CheckBoxesWriteTheShownKeys) {
    List(kBorders, "a.brd", true);
    List(kBorders, "b.brd", false);
    Reload();
    EXPECT_FALSE(N(kBorders).checked);

    // Checking the last unchecked file checks the folder; unchecking any unchecks it.
    ASSERT_TRUE(tree_->ClickCheckBox({kBorders, 1}));
    EXPECT_TRUE(N(kBorders).checked);
    EXPECT_EQ(Key(kBorders, "b.brd"), "true");
    EXPECT_TRUE(session_->Files().List(FileKind::Borders)[1].shown);
    ASSERT_TRUE(tree_->ClickCheckBox({kBorders, 0}));
    EXPECT_FALSE(N(kBorders).checked);
    EXPECT_EQ(Key(kBorders, "a.brd"), "false");

    // The folder sets every file; checking when all are shown rewrites the keys "true".
    ASSERT_TRUE(tree_->ClickCheckBox({kBorders}));
    EXPECT_EQ(Key(kBorders, "a.brd"), "true");
    ASSERT_TRUE(tree_->ClickCheckBox({kBorders}));
    EXPECT_EQ(Key(kBorders, "a.brd"), "false");
    EXPECT_EQ(Key(kBorders, "b.brd"), "false");
    EXPECT_FALSE(session_->Files().List(FileKind::Borders)[0].shown);
    // Both keys are written true on disk and reloaded, so the folder starts checked and its next
    // click unchecks every file.
    platform::WriteProfileString(ngn_, "BorderLineFolder", "a.brd", "true");
    platform::WriteProfileString(ngn_, "BorderLineFolder", "b.brd", "true");
    Reload();
    ASSERT_TRUE(N(kBorders).checked);
    ASSERT_TRUE(tree_->ClickCheckBox({kBorders}));  // unchecks
    ASSERT_TRUE(tree_->ClickCheckBox({kBorders}));  // checks again: both already shown before
    EXPECT_EQ(Key(kBorders, "a.brd"), "true");
    EXPECT_EQ(Key(kBorders, "b.brd"), "true");
    // Reload empties the sink, so only the two folder clicks since then are counted, one refresh
    // each.
    EXPECT_EQ(sink_.Count(WM_REFRESH_VIEWS), 2u);

    // The root and the multibeam folder have no check box, so a click on them is refused.
    EXPECT_FALSE(tree_->ClickCheckBox({0}));
    EXPECT_FALSE(tree_->ClickCheckBox({kMultibeam}));
}

TEST_F(Tree, CheckingALineUnderAHiddenFileMakesItTheOnlyCurrentLine) {
    List(kPlanned, "p.lnw", true);
    List(kPlanned, "q.lnw", false);
    Reload();
    ASSERT_TRUE(tree_->ClickCheckBox({kPlanned, 0, 0}));
    ASSERT_TRUE(tree_->ClickCheckBox({kPlanned, 1, 1}));
    EXPECT_TRUE(N(kPlanned, 1).checked);
    EXPECT_EQ(Key(kPlanned, "q.lnw"), "true");
    EXPECT_TRUE(session_->Files().List(FileKind::PlannedLines)[1].shown);
    EXPECT_FALSE(N(kPlanned, 0, 0).checked);
    EXPECT_TRUE(N(kPlanned, 1, 1).checked);
    EXPECT_TRUE(N(kPlanned).checked);
    EXPECT_EQ(session_->Files().Current(), (CurrentLine{1, 1}));

    // Unchecking the current line keeps its file in Current and sets the line to -1.
    ASSERT_TRUE(tree_->ClickCheckBox({kPlanned, 1, 1}));
    EXPECT_EQ(session_->Files().Current(), (CurrentLine{1, -1}));
    ASSERT_TRUE(tree_->ClickCheckBox({kPlanned, 1, 0}));
    ASSERT_TRUE(tree_->ClickCheckBox({kPlanned, 1}));  // hiding the file unchecks its lines
    EXPECT_FALSE(N(kPlanned, 1, 0).checked);

    // Removing a file before the current one moves the current line with it; removing its own
    // file clears it.
    ASSERT_TRUE(tree_->ClickCheckBox({kPlanned, 1, 0}));
    ASSERT_TRUE(tree_->RemoveFile({kPlanned, 0}));
    EXPECT_EQ(session_->Files().Current(), (CurrentLine{0, 0}));
    EXPECT_TRUE(N(kPlanned, 0, 0).checked);
    ASSERT_TRUE(tree_->RemoveFile({kPlanned, 0}));
    EXPECT_EQ(session_->Files().Current(), (CurrentLine{-1, -1}));
}

// Each selected file is copied into the folder and listed with a true key. An existing name asks
// first, and No leaves that file's content, key and list entry as they were.
TEST_F(Tree, ImportCopiesAsksBeforeReplacingAndNeverListsTwice) {
    WriteFile(outside_ / "new.brd", "new");
    WriteFile(outside_ / "same.brd", "replacement");
    List(kBorders, "same.brd", false, "original");
    Reload();

    prompts_.files.push_back(std::vector<fs::path>{outside_ / "new.brd", outside_ / "same.brd"});
    prompts_.answers.push_back(MessageAnswer::No);
    tree_->ImportFiles(DataFolder::Borders);
    EXPECT_EQ(prompts_.dialogs.back().initialFolder, folder_ / "Border Files");
    EXPECT_TRUE(prompts_.dialogs.back().multiple);
    EXPECT_EQ(prompts_.asked.back().english, "The file already exists.\nDo you want to replace it?");
    EXPECT_EQ(ReadFile(folder_ / "Border Files" / "new.brd"), "new");
    EXPECT_EQ(ReadFile(folder_ / "Border Files" / "same.brd"), "original");  // "No" skips it entirely
    EXPECT_EQ(Key(kBorders, "new.brd"), "true");
    EXPECT_EQ(Key(kBorders, "same.brd"), "false");
    ASSERT_EQ(N(kBorders).children.size(), 2u);

    // new.brd is chosen from inside the folder, so it is not copied onto itself. The list still
    // holds one entry per file, in the order they were first listed.
    prompts_.files.push_back(
        std::vector<fs::path>{outside_ / "same.brd", folder_ / "Border Files" / "new.brd"});
    prompts_.answers.push_back(MessageAnswer::Yes);
    tree_->ImportFiles(DataFolder::Borders);
    EXPECT_EQ(ReadFile(folder_ / "Border Files" / "same.brd"), "replacement");
    EXPECT_EQ(ReadFile(folder_ / "Border Files" / "new.brd"), "new");  // imported onto itself: untouched
    EXPECT_EQ(Key(kBorders, "same.brd"), "true");
    EXPECT_EQ(ReadFile(folder_ / "Harbour.flst"), "Border Files\\=same.brd\nBorder Files\\=new.brd\n");
    ASSERT_EQ(session_->Files().List(FileKind::Borders).size(), 2u);
    EXPECT_EQ(session_->Files().List(FileKind::Borders)[1].listedName, "new.brd");
}

// A TIF is copied together with the .tfw of its stem, and the PNG is skipped. TIF and DXF are
// listed as separate kinds, and DXF sorts first, so the chart is file 1.
TEST_F(Tree, BackgroundImportTakesTheWorldFileAndSkipsOtherKinds) {
    WriteFile(outside_ / "chart.tif", "tif");
    WriteFile(outside_ / "chart.tfw", "world");
    WriteFile(outside_ / "plan.DXF", "dxf");
    WriteFile(outside_ / "photo.png", "png");
    prompts_.files.push_back(
        std::vector<fs::path>{outside_ / "chart.tif", outside_ / "plan.DXF", outside_ / "photo.png"});
    tree_->ImportFiles(DataFolder::Background);
    EXPECT_EQ(ReadFile(folder_ / "Background Files" / "chart.tfw"), "world");
    EXPECT_FALSE(fs::exists(folder_ / "Background Files" / "photo.png"));
    EXPECT_EQ(session_->Files().List(FileKind::BackgroundTif).size(), 1u);
    EXPECT_EQ(session_->Files().List(FileKind::BackgroundDxf).size(), 1u);
    EXPECT_EQ(N(kBackground, 0).text, "plan.DXF");

    // Deleting the chart takes its world file along.
    prompts_.answers.push_back(MessageAnswer::Ok);
    // Delete asks with the destructive confirm box. Ok removes the chart, its world file, its key
    // and its list entry, and Cancel keeps the file.
    ASSERT_TRUE(tree_->DeleteFile({kBackground, 1}));
    EXPECT_EQ(prompts_.asked.back().boxType, platform::kBoxDestructiveConfirm);
    EXPECT_FALSE(fs::exists(folder_ / "Background Files" / "chart.tif"));
    EXPECT_FALSE(fs::exists(folder_ / "Background Files" / "chart.tfw"));
    EXPECT_FALSE(Key(kBackground, "chart.tif"));
    EXPECT_EQ(ReadFile(folder_ / "Harbour.flst"), "Background Files\\=plan.DXF\n");

    prompts_.answers.push_back(MessageAnswer::Cancel);
    EXPECT_FALSE(tree_->DeleteFile({kBackground, 0}));
    EXPECT_TRUE(fs::exists(folder_ / "Background Files" / "plan.DXF"));
}

// A planned-lines import converts each drawing to a .lnw of the same stem through the session's
// dxfToLnw. With no converter set, the user is told the drawing cannot be converted and nothing is
// listed.
TEST_F(Tree, DxfDrawingsBecomePlannedLineFiles) {
    WriteFile(outside_ / "route.dxf", "drawing");
    WriteFile(outside_ / "p.DXF", "drawing");
    List(kPlanned, "p.lnw", true);
    Reload();

    // Without a converter nothing is listed.
    prompts_.files.push_back({outside_ / "route.dxf"});
    tree_->ImportFiles(DataFolder::PlannedLines);
    EXPECT_EQ(presenter_.Count("cannot be converted"), 1u);
    EXPECT_FALSE(Key(kPlanned, "route.lnw"));

    std::vector<std::pair<fs::path, fs::path>> converted;
    session_->Loaders().dxfToLnw = [&](const fs::path& dxf, const fs::path& lnw) {
        converted.emplace_back(dxf, lnw);
        WriteFile(lnw, "from dxf\n");
        return true;
    };
    presenter_.Clear();
    // Only route.dxf reaches the converter, with the target in the planned-line folder. The
    // refusal for p.DXF names the drawing's own path. The converted file's line is then read back
    // into the tree.
    prompts_.files.push_back(std::vector<fs::path>{outside_ / "route.dxf", outside_ / "p.DXF"});
    tree_->ImportFiles(DataFolder::PlannedLines);
    // p.DXF would become the p.lnw that is listed already.
    EXPECT_EQ(presenter_.Texts(),
              std::vector<std::string>{"The file  " + (outside_ / "p.DXF").string() +
                                       "  already exists.\nPlease modify the current dxf file name!"});
    ASSERT_EQ(converted.size(), 1u);
    EXPECT_EQ(converted[0].second, folder_ / "Planned Line Files" / "route.lnw");
    EXPECT_EQ(Key(kPlanned, "route.lnw"), "true");
    EXPECT_EQ(ReadFile(folder_ / "Harbour.flst"),
              "Planned Line Files\\=p.lnw\nPlanned Line Files\\=route.lnw\n");
    EXPECT_EQ(N(kPlanned, 1, 0).text, "from dxf");
}

// A planned line file of the drawing's name that the project does not list is only replaced when the
// user says so.
TEST_F(Tree, DxfImportAsksBeforeReplacingAnUnlistedLineFile) {
    // An unlisted route.lnw on disk raises one question. No skips the conversion and leaves the
    // old file. Yes converts over it and lists it as shown.
    WriteFile(outside_ / "route.dxf", "drawing");
    WriteFile(folder_ / "Planned Line Files" / "route.lnw", "kept\n");
    Reload();
    int conversions = 0;
    session_->Loaders().dxfToLnw = [&](const fs::path&, const fs::path& lnw) {
        ++conversions;
        WriteFile(lnw, "from dxf\n");
        return true;
    };
    prompts_.answers.push_back(MessageAnswer::No);
    prompts_.files.push_back({outside_ / "route.dxf"});
    tree_->ImportFiles(DataFolder::PlannedLines);
    ASSERT_EQ(prompts_.AskedEnglish().size(), 1u);
    EXPECT_NE(prompts_.AskedEnglish()[0].find("route.lnw, which the project does not list"),
              std::string::npos);
    EXPECT_EQ(conversions, 0);
    EXPECT_EQ(ReadFile(folder_ / "Planned Line Files" / "route.lnw"), "kept\n");
    EXPECT_FALSE(Key(kPlanned, "route.lnw"));

    prompts_.answers.push_back(MessageAnswer::Yes);
    prompts_.files.push_back({outside_ / "route.dxf"});
    tree_->ImportFiles(DataFolder::PlannedLines);
    EXPECT_EQ(conversions, 1);
    EXPECT_EQ(ReadFile(folder_ / "Planned Line Files" / "route.lnw"), "from dxf\n");
    EXPECT_EQ(Key(kPlanned, "route.lnw"), "true");
}

// The lock is kept as a list position, so removing a file ahead of it lowers the position. With m2
// locked at 2, removing m0 stores 1 and m2 keeps the locked image.
TEST_F(Tree, RemovingMatricesKeepsTheSameGridLocked) {
    for (const char* name : {"m0.mtrx", "m1.mtrx", "m2.mtrx"}) List(kMatrices, name, true);
    platform::WriteProfileString(ngn_, "MatrixFolder", "PosMatrixFileLocked", "2");
    Reload();

    ASSERT_TRUE(tree_->RemoveFile({kMatrices, 0}));
    EXPECT_EQ(session_->Files().LockedMatrix(), 1);
    EXPECT_EQ(session_->Files().List(FileKind::Matrices)[1].listedName, "m2.mtrx");
    EXPECT_EQ(platform::ReadProfileValue(ngn_, "MatrixFolder", "PosMatrixFileLocked"), "1");
    EXPECT_EQ(ProjectTreeTable::ImageOf(N(kMatrices, 1)), kImageLockedMatrix);
    EXPECT_TRUE(fs::exists(folder_ / "Matrix Files" / "m0.mtrx"));  // removed, not deleted
    EXPECT_FALSE(Key(kMatrices, "m0.mtrx"));

    // Imported again over itself, the locked grid moves to the end of the list and stays locked.
    prompts_.files.push_back(
        std::vector<fs::path>{folder_ / "Matrix Files" / "m2.mtrx", folder_ / "Matrix Files" / "m0.mtrx"});
    // m0, removed but still on disk, is listed again after m2, and the lock stays at position 1.
    tree_->ImportFiles(DataFolder::Matrices);
    ASSERT_EQ(session_->Files().List(FileKind::Matrices).size(), 3u);
    EXPECT_EQ(session_->Files().List(FileKind::Matrices)[1].listedName, "m2.mtrx");
    EXPECT_EQ(session_->Files().LockedMatrix(), 1);
    EXPECT_EQ(platform::ReadProfileValue(ngn_, "MatrixFolder", "PosMatrixFileLocked"), "1");

    // Removing the locked matrix itself clears the lock to -1, both in memory and in the project
    // file.
    ASSERT_TRUE(tree_->RemoveFile({kMatrices, 1}));
    EXPECT_EQ(session_->Files().LockedMatrix(), -1);
    EXPECT_EQ(platform::ReadProfileValue(ngn_, "MatrixFolder", "PosMatrixFileLocked"), "-1");
}

// Outside recording, a lock only stores the position and opens no grid. During recording the
// locked grid is open: locking another matrix switches to it, and toggling the locked one closes
// it.
TEST_F(Tree, LockAndUnlockFollowTheRecordingState) {
    List(kMatrices, "m0.mtrx", true);
    List(kMatrices, "m1.mtrx", true);
    Reload();
    ASSERT_TRUE(tree_->ToggleLock({kMatrices, 1}));
    EXPECT_EQ(session_->Files().LockedMatrix(), 1);
    EXPECT_FALSE(session_->Grid().IsOpen());
    EXPECT_EQ(platform::ReadProfileValue(ngn_, "MatrixFolder", "PosMatrixFileLocked"), "1");
    EXPECT_EQ(ProjectTreeTable::ImageOf(N(kMatrices, 1)), kImageLockedMatrix);

    engine_.surveyState.Set(SurveyState::Surveying());
    ASSERT_TRUE(session_->StartRecording());
    EXPECT_EQ(session_->Grid().OpenPath(), folder_ / "Matrix Files" / "m1.mtrx");
    ASSERT_TRUE(tree_->ToggleLock({kMatrices, 0}));  // another grid while recording: switched over
    EXPECT_EQ(session_->Grid().OpenPath(), folder_ / "Matrix Files" / "m0.mtrx");
    ASSERT_TRUE(tree_->ToggleLock({kMatrices, 0}));  // unlock: closed
    EXPECT_FALSE(session_->Grid().IsOpen());
    EXPECT_EQ(session_->Files().LockedMatrix(), -1);

    // Locking a matrix whose file is gone fails with a message and leaves the lock cleared
    // everywhere.
    fs::remove(folder_ / "Matrix Files" / "m1.mtrx");
    EXPECT_FALSE(tree_->ToggleLock({kMatrices, 1}));
    EXPECT_EQ(presenter_.Texts(), std::vector<std::string>{"Failed to open Matrix file!"});
    EXPECT_EQ(session_->Files().LockedMatrix(), -1);
    EXPECT_EQ(platform::ReadProfileValue(ngn_, "MatrixFolder", "PosMatrixFileLocked"), "-1");
    ASSERT_TRUE(session_->StopRecording());
}

// While recording, file 0 of the multibeam and track branches and the locked matrix refuse remove,
// delete and clear, before any question is asked. Six remove and delete refusals plus one clear
// make seven messages.
TEST_F(Tree, FilesBeingRecordedCannotBeRemovedDeletedClearedOrReplaced) {
    List(kMatrices, "m0.mtrx", true);
    platform::WriteProfileString(ngn_, "MatrixFolder", "PosMatrixFileLocked", "0");
    Reload();
    engine_.surveyState.Set(SurveyState::Surveying());
    ASSERT_TRUE(session_->StartRecording());
    tree_->Rebuild(kTracks);
    tree_->Rebuild(kMultibeam);
    const std::string listBefore = ReadFile(folder_ / "Harbour.flst");

    prompts_.answers.push_back(MessageAnswer::Ok);  // would be asked only if not refused
    for (const TreeNodeRef node :
         {TreeNodeRef{kMultibeam, 0}, TreeNodeRef{kTracks, 0}, TreeNodeRef{kMatrices, 0}}) {
        EXPECT_FALSE(tree_->RemoveFile(node));
        EXPECT_FALSE(tree_->DeleteFile(node));
    }
    EXPECT_FALSE(tree_->ClearData({kMatrices, 0}));
    EXPECT_EQ(presenter_.Count("is being recorded"), 7u);
    EXPECT_TRUE(prompts_.asked.empty());
    prompts_.answers.clear();

    // Importing a file of the recording's name over it is refused too.
    WriteFile(outside_ / session_->LastRecording().track.filename(), "other");
    // A track import with the recording's file name is refused with an eighth message. The list,
    // the open raw file and the raw file on disk stay as they were.
    prompts_.files.push_back({outside_ / session_->LastRecording().track.filename()});
    tree_->ImportFiles(DataFolder::Tracks);
    EXPECT_EQ(presenter_.Count("is being recorded"), 8u);
    EXPECT_EQ(ReadFile(folder_ / "Harbour.flst"), listBefore);
    EXPECT_TRUE(pipeline_.Raw().IsOpen());
    EXPECT_TRUE(fs::exists(session_->LastRecording().raw));

    // Stopping ends the hold: the track is still its 64-byte header, so the import did not
    // overwrite it, and the track can now be removed.
    ASSERT_TRUE(session_->StopRecording());
    EXPECT_EQ(fs::file_size(session_->LastRecording().track), 64u);  // the header only, not replaced
    ASSERT_TRUE(tree_->RemoveFile({kTracks, 0}));                    // afterwards it can go
}

TEST_F(Tree, ClearDataZeroesTheCellsWithinTheFile) {
    const auto matrix = [](std::uint32_t rows, std::uint32_t columns, std::size_t cellsInFile) {
        // Builds a 256-byte header with rows at offset 56 and columns at 60, followed by 8 bytes
        // per cell, every byte 0x11.
        std::string bytes(256 + cellsInFile * 8, '\x11');
        platform::StoreLE<std::uint32_t>(bytes.data() + 56, rows);
        platform::StoreLE<std::uint32_t>(bytes.data() + 60, columns);
        return bytes;
    };
    // good.mtrx holds exactly its 2 x 3 = 6 cells. short.mtrx claims 0xFFFFFFFF by 0xFFFFFFFF
    // cells but holds only 2 cells plus three stray bytes.
    List(kMatrices, "good.mtrx", true, matrix(2, 3, 6));
    List(kMatrices, "short.mtrx", true, matrix(0xFFFFFFFF, 0xFFFFFFFF, 2) + "abc");
    Reload();

    prompts_.answers.push_back(MessageAnswer::Cancel);
    // Cancel leaves the file unchanged byte for byte.
    EXPECT_FALSE(tree_->ClearData({kMatrices, 0}));
    EXPECT_EQ(ReadFile(folder_ / "Matrix Files" / "good.mtrx"), matrix(2, 3, 6));

    prompts_.answers.push_back(MessageAnswer::Ok);
    // The sink is emptied first, so the single refresh counted comes from this clear. Ok keeps the
    // header and zeroes the 6 x 8 = 48 cell bytes.
    sink_.Take();
    EXPECT_TRUE(tree_->ClearData({kMatrices, 0}));
    EXPECT_EQ(prompts_.asked.back().english, "Are you sure you want to empty the matrix file data?");
    const std::string good = ReadFile(folder_ / "Matrix Files" / "good.mtrx");
    EXPECT_EQ(good.substr(0, 256), matrix(2, 3, 6).substr(0, 256));
    EXPECT_EQ(good.substr(256), std::string(48, '\0'));
    EXPECT_EQ(sink_.Count(WM_REFRESH_VIEWS), 1u);

    // A header that claims more cells than the file holds: only what is there is cleared.
    prompts_.answers.push_back(MessageAnswer::Ok);
    EXPECT_TRUE(tree_->ClearData({kMatrices, 1}));
    const std::string cut = ReadFile(folder_ / "Matrix Files" / "short.mtrx");
    // The size stays 256 + 16 + 3 = 275 bytes. The two whole cells are zeroed, and the three
    // trailing bytes, less than a cell, are left.
    ASSERT_EQ(cut.size(), 256u + 16u + 3u);
    EXPECT_EQ(cut.substr(256, 16), std::string(16, '\0'));
    EXPECT_EQ(cut.substr(272), "abc");
}

}  // namespace
