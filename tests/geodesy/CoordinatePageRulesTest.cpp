// The rules of the coordinate system page: what it shows for a record, what model changes show and
// fill in, masked angles read back, every refusal, and the record Finish hands back.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "geodesy/CoordinatePageRules.h"
#include "geodesy/ParaOfGeo.h"
#include "tests/support/CoordinateSettings.h"

namespace geodesy {
namespace {

using F = PageField;
using testsupport::SetGeoText;

// CoordinatePageFor turns each stored angle into masked text. For example, the stored
// "30150000000S" is 30 degrees, 15 minutes, 00.00000 seconds and hemisphere S, and it is shown as
// "30:15:00.00000 S".
TEST(CoordinatePageRules, ShowsARecordWithItsAnglesMaskedAndUnknownChoicesAsDefaults) {
    // The starting record comes from test support; the checks below show its central meridian as
    // 118:30 E and its scale as 0.9996.
    ParaOfGeo r = testsupport::ProjectCoordinateSystem();
    SetGeoText(r.DatumLatitude, "30150000000S");
    // Index 4 is inside the six-entry ellipsoid table, so the page keeps the choice and leaves its
    // texts locked.
    r.SourceEllipsoid = 4;
    CoordinatePage page = CoordinatePageFor(r);
    EXPECT_EQ(page.Text(F::CentralMeridian), "118:30:00.00000 E");
    EXPECT_EQ(page.Text(F::DatumLatitude), "30:15:00.00000 S");
    // The signed form shows a sign slot, here a blank, then three degree digits, so a one-minute
    // rotation reads " 000:01:00.00000".
    EXPECT_EQ(page.Text(F::PTransRa), " 000:01:00.00000");
    EXPECT_EQ(page.Text(F::ScaleRadio), "0.9996");
    EXPECT_EQ(page.sourceEllipsoid, 4);
    EXPECT_EQ(page.pTransType, 1);
    // A stored ellipsoid keeps its stored texts; a predefined one is read-only.
    EXPECT_EQ(page.Text(F::SourceSemimajor), "6378137.0");
    EXPECT_TRUE(FieldReadOnly(page, F::SourceSemimajor));

    // Wrong lengths show the defaults; indices outside their lists show the default choices.
    SetGeoText(r.CentralMeridian, "12");
    SetGeoText(r.DatumLatitude, "");
    SetGeoText(r.PTransRa, "-0000");
    SetGeoText(r.SourceSemimajor, "1.0");
    // Indices 9 and -1 lie outside the table indices 0..5, so both sides fall back to choice 1;
    // projection 3 also falls back to 1, while datum 2, plane -5 and height 4 fall back to 0.
    r.SourceEllipsoid = 9;
    r.TargetEllipsoid = -1;
    r.ProjectionType = 3;
    r.ETransType = 2;
    r.PTransType = -5;
    r.HFittingType = 4;
    page = CoordinatePageFor(r);
    EXPECT_EQ(page.Text(F::CentralMeridian), "117:00:00.00000 E");
    EXPECT_EQ(page.Text(F::DatumLatitude), "00:00:00.00000 N");
    EXPECT_EQ(page.Text(F::PTransRa), " 000:00:00.00000");
    EXPECT_EQ(page.sourceEllipsoid, 1);
    EXPECT_EQ(page.Text(F::SourceSemimajor), "6378137.0");  // the default's table text
    EXPECT_EQ(page.targetEllipsoid, 1);
    EXPECT_EQ(page.projectionType, 1);
    EXPECT_EQ(page.eTransType, 0);
    EXPECT_EQ(page.pTransType, 0);
    EXPECT_EQ(page.hFittingType, 0);

    // A predefined ellipsoid whose stored texts cannot be finished with shows the table's (its fields
    // are read-only); a user-defined one shows what is stored, to be corrected.
    r.SourceEllipsoid = 3;
    SetGeoText(r.SourceFlattening, "x");
    r.TargetEllipsoid = 0;
    SetGeoText(r.TargetSemimajor, "x");
    page = CoordinatePageFor(r);
    // Both source texts come from entry 3, the semimajor as well as the damaged flattening.
    EXPECT_EQ(page.Text(F::SourceSemimajor), FindEllipsoid(3)->semimajor);
    EXPECT_EQ(page.Text(F::SourceFlattening), FindEllipsoid(3)->inverseFlattening);
    // Index 0 is the user-defined entry, so the stored "x" stays for the user to correct.
    EXPECT_EQ(page.Text(F::TargetSemimajor), "x");
}

// Field visibility follows the projection and the datum, plane and height models; under the
// default record only the model-free fields such as the central meridian and CTransDz are shown.
TEST(CoordinatePageRules, EachModelShowsItsFields) {
    CoordinatePage page = CoordinatePageFor(DefaultParaOfGeo());
    EXPECT_FALSE(FieldVisible(page, F::DatumLatitude));
    EXPECT_TRUE(FieldVisible(page, F::CentralMeridian));
    EXPECT_FALSE(FieldVisible(page, F::ETransDx));
    EXPECT_FALSE(FieldVisible(page, F::PTransRa));
    EXPECT_TRUE(FieldVisible(page, F::CTransDz));
    // Select functions return an optional message, where an empty one means the choice was taken;
    // projection 2 shows the datum latitude that projection 1 hides.
    ASSERT_FALSE(SelectProjection(page, 2));
    EXPECT_TRUE(FieldVisible(page, F::DatumLatitude));
    // Model 1 of each of these two choices shows the scale and rotation fields checked next.
    SelectDatumModel(page, 1);
    SelectPlaneModel(page, 1);
    EXPECT_TRUE(FieldVisible(page, F::ETransSc) && FieldVisible(page, F::ETransRx));
    EXPECT_TRUE(FieldVisible(page, F::PTransRa) && FieldVisible(page, F::PTransSc));

    // The eight height-fitting fields are in the same order as the letters string, so height[i]
    // matches letters[i].
    const F height[] = {F::HFittingA, F::HFittingB, F::HFittingC,  F::HFittingD,
                        F::HFittingE, F::HFittingF, F::HFittingX0, F::HFittingY0};
    // shown[model] lists the visible letters for each height model. For model 2 and field D,
    // strchr("ABCXY", 'D') is null, so D must be hidden.
    const char* shown[] = {"", "A", "ABCXY", "ABCDEFXY"};
    const char* letters = "ABCDEFXY";
    // shown has four entries, so this loop relies on kHeightModelChoices being no more than 4.
    for (int model = 0; model < kHeightModelChoices; ++model) {
        SelectHeightModel(page, model);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(FieldVisible(page, height[i]), std::strchr(shown[model], letters[i]) != nullptr)
                << "model " << model << " field " << letters[i];
    }
}

// The bool picks the side, true for source and false for target. A predefined index fills that
// side's semimajor and inverse flattening from the table and locks them, and index 0 unlocks them.
TEST(CoordinatePageRules, EllipsoidChoicesFillReadOnlyTextsAndUserDefinedKeepsThem) {
    CoordinatePage page = CoordinatePageFor(DefaultParaOfGeo());
    // Entry 4 gives the target flattening "298.257222101", which differs from the default
    // "298.257223563" still on the source side.
    ASSERT_FALSE(SelectEllipsoid(page, false, 4));
    EXPECT_EQ(page.Text(F::TargetSemimajor), "6378137.0");
    EXPECT_EQ(page.Text(F::TargetFlattening), "298.257222101");
    EXPECT_TRUE(FieldReadOnly(page, F::TargetFlattening));
    EXPECT_EQ(page.Text(F::SourceFlattening), "298.257223563");  // the other side untouched
    // Switching to user defined does not clear the texts; entry 4's values stay, now editable.
    ASSERT_FALSE(SelectEllipsoid(page, false, 0));
    EXPECT_EQ(page.Text(F::TargetFlattening), "298.257222101");
    EXPECT_FALSE(FieldReadOnly(page, F::TargetFlattening));
    // The source side still holds a predefined choice, so its texts stay locked.
    EXPECT_TRUE(FieldReadOnly(page, F::SourceFlattening));

    // The copy lets the refusal be checked for leaving every text and choice unchanged, which
    // needs CoordinatePage equality.
    const CoordinatePage before = page;
    // -1 is no table index, so the selection is refused with an English and a Chinese message.
    const auto message = SelectEllipsoid(page, true, -1);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->english, "The Ellipsoid is Not Selected!");
    EXPECT_EQ(message->chinese, "未能选中椭球体！");
    EXPECT_EQ(page, before);
}

TEST(CoordinatePageRules, ProjectionChangesOverwriteTheirValues) {
    CoordinatePage page = CoordinatePageFor(testsupport::ProjectCoordinateSystem());
    page.Text(F::NorthConst) = "100.0";
    page.Text(F::EastConst) = "250000.0";
    page.Text(F::ProjectonAltitude) = "35.5";
    // Projection 1 overwrites the typed 100.0, 250000.0 and 35.5 with 0.0, 500000.0 and "0", and
    // it sets the scale to 1.0.
    ASSERT_FALSE(SelectProjection(page, 1));
    EXPECT_EQ(page.Text(F::NorthConst), "0.0");
    EXPECT_EQ(page.Text(F::EastConst), "500000.0");
    EXPECT_EQ(page.Text(F::ScaleRadio), "1.0");
    EXPECT_EQ(page.Text(F::ProjectonAltitude), "0");
    page.Text(F::EastConst) = "400000.0";
    ASSERT_FALSE(SelectProjection(page, 0));  // back to UTM: only the scale
    EXPECT_EQ(page.Text(F::ScaleRadio), "0.9996");
    EXPECT_EQ(page.Text(F::EastConst), "400000.0");
    EXPECT_EQ(page.Text(F::ProjectonAltitude), "0");
    // Projection 2, like choice 0, sets only the scale and keeps the edited easting.
    ASSERT_FALSE(SelectProjection(page, 2));
    EXPECT_EQ(page.Text(F::ScaleRadio), "1.0");
    EXPECT_EQ(page.Text(F::EastConst), "400000.0");
    // An invalid index is refused, and the earlier choice 2 stays in place.
    const auto message = SelectProjection(page, -1);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->english, "The Projection Error!");
    EXPECT_EQ(page.projectionType, 2);
}

