// The device pages without their widgets: the model choice, the installation list's rows and cell
// texts, every refusal of a typed cell, what a list reads back into the record, the diagram's
// placement, and the end of the device settings command (record, positioning objects, settings file,
// data pane, message).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "beamora/Beamora.h"
#include "marivane/messages/MessageTargets.h"
#include "marivane/messages/WindowMessages.h"
#include "marivane/shell/DevicePageRules.h"
#include "marivane/shell/DeviceSettingsFlow.h"
#include "platform/Message.h"
#include "platform/MessageSink.h"
#include "platform/Profile.h"
#include "tests/support/SettingsFixture.h"

namespace {

namespace fs = std::filesystem;
using marivane::DeviceCells;
using marivane::DeviceSensor;
using marivane::DeviceSettings;

// Every value different and with more digits than a cell shows: sensor s, field f holds
// s + 1 + f / 8 + 1/1024.
DeviceSettings Distinct() {
    DeviceSettings d;
    // modelNo and dualHead are set to non-default values so that tests can see whether a page
    // changes them.
    d.modelNo = 3;
    d.dualHead = 1;
    for (const DeviceSensor s : {DeviceSensor::Transducer, DeviceSensor::Transducer2, DeviceSensor::Gnss,
                                 DeviceSensor::Motion, DeviceSensor::Heading}) {
        for (std::size_t f = 0; f < 7; ++f)
            d.Offsets(s)[f] =
                static_cast<double>(static_cast<int>(s) + 1) + static_cast<double>(f) / 8.0 + 1.0 / 1024.0;
    }
    return d;
}

// Row 4 is shown as stored, while -1, 5 and 1000 fall back to row 0.
TEST(DeviceModelPage, ShowsAStoredIndexAndRefusesNoChoice) {
    EXPECT_EQ(marivane::ShownModelRow(4), 4);
    for (const int damaged : {-1, 5, 1000}) EXPECT_EQ(marivane::ShownModelRow(damaged), 0) << damaged;

    DeviceSettings d;
    // Row -1 means nothing was chosen; a bilingual message is returned and the settings stay at
    // their defaults.
    const auto refused = marivane::StoreModelChoice(-1, true, d);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->english, "Not selected!");
    EXPECT_EQ(refused->chinese, "设备型号未选中！");
    EXPECT_EQ(d, DeviceSettings{});
    // An empty result means the choice was accepted; the bool is stored as dualHead 1 or 0.
    EXPECT_FALSE(marivane::StoreModelChoice(2, true, d));
    EXPECT_EQ(d.modelNo, 2);
    EXPECT_EQ(d.dualHead, 1);
    EXPECT_FALSE(marivane::StoreModelChoice(0, false, d));
    EXPECT_EQ(d.dualHead, 0);
}

TEST(DeviceLocationPage, RowsFollowTheDualHeadFlag) {
    std::vector<std::string> one, two;
    // With one head the second transducer is left out, so the list has four rows; with two heads
    // it has five, with the second transducer at index 1.
    for (const auto& r : marivane::DeviceLocationRows(false)) one.push_back(r.name.english);
    for (const auto& r : marivane::DeviceLocationRows(true)) two.push_back(r.name.chinese);
    EXPECT_EQ(one, (std::vector<std::string>{"Transducer", "GPS", "Motion", "Heading"}));
    EXPECT_EQ(two, (std::vector<std::string>{"换能器1", "换能器2", "GPS", "姿态仪", "罗经"}));
    EXPECT_EQ(marivane::DeviceLocationRows(true)[1].sensor, DeviceSensor::Transducer2);

    const DeviceSettings d = Distinct();
    // Cells show three decimals, so transducer X 1.0009765625 reads "1.001".
    const DeviceCells cells = marivane::DeviceCellsFor(d, false);
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0][0], "1.001");  // transducer X
    EXPECT_EQ(cells[1][3], "3.376");  // GNSS yaw: 3 + 3/8 + 1/1024
    // With two heads, row 1 is the second transducer, and its latency is 2 + 6/8 + 1/1024 =
    // 2.7509765625, shown as "2.751".
    EXPECT_EQ(marivane::DeviceCellsFor(d, true)[1][6], "2.751");
}

