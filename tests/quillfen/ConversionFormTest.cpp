// The conversion dialog's rules without the widgets: defaults and enabling, the mode and type buttons,
// the browse commands, the checks of the convert command and the request it builds, and the texts of
// a run's progress and final message.

#include <gtest/gtest.h>

#include <filesystem>

#include "ConverterTestSupport.h"
#include "quillfen/ConversionForm.h"

namespace {

using quillfen::ConversionForm;
using quillfen::FormEnabling;

// Each step builds on the last: boxes set for one check stay set, so the XTF check runs with all
// four boxes on.
TEST(ConversionForm, DefaultsAndEnabling) {
    ConversionForm form;
    EXPECT_EQ(form.fields.outputType, quillfen::kOutputHsx);
    EXPECT_EQ(form.fields.mode, quillfen::kFolder);
    EXPECT_EQ(form.fields.surfaceSoundVelocityValue, "1500.0");
    EXPECT_EQ(form.fields.adjustment, "0");
    EXPECT_EQ(form.fields.antennaHeight, "0.0");
    EXPECT_FALSE(form.fields.surfaceSoundVelocity || form.fields.resetCoordinateSystem ||
                 form.fields.rtkTideFree || form.fields.resetAntennaHeight);

    // Enabling returns a value computed from the current fields, so it is called again after every
    // change below.
    FormEnabling e = form.Enabling();
    // Folder mode: the folder group on, the file group off; the options that depend on a box off.
    EXPECT_TRUE(e.idle && e.dataFolder && e.browseDataFolder && e.listName && e.targetFolder &&
                e.browseTargetFolder && e.resetCoordinateSystem);
    EXPECT_FALSE(e.dataFile || e.browseDataFile || e.targetName || e.surfaceSoundVelocityValue ||
                 e.coordinateSettings || e.antennaHeightSource || e.antennaHeight);

    form.fields.surfaceSoundVelocity = true;
    form.fields.resetCoordinateSystem = true;
    form.fields.rtkTideFree = true;
    e = form.Enabling();
    EXPECT_TRUE(e.surfaceSoundVelocityValue && e.coordinateSettings && e.antennaHeightSource);
    EXPECT_FALSE(e.antennaHeight);  // only once "reset" is chosen
    form.fields.resetAntennaHeight = true;
    EXPECT_TRUE(form.Enabling().antennaHeight);

    // Either XTF type takes the coordinate system box and its button away.
    form.SetOutputType(quillfen::kOutputXtf2);
    e = form.Enabling();
    // resetCoordinateSystem is still true here, so the type overrides the box itself.
    EXPECT_FALSE(e.resetCoordinateSystem || e.coordinateSettings);

    // A run disables everything.
    form.running = true;
    // A default FormEnabling with idle cleared; comparing whole structs checks every flag in one
    // assertion.
    FormEnabling none;
    none.idle = false;
    EXPECT_EQ(form.Enabling(), none);
}

TEST(ConversionForm, ModeAndTypeButtons) {
    ConversionForm form;
    // The folder gains a trailing slash, is copied as the target folder, and its last component
    // plus .log names the list: "/data/survey 7" gives "survey 7.log".
    form.DataFolderChosen("/data/survey 7");
    EXPECT_EQ(form.fields.dataFolder, "/data/survey 7/");
    EXPECT_EQ(form.fields.targetFolder, "/data/survey 7/");
    EXPECT_EQ(form.fields.listName, "survey 7.log");

    form.SetMode(quillfen::kSingleFile);
    EXPECT_TRUE(form.fields.dataFolder.empty() && form.fields.targetFolder.empty() &&
                form.fields.listName.empty());
    const FormEnabling e = form.Enabling();
    EXPECT_TRUE(e.dataFile && e.browseDataFile && e.targetName);
    EXPECT_FALSE(e.dataFolder || e.browseDataFolder || e.listName);

    // Choosing a file fills the path as given, a target name from the stem plus the current type's
    // extension (HSX by default), and the file's folder with a trailing slash.
    form.DataFileChosen("/data/run/survey.mbm");
    EXPECT_EQ(form.fields.dataFile, "/data/run/survey.mbm");
    EXPECT_EQ(form.fields.targetName, "survey.HSX");
    EXPECT_EQ(form.fields.targetFolder, "/data/run/");
    // In single-file mode the type rewrites the existing target name's extension: survey.HSX
    // becomes survey.xtf.
    form.SetOutputType(quillfen::kOutputXtf1);
    EXPECT_EQ(form.fields.targetName, "survey.xtf");
    form.TargetFolderChosen("/out");
    EXPECT_EQ(form.fields.targetFolder, "/out/");

    // In folder mode the type leaves the names alone.
    form.SetMode(quillfen::kFolder);
    // Set by hand after SetMode, so it survives only if a type change in folder mode leaves names
    // alone.
    form.fields.targetName = "keep.me";
    form.SetOutputType(quillfen::kOutputHsx);
    EXPECT_EQ(form.fields.targetName, "keep.me");
}

TEST(ConversionForm, RetypedNameReplacesTheExtensionAfterTheLastDot) {
    // Only the text after the last dot is replaced: "a.b.c" keeps "a.b", a name without a dot
    // gains one, and an empty name stays empty rather than becoming ".xtf".
    const std::pair<const char*, const char*> cases[] = {
        {"survey.HSX", "survey.xtf"},
        {"a.b.c", "a.b.xtf"},
        {"x", "x.xtf"},
        {"ab", "ab.xtf"},
        {".HSX", ".xtf"},
        {"a.", "a.xtf"},
        {"line 3.mbm", "line 3.xtf"},
        {"", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(quillfen::RetypedName(name, quillfen::kOutputXtf1), expected) << name;
    // The extension's case follows the type: upper-case HSX, lower-case xtf.
    EXPECT_EQ(quillfen::RetypedName("x", quillfen::kOutputHsx), "x.HSX");
}

TEST(ConversionForm, ConvertChecksInOrder) {
    qftest::TempDir dir;
    // The data file is written only at the same-target case, so every refusal before it is reached
    // without the file existing.
    const auto check = [&](auto edit) {
        ConversionForm form;
        form.SetMode(quillfen::kSingleFile);
        form.DataFileChosen(dir / "survey.mbm");
        edit(form);
        return form.Check(geodesy::DefaultParaOfGeo());
    };
    const auto refusedWith = [&](auto edit, const platform::BilingualText& text) {
        const ConversionForm::Checked c = check(edit);
        EXPECT_FALSE(c.request.has_value());
        EXPECT_EQ(c.refusal.english, text.english);
    };
    // The adjustment constant comes first, even with nothing else set.
    refusedWith(
        [](ConversionForm& f) {
            // Refused even with the data file cleared, so the range check runs before the data and
            // output check.
            f.fields.adjustment = "150";
            f.fields.dataFile.clear();
        },
        quillfen::msg::kAdjustmentOutOfRange);
    // -101 lies just below -100, which is accepted further down, so the lower bound is inclusive.
    refusedWith([](ConversionForm& f) { f.fields.adjustment = "-101"; },
                quillfen::msg::kAdjustmentOutOfRange);
    refusedWith([](ConversionForm& f) { f.fields.adjustment = "12x"; },
                quillfen::formmsg::kAdjustmentNotWhole);
    refusedWith([](ConversionForm& f) { f.fields.targetName = "  "; }, quillfen::msg::kSetDataAndOutput);
    refusedWith(
        [](ConversionForm& f) {
            // SetMode empties the folder fields, so the target folder and list name are both
            // missing here.
            f.SetMode(quillfen::kFolder);
            f.fields.dataFolder = "/d/";
        },
        quillfen::msg::kSetDataAndOutput);  // no target folder, no list
    refusedWith(
        [](ConversionForm& f) {
            // Refused only because the box is checked; the accepted case below puts nonsense in
            // unchecked fields.
            f.fields.surfaceSoundVelocity = true;
            f.fields.surfaceSoundVelocityValue = "-3";
        },
        quillfen::formmsg::kSoundVelocityNeeded);
    refusedWith(
        [](ConversionForm& f) {
            f.fields.rtkTideFree = f.fields.resetAntennaHeight = true;
            f.fields.antennaHeight = "x";
        },
        quillfen::formmsg::kAntennaHeightNeeded);

    // The target that is the source, however it is spelled.
    qftest::WriteAll(dir / "survey.mbm", {1, 2, 3});
    // Writing the file and making sub first lets sub/.. name a real folder, so the refusal shows
    // the paths are compared beyond their text.
    std::filesystem::create_directory(dir / "sub");
    const ConversionForm::Checked same = check([&](ConversionForm& f) {
        f.fields.targetFolder = (dir / "sub" / "..").string() + "/";
        f.fields.targetName = "survey.mbm";
    });
    ASSERT_FALSE(same.request.has_value());
    EXPECT_NE(same.refusal.english.find("the data file itself"), std::string::npos) << same.refusal.english;

    // Accepted: the request holds what the fields said; the unchecked options' fields are not read.
    geodesy::ParaOfGeo own = geodesy::DefaultParaOfGeo();
    // Spaces around the adjustment are accepted; the nonsense texts pass because their boxes stay
    // off.
    const ConversionForm::Checked ok = check([](ConversionForm& f) {
        f.fields.adjustment = " -100 ";
        f.fields.surfaceSoundVelocityValue = "nonsense";
        f.fields.antennaHeight = "nonsense";
        f.fields.rtkTideFree = true;
        f.fields.resetCoordinateSystem = true;
        // Set after the file was chosen, the type also renames the target to survey.xtf.
        f.SetOutputType(quillfen::kOutputXtf2);
    });
    ASSERT_TRUE(ok.request.has_value()) << ok.refusal.english;
    const quillfen::BatchRequest& r = *ok.request;
    EXPECT_EQ(r.mode, quillfen::kSingleFile);
    EXPECT_EQ(r.outputType, quillfen::kOutputXtf2);
    EXPECT_EQ(r.targetName, "survey.xtf");
    EXPECT_EQ(r.conversion.adjustment, -100);
    EXPECT_FALSE(r.conversion.surfaceSoundVelocity);
    EXPECT_TRUE(r.conversion.rtkTideFree);
    EXPECT_FALSE(r.conversion.resetAntennaHeight);
    EXPECT_TRUE(r.resetCoordinateSystem);
    EXPECT_FALSE(r.strict);
    // resetAntennaHeight is off, so there is no antenna question, even with rtkTideFree on.
    EXPECT_FALSE(ConversionForm::AsksAboutAntenna(r));

    ConversionForm folder;
    // Folder mode is the default, so the folder alone fills the target folder and list name.
    folder.DataFolderChosen(dir.Path());
    folder.fields.rtkTideFree = folder.fields.resetAntennaHeight = true;
    folder.fields.antennaHeight = "2.5";
    const ConversionForm::Checked asks = folder.Check(own);
    ASSERT_TRUE(asks.request.has_value());
    EXPECT_DOUBLE_EQ(asks.request->conversion.antennaHeight, 2.5);
    EXPECT_TRUE(ConversionForm::AsksAboutAntenna(*asks.request));
}

TEST(ConversionForm, RunTexts) {
    quillfen::BatchProgress p;
    p.starting = true;
    EXPECT_EQ(quillfen::ProgressText(p).english, "Init ...");
    EXPECT_EQ(quillfen::ProgressText(p).chinese, "初始化中...");
    p.starting = false;
    p.overallPercent = 42;
    EXPECT_EQ(quillfen::ProgressText(p).english, "42 %");

    // An empty list yields no message rather than an empty one.
    EXPECT_FALSE(quillfen::CombinedRunMessage({}).has_value());
    // The entry with the other box type leads and gives its type to the whole message; the rest
    // follow in their given order, joined by blank lines in both languages.
    const std::optional<quillfen::RunMessage> m = quillfen::CombinedRunMessage({
        {{"损坏一", "damage one"}, 0x30},
        {{"损坏二", "damage two"}, 0x30},
        {{"成功", "Conversion successful!"}, 0x31},
    });
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->text.english, "Conversion successful!\n\ndamage one\n\ndamage two");
    EXPECT_EQ(m->text.chinese, "成功\n\n损坏一\n\n损坏二");
    EXPECT_EQ(m->boxType, 0x31u);
}

}  // namespace
