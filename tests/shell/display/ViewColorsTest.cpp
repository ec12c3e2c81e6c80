/*
 * Tests ViewColors, the table of view colours kept under [ParaOfViewColor] in a project file, each
 * stored as a decimal 0x00BBGGRR value. Writing puts every key in table order and keeps the other
 * lines and sections. Reading accepts values within 0..0xFFFFFF, parsing leading numbers. It keeps
 * the old colour when a key is missing, empty or too large, and when the file cannot be read.
 * ChooseViewColor refuses white for the vessel with a message, and ConfirmViewColors copies the
 * chosen table into the current one and writes it when a project path is given.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "marivane/shell/ViewColors.h"
#include "platform/Message.h"
#include "platform/Profile.h"
#include "tests/support/SettingsFixture.h"

namespace {

namespace fs = std::filesystem;
using marivane::ViewColor;
using marivane::ViewColors;

class ViewColorsTest : public testsupport::SettingsFixture {
  protected:
    // Has the fixture create Survey.ngn holding content and returns its path.
    fs::path Project(const std::string& content) { return File("Survey.ngn", content); }
};

TEST_F(ViewColorsTest, StartValuesAreWrittenInTableOrderAsDecimalColours) {
    const fs::path file = dir_ / "New.ngn";
    // The whole file is compared, which fixes key order and spelling. For example, 12615680 =
    // 0xC08000 = 192·65536 + 128·256 + 0.
    ASSERT_TRUE(marivane::WriteViewColors(ViewColors{}, file));
    // 0x00BBGGRR: red in the low byte.
    EXPECT_EQ(Read(file),
              "[ParaOfViewColor]\n"
              "PBorderColor=12615680\n"       // 0, 128, 192
              "PSurColor=24125\n"             // 61, 94, 0
              "PReSurColor=8388736\n"         // 128, 0, 128
              "PShipOrientColor=255\n"        // 255, 0, 0
              "PTrackColor=16776960\n"        // 0, 255, 255
              "PMatrixLineColor=32896\n"      // 128, 128, 0
              "PCoverLineColor=15391129\n"    // 153, 217, 234
              "PMeasurDisCorlor=33023\n"      // 255, 128, 0
              "PFuzhuSolidLineColor=65535\n"  // 255, 255, 0
              "PFuzhuDotLineColor=3618815\n"  // 255, 55, 55
              "PTextColor=0\n"                // 0, 0, 0
              "PBoatColor=255\n"              // 255, 0, 0
              "PViewBKColor=16777215\n"       // 255, 255, 255
              "PViewNaviColor=2124031\n");    // 255, 104, 32
}

TEST_F(ViewColorsTest, ReadBackIdenticallyAndKeepOtherLines) {
    ViewColors distinct;
    // 0x010203 × (i + 1) gives each entry its own value, so a colour read into the wrong slot
    // shows.
    for (std::size_t i = 0; i < marivane::kViewColorCount; ++i)
        distinct.values[i] = static_cast<std::uint32_t>(0x010203 * (i + 1));
    const fs::path file = Project(
        "[FileOfProject]\nColorFile=Survey.clr\n\n[ParaOfViewColor]\n; my "
        "palette\nPTextColor=255\nPLegend=42\n");
    ASSERT_TRUE(marivane::WriteViewColors(distinct, file));
    const std::string after = Read(file);
    // rfind at position 0 checks that the file still starts with the other section, the header and
    // the comment; PTextColor=255 is replaced and PLegend is kept.
    EXPECT_EQ(after.rfind("[FileOfProject]\nColorFile=Survey.clr\n\n[ParaOfViewColor]\n; my palette\n", 0),
              0u);
    EXPECT_NE(after.find("PLegend=42\n"), std::string::npos);

    ViewColors back;
    ASSERT_TRUE(marivane::ReadViewColors(back, file));
    EXPECT_EQ(back, distinct);
}

TEST_F(ViewColorsTest, ValuesThatAreNoColourAreBounded) {
    struct Case {
        const char* value;
        std::uint32_t expected;  // the border colour after reading; 0xC08000 is its start value
    };
    // Leading numbers are read and surrounding blanks dropped, and text with no number reads as 0.
    // An empty, negative or above-0xFFFFFF value keeps the start value.
    const Case cases[] = {
        {"255", 255},
        {"abc", 0},
        {"255x", 255},
        {" 16777215 ", 0xFFFFFF},
        {"", 0xC08000},
        {"16777216", 0xC08000},
        {"-1", 0xC08000},
        {"4294967295", 0xC08000},
        {"99999999999999999999999", 0xC08000},
    };
    for (const Case& c : cases) {
        ViewColors colours;
        ASSERT_TRUE(marivane::ReadViewColors(
            colours, Project(std::string("[ParaOfViewColor]\nPBorderColor=") + c.value + "\n")));
        EXPECT_EQ(colours[ViewColor::Border], c.expected) << c.value;
        // Resetting the border to its start value must give the defaults, which shows that only
        // that key changed.
        colours[ViewColor::Border] = 0xC08000;
        EXPECT_EQ(colours, ViewColors{}) << c.value;  // nothing else moved
    }
}

TEST_F(ViewColorsTest, MissingKeysAndUnreadableFilesKeepTheColours) {
    ViewColors colours;
    colours[ViewColor::Track] = 0x123456;
    const ViewColors before = colours;
    ASSERT_TRUE(
        marivane::ReadViewColors(colours, Project("[ParaOfViewColor]\n[DisplaySet]\nPTrackColor=1\n")));
    EXPECT_EQ(colours, before);
    EXPECT_FALSE(marivane::ReadViewColors(colours, dir_ / "Gone.ngn"));
    EXPECT_EQ(colours, before);
}

TEST_F(ViewColorsTest, VesselCannotBeWhite) {
    ViewColors dialog;
    // White is refused for the vessel: its colour stays the default red, 255, and one message is
    // shown.
    EXPECT_FALSE(marivane::ChooseViewColor(dialog, ViewColor::Vessel, marivane::kWhite));
    EXPECT_EQ(dialog[ViewColor::Vessel], 255u);
    EXPECT_EQ(presenter_.Texts(), std::vector<std::string>{"Please select a different color!"});

    presenter_.Clear();
    // Near-white for the vessel, and white for other entries, are accepted without a message.
    EXPECT_TRUE(marivane::ChooseViewColor(dialog, ViewColor::Vessel, 0xFEFFFF));
    EXPECT_EQ(dialog[ViewColor::Vessel], 0xFEFFFFu);
    EXPECT_TRUE(marivane::ChooseViewColor(dialog, ViewColor::Text, marivane::kWhite));
    EXPECT_EQ(dialog[ViewColor::Text], marivane::kWhite);
    EXPECT_TRUE(presenter_.Texts().empty());
}

TEST_F(ViewColorsTest, ConfirmTakesTheColoursAndWritesThem) {
    const fs::path file = Project("[DisplaySet]\nShipTrackMode=2\n");
    ViewColors chosen;
    chosen[ViewColor::Background] = 0x202020;
    ViewColors current;
    ASSERT_TRUE(marivane::ConfirmViewColors(current, chosen, file));
    EXPECT_EQ(current, chosen);
    // 0x202020 is written as 32·65536 + 32·256 + 32 = 2105376, and the [DisplaySet] line is kept.
    EXPECT_EQ(platform::ReadProfileValue(file, "ParaOfViewColor", "PViewBKColor"), "2105376");
    EXPECT_EQ(platform::ReadProfileValue(file, "DisplaySet", "ShipTrackMode"), "2");

    ViewColors memoryOnly;
    // An empty path updates memory only and returns true.
    ASSERT_TRUE(marivane::ConfirmViewColors(memoryOnly, chosen, fs::path()));
    EXPECT_EQ(memoryOnly, chosen);

    const fs::path notAFile = dir_ / "Folder.ngn";
    fs::create_directories(notAFile);
    // Writing into a folder fails and is reported once, yet current already holds the chosen
    // table.
    EXPECT_FALSE(marivane::ConfirmViewColors(current, ViewColors{}, notAFile));
    EXPECT_EQ(current, ViewColors{});
    ASSERT_EQ(presenter_.Size(), 1u);
    EXPECT_NE(presenter_.Texts()[0].find(notAFile.string()), std::string::npos);
}

}  // namespace
