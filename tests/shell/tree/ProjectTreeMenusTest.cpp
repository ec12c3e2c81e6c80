// The project tree's context menus: which node offers which entries, and running an entry through the
// tree model (entries that do not apply are refused, the editors that are not there yet say so).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../project/ShellTestSupport.h"
#include "marivane/shell/ProjectTree.h"
#include "marivane/shell/ProjectTreeMenus.h"
#include "platform/Profile.h"

namespace {

namespace fs = std::filesystem;
using namespace marivane;
using platform::MessageAnswer;
using testsupport::WriteFile;

// Folder indices as the tree numbers its branches under the root, which is index 0.
constexpr int kBorders = 1, kPlanned = 2, kTracks = 3, kMatrices = 5, kMultibeam = 6;

class TreeMenus : public shelltest::ShellFixture {
  protected:
    // Lists one border, one planned and one track file plus two matrices, all shown, and locks the
    // second matrix. It then restarts the session so the tree is built only from what was stored.
    // The start-up load's messages go to the tree before the presenter is cleared, so tests see
    // only their own messages.
    void SetUp() override {
        ShellFixture::SetUp();
        ngn_ = CreateProject("Harbour");
        for (const auto& [folder, name] : std::vector<std::pair<int, std::string>>{{kBorders, "b.brd"},
                                                                                   {kPlanned, "p.lnw"},
                                                                                   {kTracks, "t.tra"},
                                                                                   {kMatrices, "m0.mtrx"},
                                                                                   {kMatrices, "m1.mtrx"}}) {
            const auto f = static_cast<DataFolder>(folder);
            WriteFile(*session_->Project().DataFilePath(f, name), "line A\n");
            ASSERT_TRUE(session_->AppendFileListEntry(session_->Project().FolderName(f), name));
            ASSERT_TRUE(session_->WriteProjectKey(FolderSection(f), name, "true"));
        }
        // The lock is stored as a list position, so 1 names m1.mtrx.
        platform::WriteProfileString(ngn_, "MatrixFolder", "PosMatrixFileLocked", "1");
        Restart();
        session_->Loaders().Set(FileKind::PlannedLines, lines_.Loader());
        session_->StartupLoad();
        tree_ = std::make_unique<ProjectTree>(*session_);
        for (const auto& m : sink_.Take()) tree_->Deliver(m);
        presenter_.Clear();
    }
    // The enabled entries of a node's menu, "-" for one that is offered disabled.
    std::string Entries(TreeNodeRef ref) {
        const auto menu = ProjectTreeMenus::MenuFor(*tree_, ref);
        if (!menu)
            return "none";
        std::string out = menu->fileMenu ? "file:" : "folder:";
        // The names are indexed by the command's numeric value, so they must stay in TreeCommand's
        // order.
        const char* names[] = {"import", "edit", "remove", "delete", "lock", "clear"};
        for (const TreeMenuEntry& e : menu->entries)
            out += std::string(" ") + (e.enabled ? names[static_cast<int>(e.command)] : "-");
        return out + (menu->unlock ? " (unlock)" : "");
    }

    fs::path ngn_;
    std::unique_ptr<ProjectTree> tree_;
    shelltest::SpyLoader lines_;
};

// The root, the multibeam folder, line nodes and a file index past the end get no menu. Folders
// offer only import. Edit is enabled only for borders and planned lines, and lock and clear only
// for matrices. The locked matrix adds the unlock flag.
TEST_F(TreeMenus, EachNodeOffersItsEntries) {
    const std::vector<std::pair<TreeNodeRef, std::string>> cases = {
        {{0}, "none"},
        {{kMultibeam}, "none"},
        {{kPlanned, 0, 0}, "none"},
        {{kBorders}, "folder: import"},
        {{kMatrices}, "folder: import"},
        {{kBorders, 0}, "file: edit remove delete - -"},
        {{kPlanned, 0}, "file: edit remove delete - -"},
        {{kTracks, 0}, "file: - remove delete - -"},
        {{kMatrices, 0}, "file: - remove delete lock clear"},
        {{kMatrices, 1}, "file: - remove delete lock clear (unlock)"},
        {{kMatrices, 2}, "none"},
    };
    for (const auto& [ref, expected] : cases)
        EXPECT_EQ(Entries(ref), expected) << ref.folder << "/" << ref.file << "/" << ref.line;
}

// Commands a node's menu does not enable return false. They leave the file list on disk and the
// locked matrix as they were.
TEST_F(TreeMenus, RunRefusesEntriesThatDoNotApplyAndNamesTheChangedBranch) {
    const std::string list = testsupport::ReadFile(ngn_.parent_path() / "Harbour.flst");
    EXPECT_FALSE(ProjectTreeMenus::Run(*tree_, {kBorders, 0}, TreeCommand::Lock));
    EXPECT_FALSE(ProjectTreeMenus::Run(*tree_, {kTracks, 0}, TreeCommand::ClearData));
    EXPECT_FALSE(ProjectTreeMenus::Run(*tree_, {kMultibeam}, TreeCommand::Import));  // no dialog asked
    EXPECT_FALSE(ProjectTreeMenus::Run(*tree_, {kPlanned, 0, 0}, TreeCommand::Remove));
    EXPECT_EQ(testsupport::ReadFile(ngn_.parent_path() / "Harbour.flst"), list);
    EXPECT_EQ(session_->Files().LockedMatrix(), 1);

    // The editors are not there yet: each says so in its own words and nothing changes.
    EXPECT_FALSE(ProjectTreeMenus::Run(*tree_, {kBorders, 0}, TreeCommand::Edit));
    EXPECT_FALSE(ProjectTreeMenus::Run(*tree_, {kPlanned, 0}, TreeCommand::Edit));
    const auto shown = presenter_.Take();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "The border line editor is not available yet!");
    EXPECT_EQ(shown[1].text, "The survey line editor is not available yet!");
    EXPECT_EQ(shown[1].boxType, platform::kBoxInformation);

    // A successful run returns the folder index of the branch it changed. Locking matrix 0 moves
    // the lock there from 1. Cancelling the delete question returns false, and Remove then
    // succeeds and empties the track list.
    EXPECT_EQ(ProjectTreeMenus::Run(*tree_, {kMatrices, 0}, TreeCommand::Lock), kMatrices);
    EXPECT_EQ(session_->Files().LockedMatrix(), 0);
    prompts_.answers.push_back(MessageAnswer::Cancel);
    EXPECT_FALSE(ProjectTreeMenus::Run(*tree_, {kTracks, 0}, TreeCommand::Delete));
    EXPECT_EQ(ProjectTreeMenus::Run(*tree_, {kTracks, 0}, TreeCommand::Remove), kTracks);
    EXPECT_TRUE(session_->Files().List(FileKind::Tracks).empty());
}

}  // namespace
