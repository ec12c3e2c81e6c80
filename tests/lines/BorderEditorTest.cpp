/*
 * Tests the border editor model, which holds one list of plan points, by driving its commands:
 * adding, inserting, deleting, editing and picking points, switching between plan and geographic
 * input, and saving, opening and registering .brd files. ScriptedPrompt hands out queued answers
 * and chosen files in the order the editor asks for them and records every question and dialog.
 * FakeProject records what a save lists, keys and loads. Each test therefore queues answers and
 * files before the command that uses them, and checks the messages the editor showed through
 * messages_.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LinesTestSupport.h"
#include "geodesy/CoordinateCal.h"
#include "marivane/lines/BorderEditor.h"

namespace {

using lines_test::FakeProject;
using lines_test::FolderTest;
using lines_test::ScriptedPrompt;
using marivane::BorderEditorModel;
using marivane::InputMode;
using marivane::PlanPoint;
using platform::MessageAnswer;
using Points = std::vector<PlanPoint>;
namespace fs = std::filesystem;

class BorderEditorTest : public FolderTest {
  protected:
    void SetUp() override {
        FolderTest::SetUp();
        project_.root = dir_ / "project";
        fs::create_directories(project_.root / "Border Files");
    }

    geodesy::CCoordinateCal cal_;
    ScriptedPrompt prompt_;
    FakeProject project_;
    // Declared after cal_, prompt_ and project_, so the context it is built from refers to members
    // that are already constructed.
    BorderEditorModel editor_{marivane::EditorContext{cal_, prompt_, &project_, nullptr}};
};

TEST_F(BorderEditorTest, PointCommandsNeedNoLine) {
    EXPECT_EQ(editor_.ColumnTitles()[0].english, "X start coordinates");
    // In plan mode AddPoint appends a point at (0, 0). That is why the first row reads "0.00".
    ASSERT_TRUE(editor_.AddPoint());
    ASSERT_TRUE(editor_.AddPoint());
    EXPECT_EQ(editor_.PointRows()[0].texts.first, "0.00");
    // EditPoint keeps the full value 10.456, but the row shows it rounded to two decimals,
    // "10.46".
    ASSERT_TRUE(editor_.EditPoint(1, "10.456", "20"));
    EXPECT_EQ(editor_.PointRows()[1].texts.first, "10.46");
    EXPECT_EQ(editor_.Border(), (Points{{0, 0}, {10.456, 20}}));

    // With no point selected, InsertPoint and DeletePoint refuse, and row 2 is past the two rows.
    // Each refusal shows its own message, and the border stays as it was.
    EXPECT_FALSE(editor_.InsertPoint());
    EXPECT_FALSE(editor_.DeletePoint());
    EXPECT_FALSE(editor_.EditPoint(2, "1", "2"));
    EXPECT_EQ(messages_->TakeTexts(),
              (std::vector<std::string>{"Failed to select the position of the insertion point!",
                                        "No point is selected!", "No point is selected!"}));
    editor_.SelectPoint(1);
    // InsertPoint puts a (0, 0) point before the selected row 1, so the edited point moves to
    // index 2.
    ASSERT_TRUE(editor_.InsertPoint());
    EXPECT_EQ(editor_.Border(), (Points{{0, 0}, {0, 0}, {10.456, 20}}));
    editor_.SelectPoint(0);
    ASSERT_TRUE(editor_.DeletePoint());
    EXPECT_EQ(editor_.Border(), (Points{{0, 0}, {10.456, 20}}));
    EXPECT_TRUE(editor_.Modified());

    // Between BeginPick and EndPick each pick is appended to the border. After EndPick a pick is
    // refused and changes nothing.
    editor_.BeginPick();
    ASSERT_TRUE(editor_.PickPoint({5, 6}));
    editor_.EndPick();
    EXPECT_FALSE(editor_.PickPoint({7, 8}));
    EXPECT_EQ(editor_.Border().back(), (PlanPoint{5, 6}));
}

TEST_F(BorderEditorTest, GeographicModeDefaultsAndTitles) {
    editor_.SetInputMode(InputMode::PlanXY);
    EXPECT_EQ(editor_.ColumnTitles()[0].english, "X coordinates");
    editor_.SetInputMode(InputMode::GeoLB);
    EXPECT_EQ(editor_.ColumnTitles()[1].english, "L coordinates");
    EXPECT_EQ(editor_.Note().english,
              "Note: the format: latitude (DD MM SS.SSSS N) longitude (DDD MM SS.SSSS E)");
    // In geographic mode AddPoint adds a default position rather than (0, 0). The expected value
    // converts that latitude and longitude with cal_, then stores grid y as easting and x as
    // northing.
    ASSERT_TRUE(editor_.AddPoint());
    double x = 0, y = 0, h = 0;
    cal_.GeoToGrid(4 + 29 / 60.0 + 29.6751 / 3600, 76 + 21 / 60.0 + 7.3738 / 3600, 0, x, y, h);
    EXPECT_EQ(editor_.Border()[0], (PlanPoint{y, x}));
    // The latitude cell is rejected and only the latitude error is shown, so the point is not
    // changed.
    EXPECT_FALSE(editor_.EditPoint(0, "1 2 3", "1 2 3 E"));
    EXPECT_EQ(messages_->TakeTexts(), std::vector<std::string>{"Latitude data input error!"});
}

TEST_F(BorderEditorTest, SaveOpenAndRegister) {
    editor_.AddPoint();
    editor_.EditPoint(0, "100.123", "200.987");
    editor_.AddPoint();
    const fs::path saved = dir_ / "area.brd";
    prompt_.files = {saved};
    // The editor has no path yet, so Save goes through Save As and takes the queued file.
    ASSERT_TRUE(editor_.Save());  // no file yet: Save As
    EXPECT_EQ(prompt_.dialogs[0].title.english, "Save Border File as");
    EXPECT_EQ(prompt_.dialogs[0].defaultName, "borderLine1.brd");
    EXPECT_EQ(prompt_.dialogs[0].filter, "BorderLine File(*.brd)|*.brd||");
    EXPECT_EQ(prompt_.dialogs[0].initialFolder, project_.root / "Border Files");
    // Each point is written to two decimals and followed by CR LF. The second point is still the
    // (0, 0) from AddPoint.
    EXPECT_EQ(Read(saved), "100.12 200.99\r\n0.00 0.00\r\n");
    EXPECT_FALSE(editor_.Modified());
    // After the save the file is listed under the project folder, given a key, and loaded from its
    // copy in "Border Files".
    EXPECT_EQ(project_.fileList, std::vector<std::string>{"Border Files\\=area.brd"});
    EXPECT_EQ(project_.keys.at("BorderLineFolder/area.brd"), "true");
    EXPECT_EQ(project_.loaded, std::vector<fs::path>{project_.root / "Border Files" / "area.brd"});

    // A failed open leaves the editor as it was.
    editor_.AddPoint();
    // One No for each Open: both times the border is modified, so the save question comes first.
    prompt_.answers = {MessageAnswer::No, MessageAnswer::No};
    prompt_.files = {dir_ / "missing.brd", saved};
    EXPECT_FALSE(editor_.Open());
    EXPECT_EQ(editor_.Border().size(), 3u);
    EXPECT_EQ(editor_.Path(), saved);
    EXPECT_EQ(prompt_.asked[0].english, "Save changes to " + saved.string());
    EXPECT_EQ(prompt_.dialogs.back().title.english, "Open the Border File");
    // Choosing the open file again reads nothing.
    EXPECT_FALSE(editor_.Open());
    EXPECT_EQ(editor_.Border().size(), 3u);

    EXPECT_EQ(messages_->TakeTexts(), std::vector<std::string>{"Failed to open the file \"" +
                                                               (dir_ / "missing.brd").string() + "\"!"});

    prompt_.answers = {MessageAnswer::No};
    ASSERT_TRUE(editor_.New());
    EXPECT_TRUE(editor_.Border().empty());
    EXPECT_TRUE(editor_.Path().empty());
    prompt_.files = {saved};
    // After New the border is unmodified, so no question is asked. The three questions counted
    // below are the two from Open and the one from New.
    ASSERT_TRUE(editor_.Open());  // nothing changed since New: no question
    EXPECT_EQ(editor_.Border(), (Points{{100.12, 200.99}, {0, 0}}));
    EXPECT_EQ(editor_.Path(), saved);
    EXPECT_FALSE(editor_.Modified());
    EXPECT_EQ(prompt_.asked.size(), 3u);
}

}  // namespace
