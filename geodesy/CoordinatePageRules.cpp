/*
 * Implements the page rules declared in CoordinatePageRules.h through one table, kRules, which
 * gives each PageField its tab, its two labels, its kind (a plain number or one of three masked
 * angle forms), a positivity flag and an inclusive range. CoordinatePageFor turns a ParaOfGeo into
 * a CoordinatePage: it copies each field's text, reshapes angles for display and corrects
 * out-of-range combo indices. The Select functions then change indices and fill texts as the user
 * edits. CheckCoordinatePage walks the table in tab order and reports the first visible field that
 * Refusal rejects. CoordinatePageResult writes the accepted texts back into a copy of the original
 * record.
 */
#include "geodesy/CoordinatePageRules.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>

namespace geodesy {
namespace {

// Number fields are checked by ParseDecimal and then the row's range. The other three kinds are
// masked angles read by ReadMaskedAngle, and FormOf maps each of them to its AngleForm.
enum class Kind { Number, Longitude, Latitude, Signed };

// One row of the page's rules. The text pointers refer to string literals in the table, so the
// rows stay valid for the whole program.
struct FieldRule {
    PageField field;
    CoordinateTab tab;
    const char* english;
    const char* chinese;
    Kind kind;
    bool positive;  // zero and below refused before the range
    // Inclusive bounds, used only for Kind::Number; angle rows leave them 0. With positive set, a
    // low of 0 is never the deciding test, so a scale of 0 gets the "greater than 0" message
    // rather than the range one.
    double low;
    double high;
};

using T = CoordinateTab;
using F = PageField;
// In tab order; the refusals follow it.
constexpr FieldRule kRules[] = {
    {F::SourceSemimajor, T::Ellipsoid, "Source a (m)", "源椭球a(米)", Kind::Number, true, 6.0e6, 7.0e6},
    {F::SourceFlattening, T::Ellipsoid, "Source 1/f", "源椭球1/f", Kind::Number, true, 100.0, 1000.0},
    {F::TargetSemimajor, T::Ellipsoid, "Target a (m)", "目标椭球a(米)", Kind::Number, true, 6.0e6, 7.0e6},
    {F::TargetFlattening, T::Ellipsoid, "Target 1/f", "目标椭球1/f", Kind::Number, true, 100.0, 1000.0},
    {F::CentralMeridian, T::Projection, "Central meridian", "中央子午线", Kind::Longitude, false, 0, 0},
    {F::NorthConst, T::Projection, "False northing (m)", "北常数(米)", Kind::Number, false, -1.0e8, 1.0e8},
    {F::EastConst, T::Projection, "False easting (m)", "东常数(米)", Kind::Number, false, -1.0e8, 1.0e8},
    {F::ScaleRadio, T::Projection, "Scale factor", "尺度比", Kind::Number, true, 0.0, 10.0},
    {F::ProjectonAltitude, T::Projection, "Projection height (m)", "投影高(米)", Kind::Number, false, -1.0e5,
     1.0e5},
    {F::DatumLatitude, T::Projection, "Datum latitude", "基准纬度", Kind::Latitude, false, 0, 0},
    {F::ETransDx, T::Convert, "X shift (m)", "X平移(米)", Kind::Number, false, -1.0e5, 1.0e5},
    {F::ETransDy, T::Convert, "Y shift (m)", "Y平移(米)", Kind::Number, false, -1.0e5, 1.0e5},
    {F::ETransDz, T::Convert, "Z shift (m)", "Z平移(米)", Kind::Number, false, -1.0e5, 1.0e5},
    {F::ETransRx, T::Convert, "X rotation (s)", "X轴旋转(秒)", Kind::Number, false, -36000.0, 36000.0},
    {F::ETransRy, T::Convert, "Y rotation (s)", "Y轴旋转(秒)", Kind::Number, false, -36000.0, 36000.0},
    {F::ETransRz, T::Convert, "Z rotation (s)", "Z轴旋转(秒)", Kind::Number, false, -36000.0, 36000.0},
    {F::ETransSc, T::Convert, "Scale (ppm)", "尺度比(ppm)", Kind::Number, false, -1.0e5, 1.0e5},
    {F::PTransDx, T::Plane, "North shift (m)", "北平移(米)", Kind::Number, false, -1.0e8, 1.0e8},
    {F::PTransDy, T::Plane, "East shift (m)", "东平移(米)", Kind::Number, false, -1.0e8, 1.0e8},
    {F::PTransRa, T::Plane, "Rotation", "旋转角", Kind::Signed, false, 0, 0},
    {F::PTransSc, T::Plane, "Scale factor", "尺度比", Kind::Number, true, 0.0, 10.0},
    {F::HFittingA, T::HeightFitting, "A", "A", Kind::Number, false, -1.0e9, 1.0e9},
    {F::HFittingB, T::HeightFitting, "B", "B", Kind::Number, false, -1.0e9, 1.0e9},
    {F::HFittingC, T::HeightFitting, "C", "C", Kind::Number, false, -1.0e9, 1.0e9},
    {F::HFittingD, T::HeightFitting, "D", "D", Kind::Number, false, -1.0e9, 1.0e9},
    {F::HFittingE, T::HeightFitting, "E", "E", Kind::Number, false, -1.0e9, 1.0e9},
    {F::HFittingF, T::HeightFitting, "F", "F", Kind::Number, false, -1.0e9, 1.0e9},
    {F::HFittingX0, T::HeightFitting, "X0", "X0", Kind::Number, false, -1.0e8, 1.0e8},
    {F::HFittingY0, T::HeightFitting, "Y0", "Y0", Kind::Number, false, -1.0e8, 1.0e8},
    {F::CTransDx, T::Translation, "North shift (m)", "北平移(米)", Kind::Number, false, -1.0e8, 1.0e8},
    {F::CTransDy, T::Translation, "East shift (m)", "东平移(米)", Kind::Number, false, -1.0e8, 1.0e8},
    {F::CTransDz, T::Translation, "Height shift (m)", "高程平移(米)", Kind::Number, false, -1.0e5, 1.0e5},
};
// Every PageField has exactly one row. Together with the order check below, this lets RuleOf index
// the table directly by enum value.
static_assert(std::size(kRules) == kPageFieldCount);

// Compile-time check that row i describes the field whose enum value is i. A row inserted or moved
// out of place fails the build instead of pairing a field with another field's rule.
constexpr bool RulesInFieldOrder() {
    for (std::size_t i = 0; i < std::size(kRules); ++i)
        if (static_cast<std::size_t>(kRules[i].field) != i)
            return false;
    return true;
}
static_assert(RulesInFieldOrder());

// Relies on the two static asserts above and on f being a declared enumerator.
const FieldRule& RuleOf(PageField f) {
    return kRules[static_cast<std::size_t>(f)];
}

// Kind::Number would also give Longitude here, but every caller tests for Number first and passes
// only angle kinds.
AngleForm FormOf(Kind kind) {
    switch (kind) {
        case Kind::Latitude:
            return AngleForm::Latitude;
        case Kind::Signed:
            return AngleForm::Signed;
        default:
            return AngleForm::Longitude;
    }
}

// 'd' digit, 'h' hemisphere, 's' sign; anything else stands for itself.
std::string_view Pattern(AngleForm form) {
    switch (form) {
        case AngleForm::Latitude:
            // Each layout is 16 characters for a latitude or a signed angle and 17 for a
            // longitude. The defaults in DefaultShown have the same lengths.
            return "dd:dd:dd.ddddd h";
        case AngleForm::Signed:
            return "sddd:dd:dd.ddddd";
        default:
            return "ddd:dd:dd.ddddd h";
    }
}

// Shown when a stored angle text has the wrong length. Each default fits its pattern at every
// position, so MaskedAngleCharAllowed and ReadMaskedAngle accept it as it stands.
std::string_view DefaultShown(AngleForm form) {
    switch (form) {
        case AngleForm::Latitude:
            return "00:00:00.00000 N";
        case AngleForm::Signed:
            return " 000:00:00.00000";
        default:
            return "117:00:00.00000 E";
    }
}

// Both '_' and ' ' mark an unfilled place. ReadMaskedAngle keeps a blank sign as ' ' but refuses a
// blank digit or hemisphere.
bool IsPlaceholder(char c) {
    return c == '_' || c == ' ';
}

bool HemisphereLetter(AngleForm form, char c) {
    // Folds ASCII lower case to upper before testing, so 'n' is accepted for a latitude and 'w'
    // for a longitude.
    const char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return form == AngleForm::Latitude ? (u == 'N' || u == 'S') : (u == 'E' || u == 'W');
}

template <std::size_t N>
void SetText(char (&field)[N], std::string_view text) {
    // The whole array is zero-filled first, so the text always ends in a terminator. At most N - 1
    // bytes are copied: with N = 32, a 40-character text keeps its first 31.
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// The record's text field of a page field.
std::span<char, 32> RecordText(ParaOfGeo& r, PageField f) {
    // Each ParaOfGeo member returned here converts to std::span<char, 32>, which compiles only for
    // a char array of exactly 32 elements.
    switch (f) {
        case F::SourceSemimajor:
            return r.SourceSemimajor;
        case F::SourceFlattening:
            return r.SourceFlattening;
        case F::TargetSemimajor:
            return r.TargetSemimajor;
        case F::TargetFlattening:
            return r.TargetFlattening;
        case F::CentralMeridian:
            return r.CentralMeridian;
        case F::NorthConst:
            return r.NorthConst;
        case F::EastConst:
            return r.EastConst;
        case F::ScaleRadio:
            return r.ScaleRadio;
        case F::ProjectonAltitude:
            return r.ProjectonAltitude;
        case F::DatumLatitude:
            return r.DatumLatitude;
        case F::ETransDx:
            return r.ETransDx;
        case F::ETransDy:
            return r.ETransDy;
        case F::ETransDz:
            return r.ETransDz;
        case F::ETransRx:
            return r.ETransRx;
        case F::ETransRy:
            return r.ETransRy;
        case F::ETransRz:
            return r.ETransRz;
        case F::ETransSc:
            return r.ETransSc;
        case F::PTransDx:
            return r.PTransDx;
        case F::PTransDy:
            return r.PTransDy;
        case F::PTransRa:
            return r.PTransRa;
        case F::PTransSc:
            return r.PTransSc;
        case F::HFittingA:
            return r.HFittingA;
        case F::HFittingB:
            return r.HFittingB;
        case F::HFittingC:
            return r.HFittingC;
        case F::HFittingD:
            return r.HFittingD;
        case F::HFittingE:
            return r.HFittingE;
        case F::HFittingF:
            return r.HFittingF;
        case F::HFittingX0:
            return r.HFittingX0;
        case F::HFittingY0:
            return r.HFittingY0;
        case F::CTransDx:
            return r.CTransDx;
        case F::CTransDy:
            return r.CTransDy;
        case F::CTransDz:
            // CTransDz breaks out to the return below. Every path, including a value outside the
            // enumerators, therefore returns some member of the record.
            break;
    }
    return r.CTransDz;
}

std::string_view RecordTextView(const ParaOfGeo& r, PageField f) {
    const std::span<char, 32> field = RecordText(const_cast<ParaOfGeo&>(r), f);
    // strnlen stops at the first zero byte or after 32 bytes, so the view stays within the field
    // even when the record fills all 32 bytes.
    return std::string_view(field.data(), strnlen(field.data(), field.size()));
}

// Gives index when it lies in [0, count), otherwise fallback. With fallback -1 callers use it as a
// range test: InRangeOr(7, 6, -1) is -1.
int InRangeOr(int index, int count, int fallback) {
    return index >= 0 && index < count ? index : fallback;
}

std::string Trimmed(std::string_view s) {
    // Only spaces and tabs are stripped. An empty or all-blank text gives an empty string, which
    // ParseDecimal then refuses for having no digit.
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    const std::size_t e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

std::string Number(double v) {
    char buffer[32];
    // %.10g keeps the range bounds in messages short: 6.0e6 prints as 6000000, 1.0e9 as 1000000000
    // and 0.0 as 0.
    std::snprintf(buffer, sizeof buffer, "%.10g", v);
    return buffer;
}

platform::BilingualText Named(const FieldRule& rule, const platform::BilingualText& why) {
    // Prefixes the field's label in each language, with a full-width colon in Chinese and ": " in
    // English, giving for example "Scale factor: must be greater than 0.".
    return {std::string(rule.chinese) + "：" + why.chinese, std::string(rule.english) + ": " + why.english};
}

// The refusal of one field's text, without its name.
std::optional<platform::BilingualText> Refusal(const FieldRule& rule, const std::string& text) {
    // The length test comes first, so an over-long text is refused before any parsing. The limit
    // of 31 leaves room for the terminator in the record's 32-byte field.
    if (text.size() > kPageTextLimit)
        return platform::BilingualText{"最多31个字符。", "at most 31 characters may be entered."};
    if (rule.kind != Kind::Number)
        return ReadMaskedAngle(text, FormOf(rule.kind)).why;
    const std::optional<double> value = ParseDecimal(text);
    if (!value)
        return platform::BilingualText{"\"" + text + "\"不是十进制数字。",
                                       "\"" + text + "\" is not a decimal number."};
    // Checked before the range, so a zero or negative axis or scale gets this message even where
    // low is 0.
    if (rule.positive && *value <= 0.0)
        return platform::BilingualText{"必须大于0。", "must be greater than 0."};
    // Example: a source a of 6378137 lies within 6.0e6..7.0e6 and passes. A 1/f of 50 is refused
    // with "must be between 100 and 1000.".
    if (*value < rule.low || *value > rule.high)
        return platform::BilingualText{
            "必须在" + Number(rule.low) + "到" + Number(rule.high) + "之间。",
            "must be between " + Number(rule.low) + " and " + Number(rule.high) + "."};
    return std::nullopt;
}

}  // namespace

// --- Page ------------------------------------------------------------------------------------------------

CoordinatePage CoordinatePageFor(const ParaOfGeo& record) {
    CoordinatePage page;
    // Number texts are copied as stored. Angle texts are widened to their shown layout, or
    // replaced by the form's default when their length is wrong.
    for (const FieldRule& rule : kRules) {
        const std::string_view stored = RecordTextView(record, rule.field);
        page.Text(rule.field) =
            rule.kind == Kind::Number ? std::string(stored) : MaskedAngleText(stored, FormOf(rule.kind));
    }
    // The defaults supply the index for any combo whose stored value lies outside its list.
    const ParaOfGeo defaults = DefaultParaOfGeo();
    page.sourceEllipsoid = record.SourceEllipsoid;
    page.targetEllipsoid = record.TargetEllipsoid;
    // An out-of-range ellipsoid goes through SelectEllipsoid, so a predefined default choice also
    // brings the table's a and 1/f texts.
    if (InRangeOr(record.SourceEllipsoid, kEllipsoidChoices, -1) < 0)
        SelectEllipsoid(page, true, defaults.SourceEllipsoid);
    if (InRangeOr(record.TargetEllipsoid, kEllipsoidChoices, -1) < 0)
        SelectEllipsoid(page, false, defaults.TargetEllipsoid);
    // A predefined ellipsoid's fields are read-only: a stored text that could not be finished with is
    // replaced by the table's, so that the page can be finished at all.
    for (const bool source : {true, false}) {
        const int index = source ? page.sourceEllipsoid : page.targetEllipsoid;
        const PageField a = source ? F::SourceSemimajor : F::TargetSemimajor;
        const PageField f = source ? F::SourceFlattening : F::TargetFlattening;
        // Index 0 is user defined and keeps whatever was stored. For any other index, a refused a
        // or 1/f text would be read-only and could never pass CheckCoordinatePage, so reselecting
        // the same ellipsoid overwrites both texts.
        if (index != 0 && (Refusal(RuleOf(a), page.Text(a)) || Refusal(RuleOf(f), page.Text(f))))
            SelectEllipsoid(page, source, index);
    }
    // An unknown projection shows the default one with the values it stands for.
    page.projectionType = record.ProjectionType;
    if (InRangeOr(record.ProjectionType, kProjectionChoices, -1) < 0)
        page.projectionType = defaults.ProjectionType;
    // The three model indices fall back to the defaults' values. The Select functions fall back to
    // 0 instead.
    page.eTransType = InRangeOr(record.ETransType, kDatumModelChoices, defaults.ETransType);
    page.pTransType = InRangeOr(record.PTransType, kPlaneModelChoices, defaults.PTransType);
    page.hFittingType = InRangeOr(record.HFittingType, kHeightModelChoices, defaults.HFittingType);
    return page;
}

CoordinateTab TabOf(PageField field) {
    return RuleOf(field).tab;
}

platform::BilingualText FieldName(PageField field) {
    return {RuleOf(field).chinese, RuleOf(field).english};
}

bool FieldVisible(const CoordinatePage& page, PageField field) {
    switch (RuleOf(field).tab) {
        case T::Projection:
            // On the projection tab only the datum latitude depends on the model; it is shown for
            // index 2 alone.
            return field != F::DatumLatitude || page.projectionType == 2;
        case T::Convert:
            // Index 0 of a model hides every field of its tab.
            return page.eTransType != 0;
        case T::Plane:
            return page.pTransType != 0;
        case T::HeightFitting:
            // Index 1 shows A, and index 2 shows A, B, C, X0 and Y0. Index 3 shows all eight, and
            // any other value, 0 included, hides them all.
            switch (page.hFittingType) {
                case 1:
                    return field == F::HFittingA;
                case 2:
                    return field == F::HFittingA || field == F::HFittingB || field == F::HFittingC ||
                           field == F::HFittingX0 || field == F::HFittingY0;
                case 3:
                    return true;
                default:
                    return false;
            }
        default:
            // Only the Ellipsoid and Translation tabs reach here, and their fields are always
            // shown.
            return true;
    }
}

bool FieldReadOnly(const CoordinatePage& page, PageField field) {
    switch (field) {
        case F::SourceSemimajor:
        case F::SourceFlattening:
            // Index 0 (user defined) leaves the two fields editable. Any other index locks them to
            // the table's texts.
            return page.sourceEllipsoid != 0;
        case F::TargetSemimajor:
        case F::TargetFlattening:
            return page.targetEllipsoid != 0;
        default:
            return false;
    }
}

std::optional<platform::BilingualText> SelectEllipsoid(CoordinatePage& page, bool source, int index) {
    // An index outside the list returns before anything is stored, leaving the page unchanged.
    if (index < 0 || index >= kEllipsoidChoices)
        return platform::BilingualText{"未能选中椭球体！", "The Ellipsoid is Not Selected!"};
    (source ? page.sourceEllipsoid : page.targetEllipsoid) = index;
    const EllipsoidEntry* entry = FindEllipsoid(index);
    // For index 0, or when FindEllipsoid gives null, only the index is stored and the typed texts
    // remain.
    if (index != 0 && entry != nullptr) {
        page.Text(source ? F::SourceSemimajor : F::TargetSemimajor) = entry->semimajor;
        page.Text(source ? F::SourceFlattening : F::TargetFlattening) = entry->inverseFlattening;
    }
    return std::nullopt;
}

std::optional<platform::BilingualText> SelectProjection(CoordinatePage& page, int index) {
    // An accepted index writes its preset texts and then stores the index. An unknown index
    // returns before either step.
    switch (index) {
        case 0:
            page.Text(F::ScaleRadio) = "0.9996";
            break;
        case 1:
            page.Text(F::NorthConst) = "0.0";
            page.Text(F::EastConst) = "500000.0";
            page.Text(F::ScaleRadio) = "1.0";
            page.Text(F::ProjectonAltitude) = "0";
            break;
        case 2:
            page.Text(F::ScaleRadio) = "1.0";
            break;
        default:
            return platform::BilingualText{"未能选中投影！", "The Projection Error!"};
    }
    page.projectionType = index;
    return std::nullopt;
}

void SelectDatumModel(CoordinatePage& page, int index) {
    // An out-of-range index becomes 0, which hides the model's fields through FieldVisible.
    page.eTransType = InRangeOr(index, kDatumModelChoices, 0);
}

void SelectPlaneModel(CoordinatePage& page, int index) {
    page.pTransType = InRangeOr(index, kPlaneModelChoices, 0);
}

void SelectHeightModel(CoordinatePage& page, int index) {
    page.hFittingType = InRangeOr(index, kHeightModelChoices, 0);
}

// --- Masked angles -------------------------------------------------------------------------------------

std::size_t MaskedAngleLength(AngleForm form) {
    // 17 for a longitude, 16 for a latitude or a signed angle.
    return Pattern(form).size();
}

std::string MaskedAngleText(std::string_view stored, AngleForm form) {
    // AngleTextLength decides which stored lengths are taken. The stored text holds only the
    // pattern's d, h and s characters, in order.
    if (stored.size() != AngleTextLength(form))
        return std::string(DefaultShown(form));
    std::string shown;
    std::size_t next = 0;
    // Takes the next stored character for each placeholder and copies separators from the pattern.
    // For example, the longitude "117304512345E" is shown as "117:30:45.12345 E".
    for (const char p : Pattern(form)) {
        if (p == 'd' || p == 'h' || p == 's')
            shown += stored[next++];
        else
            shown += p;
    }
    return shown;
}

bool MaskedAngleCharAllowed(AngleForm form, std::size_t pos, char c) {
    const std::string_view pattern = Pattern(form);
    // Positions past the pattern are refused, so an edit cannot lengthen the text. A separator
    // position accepts only its own character.
    if (pos >= pattern.size())
        return false;
    switch (pattern[pos]) {
        case 'd':
            return (c >= '0' && c <= '9') || IsPlaceholder(c);
        case 'h':
            return HemisphereLetter(form, c) || IsPlaceholder(c);
        case 's':
            return c == '+' || c == '-' || IsPlaceholder(c);
        default:
            return c == pattern[pos];
    }
}

MaskedAngleResult ReadMaskedAngle(std::string_view shown, AngleForm form) {
    const platform::BilingualText incomplete{"未填写完整。", "is not complete."};
    const std::string_view pattern = Pattern(form);
    // A text of the wrong length can only be an unfinished entry.
    if (shown.size() != pattern.size())
        return {{}, incomplete};
    std::string stored;
    // Builds the stored form: separators are dropped, digits are copied, and the hemisphere letter
    // is upper-cased.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = shown[i];
        if (!MaskedAngleCharAllowed(form, i, c))
            return {{}, incomplete};
        if (pattern[i] == 's') {
            // A blank sign is stored as ' ', so the signed form always keeps its 13 stored
            // characters.
            stored += IsPlaceholder(c) ? ' ' : c;
        } else if (pattern[i] == 'd' || pattern[i] == 'h') {
            // A blank digit or hemisphere means the entry is not finished.
            if (IsPlaceholder(c))
                return {{}, incomplete};
            stored += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        }
    }
    // Degrees, minutes, seconds: the digit groups after the sign.
    const std::size_t d0 = form == AngleForm::Signed ? 1 : 0;
    // A latitude has two degree digits and the other forms three. The signed form's digits start
    // after its sign, at index 1.
    const std::size_t degreeDigits = form == AngleForm::Latitude ? 2 : 3;
    auto group = [&](std::size_t at, std::size_t n) {
        int v = 0;
        // Every place read here was already checked to be a digit, so each character minus '0' is
        // 0 to 9.
        for (std::size_t i = 0; i < n; ++i) v = v * 10 + (stored[at + i] - '0');
        return v;
    };
    // Example: the signed " 012:34:56.00000" is stored as " 012345600000", giving degrees 12,
    // minutes 34 and seconds 56.
    const int degrees = group(d0, degreeDigits);
    const int minutes = group(d0 + degreeDigits, 2);
    const int seconds = group(d0 + degreeDigits + 2, 2);
    // Checked before the range, so an entry with 75 minutes gets this message rather than the
    // limit one.
    if (minutes >= 60 || seconds >= 60)
        return {{},
                platform::BilingualText{"分和秒必须小于60。", "minutes and seconds must be less than 60."}};
    const double value = std::fabs(ParseAngleText(stored, form));
    const double limit = form == AngleForm::Latitude ? 90.0 : form == AngleForm::Longitude ? 180.0 : 360.0;
    // Both the degree digits and the magnitude from ParseAngleText are held to the limit. fabs
    // lets a negative rotation be judged by its size.
    if (degrees > static_cast<int>(limit) || value > limit) {
        const std::string l = Number(limit);
        return {{}, platform::BilingualText{"不能超过" + l + "°。", "may not exceed " + l + "°."}};
    }
    return {stored, std::nullopt};
}

// --- Numbers -------------------------------------------------------------------------------------------

std::optional<double> ParseDecimal(std::string_view text) {
    // The characters are checked by hand before from_chars, so exponents, "inf", "nan" and hex
    // forms never reach the parse.
    std::string s = Trimmed(text);
    std::size_t i = 0;
    bool negative = false;
    // The sign is taken off here because from_chars does not accept a leading '+'. The magnitude
    // is parsed unsigned and negated at the end.
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    std::size_t digits = 0, points = 0;
    for (std::size_t j = i; j < s.size(); ++j) {
        if (s[j] >= '0' && s[j] <= '9')
            ++digits;
        else if (s[j] == '.')
            ++points;
        else
            return std::nullopt;
    }
    // Refuses a lone sign, a lone point and texts such as "1.2.3". Texts such as ".5" and "5."
    // pass on to from_chars.
    if (digits == 0 || points > 1)
        return std::nullopt;
    double value = 0;
    const auto [end, ec] =
        std::from_chars(s.data() + i, s.data() + s.size(), value, std::chars_format::fixed);
    // A parse that reports an error, stops short or gives a non-finite value is refused.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

// --- Finish --------------------------------------------------------------------------------------------

std::optional<PageRefusal> CheckCoordinatePage(const CoordinatePage& page) {
    // Table order is tab order, so the reported field is the first offending one the user would
    // reach. Hidden fields are skipped entirely.
    for (const FieldRule& rule : kRules) {
        if (!FieldVisible(page, rule.field))
            continue;
        if (std::optional<platform::BilingualText> why = Refusal(rule, page.Text(rule.field)))
            return PageRefusal{rule.field, Named(rule, *why)};
    }
    return std::nullopt;
}

ParaOfGeo CoordinatePageResult(const CoordinatePage& page, const ParaOfGeo& shownFrom) {
    // Starting from shownFrom keeps every member the page does not edit. The six indices are then
    // overwritten.
    ParaOfGeo r = shownFrom;
    r.SourceEllipsoid = page.sourceEllipsoid;
    r.TargetEllipsoid = page.targetEllipsoid;
    r.ProjectionType = page.projectionType;
    r.ETransType = page.eTransType;
    r.PTransType = page.pTransType;
    r.HFittingType = page.hFittingType;
    for (const FieldRule& rule : kRules) {
        const std::string& text = page.Text(rule.field);
        if (Refusal(rule, text))
            continue;  // only a hidden field gets here: it keeps the record's text
        const std::string stored =
            rule.kind == Kind::Number ? Trimmed(text) : ReadMaskedAngle(text, FormOf(rule.kind)).stored;
        const std::span<char, 32> field = RecordText(r, rule.field);
        // Same zero-fill and truncation as SetText, applied through the span: at most 31 bytes
        // plus a terminator.
        std::memset(field.data(), 0, field.size());
        std::memcpy(field.data(), stored.data(), std::min(stored.size(), field.size() - 1));
    }
    // These members are reset in every result, whatever shownFrom held.
    r.AddBandnumber = 0;
    r.PositiveSouth = 0;
    r.PositiveWest = 0;
    SetText(r.NorthParallel, "00000000000N");
    SetText(r.SouthParallel, "00000000000N");
    SetText(r.SkewAzimuth, "0");
    return r;
}

}  // namespace geodesy
