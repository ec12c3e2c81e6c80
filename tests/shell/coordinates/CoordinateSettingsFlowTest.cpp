// The end of the coordinate system command: the program's record and the calculator take the page's
// record, an existing settings file gets its section rewritten (the rest of the file kept), and
// success is said only when that worked.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "geodesy/CoordinateCal.h"
#include "geodesy/ParaOfGeo.h"
#include "marivane/shell/CoordinateSettingsFlow.h"
#include "platform/Message.h"
#include "platform/Profile.h"
#include "tests/support/CoordinateSettings.h"
#include "tests/support/SettingsFixture.h"

namespace {

namespace fs = std::filesystem;

// The fixture supplies the File(), Read(), dir_, presenter_ and Boxes() used below.
class CoordinateSettingsFlowTest : public testsupport::SettingsFixture {};

TEST_F(CoordinateSettingsFlowTest, FinishTakesTheRecordLoadsTheCalculatorAndRewritesTheSection) {
    // The old ScaleRadio=2.0 must be replaced, and the ParaOfAlarm section must stay, within the
    // same file.
    const fs::path file = File("Survey.ini", "[ParaOfAlarm]\nPPSLostAlarm=1\n[ParaOfGeo]\nScaleRadio=2.0\n");
    const geodesy::ParaOfGeo page = testsupport::ProjectCoordinateSystem();
    geodesy::ParaOfGeo record;
    geodesy::CCoordinateCal calculator;
    // The calculator starts out not ready, so its readiness afterwards shows that
    // ConfirmCoordinatePage loaded the page into it.
    ASSERT_FALSE(calculator.IsReady());
    ASSERT_TRUE(marivane::ConfirmCoordinatePage(record, calculator, page, file));
    // ToBlock is used to compare the whole record, because ParaOfGeo holds text fields that cannot
    // be compared directly.
    EXPECT_EQ(geodesy::ToBlock(record), geodesy::ToBlock(page));
    EXPECT_EQ(geodesy::ToBlock(calculator.Parameters()), geodesy::ToBlock(page));
    EXPECT_TRUE(calculator.IsReady());
    EXPECT_DOUBLE_EQ(calculator.Values().centralMeridian, 118.5);
    EXPECT_DOUBLE_EQ(calculator.Values().scale, 0.9996);
    EXPECT_EQ(platform::ReadProfileValue(file, "ParaOfAlarm", "PPSLostAlarm"), "1");

    // The section is exactly what the record's writer makes of the same record.
    const fs::path reference =
        File("Reference.ini", "[ParaOfAlarm]\nPPSLostAlarm=1\n[ParaOfGeo]\nScaleRadio=2.0\n");
    // The reference starts out byte-identical to the settings file, so equal files after the write
    // mean the flow produced exactly what WriteParaOfGeo produces.
    ASSERT_TRUE(geodesy::WriteParaOfGeo(page, reference));
    EXPECT_EQ(Read(file), Read(reference));
    // Success is reported once, in English by default, in an information box.
    EXPECT_EQ(presenter_.Texts(),
              std::vector<std::string>{"Coordinate system parameter setted successfully!"});
    EXPECT_EQ(Boxes(), std::vector<unsigned>{platform::kBoxInformation});
}

TEST_F(CoordinateSettingsFlowTest, WithoutASettingsFileOnlyTheProgramTakesIt) {
    // An empty path and a path to a file that does not exist both count as success; the values are
    // taken in memory and no file is created.
    for (const fs::path& file : {fs::path(), dir_ / "NotCreated.ini"}) {
        presenter_.Clear();
        geodesy::ParaOfGeo record;
        geodesy::CCoordinateCal calculator;
        ASSERT_TRUE(marivane::ConfirmCoordinatePage(record, calculator,
                                                    testsupport::ProjectCoordinateSystem(), file));
        EXPECT_STREQ(record.CentralMeridian, "118300000000E");
        EXPECT_TRUE(calculator.IsReady());
        EXPECT_FALSE(fs::exists(dir_ / "NotCreated.ini"));
        EXPECT_EQ(presenter_.Texts(),
                  std::vector<std::string>{"Coordinate system parameter setted successfully!"});
    }
    // After switching to Chinese, the same success path must give the Chinese text.
    platform::SetMessageLanguageEnglish(false);
    presenter_.Clear();
    geodesy::ParaOfGeo record;
    geodesy::CCoordinateCal calculator;
    // Only the message language is checked here, so the default record serves as both target and
    // page.
    marivane::ConfirmCoordinatePage(record, calculator, record, fs::path());
    EXPECT_EQ(presenter_.Texts(), std::vector<std::string>{"坐标系统参数设置成功！"});
}

// A directory named like a settings file makes the write fail, so the call returns false.
TEST_F(CoordinateSettingsFlowTest, AFailedWriteIsSaidInsteadOfSuccess) {
    const fs::path notAFile = dir_ / "Folder.ini";
    fs::create_directories(notAFile);
    geodesy::ParaOfGeo record;
    geodesy::CCoordinateCal calculator;
    EXPECT_FALSE(marivane::ConfirmCoordinatePage(record, calculator, testsupport::ProjectCoordinateSystem(),
                                                 notAFile));
    EXPECT_STREQ(record.ScaleRadio, "0.9996");  // taken in memory all the same
    // Exactly one message is shown: the error replaces the success text rather than following it.
    ASSERT_EQ(presenter_.Size(), 1u);
    EXPECT_EQ(presenter_.Texts()[0],
              "Failed to save the coordinate system parameters to \"" + notAFile.string() + "\"!");
    EXPECT_EQ(Boxes()[0], platform::kBoxError);
}

}  // namespace