// ReadMaskedAngle drops the colons, the dot and the blank from the mask. So "120:30:00.00000 E" is
// stored as "120300000000E", and latitudes keep two degree digits, as in "90000000000S".
TEST(CoordinatePageRules, MaskedAnglesReadBackOrAreRefused) {
    struct Case {
        const char* shown;
        AngleForm form;
        const char* stored;  // empty: refused
        const char* why;     // part of the English refusal
    };
    // The edges 180 W and 90 S are taken exactly, while 0.00001 second beyond them is refused. In
    // the signed form a '_' sign is stored as a blank, and -359:59:59.99999 is the largest
    // magnitude taken.
    const Case cases[] = {
        {"120:30:00.00000 E", AngleForm::Longitude, "120300000000E", ""},
        {"117:30:00.00000 w", AngleForm::Longitude, "117300000000W", ""},
        {"180:00:00.00000 W", AngleForm::Longitude, "180000000000W", ""},
        {"90:00:00.00000 S", AngleForm::Latitude, "90000000000S", ""},
        {"_000:01:00.00000", AngleForm::Signed, " 000010000000", ""},
        {" 000:00:00.00000", AngleForm::Signed, " 000000000000", ""},
        {"-359:59:59.99999", AngleForm::Signed, "-359595999999", ""},
        {"+012:00:00.00000", AngleForm::Signed, "+012000000000", ""},
        // Unfilled places, a missing hemisphere, a wrong letter, a wrong length.
        {"12_:30:00.00000 E", AngleForm::Longitude, "", "not complete"},
        {"120:30:00.00000 _", AngleForm::Longitude, "", "not complete"},
        {"120:30:00.0000  E", AngleForm::Longitude, "", "not complete"},
        {"120:30:00.00000 N", AngleForm::Longitude, "", "not complete"},
        {"120:30", AngleForm::Longitude, "", "not complete"},
        {"", AngleForm::Latitude, "", "not complete"},
        {"_000:0_:00.00000", AngleForm::Signed, "", "not complete"},
        // Minutes and seconds of 60 or more; beyond the pole, the antimeridian, a full turn.
        {"120:60:00.00000 E", AngleForm::Longitude, "", "less than 60"},
        {"10:00:60.00000 N", AngleForm::Latitude, "", "less than 60"},
        {" 000:99:00.00000", AngleForm::Signed, "", "less than 60"},
        {"90:00:00.00001 N", AngleForm::Latitude, "", "exceed 90"},
        {"91:00:00.00000 S", AngleForm::Latitude, "", "exceed 90"},
        {"180:00:00.00001 E", AngleForm::Longitude, "", "exceed 180"},
        {"-361:00:00.00000", AngleForm::Signed, "", "exceed 360"},
    };
    // Each case either gives its expected stored text or is refused with a reason.
    for (const Case& c : cases) {
        const MaskedAngleResult result = ReadMaskedAngle(c.shown, c.form);
        EXPECT_EQ(result.stored, c.stored) << c.shown;
        // An empty expected text marks a refusal, which must carry an English reason containing
        // c.why and a non-empty Chinese one.
        if (*c.stored == '\0') {
            ASSERT_TRUE(result.why) << c.shown;
            EXPECT_NE(result.why->english.find(c.why), std::string::npos)
                << c.shown << ": " << result.why->english;
            EXPECT_FALSE(result.why->chinese.empty());
        } else {
            EXPECT_FALSE(result.why) << c.shown;
            // Shown again as it was typed (hemisphere upper case, a blank sign as a blank).
            EXPECT_EQ(ReadMaskedAngle(MaskedAngleText(result.stored, c.form), c.form).stored, result.stored);
        }
    }
}