TEST(DeviceLocationPage, EveryNonsenseCellIsRefusedWithItsName) {
    struct Case {
        std::size_t field;
        const char* typed;
        const char* message;
    };
    // Each bad text goes into the GNSS row, which is row 1 with one head. Exponent forms are
    // refused even when in range, as "1e2" is. Lengths must lie within ±1000, angles within ±360
    // and latency within ±10, and text longer than 31 characters is refused before its value
    // counts.
    const Case cases[] = {
        {marivane::kOffsetX, "abc", "GPS, Starboard(m): \"abc\" is not a decimal number."},
        {marivane::kOffsetY, "nan", "GPS, Forward(m): \"nan\" is not a decimal number."},
        {marivane::kOffsetZ, "1e999", "GPS, Vertical(m): \"1e999\" is not a decimal number."},
        {marivane::kOffsetZ, "1e2", "GPS, Vertical(m): \"1e2\" is not a decimal number."},
        {marivane::kOffsetForward, "", "GPS, Yaw(Deg): \"\" is not a decimal number."},
        {marivane::kOffsetRoll, "inf", "GPS, Roll(Deg): \"inf\" is not a decimal number."},
        {marivane::kOffsetPitch, "1.2.3", "GPS, Pitch(Deg): \"1.2.3\" is not a decimal number."},
        {marivane::kOffsetX, "1000.5", "GPS, Starboard(m): must be between -1000 and 1000."},
        {marivane::kOffsetForward, "-360.001", "GPS, Yaw(Deg): must be between -360 and 360."},
        {marivane::kOffsetLatency, "11", "GPS, Latency(s): must be between -10 and 10."},
        {marivane::kOffsetLatency, "0.000000000000000000000000000001",
         "GPS, Latency(s): at most 31 characters may be entered."},
    };
    // Refusal is all or nothing: the earlier good edit is dropped too, and d still equals
    // Distinct().
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DeviceSettings d = Distinct();
        DeviceCells cells = marivane::DeviceCellsFor(d, false);
        cells[0][0] = "2.5";  // a good edit before the refused one is not taken either
        cells[1][c.field] = c.typed;
        const auto refusal = marivane::ReadDeviceCells(cells, false, d);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->row, 1u);
        EXPECT_EQ(refusal->field, c.field);
        EXPECT_EQ(refusal->message.english, c.message);
        EXPECT_EQ(d, Distinct());
    }
    // With two heads, row 4 is the heading sensor, and field 1 is its forward column, named in the
    // Chinese message.
    DeviceSettings d;
    DeviceCells cells = marivane::DeviceCellsFor(d, true);
    cells[4][1] = "x";
    EXPECT_EQ(marivane::ReadDeviceCells(cells, true, d)->message.chinese,
              "罗经，前/米：\"x\"不是十进制数字。");
    // The edges of each range are taken.
    for (const char* edge : {"-1000", "1000.000", " +999.9 "})
        EXPECT_FALSE(marivane::CheckDeviceCell(edge, marivane::kOffsetZ)) << edge;
    // Both ends of each range are accepted, and so are surrounding blanks and a leading plus sign.
    EXPECT_FALSE(marivane::CheckDeviceCell("-10", marivane::kOffsetLatency));
    EXPECT_FALSE(marivane::CheckDeviceCell("360", marivane::kOffsetPitch));
}

