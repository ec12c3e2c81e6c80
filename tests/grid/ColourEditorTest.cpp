// The depth colour editor's buttons, its file commands and what it hands back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "marivane/grid/ColourEditor.h"
#include "marivane/grid/ColourFile.h"

namespace {

namespace fs = std::filesystem;
using gridtest::GridTest;
using marivane::BandLayoutProblem;
using marivane::BandSettings;
using marivane::ColourEditor;
using marivane::DepthColourTable;
using marivane::LegendEntry;

// Fixture built on GridTest, which supplies messages_ and Path. The copy's key colours 10 to 50
// show which key each entry takes, while its depths keep the BandSettings defaults (1 … 70).
class ColourEditorTest : public GridTest {
  protected:
    ColourEditorTest() { copy_.keys = {10, 20, 30, 40, 50}; }

    DepthColourTable table_;
    BandSettings copy_;
};

// Constructing the editor regenerates the legend from copy_ and pushes the legend and the three
// depths into table_. The depth texts use two decimals.
TEST_F(ColourEditorTest, OpeningRebuildsTheLegendAndTheCurrentDepthsFromTheCopy) {
    copy_.minDepth = 2.0;
    copy_.maxDepth = 12.0;
    copy_.step = 0.5;
    ColourEditor editor(table_, copy_);
    EXPECT_EQ(editor.Values(), copy_);
    EXPECT_EQ(editor.Entries(), marivane::MakeLegend(copy_));
    EXPECT_EQ(table_.Legend(), editor.Entries());
    EXPECT_EQ(table_.Settings().minDepth, 2.0);
    EXPECT_EQ(table_.Settings().maxDepth, 12.0);
    EXPECT_EQ(table_.Settings().step, 0.5);
    EXPECT_EQ(table_.Settings().keys, BandSettings{}.keys);  // the key colours follow only on confirmation
    EXPECT_EQ(editor.DepthTexts(), (std::array<std::string, 3>{"2.00", "12.00", "0.50"}));
    EXPECT_EQ(editor.FineValue(), 0.0);
}

TEST_F(ColourEditorTest, ApplyTakesTheThreeEditsOrRefusesThemWhole) {
    ColourEditor editor(table_, copy_);
    // 0 to 3 in steps of 1 gives five entries, one per key, so entry 2 takes the third key, 30.
    // Both here and in the 71 bands for 1 … 70, the count is (max - min) / step + 2.
    EXPECT_EQ(editor.Apply("0", "3", "1"), BandLayoutProblem::None);
    EXPECT_EQ(editor.Entries().size(), 5u);
    EXPECT_EQ(editor.Entries()[2].colour, 30u);

    struct Case {
        const char *min, *max, *step;
        BandLayoutProblem problem;
    };
    // Four hundred nines overflow a double to infinity, so the text is refused as not finite
    // rather than as too many bands.
    const std::string huge(400, '9');
    const Case refused[] = {
        {"1", "70", "0", BandLayoutProblem::StepNotPositive},
        {"1", "70", "-1", BandLayoutProblem::StepNotPositive},
        {"1", "70", "step", BandLayoutProblem::NotANumber},
        {"1", "70", "", BandLayoutProblem::NotANumber},
        {"1", "70", "1x", BandLayoutProblem::NotANumber},   // not read as its leading 1
        {"abc", "70", "1", BandLayoutProblem::NotANumber},  // not read as 0
        {"1", "1e3", "1", BandLayoutProblem::NotANumber},
        {"1", "inf", "1", BandLayoutProblem::NotANumber},
        {"nan", "70", "1", BandLayoutProblem::NotANumber},
        {"1", huge.c_str(), "1", BandLayoutProblem::NotANumber},  // 1e400: not finite
        {"70", "1", "1", BandLayoutProblem::MaxNotAboveMin},
        {"5", "5", "1", BandLayoutProblem::MaxNotAboveMin},
        {"1", "70", "0.001", BandLayoutProblem::TooManyBands},
    };
    // Each refusal leaves the accepted 0 … 3 values and the five entries in place, so no field of
    // a refused set is ever taken alone. The last case asks for (70 - 1) / 0.001 = 69000 bands,
    // which is over the 1024 named in the message.
    for (const Case& c : refused) {
        EXPECT_EQ(editor.Apply(c.min, c.max, c.step), c.problem) << c.min << " " << c.max << " " << c.step;
        EXPECT_EQ(editor.Values().maxDepth, 3.0);
        EXPECT_EQ(editor.Entries().size(), 5u);
    }
}

TEST(ColourEditorFields, OnlyFiniteDecimalNumbersAreTaken) {
    const struct {
        const char* text;
        double value;
    } taken[] = {{"12", 12.0}, {" -0.5 ", -0.5}, {".25", 0.25}, {"+3.", 3.0}, {"0070.10", 70.1}};
    // Surrounding spaces, a sign and a missing integer or fractional part are allowed. At least
    // one digit is needed, and exponents, hex, nan, inf, commas, a space after the sign and
    // trailing characters are all refused.
    for (const auto& c : taken) EXPECT_EQ(marivane::ParseFiniteDecimal(c.text), c.value) << c.text;
    for (const char* text : {"", " ", "-", ".", "1.2.3", "1e2", "0x10", "nan", "inf", "1,5", "- 1", "12a"})
        EXPECT_FALSE(marivane::ParseFiniteDecimal(text).has_value()) << text;
}

TEST_F(ColourEditorTest, EveryRefusalIsSaidAloudOnce) {
    // None returns true and shows nothing. Each real problem returns false after exactly one
    // warning box with its English text, and BandLayoutMessage must also hold a non-empty Chinese
    // text.
    EXPECT_TRUE(marivane::ShowBandLayoutProblem(BandLayoutProblem::None));
    EXPECT_TRUE(messages_->Shown().empty());
    const struct {
        BandLayoutProblem problem;
        const char* english;
    } cases[] = {
        {BandLayoutProblem::NotANumber,
         "The minimum, the maximum, the step and the fine adjustment must be decimal numbers! The values "
         "were not changed."},
        {BandLayoutProblem::StepNotPositive, "The step must be greater than 0! The values were not changed."},
        {BandLayoutProblem::MaxNotAboveMin,
         "The maximum depth must be greater than the minimum depth! The values were not changed."},
        {BandLayoutProblem::TooManyBands,
         "More than 1024 colour bands: choose a larger step! The values were not changed."},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(marivane::ShowBandLayoutProblem(c.problem));
        ASSERT_EQ(messages_->Size(), 1u);
        EXPECT_EQ(messages_->Shown()[0].text, c.english);
        EXPECT_EQ(messages_->Shown()[0].boxType, platform::kBoxWarning);
        EXPECT_FALSE(marivane::BandLayoutMessage(c.problem).chinese.empty());
        messages_->Clear();
    }
}

TEST_F(ColourEditorTest, FineAdjustmentMovesBothDepths) {
    // FineDown with f at or above D0 lowers both depths by D0, not by f (1 → 0, 70 → 69), and
    // leaves the entries as they were. FineUp, or FineDown with f below D0, shifts both depths by
    // f and regenerates the list.
    ColourEditor editor(table_, copy_);  // 1 … 70
    const auto entries = editor.Entries();

    // "－" with f = 2 while D0 = 1: D0 = 0, D1 = 69, and the list is not regenerated.
    EXPECT_EQ(editor.FineDown("2"), BandLayoutProblem::None);
    EXPECT_EQ(editor.Values().minDepth, 0.0);
    EXPECT_EQ(editor.Values().maxDepth, 69.0);
    EXPECT_EQ(editor.Entries(), entries);
    // Nothing more while D0 is 0.
    EXPECT_EQ(editor.FineDown("0.5"), BandLayoutProblem::None);
    EXPECT_EQ(editor.Values().minDepth, 0.0);

    // From 0 … 69, FineUp 2.5 gives 2.5 … 71.5. The regenerated first label is "<" followed by the
    // new minimum with two decimals.
    EXPECT_EQ(editor.FineUp("2.5"), BandLayoutProblem::None);
    EXPECT_EQ(editor.Values().minDepth, 2.5);
    EXPECT_EQ(editor.Values().maxDepth, 71.5);
    EXPECT_EQ(editor.Entries().front().label, "<2.50");

    // f below D0: both go down and the list is regenerated.
    EXPECT_EQ(editor.FineDown("0.5"), BandLayoutProblem::None);
    EXPECT_EQ(editor.Values().minDepth, 2.0);
    EXPECT_EQ(editor.Entries().front().label, "<2.00");
    EXPECT_EQ(editor.FineValue(), 0.5);

    // A fine value that is not a decimal number moves nothing (it is not read as 0 or as its digits).
    for (const char* text : {"abc", "1e1", ""}) {
        EXPECT_EQ(editor.FineUp(text), BandLayoutProblem::NotANumber) << text;
        EXPECT_EQ(editor.FineDown(text), BandLayoutProblem::NotANumber) << text;
    }
    // The refused texts leave the depths and the last accepted fine value, 0.5, in place.
    EXPECT_EQ(editor.Values().minDepth, 2.0);
    EXPECT_EQ(editor.FineValue(), 0.5);
}

TEST_F(ColourEditorTest, ReverseSwapsKeysAndReversesColoursUnderTheLabels) {
    ColourEditor editor(table_, copy_);
    const auto before = editor.Entries();
    // Reverse reverses the five keys and the entries' colours, while each label stays at its
    // index. It also pushes the result into table_ at once.
    editor.Reverse();
    EXPECT_EQ(editor.Values().keys, (std::array<platform::ColourRef, 5>{50, 40, 30, 20, 10}));
    ASSERT_EQ(editor.Entries().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(editor.Entries()[i].label, before[i].label);
        EXPECT_EQ(editor.Entries()[i].colour, before[before.size() - 1 - i].colour);
    }
    EXPECT_EQ(table_.Legend(), editor.Entries());
}

TEST_F(ColourEditorTest, RestoreDefaultsAndKeyColoursRegenerate) {
    ColourEditor editor(table_, copy_);
    // Changing a key colour regenerates the entries at once. Index 5 is past the five keys and
    // changes nothing.
    editor.SetKeyColour(0, 0x123456);
    EXPECT_EQ(editor.Entries().front().colour, 0x123456u);
    editor.SetKeyColour(5, 1);  // no such key
    EXPECT_EQ(editor.Values().keys[4], 50u);

    editor.Apply("0", "3", "1");
    // RestoreDefaults discards the earlier Apply and the key edit. The values return to
    // BandSettings{}, the fine value to 0.1 (not the 0 set at opening), and the entries to the
    // default legend.
    editor.RestoreDefaults();
    EXPECT_EQ(editor.Values(), BandSettings{});
    EXPECT_EQ(editor.FineValue(), 0.1);
    EXPECT_EQ(editor.Entries(), marivane::MakeLegend(BandSettings{}));
}

TEST_F(ColourEditorTest, OpenTakesValuesAndEntriesFromTheFileWithoutRegenerating) {
    // Open needs the project's colour file to exist; an empty file is enough.
    const auto project = Path("project.clr");
    testsupport::WriteFile(project, "");
    BandSettings stored;
    stored.minDepth = 3.0;
    stored.maxDepth = 9.0;
    stored.keys = {1, 2, 3, 4, 5};
    const std::vector<LegendEntry> pairs = {{7, "shallow"}, {8, "deep"}};
    const auto chosen = Path("chosen.clr");
    testsupport::WriteFile(chosen, marivane::FormatColourFile(stored, pairs));

    ColourEditor editor(table_, copy_);
    // The two stored pairs become the entries and table_'s legend exactly as written, not a legend
    // generated from stored. No message is shown.
    EXPECT_EQ(editor.Open(project, chosen), ColourEditor::OpenResult::Opened);
    EXPECT_EQ(editor.Values(), stored);
    EXPECT_EQ(editor.Entries(), pairs);
    EXPECT_EQ(table_.Legend(), pairs);
    EXPECT_TRUE(messages_->Shown().empty());
}

TEST_F(ColourEditorTest, ADamagedFileIsReportedAndChangesNothing) {
    const auto project = Path("project.clr");
    testsupport::WriteFile(project, "");
    const auto chosen = Path("chosen.clr");
    testsupport::WriteFile(chosen,
                           "3\n9.00\n3.00\n1.00\n1 2 3 4 5\nshallow 7\ndeep 8");  // count 3, two pairs

    ColourEditor editor(table_, copy_);
    const auto entries = editor.Entries();
    const auto legend = table_.Legend();
    // The count line says 3 but only two pairs follow, so Open reports Damaged with one error box.
    // The values, entries and table_'s legend all stay as they were at opening.
    EXPECT_EQ(editor.Open(project, chosen), ColourEditor::OpenResult::Damaged);
    ASSERT_EQ(messages_->Size(), 1u);
    EXPECT_EQ(messages_->Shown()[0].text, "Pexa Color Files have been destroyed!");
    EXPECT_EQ(messages_->Shown()[0].boxType, platform::kBoxError);  // warning, OK and Cancel
    EXPECT_EQ(editor.Values(), copy_);
    EXPECT_EQ(editor.Entries(), entries);
    EXPECT_EQ(table_.Legend(), legend);

    // Without a colour file in the project the command does nothing at all.
    EXPECT_EQ(editor.Open(Path("none.clr"), chosen), ColourEditor::OpenResult::NoProjectFile);
    // A missing project file and an unreadable chosen file each return their own result without a
    // message, so the count stays at the one left by the damaged file.
    EXPECT_EQ(editor.Open(project, Path("unreadable.clr")), ColourEditor::OpenResult::Unreadable);
    EXPECT_EQ(messages_->Size(), 1u);
}

TEST_F(ColourEditorTest, SaveWritesTheEditorsValuesWithTheLegendOnlyIntoAnExistingFile) {
    ColourEditor editor(table_, copy_);
    editor.Apply("0", "3", "1");
    editor.Reverse();
    // Save refuses when the project file is missing and creates no file.
    EXPECT_EQ(editor.Save(Path("none.clr")), ColourEditor::SaveResult::NoProjectFile);
    EXPECT_FALSE(fs::exists(Path("none.clr")));

    const auto project = Path("project.clr");
    testsupport::WriteFile(project, "");
    // The written settings are the editor's: 0 … 3 with reversed keys. The legend is table_'s,
    // which Apply left at 71 bands and Reverse then reversed.
    EXPECT_EQ(editor.Save(project), ColourEditor::SaveResult::Written);
    const auto content = marivane::ParseColourFile(*marivane::ReadColourFileText(project));
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(content->settings, editor.Values());
    // The legend is the table's: generated from the copy at opening (71 bands), then reversed.
    EXPECT_EQ(content->legend, table_.Legend());
    EXPECT_EQ(content->legend.size(), 71u);
}

TEST_F(ColourEditorTest, OkHandsBackTheValuesAndRebuildsTheLegendFromThem) {
    ColourEditor editor(table_, copy_);
    editor.Apply("0", "3", "1");
    editor.SetKeyColour(4, 99);
    // Ok returns the editor's values and only now rebuilds table_'s legend with MakeLegend. So key
    // 4, set to 99, colours the last entry, and the table's depths become 0 … 3.
    const BandSettings result = editor.Ok();
    EXPECT_EQ(result, editor.Values());
    EXPECT_EQ(table_.Legend(), marivane::MakeLegend(result));
    EXPECT_EQ(table_.Settings().maxDepth, 3.0);
    EXPECT_EQ(table_.Legend().back().colour, 99u);
}

}  // namespace