// Only an optional sign, digits with at most one point and at least one digit, and outer blanks
// are accepted. So "1e3" is refused although its value is finite, and "." and "-" are refused for
// having no digit.
TEST(CoordinatePageRules, OnlyPlainFiniteDecimalsAreNumbers) {
    for (const char* good : {"0", "-12.5", "+3", " 7.25 ", ".5", "5.", "500000.0"})
        EXPECT_TRUE(ParseDecimal(good)) << good;
    for (const char* bad : {"", " ", "nan", "NaN", "inf", "-inf", "1e999", "1e3", "0x10", "1,5", "1.2.3", "-",
                            ".", "12a", "a12", "+-1", "1 2"})
        EXPECT_FALSE(ParseDecimal(bad)) << bad;
    // The sign is kept in the value and a leading '+' is simply dropped.
    EXPECT_DOUBLE_EQ(*ParseDecimal("-12.5"), -12.5);
    EXPECT_DOUBLE_EQ(*ParseDecimal("+3"), 3.0);
}

// Each refusal names the field: the English is "<label>: <reason>" and the Chinese contains
// FieldName's Chinese text. The refusal also reports which field failed, so the page can focus it.
TEST(CoordinatePageRules, FinishRefusesEveryShownNonsenseNamingTheField) {
    struct Case {
        F field;
        const char* text;
        const char* message;  // English
    };
    // 32 characters is one more than a field holds (31 plus the terminator), so the refusal names
    // the 31-character limit.
    static const std::string tooLong(32, '1');
    const Case cases[] = {
        {F::SourceSemimajor, "abc", "Source a (m): \"abc\" is not a decimal number."},
        {F::SourceSemimajor, "0", "Source a (m): must be greater than 0."},
        {F::TargetFlattening, "-298.25", "Target 1/f: must be greater than 0."},
        {F::TargetSemimajor, "637813.7", "Target a (m): must be between 6000000 and 7000000."},
        {F::ScaleRadio, "0.0", "Scale factor: must be greater than 0."},
        {F::ScaleRadio, "nan", "Scale factor: \"nan\" is not a decimal number."},
        {F::EastConst, "1e999", "False easting (m): \"1e999\" is not a decimal number."},
        {F::NorthConst, "", "False northing (m): \"\" is not a decimal number."},
        {F::CentralMeridian, "___:__:__._____ _", "Central meridian: is not complete."},
        {F::CentralMeridian, "117:75:00.00000 E",
         "Central meridian: minutes and seconds must be less than 60."},
        {F::DatumLatitude, "95:00:00.00000 N", "Datum latitude: may not exceed 90°."},
        {F::PTransSc, "-1", "Scale factor: must be greater than 0."},
        {F::PTransRa, " 000:00:6_.00000", "Rotation: is not complete."},
        {F::ETransRx, "inf", "X rotation (s): \"inf\" is not a decimal number."},
        {F::HFittingY0, "1.5x", "Y0: \"1.5x\" is not a decimal number."},
        {F::CTransDz, tooLong.c_str(), "Height shift (m): at most 31 characters may be entered."},
    };
    for (const Case& c : cases) {
        // A fresh page for each case means only one field is bad at a time, and the untouched page
        // must pass first.
        CoordinatePage page = CoordinatePageFor(DefaultParaOfGeo());
        ASSERT_FALSE(CheckCoordinatePage(page));
        // User-defined ellipsoids make both sides editable. Projection 2 and models 1, 1 and 3
        // make every field in the cases visible, since hidden fields are not refused.
        ASSERT_FALSE(SelectEllipsoid(page, true, 0));
        ASSERT_FALSE(SelectEllipsoid(page, false, 0));
        ASSERT_FALSE(SelectProjection(page, 2));
        SelectDatumModel(page, 1);
        SelectPlaneModel(page, 1);
        SelectHeightModel(page, 3);
        page.Text(c.field) = c.text;
        const auto refusal = CheckCoordinatePage(page);
        ASSERT_TRUE(refusal) << c.message;
        EXPECT_EQ(refusal->field, c.field);
        EXPECT_EQ(refusal->message.english, c.message);
        EXPECT_NE(refusal->message.chinese.find(FieldName(c.field).chinese), std::string::npos);
    }
}

