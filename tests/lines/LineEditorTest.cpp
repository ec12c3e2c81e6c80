/*
 * Tests the survey-line editor model. The model keeps a list of named lines, each with plan
 * points, together with a selected line, a selected point and a modified flag. The tests drive
 * line and point commands in plan and geographic input, pick mode, and the generation of parallel
 * lines and stair steps from a two-point reference line. They also cover the save question, file
 * dialogs and project registration around New, Open, Save, SaveAs, Exit and LoadForEditing.
 * ScriptedPrompt hands out queued answers and files in the order they are asked for, FakeProject
 * records registrations, and QueueMessageSink collects posted window messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LinesTestSupport.h"
#include "geodesy/CoordinateCal.h"
#include "marivane/lines/LineEditor.h"
#include "marivane/lines/LnwFile.h"
#include "marivane/messages/WindowMessages.h"

namespace {

using lines_test::FakeProject;
using lines_test::FolderTest;
using lines_test::ScriptedPrompt;
using marivane::InputMode;
using marivane::LineEditorModel;
using marivane::PlanPoint;
using marivane::SurveyLine;
using platform::MessageAnswer;
namespace fs = std::filesystem;

class LineEditorTest : public FolderTest {
  protected:
    // Both project folders are created, because saving registers line files under "Planned Line
    // Files".
    void SetUp() override {
        FolderTest::SetUp();
        project_.root = dir_ / "project";
        fs::create_directories(project_.root / "Planned Line Files");
        fs::create_directories(project_.root / "Border Files");
    }

    // Replaces the working list through the editor's own commands: lines named 1, 2, ... with the
    // given points.
    void SetLines(const std::vector<std::vector<PlanPoint>>& lines) {
        // The editor starts with line "1" selected. Deleting it empties the list, so the lines
        // added next are named 1, 2, ... again.
        ASSERT_TRUE(editor_.SelectLine(0));
        ASSERT_TRUE(editor_.DeleteLine());
        for (const auto& points : lines) {
            // AddLine selects the new line, so the points below go into it.
            editor_.AddLine();
            for (const PlanPoint& p : points) {
                ASSERT_TRUE(editor_.AddPoint());
                // AddPoint appends, so the new point is the last row.
                const int row = static_cast<int>(editor_.PointRows().size()) - 1;
                // std::to_string writes six decimals. The test coordinates are whole or short
                // decimals, so they read back exactly.
                ASSERT_TRUE(editor_.EditPoint(row, std::to_string(p.easting), std::to_string(p.northing)));
            }
        }
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const SurveyLine& l : editor_.Lines()) out.push_back(l.name);
        return out;
    }

    geodesy::CCoordinateCal cal_;
    ScriptedPrompt prompt_;
    FakeProject project_;
    platform::QueueMessageSink sink_;
    // Declared last, so cal_, prompt_, project_ and sink_ exist before its context refers to them.
    LineEditorModel editor_{marivane::EditorContext{cal_, prompt_, &project_, &sink_}};
};

TEST_F(LineEditorTest, OpensWithOneEmptyLineSelected) {
    EXPECT_EQ(editor_.Lines(), (std::vector<SurveyLine>{{"1", {}}}));
    EXPECT_EQ(editor_.SelectedLine(), 0);
    EXPECT_EQ(editor_.CountStatus().english, "Lines num: 1");
    EXPECT_EQ(editor_.Note().english,
              "Note: X is north-direction coordinate, y is East-direction coordinate");
    EXPECT_FALSE(editor_.Modified());
    EXPECT_TRUE(editor_.Path().empty());
}

TEST_F(LineEditorTest, AddLineNamesItAfterTheLastName) {
    // Each new name is the last line's name read as an integer plus one. A name that does not read
    // as a number gives "1". " 3x" gives "4", so a leading blank and trailing letters are skipped.
    // The largest 32-bit value goes on to 2147483648 without wrapping.
    const std::pair<const char*, const char*> cases[] = {
        {"17", "18"}, {"A", "1"}, {"-5", "-4"}, {" 3x", "4"}, {"2147483647", "2147483648"},
    };
    for (const auto& [last, next] : cases) {
        // The selected line is always the last one here, because AddLine selects what it adds.
        // Renaming it sets the name the next AddLine counts from.
        ASSERT_TRUE(editor_.RenameSelectedLine(last));
        editor_.AddLine();
        EXPECT_EQ(editor_.Lines().back().name, next) << last;
        EXPECT_EQ(editor_.SelectedLine(), static_cast<int>(editor_.Lines().size()) - 1);
    }
    // The five added lines plus the initial line make six.
    EXPECT_EQ(editor_.CountStatus().english, "Lines num:6");
    EXPECT_TRUE(editor_.Modified());
}

TEST_F(LineEditorTest, DeleteLineSelectsThePreviousOrTheLast) {
    editor_.AddLine();
    editor_.AddLine();
    ASSERT_EQ(Names(), (std::vector<std::string>{"1", "2", "3"}));
    ASSERT_TRUE(editor_.SelectLine(1));
    ASSERT_TRUE(editor_.DeleteLine());
    EXPECT_EQ(Names(), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(editor_.SelectedLine(), 0);
    ASSERT_TRUE(editor_.DeleteLine());  // the first: the last line is selected
    EXPECT_EQ(editor_.SelectedLine(), 0);
    EXPECT_EQ(Names(), std::vector<std::string>{"3"});
    // Deleting the only line leaves no selection, -1. The two refusals that follow each show
    // "Failed to select a line!".
    ASSERT_TRUE(editor_.DeleteLine());  // the only one
    EXPECT_TRUE(editor_.Lines().empty());
    EXPECT_EQ(editor_.SelectedLine(), -1);
    EXPECT_EQ(editor_.CountStatus().english, "Lines num:0");
    EXPECT_FALSE(editor_.DeleteLine());
    EXPECT_FALSE(editor_.RenameSelectedLine("x"));
    // On an empty list AddLine starts the names again from "1".
    editor_.AddLine();
    EXPECT_EQ(Names(), std::vector<std::string>{"1"});
    EXPECT_EQ(messages_->TakeTexts(),
              (std::vector<std::string>{"Failed to select a line!", "Failed to select a line!"}));
}

TEST_F(LineEditorTest, PointCommandsInPlanMode) {
    ASSERT_TRUE(editor_.AddPoint());
    ASSERT_TRUE(editor_.AddPoint());
    ASSERT_TRUE(editor_.EditPoint(0, "100.5", "200"));
    // "abc" reads as 0, so the point becomes (300, 0) rather than being rejected.
    ASSERT_TRUE(editor_.EditPoint(1, "300", "abc"));
    EXPECT_EQ(editor_.Lines()[0].points, (std::vector<PlanPoint>{{100.5, 200}, {300, 0}}));
    editor_.SelectPoint(1);
    // The point is inserted before selected row 1. In plan mode rows show six decimals, where the
    // border editor shows two.
    ASSERT_TRUE(editor_.InsertPoint());  // before row 1
    EXPECT_EQ(editor_.Lines()[0].points, (std::vector<PlanPoint>{{100.5, 200}, {0, 0}, {300, 0}}));
    const auto rows = editor_.PointRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].number, 1);
    EXPECT_EQ(rows[0].texts.first, "100.500000");
    EXPECT_EQ(rows[1].texts.second, "0.000000");
    // Inserting refills the rows and clears the point selection, so the DeletePoint that follows
    // is refused.
    EXPECT_EQ(editor_.SelectedPoint(), -1);  // the list was refilled
    EXPECT_FALSE(editor_.DeletePoint());
    editor_.SelectPoint(0);
    ASSERT_TRUE(editor_.DeletePoint());
    EXPECT_EQ(editor_.Lines()[0].points, (std::vector<PlanPoint>{{0, 0}, {300, 0}}));
    // Deleting also cleared the selection, so InsertPoint is refused. Row 5 is past the two points
    // that remain.
    EXPECT_FALSE(editor_.InsertPoint());
    EXPECT_FALSE(editor_.EditPoint(5, "1", "2"));
    EXPECT_EQ(messages_->TakeTexts(),
              (std::vector<std::string>{"No point is selected!", "No point is selected!",
                                        "No point is selected!"}));
    EXPECT_TRUE(editor_.Modified());
    // The edits above posted refresh messages. Each one goes to the main frame with both
    // parameters zero.
    EXPECT_GT(sink_.Count(marivane::WM_REFRESH_VIEWS), 0u);
    for (const platform::PostedMessage& m : sink_.Take()) {
        EXPECT_EQ(m,
                  (platform::PostedMessage{marivane::window::MainFrame, marivane::WM_REFRESH_VIEWS, 0, 0}));
    }

    // Without a selected line every point command refuses with its own message.
    EXPECT_FALSE(editor_.SelectLine(3));
    EXPECT_FALSE(editor_.AddPoint());
    EXPECT_FALSE(editor_.InsertPoint());
    EXPECT_FALSE(editor_.DeletePoint());
    EXPECT_FALSE(editor_.EditPoint(0, "1", "2"));
    EXPECT_EQ(messages_->TakeTexts(), (std::vector<std::string>{
                                          "Failed to select a line!",
                                          "Please select a line that the insertion point belongs to!",
                                          "Please select a line that the insertion point belongs to!!",
                                          "No line is selected!",
                                          "Failed to select a line!",
                                      }));
    EXPECT_EQ(editor_.Lines()[0].points.size(), 2u);
}

TEST_F(LineEditorTest, PointCommandsInGeographicMode) {
    editor_.SetInputMode(InputMode::GeoLB);
    // Switching to geographic input changes the titles and the note. Latitude is shown in the
    // first column.
    EXPECT_EQ(editor_.ColumnTitles()[0].english, "B coordinates");
    EXPECT_EQ(editor_.Note().english,
              "Note: the format: latitude (XX XX xx.xxxx N) longitude (XXX XX xx.xxxx E)");
    const auto grid = [&](double latitude, double longitude) {
        double x = 0, y = 0, h = 0;
        cal_.GeoToGrid(latitude, longitude, 0, x, y, h);
        return PlanPoint{y, x};
    };
    const double lat = 4 + 29 / 60.0;
    // AddPoint and InsertPoint put different default positions in geographic mode: the seconds
    // have four decimals in one and six in the other. Both defaults are converted through cal_.
    ASSERT_TRUE(editor_.AddPoint());
    EXPECT_EQ(editor_.Lines()[0].points[0], grid(lat + 29.6751 / 3600, 76 + 21 / 60.0 + 7.3738 / 3600));
    editor_.SelectPoint(0);
    ASSERT_TRUE(editor_.InsertPoint());
    EXPECT_EQ(editor_.Lines()[0].points[0], grid(lat + 29.675124 / 3600, 76 + 21 / 60.0 + 7.373836 / 3600));

    // The hemisphere letter is not read; the signs are.
    ASSERT_TRUE(editor_.EditPoint(0, "04 29 29.675124 S", "076 21 7.373836 E"));
    EXPECT_EQ(editor_.Lines()[0].points[0], grid(lat + 29.675124 / 3600, 76 + 21 / 60.0 + 7.373836 / 3600));
    // Negative degrees, minutes and seconds give the southern latitude. That row's text then ends
    // in 'S'.
    ASSERT_TRUE(editor_.EditPoint(1, "-04 -29 -29.675124 S", "076 21 7.373836 E"));
    const PlanPoint south = editor_.Lines()[0].points[1];
    EXPECT_EQ(south, grid(-(lat + 29.675124 / 3600), 76 + 21 / 60.0 + 7.373836 / 3600));
    EXPECT_EQ(editor_.PointRows()[1].texts.first.back(), 'S');

    // A cell that is not four parts leaves the point as it was.
    EXPECT_FALSE(editor_.EditPoint(1, "04 29 S", "076 21 7.373836 E"));
    EXPECT_FALSE(editor_.EditPoint(1, "04 29 29 S", "076 21 7.373836"));
    EXPECT_EQ(editor_.Lines()[0].points[1], south);
    EXPECT_EQ(messages_->TakeTexts(),
              (std::vector<std::string>{"Latitude data input error!", "Longitude data input error!"}));
}

TEST_F(LineEditorTest, PickModeAppendsToTheLineSelectedWhenItStarted) {
    editor_.AddLine();
    ASSERT_TRUE(editor_.SelectLine(0));
    // BeginPick has not been called, so the pick is refused without a message.
    EXPECT_FALSE(editor_.PickPoint({1, 1}));  // not picking
    editor_.BeginPick();
    EXPECT_TRUE(editor_.Picking());
    ASSERT_TRUE(editor_.PickPoint({10, 20}));
    ASSERT_TRUE(editor_.PickPoint({30, 40}));
    editor_.EndPick();
    EXPECT_FALSE(editor_.Picking());
    EXPECT_EQ(editor_.Lines()[0].points, (std::vector<PlanPoint>{{10, 20}, {30, 40}}));
    EXPECT_TRUE(editor_.Lines()[1].points.empty());

    // Selecting -1 fails with a message and leaves no line selected. A pick then has no line to
    // add to and shows its own message.
    EXPECT_FALSE(editor_.SelectLine(-1));
    editor_.BeginPick();
    EXPECT_FALSE(editor_.PickPoint({1, 1}));
    EXPECT_EQ(messages_->TakeTexts(), (std::vector<std::string>{"Failed to select a line!",
                                                                "No line is selected, can not add point!"}));
}

// --- Generation ----------------------------------------------------------------------------------------

// Signed distance of `p` from the infinite line through a and b, positive on the left looking from a.
double LeftDistance(PlanPoint a, PlanPoint b, PlanPoint p) {
    const double de = b.easting - a.easting, dn = b.northing - a.northing;
    return (de * (p.northing - a.northing) - dn * (p.easting - a.easting)) / std::hypot(de, dn);
}

TEST_F(LineEditorTest, ParallelLinesAroundANorthRunningLine) {
    // Line index 1 is the reference: it runs north along easting 100 from northing 0 to 1000.
    SetLines({{{0, 0}, {5, 5}}, {{100, 0}, {100, 1000}}, {{7, 7}, {8, 8}}});
    ASSERT_TRUE(editor_.SelectLine(1));
    prompt_.answers = {MessageAnswer::Ok};
    // The request asks for 2 lines left, 1 line right and 25 apart, which is what the question
    // text echoes. The Ok answer confirms it.
    ASSERT_TRUE(editor_.GenerateParallelLines({2, 1, 25}));
    EXPECT_EQ(prompt_.asked.back().english,
              "The current operation:\n2 lines left of center \n1 lines right of center \nDistance between "
              "lines is 25.0.");
    EXPECT_EQ(prompt_.asked.back().boxType, platform::kBoxDestructiveConfirm);

    // The new lines are placed around the reference, ordered from west to east. Left of a
    // north-running line is west, giving 50 and 75, and right gives 125. All lines are then
    // renamed 1 to 6 in list order, so the old line "3" becomes "6".
    const std::vector<SurveyLine> expected = {
        {"1", {{0, 0}, {5, 5}}},        {"2", {{50, 0}, {50, 1000}}},   {"3", {{75, 0}, {75, 1000}}},
        {"4", {{100, 0}, {100, 1000}}}, {"5", {{125, 0}, {125, 1000}}}, {"6", {{7, 7}, {8, 8}}},
    };
    EXPECT_EQ(editor_.Lines(), expected);
    EXPECT_EQ(editor_.SelectedLine(), 3);  // still the reference line
    EXPECT_EQ(editor_.CountStatus().english, "Lines num:6");
    EXPECT_TRUE(editor_.Modified());
    EXPECT_EQ(messages_->TakeTexts(), std::vector<std::string>{"Offset completed"});
}

TEST_F(LineEditorTest, ParallelLinesAroundASlantedLine) {
    // The direction is (300, 400) and its length is 500.
    const PlanPoint a{1000, 2000}, b{1300, 2400};  // 500 m long, heading north-east
    SetLines({{a, b}});
    ASSERT_TRUE(editor_.SelectLine(0));
    prompt_.answers = {MessageAnswer::Ok};
    ASSERT_TRUE(editor_.GenerateParallelLines({3, 2, 12.5}));
    ASSERT_EQ(editor_.Lines().size(), 6u);
    // Across the area from the farthest left to the farthest right: 37.5, 25, 12.5, 0, -12.5, -25.
    for (std::size_t i = 0; i < 6; ++i) {
        const SurveyLine& line = editor_.Lines()[i];
        ASSERT_EQ(line.points.size(), 2u);
        // i = 0 gives (3 - 0) * 12.5 = 37.5, and i = 5 gives (3 - 5) * 12.5 = -25.
        const double expected = (3.0 - static_cast<double>(i)) * 12.5;
        EXPECT_NEAR(LeftDistance(a, b, line.points[0]), expected, 1e-9) << i;
        EXPECT_NEAR(LeftDistance(a, b, line.points[1]), expected, 1e-9) << i;
        // Moved straight across: the start stays level with the reference's start.
        const double along =
            ((line.points[0].easting - a.easting) * 300 + (line.points[0].northing - a.northing) * 400) / 500;
        EXPECT_NEAR(along, 0.0, 1e-9) << i;
        EXPECT_NEAR(line.points[1].easting - line.points[0].easting, 300, 1e-9);
        EXPECT_NEAR(line.points[1].northing - line.points[0].northing, 400, 1e-9);
        EXPECT_EQ(line.name, std::to_string(i + 1));
    }
    // Only one side asked: the question names that side alone.
    prompt_.answers = {MessageAnswer::Ok, MessageAnswer::Cancel};
    ASSERT_TRUE(editor_.GenerateParallelLines({1, 0, 1}));
    EXPECT_EQ(prompt_.asked.back().english,
              "The current operation:\n1 lines left of center \nDistance between lines is 1.0.");
    // A negative distance is not rejected before the question. It is shown to one decimal, and
    // Cancel means no lines are added.
    EXPECT_FALSE(editor_.GenerateParallelLines({0, 4, -2.25}));  // cancelled: nothing added
    EXPECT_EQ(prompt_.asked.back().english,
              "The current operation:\n4 lines right of center \nDistance between lines is -2.2.");
    // The six lines from before plus the one confirmed left line make seven.
    EXPECT_EQ(editor_.Lines().size(), 7u);
}

TEST_F(LineEditorTest, GenerationChecks) {
    SetLines({{{0, 0}}, {{0, 0}, {0, 10}, {0, 20}}, {{0, 0}, {0, 10}}, {{5, 5}, {5, 5}}});
    const auto lines = editor_.Lines();
    struct Case {
        int select;
        marivane::ParallelLineRequest request;
        const char* message;  // nullptr: nothing shown
    };
    // {0, 0} asks for no lines and shows nothing. A distance of 5e-8 counts as zero, so zero is
    // judged with a tolerance. Counts must be between 0 and 500 on each side.
    const Case cases[] = {
        {-1, {1, 1, 10}, "Please select a reference line first!"},
        {0, {1, 1, 10}, "The number of point in the selected reference line less than 2!"},
        {1, {1, 1, 10}, "The current version only supports point number equal to 2!"},
        {2, {0, 0, 10}, nullptr},
        {2, {1, 1, 0}, "The distance can't be 0!"},
        {2, {1, 1, 5e-8}, "The distance can't be 0!"},
        {2, {501, 0, 10}, "Please enter an integer between 0 and 500."},
        {2, {0, -1, 10}, "Please enter an integer between 0 and 500."},
        {3, {1, 0, 10}, "The two points of the reference line coincide; it has no direction!"},
    };
    for (const Case& c : cases) {
        if (c.select < 0)
            editor_.SelectLine(-1);
        else
            ASSERT_TRUE(editor_.SelectLine(c.select));
        // Messages left from the previous case are discarded first, so each case is checked alone.
        messages_->TakeTexts();
        EXPECT_FALSE(editor_.GenerateParallelLines(c.request));
        EXPECT_EQ(messages_->TakeTexts(),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        // No case changes the list. The cases also run without queued answers, so none of them
        // reaches the confirmation.
        EXPECT_EQ(editor_.Lines(), lines);
    }
    // The stair step shares the reference checks; a zero step on either axis or no lines does nothing.
    ASSERT_TRUE(editor_.SelectLine(1));
    // A three-point reference is refused with the same message that parallel lines show.
    EXPECT_FALSE(editor_.GenerateStairSteps({2, 10, 10}));
    EXPECT_EQ(messages_->TakeTexts(),
              std::vector<std::string>{"The current version only supports point number equal to 2!"});
    ASSERT_TRUE(editor_.SelectLine(2));
    for (const marivane::StairStepRequest r :
         {marivane::StairStepRequest{3, 10, 0}, {3, 0, 10}, {0, 10, 10}, {3, 1e-8, 10}, {3, 10, NAN}}) {
        EXPECT_FALSE(editor_.GenerateStairSteps(r));
    }
    EXPECT_TRUE(messages_->TakeTexts().empty());
    EXPECT_EQ(editor_.Lines(), lines);
    EXPECT_TRUE(prompt_.asked.empty());
}

TEST_F(LineEditorTest, StairStepsFollowTheReferenceLine) {
    SetLines({{{1, 1}, {2, 2}}, {{100, 200}, {300, 200}}, {{9, 9}, {8, 8}}});
    ASSERT_TRUE(editor_.SelectLine(1));
    // Copy k is shifted by k times (10, -5). The three copies go right after the reference, and
    // the lines are renamed in order.
    ASSERT_TRUE(editor_.GenerateStairSteps({3, 10, -5}));
    const std::vector<SurveyLine> expected = {
        {"1", {{1, 1}, {2, 2}}},         {"2", {{100, 200}, {300, 200}}}, {"3", {{110, 195}, {310, 195}}},
        {"4", {{120, 190}, {320, 190}}}, {"5", {{130, 185}, {330, 185}}}, {"6", {{9, 9}, {8, 8}}},
    };
    EXPECT_EQ(editor_.Lines(), expected);
    EXPECT_EQ(messages_->TakeTexts(), std::vector<std::string>{"Offset completed"});
    EXPECT_TRUE(prompt_.asked.empty());  // no confirmation for stair steps
}

// --- Files, save question, project ------------------------------------------------------------------

TEST_F(LineEditorTest, SaveQuestionDecidesWhetherNewGoesOn) {
    // Unchanged: no question.
    EXPECT_TRUE(editor_.New());
    EXPECT_TRUE(prompt_.asked.empty());

    // Cancel, or Yes and then no file chosen: the changes stay.
    editor_.AddLine();
    // The first New gets Cancel. The second gets Yes, but the save dialog returns no file, so New
    // stops there too.
    prompt_.answers = {MessageAnswer::Cancel, MessageAnswer::Yes};
    prompt_.files = {std::nullopt};
    EXPECT_FALSE(editor_.New());
    EXPECT_FALSE(editor_.New());
    EXPECT_EQ(editor_.Lines().size(), 2u);
    EXPECT_TRUE(editor_.Modified());
    // With no file yet, the question has no file name, and the save dialog offers a default name
    // in the project folder.
    EXPECT_EQ(prompt_.asked[0].english, "Save Changes?");
    EXPECT_EQ(prompt_.asked[0].boxType, marivane::kBoxSaveQuestion);
    EXPECT_EQ(prompt_.dialogs[0].title.english, "Save the Line File as:");
    EXPECT_EQ(prompt_.dialogs[0].defaultName, "surveyline1.lnw");
    EXPECT_EQ(prompt_.dialogs[0].defaultExtension, ".lnw");
    EXPECT_EQ(prompt_.dialogs[0].filter, "Surveyline File(*.lnw)|*.lnw||");
    EXPECT_EQ(prompt_.dialogs[0].initialFolder, project_.root / "Planned Line Files");

    // No: discarded.
    prompt_.answers = {MessageAnswer::No};
    EXPECT_TRUE(editor_.New());
    EXPECT_EQ(editor_.Lines(), (std::vector<SurveyLine>{{"1", {}}}));
    EXPECT_EQ(editor_.SelectedLine(), 0);
    EXPECT_FALSE(editor_.Modified());
    EXPECT_EQ(editor_.CountStatus().english, "Lines num:1");

    // Yes with a file chosen: written, registered, then New goes on.
    editor_.AddLine();
    const fs::path chosen = dir_ / "mine.lnw";
    prompt_.answers = {MessageAnswer::Yes};
    prompt_.files = {chosen};
    EXPECT_TRUE(editor_.New());
    EXPECT_EQ(Read(chosen), "LNS 2\r\nLIN 0\r\nLNN 1\r\nEOL\r\nLIN 0\r\nLNN 2\r\nEOL\r\n");
    // The file chosen outside the project is copied into the project folder, and that copy is what
    // gets loaded.
    EXPECT_EQ(project_.loaded, std::vector<fs::path>{project_.root / "Planned Line Files" / "mine.lnw"});
    EXPECT_TRUE(editor_.Path().empty());
    EXPECT_EQ(editor_.Lines().size(), 1u);
}

TEST_F(LineEditorTest, SaveQuestionWithAFileWritesThatFile) {
    // With no project open, the save below registers nothing.
    project_.open = false;
    const fs::path path = dir_ / "work.lnw";
    editor_.AddLine();
    prompt_.files = {path};
    ASSERT_TRUE(editor_.SaveAs());
    EXPECT_EQ(editor_.Path(), path);
    EXPECT_FALSE(editor_.Modified());

    ASSERT_TRUE(editor_.RenameSelectedLine("renamed"));
    prompt_.answers = {MessageAnswer::Yes};
    // The editor has a path, so Yes saves to it without a dialog, and the question names it. After
    // Exit the list is empty, unlike New, which leaves one line.
    ASSERT_TRUE(editor_.Exit());
    EXPECT_EQ(prompt_.asked.back().english, "Save changes to " + path.string());
    EXPECT_EQ(marivane::ReadLnwIntoEditor(path)->back().name, "renamed");
    EXPECT_TRUE(editor_.Lines().empty());
    EXPECT_TRUE(editor_.Path().empty());

    // A write that fails keeps the editor open with its changes.
    LineEditorModel other{marivane::EditorContext{cal_, prompt_, nullptr, nullptr}};
    const fs::path gone = dir_ / "gone" / "x.lnw";
    prompt_.files = {gone};
    EXPECT_FALSE(other.SaveAs());
    EXPECT_TRUE(other.Path().empty());  // only a written file becomes the editor's file
    other.AddLine();
    prompt_.answers = {MessageAnswer::Yes};
    prompt_.files = {gone};
    // Yes leads to a write that fails, so Exit returns false and both lines stay.
    EXPECT_FALSE(other.Exit());
    EXPECT_EQ(other.Lines().size(), 2u);
    EXPECT_EQ(messages_->TakeTexts(),
              (std::vector<std::string>{"Failed to open the file!", "Failed to open the file!"}));
}

TEST_F(LineEditorTest, SavingAnEmptyListKeepsTheChangesUnsaved) {
    const fs::path path = dir_ / "empty.lnw";
    // Deleting the only line is a change. Saving the now empty list writes only the header "LNS
    // 0", and the editor still counts as modified.
    ASSERT_TRUE(editor_.DeleteLine());
    prompt_.files = {path};
    ASSERT_TRUE(editor_.Save());
    EXPECT_EQ(Read(path), "LNS 0\r\n");
    EXPECT_TRUE(editor_.Modified());
}

TEST_F(LineEditorTest, OpenReadsAFileAndAFailedOpenChangesNothing) {
    const fs::path good =
        Write("good.lnw", "LNS 2\r\nLIN 1\r\nPTS 1 2\r\nLNN a\r\nEOL\r\nLIN 0\r\nLNN b\r\nEOL\r\n");
    // "LNS 0" with no lines is rejected with "Error of the number of lines". The working list and
    // path stay unchanged.
    const fs::path bad = Write("bad.lnw", "LNS 0\r\n");
    editor_.AddLine();
    const auto before = editor_.Lines();

    prompt_.answers = {MessageAnswer::No};
    prompt_.files = {bad};
    EXPECT_FALSE(editor_.Open());
    EXPECT_EQ(messages_->TakeTexts(), std::vector<std::string>{"Error of the number of lines"});
    EXPECT_EQ(editor_.Lines(), before);
    EXPECT_TRUE(editor_.Path().empty());
    EXPECT_EQ(prompt_.dialogs.back().title.english, "Open the Line File");

    prompt_.answers = {MessageAnswer::No};
    prompt_.files = {good};
    // "LIN 1" with "PTS 1 2" gives line "a" one point, (1, 2). "LIN 0" gives "b" none. The names
    // come from the LNN lines.
    ASSERT_TRUE(editor_.Open());
    EXPECT_EQ(editor_.Lines(), (std::vector<SurveyLine>{{"a", {{1, 2}}}, {"b", {}}}));
    EXPECT_EQ(editor_.Path(), good);
    EXPECT_FALSE(editor_.Modified());
    EXPECT_EQ(editor_.CountStatus().english, "Lines num:2");

    // Choosing the file that is open already reads nothing.
    ASSERT_TRUE(editor_.SelectLine(1));
    ASSERT_TRUE(editor_.RenameSelectedLine("changed"));
    prompt_.answers = {MessageAnswer::No};
    prompt_.files = {good};
    // Choosing the open file again reads nothing and returns false, so the unsaved rename stays.
    EXPECT_FALSE(editor_.Open());
    EXPECT_EQ(editor_.Lines()[1].name, "changed");
}

TEST_F(LineEditorTest, LoadForEditingTakesALoadedFile) {
    // The entry is a path, a flag and the lines. LoadForEditing takes its lines and path, and the
    // editor is not marked modified.
    const marivane::LineFileEntry entry{dir_ / "p.lnw", true, {{"7", {{1, 2}, {3, 4}}}}};
    ASSERT_TRUE(editor_.LoadForEditing(entry));
    EXPECT_EQ(editor_.Lines(), entry.lines);
    EXPECT_EQ(editor_.Path(), entry.path);
    EXPECT_FALSE(editor_.Modified());
    EXPECT_EQ(editor_.CountStatus().english, "Lines num:1");
    // Unsaved changes are asked about first.
    editor_.AddLine();
    // The list has a change, so loading first asks the save question, and Cancel stops the load.
    prompt_.answers = {MessageAnswer::Cancel};
    EXPECT_FALSE(editor_.LoadForEditing(entry));
    EXPECT_EQ(editor_.Lines().size(), 2u);
}

TEST_F(LineEditorTest, RegisteringASavedFile) {
    const fs::path folder = project_.root / "Planned Line Files";
    // A file saved inside the project's folder is only listed.
    prompt_.files = {folder / "inside.lnw"};
    ASSERT_TRUE(editor_.SaveAs());
    EXPECT_EQ(project_.fileList, std::vector<std::string>{"Planned Line Files\\=inside.lnw"});
    EXPECT_EQ(project_.keys.at("SurLineFolder/inside.lnw"), "true");
    EXPECT_EQ(project_.loaded, std::vector<fs::path>{folder / "inside.lnw"});
    // Saving again to the same path does not list the file a second time.
    ASSERT_TRUE(editor_.Save());  // listed once only
    EXPECT_EQ(project_.fileList.size(), 1u);

    // A file saved elsewhere is copied in; the project's copy is what gets loaded.
    editor_.AddLine();
    prompt_.files = {dir_ / "outside.lnw"};
    ASSERT_TRUE(editor_.SaveAs());
    EXPECT_EQ(Read(folder / "outside.lnw"), Read(dir_ / "outside.lnw"));
    EXPECT_EQ(project_.fileList.back(), "Planned Line Files\\=outside.lnw");
    EXPECT_EQ(project_.loaded.back(), folder / "outside.lnw");
    // No file of that name was in the project folder yet, so the copy is made without asking.
    EXPECT_TRUE(prompt_.asked.empty());

    // The project has a file of that name already: asked; No leaves the project as it was.
    editor_.AddLine();
    const std::string before = Read(folder / "outside.lnw");
    const std::size_t loads = project_.loaded.size();
    // The save question is not asked, because the file has a path. Save writes it, but the copy
    // would replace the project's file of the same name, so that is asked, and No keeps the
    // project's copy and loads nothing.
    prompt_.answers = {MessageAnswer::No};
    ASSERT_TRUE(editor_.Save());
    EXPECT_EQ(prompt_.asked.back().english, "The file already exists.\nDo you want to replace it?");
    EXPECT_EQ(prompt_.asked.back().boxType, platform::kBoxConfirm);
    EXPECT_EQ(Read(folder / "outside.lnw"), before);
    EXPECT_EQ(project_.loaded.size(), loads);
    EXPECT_FALSE(editor_.Modified());  // the file itself was saved
    prompt_.answers = {MessageAnswer::Yes};
    // Yes replaces the project copy and loads it again. The list still holds two files, so the
    // name is not listed twice.
    ASSERT_TRUE(editor_.Save());
    EXPECT_EQ(Read(folder / "outside.lnw"), Read(dir_ / "outside.lnw"));
    EXPECT_EQ(project_.fileList.size(), 2u);
    EXPECT_EQ(project_.loaded.size(), loads + 1);

    // No project open: saved, not registered.
    project_.open = false;
    prompt_.files = {dir_ / "free.lnw"};
    ASSERT_TRUE(editor_.SaveAs());
    EXPECT_FALSE(fs::exists(folder / "free.lnw"));
    EXPECT_EQ(project_.loaded.size(), loads + 1);
    // With no project open, the Save As dialog gets no starting folder.
    EXPECT_TRUE(prompt_.dialogs.back().initialFolder.empty());

    // The project's folder is gone: the copy fails, is reported, and nothing is listed.
    project_.open = true;
    fs::remove_all(folder);
    prompt_.files = {dir_ / "lost.lnw"};
    // The project folder is gone: SaveAs still returns true for the file itself. The failed copy
    // is reported, and nothing is listed or loaded.
    ASSERT_TRUE(editor_.SaveAs());
    EXPECT_EQ(messages_->TakeTexts(),
              std::vector<std::string>{"Failed to copy the file to \"" + (folder / "lost.lnw").string() +
                                       "\"; it was not added to the project!"});
    EXPECT_EQ(project_.fileList.size(), 2u);
    EXPECT_EQ(project_.loaded.size(), loads + 1);
}

}  // namespace