// Only typed cells are parsed and rounded to three decimals: -1.23456 becomes -1.235, and " .5"
// becomes 0.5. Every untouched value keeps all of its digits.
TEST(DeviceLocationPage, ReadingBackKeepsUntouchedValuesAndRoundsTypedOnes) {
    DeviceSettings d = Distinct();
    DeviceCells cells = marivane::DeviceCellsFor(d, false);
    cells[0][marivane::kOffsetY] = "-1.23456";  // typed: kept as the cell shows it afterwards
    cells[3][marivane::kOffsetLatency] = " .5";
    ASSERT_FALSE(marivane::ReadDeviceCells(cells, false, d));
    DeviceSettings expected = Distinct();
    expected.transducer[marivane::kOffsetY] = -1.235;
    expected.heading[marivane::kOffsetLatency] = 0.5;
    EXPECT_EQ(d, expected);  // every other value keeps all its digits, the hidden second transducer too
    // DeviceCellValue applies the same rounding and returns nothing for text that is not a number.
    EXPECT_EQ(marivane::DeviceCellValue("-1.23456", marivane::kOffsetY), -1.235);
    EXPECT_FALSE(marivane::DeviceCellValue("x", marivane::kOffsetY));

    // With two heads the second row is the second transducer.
    cells = marivane::DeviceCellsFor(d, true);
    cells[1][marivane::kOffsetX] = "7";
    ASSERT_FALSE(marivane::ReadDeviceCells(cells, true, d));
    EXPECT_EQ(d.transducer2[marivane::kOffsetX], 7.0);
    EXPECT_EQ(d.transducer[marivane::kOffsetX], expected.transducer[marivane::kOffsetX]);
}

// Each marker is a lever arm divided by the largest absolute arm among the shown rows. All zeros
// give zero markers instead of a division by zero.
TEST(DeviceLocationPage, DiagramScalesTheLargestLeverArmToTheEdge) {
    DeviceSettings d;
    for (const auto& m : marivane::InstallationDiagram(d, false)) {
        EXPECT_EQ(m.across, 0.0);
        EXPECT_EQ(m.along, 0.0);
    }
    d.transducer[marivane::kOffsetX] = 2.0;
    d.gnss[marivane::kOffsetY] = -8.0;
    d.transducer2[marivane::kOffsetX] = 100.0;  // not shown with one head: does not set the scale
    const auto one = marivane::InstallationDiagram(d, false);
    ASSERT_EQ(one.size(), 4u);
    // With one head, the largest shown arm is GNSS Y at 8, so transducer X 2 gives 0.25 and GNSS Y
    // gives -1.
    EXPECT_EQ(one[0].across, 0.25);
    EXPECT_EQ(one[1].along, -1.0);
    const auto two = marivane::InstallationDiagram(d, true);
    ASSERT_EQ(two.size(), 5u);
    // With two heads, transducer2 X 100 sets the scale, so it gives 1 and GNSS Y -8 gives -0.08.
    EXPECT_EQ(two[1].across, 1.0);
    EXPECT_EQ(two[2].along, -0.08);
}

// Compares all seven CInstallPara fields exactly, since the flow copies the values without
// computing on them.
bool Same(const CInstallPara& a, const CInstallPara& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.roll == b.roll && a.pitch == b.pitch &&
           a.yaw == b.yaw && a.latency == b.latency;
}

class DeviceSettingsFlowTest : public testsupport::SettingsFixture {
  protected:
    CBeamora head1_, head2_, track_;
    // PositioningObjects bundles the three CBeamora objects that ConfirmDeviceLocationPage
    // updates.
    marivane::PositioningObjects objects_{head1_, head2_, track_};
    // Holds the messages that were posted, so that Take() can compare them.
    platform::QueueMessageSink sink_;
};