// CheckCoordinatePage skips hidden fields. CoordinatePageResult writes a hidden field's page text
// only when it is usable and otherwise keeps the value from the record passed in.
TEST(CoordinatePageRules, HiddenFieldsAreNotRefusedAndKeepTheirRecordValueWhenUnusable) {
    ParaOfGeo r = DefaultParaOfGeo();
    // The datum model is 0 here, so ETransDx is hidden and its unusable text must pass through
    // unchanged.
    SetGeoText(r.ETransDx, "garbage");  // a damaged file, under the "none" model
    CoordinatePage page = CoordinatePageFor(r);
    page.Text(F::HFittingB) = "nan";                   // typed, then the model hides it
    page.Text(F::DatumLatitude) = "__:__:__._____ _";  // not Mercator
    page.Text(F::ETransDy) = "12.5";
    ASSERT_FALSE(CheckCoordinatePage(page));
    // r supplies the fallback for unusable hidden texts, so "garbage" comes back as stored and the
    // default record gives "0.0" and "00000000000N".
    const ParaOfGeo out = CoordinatePageResult(page, r);
    EXPECT_STREQ(out.ETransDx, "garbage");
    EXPECT_STREQ(out.HFittingB, "0.0");
    EXPECT_STREQ(out.DatumLatitude, "00000000000N");
    // ETransDy is hidden but its text is usable, so the typed 12.5 reaches the record.
    EXPECT_STREQ(out.ETransDy, "12.5");
}

// Finish copies every page field into the record. AddBandnumber, PositiveSouth and PositiveWest
// are zeroed, and NorthParallel, SouthParallel and SkewAzimuth are reset, while Version passes
// through.
TEST(CoordinatePageRules, FinishAssemblesTheRecordAndResetsTheStoredOnlyFields) {
    ParaOfGeo r = testsupport::ProjectCoordinateSystem();
    r.AddBandnumber = 1;
    r.PositiveSouth = 1;
    r.PositiveWest = 1;
    SetGeoText(r.NorthParallel, "10000000000S");
    SetGeoText(r.SkewAzimuth, "45");
    SetGeoText(r.Version, "001.001");
    // Unchanged, the page gives the record back but for the stored-only fields.
    ParaOfGeo same = CoordinatePageResult(CoordinatePageFor(r), r);
    EXPECT_EQ(same.AddBandnumber + same.PositiveSouth + same.PositiveWest, 0);
    EXPECT_STREQ(same.NorthParallel, "00000000000N");
    EXPECT_STREQ(same.SouthParallel, "00000000000N");
    EXPECT_STREQ(same.SkewAzimuth, "0");
    EXPECT_STREQ(same.Version, "001.001");
    ParaOfGeo expected = r;
    expected.AddBandnumber = expected.PositiveSouth = expected.PositiveWest = 0;
    SetGeoText(expected.NorthParallel, "00000000000N");
    SetGeoText(expected.SkewAzimuth, "0");
    // Comparing whole blocks covers every other field at once, so any further change would show
    // here.
    EXPECT_EQ(ToBlock(same), ToBlock(expected));

    CoordinatePage page = CoordinatePageFor(r);
    page.Text(F::CentralMeridian) = "120:30:00.00000 E";
    ASSERT_FALSE(SelectProjection(page, 2));
    // A lower-case hemisphere is stored upper case, so 22:30:15.50000 n becomes "22301550000N".
    page.Text(F::DatumLatitude) = "22:30:15.50000 n";
    // -001:30 is stored as "-001300000000", which ParseAngleText reads as -(1 + 30/60) = -1.5
    // degrees.
    page.Text(F::PTransRa) = "-001:30:00.00000";
    // Blanks around a decimal are dropped when the record is built.
    page.Text(F::EastConst) = "  250000.5 ";
    // Predefined entry 2 on the source side copies its table texts into the record.
    ASSERT_FALSE(SelectEllipsoid(page, true, 2));
    SelectHeightModel(page, 1);
    page.Text(F::HFittingA) = "-3.25";
    ASSERT_FALSE(CheckCoordinatePage(page));
    const ParaOfGeo out = CoordinatePageResult(page, r);
    EXPECT_STREQ(out.CentralMeridian, "120300000000E");
    EXPECT_EQ(out.ProjectionType, 2);
    EXPECT_STREQ(out.DatumLatitude, "22301550000N");
    EXPECT_STREQ(out.PTransRa, "-001300000000");
    EXPECT_STREQ(out.EastConst, "250000.5");
    EXPECT_EQ(out.SourceEllipsoid, 2);
    EXPECT_STREQ(out.SourceSemimajor, FindEllipsoid(2)->semimajor);
    EXPECT_EQ(out.HFittingType, 1);
    EXPECT_STREQ(out.HFittingA, "-3.25");
    EXPECT_DOUBLE_EQ(ParseAngleText(out.PTransRa, AngleForm::Signed), -1.5);
}

}  // namespace
}  // namespace geodesy