// Runs for both head counts. The page's model and head flag differ from the record's, and the
// record must keep its own.
TEST_F(DeviceSettingsFlowTest, OkTakesTheOffsetsPushesThemAndRewritesTheSection) {
    const std::string before = "[DeviceModel]\nModelNo=3\nDualHead=1\n[ParaOfAlarm]\nPPSLostAlarm=1\n";
    const CInstallPara untouched(9, 9, 9, 9, 9, 9, 9);
    for (const bool dualHead : {false, true}) {
        SCOPED_TRACE(dualHead);
        presenter_.Clear();
        const fs::path file = File("Survey.ini", before);
        DeviceSettings record;
        record.modelNo = 3;
        record.dualHead = dualHead ? 1 : 0;
        DeviceSettings page = Distinct();
        page.modelNo = 1;  // the model and the head count are not the sheet's to change
        page.dualHead = dualHead ? 0 : 1;
        page.gnss = {1, 2, 3, 4, 5, 6, 7};
        // Reset to the nines on every pass, so the single-head pass can show that head2's
        // transducer is left alone.
        head2_.SetInstallTransducer(untouched);

        ASSERT_TRUE(marivane::ConfirmDeviceLocationPage(record, objects_, page, file, sink_));
        DeviceSettings expected = page;
        expected.modelNo = 3;
        expected.dualHead = dualHead ? 1 : 0;
        EXPECT_EQ(record, expected);

        // GNSS X, Y, Z, yaw, roll, pitch, latency reach the library as X, Y, Z, roll, pitch, yaw, latency.
        for (CBeamora* o : {&head1_, &head2_, &track_})
            EXPECT_TRUE(Same(o->GetInstallGPS(), CInstallPara(1, 2, 3, 5, 6, 4, 7)));
        const auto& t = page.transducer;
        // The page's doubles are narrowed to float for the comparison, the same way the expected
        // GNSS values are.
        const CInstallPara first(static_cast<float>(t[0]), static_cast<float>(t[1]), static_cast<float>(t[2]),
                                 static_cast<float>(t[4]), static_cast<float>(t[5]), static_cast<float>(t[3]),
                                 static_cast<float>(t[6]));
        EXPECT_TRUE(Same(head1_.GetInstallTransducer(), first));
        EXPECT_TRUE(Same(track_.GetInstallTransducer(), first));
        // head2 gets the second transducer only with two heads; with one head it keeps the nines.
        EXPECT_EQ(Same(head2_.GetInstallTransducer(), untouched), !dualHead);
        EXPECT_EQ(head2_.GetInstallTransducer().x, dualHead ? static_cast<float>(page.transducer2[0]) : 9.0f);

        // All 35 keys, the second transducer's included, exactly as the record's writer puts them.
        const fs::path reference = File("Reference.ini", before);
        ASSERT_TRUE(marivane::WriteDeviceLocation(expected, reference));
        EXPECT_EQ(Read(file), Read(reference));
        // The second transducer's latency, 2.7509765625, is written with six decimals as 2.750977,
        // even when only one head is in use.
        EXPECT_EQ(platform::ReadProfileValue(file, "DeviceLocation", "dRMBOffSetLatency2"), "2.750977");
        // The DeviceModel section is not rewritten, so ModelNo stays 3.
        EXPECT_EQ(platform::ReadProfileValue(file, "DeviceModel", "ModelNo"), "3");

        // One data-update message tells the data pane to refresh.
        EXPECT_EQ(sink_.Take(),
                  (std::vector<platform::PostedMessage>{{marivane::window::DataPane, marivane::WM_DATA_UPDATE,
                                                         marivane::kDataProjectOpened, 0}}));
        EXPECT_EQ(presenter_.Texts(), std::vector<std::string>{"Device parameters set successfully!"});
        EXPECT_EQ(Boxes(), std::vector<unsigned>{platform::kBoxInformation});
    }
}

TEST_F(DeviceSettingsFlowTest, ASettingsFileThatCannotBeWrittenIsSaidInsteadOfSuccess) {
    const fs::path folder = dir_ / "Folder.ini";
    fs::create_directories(folder);
    // Unlike the coordinate flow, an empty path and a missing file count as failure here, and the
    // missing file is not created.
    for (const fs::path& file : {fs::path(), dir_ / "Missing.ini", folder}) {
        SCOPED_TRACE(file.string());
        presenter_.Clear();
        DeviceSettings record;
        EXPECT_FALSE(marivane::ConfirmDeviceLocationPage(record, objects_, Distinct(), file, sink_));
        // Even on failure, the record is updated, the offsets are pushed, and the pane is
        // notified; the message says that positioning uses the new values.
        EXPECT_EQ(record.gnss, Distinct().gnss);  // taken and pushed all the same
        EXPECT_EQ(head1_.GetInstallGPS().x, static_cast<float>(Distinct().gnss[0]));
        EXPECT_FALSE(fs::exists(dir_ / "Missing.ini"));
        EXPECT_EQ(presenter_.Texts(),
                  std::vector<std::string>{"Failed to save the device parameters to \"" + file.string() +
                                           "\"! The new values are used for positioning but are not in the "
                                           "project settings file."});
        EXPECT_EQ(Boxes(), std::vector<unsigned>{platform::kBoxError});
        EXPECT_EQ(sink_.Take().size(), 1u);
    }
}

}  // namespace
