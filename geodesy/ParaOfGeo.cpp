/*
 * Walks the ParaOfGeo record through one table of field descriptors (INI key, kind, byte offset,
 * width), so copying to and from the raw block, writing the INI section and reading it all visit
 * the fields in record order. A second table gives each number text field a range.
 * CheckParaOfGeoRanges puts the default set's text in place of each field that fails its range,
 * and ReplacedFieldsStatus turns the replaced fields into warnings; the file reader runs both
 * after reading. Fixed-width angle texts are parsed and encoded here, and a small ellipsoid table
 * is searched by index.
 */
#include "geodesy/ParaOfGeo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include "platform/BilingualText.h"
#include "platform/NumberText.h"
#include "platform/Profile.h"
#include "platform/SettingRange.h"

namespace geodesy {
namespace {

// Sets how a field's bytes are converted: Text is a zero-terminated char array, Int is a 4-byte
// std::int32_t, and Flag is a single byte holding 0 or 1.
enum class FieldKind { Text, Int, Flag };

struct FieldInfo {
    const char* key;
    FieldKind kind;
    std::size_t offset;
    std::size_t size;
};

// The INI key is the member name itself (#name), so a key cannot drift from its member; offsetof
// requires ParaOfGeo to stay standard-layout.
#define GEO_FIELD(kind, name)                                                      \
    FieldInfo {                                                                    \
#name, FieldKind::kind, offsetof(ParaOfGeo, name), sizeof(ParaOfGeo::name) \
    }

// Every field in record (and INI key) order.
constexpr FieldInfo kFields[] = {
    GEO_FIELD(Text, Version),           GEO_FIELD(Int, SourceEllipsoid), GEO_FIELD(Text, SourceSemimajor),
    GEO_FIELD(Text, SourceFlattening),  GEO_FIELD(Int, TargetEllipsoid), GEO_FIELD(Text, TargetSemimajor),
    GEO_FIELD(Text, TargetFlattening),  GEO_FIELD(Int, ProjectionType),  GEO_FIELD(Flag, AddBandnumber),
    GEO_FIELD(Flag, PositiveSouth),     GEO_FIELD(Flag, PositiveWest),   GEO_FIELD(Text, CentralMeridian),
    GEO_FIELD(Text, NorthConst),        GEO_FIELD(Text, EastConst),      GEO_FIELD(Text, ScaleRadio),
    GEO_FIELD(Text, ProjectonAltitude), GEO_FIELD(Text, DatumLatitude),  GEO_FIELD(Text, NorthParallel),
    GEO_FIELD(Text, SouthParallel),     GEO_FIELD(Text, SkewAzimuth),    GEO_FIELD(Int, ETransType),
    GEO_FIELD(Text, ETransDx),          GEO_FIELD(Text, ETransDy),       GEO_FIELD(Text, ETransDz),
    GEO_FIELD(Text, ETransRx),          GEO_FIELD(Text, ETransRy),       GEO_FIELD(Text, ETransRz),
    GEO_FIELD(Text, ETransSc),          GEO_FIELD(Int, PTransType),      GEO_FIELD(Flag, PTransNorthDR),
    GEO_FIELD(Flag, PTransEastDR),      GEO_FIELD(Text, PTransDx),       GEO_FIELD(Text, PTransDy),
    GEO_FIELD(Text, PTransRa),          GEO_FIELD(Text, PTransSc),       GEO_FIELD(Text, PTransONorth),
    GEO_FIELD(Int, HFittingType),       GEO_FIELD(Text, HFittingA),      GEO_FIELD(Text, HFittingB),
    GEO_FIELD(Text, HFittingC),         GEO_FIELD(Text, HFittingD),      GEO_FIELD(Text, HFittingE),
    GEO_FIELD(Text, HFittingF),         GEO_FIELD(Text, HFittingX0),     GEO_FIELD(Text, HFittingY0),
    GEO_FIELD(Text, CTransDx),          GEO_FIELD(Text, CTransDy),       GEO_FIELD(Text, CTransDz),
};

#undef GEO_FIELD

// Sums the field widths for the static_assert below; the 3 bytes left over are the alignment
// padding before ETransType (one) and HFittingType (two).
constexpr std::size_t FieldBytes() {
    std::size_t total = 0;
    for (const auto& f : kFields) total += f.size;
    return total;
}
// The fields and the three padding bytes fill the record exactly.
static_assert(FieldBytes() + 3 == kParaOfGeoRecordSize);

// The address of a field inside the record, found from its offset; block offsets and record
// offsets are the same.
unsigned char* FieldPtr(ParaOfGeo& record, const FieldInfo& f) {
    return reinterpret_cast<unsigned char*>(&record) + f.offset;
}
const unsigned char* FieldPtr(const ParaOfGeo& record, const FieldInfo& f) {
    return reinterpret_cast<const unsigned char*>(&record) + f.offset;
}

// The field's text stops at the first zero byte, or at the full width when the field has no
// terminator, so reading never runs past the field.
std::string_view TextOf(const ParaOfGeo& record, const FieldInfo& f) {
    const char* p = reinterpret_cast<const char*>(FieldPtr(record, f));
    const void* zero = std::memchr(p, 0, f.size);
    return std::string_view(p, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - p) : f.size);
}

// Semi-major axes and inverse flattenings are kept as text in the same form the record stores;
// entry 0 has empty texts.
const EllipsoidEntry kEllipsoids[] = {
    {0, "User Defined", "", ""},
    {1, "WGS-84", "6378137.0", "298.257223563"},
    {2, "Beijing54", "6378245.0", "298.3"},
    {3, "Xian80", "6378140.0", "298.257"},
    {4, "CN2000", "6378137.0", "298.257222101"},
    {5, "PRS92", "6378206.400", "294.9786982"},
};

}  // namespace

// --- Raw data block --------------------------------------------------------------------------------

ParaOfGeoBlock ToBlock(const ParaOfGeo& record) {
    // The block starts zeroed and only the field bytes are copied, so the record's padding bytes
    // and block bytes 1192 to 1255 are always zero in the file.
    ParaOfGeoBlock block{};
    for (const auto& f : kFields) std::memcpy(block.data() + f.offset, FieldPtr(record, f), f.size);
    return block;
}

// Only a short block is refused; after that the read always succeeds.
bool FromBlock(std::span<const std::uint8_t> block, ParaOfGeo& record) {
    if (block.size() < kParaOfGeoBlockSize)
        return false;
    // The bytes are decoded into a fresh default record and assigned at the end; the record's own
    // padding is not taken from the block.
    ParaOfGeo read;
    for (const auto& f : kFields) {
        unsigned char* field = FieldPtr(read, f);
        std::memcpy(field, block.data() + f.offset, f.size);
        if (f.kind == FieldKind::Text) {
            // A text with no zero byte within its width has its last byte overwritten, e.g. 32
            // bytes of '9' become 31 '9's and a terminator.
            if (std::memchr(field, 0, f.size) == nullptr)
                field[f.size - 1] = 0;
        } else if (f.kind == FieldKind::Flag) {
            // Any non-zero flag byte, e.g. 0xFF, is stored as 1.
            field[0] = field[0] != 0 ? 1 : 0;
        }
    }
    record = read;
    return true;
}

// --- INI section -----------------------------------------------------------------------------------

bool WriteParaOfGeo(const ParaOfGeo& record, const std::filesystem::path& file) {
    // Keys are written in kFields order and writing stops at the first failure.
    for (const auto& f : kFields) {
        std::string value;
        switch (f.kind) {
            case FieldKind::Int: {
                // The int is copied out byte-wise, the same way all other field access here works
                // on raw bytes.
                std::int32_t v;
                std::memcpy(&v, FieldPtr(record, f), sizeof v);
                value = std::to_string(v);
                break;
            }
            case FieldKind::Flag:
                // A flag is written as the number 0 or 1, not as a character.
                value = std::to_string(static_cast<unsigned>(*FieldPtr(record, f)));
                break;
            case FieldKind::Text:
                value = std::string(TextOf(record, f));
                // PTransRa's default text " 000000000000" begins with a blank, which the quotes
                // keep when the INI value is read back.
                if (f.offset == offsetof(ParaOfGeo, PTransRa))
                    value = "'" + value + "'";
                break;
        }
        if (!platform::WriteProfileString(file, kParaOfGeoSection, f.key, value))
            return false;
    }
    return true;
}

// A field is updated only when its key has a non-empty value; every other field keeps what the
// caller put in the record.
void ReadParaOfGeo(ParaOfGeo& record, const platform::ProfileText& profile) {
    for (const auto& f : kFields) {
        const auto value = profile.Value(kParaOfGeoSection, f.key);
        if (!value || value->empty())
            continue;
        unsigned char* field = FieldPtr(record, f);
        switch (f.kind) {
            case FieldKind::Int: {
                // Uses leading-number semantics, so a value such as "2abc" reads as 2.
                const std::int32_t v = platform::LeadingInt(*value);
                std::memcpy(field, &v, sizeof v);
                break;
            }
            case FieldKind::Flag:
                *field = platform::LeadingInt(*value) != 0 ? 1 : 0;
                break;
            case FieldKind::Text:
                // A text that is too long is ignored rather than cut: a 32-character value leaves
                // a 32-byte field unchanged, and Version (8 bytes) takes at most 7 characters. The
                // memset clears the tail of a longer old text.
                if (value->size() <= f.size - 1) {
                    std::memset(field, 0, f.size);
                    std::memcpy(field, value->data(), value->size());
                }
                break;
        }
    }
}

// The error_code overload keeps is_regular_file from throwing. The profile stays empty when the
// path is not a regular file, and the record is then left untouched.
platform::FileStatus ReadParaOfGeo(ParaOfGeo& record, const std::filesystem::path& file) {
    std::error_code ec;
    std::optional<platform::ProfileText> profile;
    if (std::filesystem::is_regular_file(file, ec))
        profile = platform::ProfileText::Load(file);
    if (!profile) {
        const std::string path = file.string();
        return platform::FileStatus::Failed(
            {platform::FormatMessageText("%s文件路径错误，无法读取椭球参数信息！", path),
             platform::FormatMessageText(
                 "%s file path error, can not read the ellipsoid parameter information!", path)});
    }
    // The range check runs on the merged record, so an out-of-range value from the file is
    // replaced before the caller sees it, and each warning names this path.
    ReadParaOfGeo(record, *profile);
    return ReplacedFieldsStatus(CheckParaOfGeoRanges(record), file.string());
}

// --- Ranges --------------------------------------------------------------------------------------

namespace {

constexpr double kGridOffsetLimit = 1.0e7;  // ±10,000 km: more than any grid coordinate on the Earth

// A number field's place in the record, its INI key for warnings, and the range its text must
// satisfy.
struct RangedField {
    std::size_t offset;
    std::size_t size;
    const char* key;
    platform::SettingRange range;
};

#define GEO_RANGED(name, low, high, positive)                        \
    RangedField {                                                    \
        offsetof(ParaOfGeo, name), sizeof(ParaOfGeo::name), #name, { \
            low, high, positive                                      \
        }                                                            \
    }

constexpr double kMax = std::numeric_limits<double>::max();

// Lists only the number texts, in record order, so replacements are reported in that order.
// Version and the angle texts (CentralMeridian, DatumLatitude, the parallels, PTransRa) are not
// range-checked.
const RangedField kRangedFields[] = {
    GEO_RANGED(SourceSemimajor, 0.0, kMax, true),
    GEO_RANGED(SourceFlattening, 0.0, kMax, true),
    GEO_RANGED(TargetSemimajor, 0.0, kMax, true),
    GEO_RANGED(TargetFlattening, 0.0, kMax, true),
    GEO_RANGED(NorthConst, -kGridOffsetLimit, kGridOffsetLimit, false),
    GEO_RANGED(EastConst, -kGridOffsetLimit, kGridOffsetLimit, false),
    GEO_RANGED(ScaleRadio, 0.5, 2.0, false),
    GEO_RANGED(ProjectonAltitude, -kGridOffsetLimit, kGridOffsetLimit, false),
    GEO_RANGED(SkewAzimuth, -kMax, kMax, false),
    GEO_RANGED(ETransDx, -kGridOffsetLimit, kGridOffsetLimit, false),
    GEO_RANGED(ETransDy, -kGridOffsetLimit, kGridOffsetLimit, false),
    GEO_RANGED(ETransDz, -kGridOffsetLimit, kGridOffsetLimit, false),
    GEO_RANGED(ETransRx, -kMax, kMax, false),
    GEO_RANGED(ETransRy, -kMax, kMax, false),
    GEO_RANGED(ETransRz, -kMax, kMax, false),
    GEO_RANGED(ETransSc, -kMax, kMax, false),
    GEO_RANGED(PTransDx, -kGridOffsetLimit, kGridOffsetLimit, false),
    GEO_RANGED(PTransDy, -kGridOffsetLimit, kGridOffsetLimit, false),
    GEO_RANGED(PTransSc, 0.5, 2.0, false),
    GEO_RANGED(PTransONorth, -kGridOffsetLimit, kGridOffsetLimit, false),
    GEO_RANGED(HFittingA, -kMax, kMax, false),
    GEO_RANGED(HFittingB, -kMax, kMax, false),
    GEO_RANGED(HFittingC, -kMax, kMax, false),
    GEO_RANGED(HFittingD, -kMax, kMax, false),
    GEO_RANGED(HFittingE, -kMax, kMax, false),
    GEO_RANGED(HFittingF, -kMax, kMax, false),
    GEO_RANGED(HFittingX0, -kGridOffsetLimit, kGridOffsetLimit, false),
    GEO_RANGED(HFittingY0, -kGridOffsetLimit, kGridOffsetLimit, false),
    GEO_RANGED(CTransDx, -kGridOffsetLimit, kGridOffsetLimit, false),
    GEO_RANGED(CTransDy, -kGridOffsetLimit, kGridOffsetLimit, false),
    GEO_RANGED(CTransDz, -kGridOffsetLimit, kGridOffsetLimit, false),
};

#undef GEO_RANGED

// The same bounded text read as TextOf, keyed by offset and width.
std::string_view FieldTextAt(const ParaOfGeo& record, std::size_t offset, std::size_t size) {
    const char* p = reinterpret_cast<const char*>(&record) + offset;
    const void* zero = std::memchr(p, 0, size);
    return std::string_view(p, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - p) : size);
}

}  // namespace

std::vector<ReplacedGeoField> CheckParaOfGeoRanges(ParaOfGeo& record) {
    // The default record is built once, on the first call, and serves as the source of every
    // replacement text.
    static const ParaOfGeo defaults = DefaultParaOfGeo();
    std::vector<ReplacedGeoField> replaced;
    for (const RangedField& f : kRangedFields) {
        const std::string_view text = FieldTextAt(record, f.offset, f.size);
        // A field whose text passes its range is left unchanged.
        if (platform::NumberInRange(text, f.range))
            continue;
        const std::string_view used = FieldTextAt(defaults, f.offset, f.size);
        // For example, ScaleRadio "3" is outside 0.5 to 2, so it gives {"ScaleRadio", "3", "1.0"}
        // and the field becomes "1.0".
        replaced.push_back({f.key, std::string(text), std::string(used)});
        char* field = reinterpret_cast<char*>(&record) + f.offset;
        // The field is zeroed first so no characters of a longer bad text remain after the
        // default's terminator.
        std::memset(field, 0, f.size);
        std::memcpy(field, used.data(), used.size());
    }
    return replaced;
}

platform::FileStatus ReplacedFieldsStatus(const std::vector<ReplacedGeoField>& replaced,
                                          std::string_view source) {
    // Each replaced field adds one warning message to the status; an empty list gives a
    // default-constructed status.
    platform::FileStatus status;
    for (const ReplacedGeoField& r : replaced) {
        status.AddMessagesOf(platform::FileStatus::Failed(
            platform::OutOfRangeText(source, r.key, r.found, r.used), platform::kBoxWarning));
    }
    return status;
}

// --- Angle texts -----------------------------------------------------------------------------------

double ParseAngleText(std::string_view text, AngleForm form, double otherLength) {
    // A text of the wrong length, such as an empty field, gives the caller's fallback instead of
    // being parsed.
    if (text.size() != AngleTextLength(form))
        return otherLength;
    // Start of the degree digits, their count, and where the sign or hemisphere sits.
    std::size_t at = 0;
    // Longitude and signed angles have three degree digits; latitude has two.
    std::size_t degreeDigits = 3;
    bool negative = false;
    switch (form) {
        case AngleForm::Longitude:
            // The hemisphere letter is the last character: index 12 in a 13-character longitude
            // and index 11 in a 12-character latitude. A signed angle's sign is at index 0, so its
            // digits start at index 1.
            negative = text[12] == 'W';
            break;
        case AngleForm::Latitude:
            degreeDigits = 2;
            negative = text[11] == 'S';
            break;
        case AngleForm::Signed:
            negative = text[0] == '-';
            at = 1;
            break;
    }
    const double degrees = platform::LeadingInt(text.substr(at, degreeDigits));
    at += degreeDigits;
    const double minutes = platform::LeadingInt(text.substr(at, 2));
    at += 2;
    // The seven second digits are rebuilt as "SS.sssss" before parsing. For example, longitude
    // "117302512345E" gives 117 + 30/60 + 25.12345/3600 ≈ 117.5069787.
    std::string seconds(text.substr(at, 2));
    seconds += '.';
    seconds += text.substr(at + 2, 5);
    const double value = degrees + minutes / 60.0 + platform::LeadingDouble(seconds) / 3600.0;
    return negative ? -value : value;
}

namespace {

// The seven second digits and the carried minutes and degrees of an absolute angle.
std::string EncodeAngle(double degrees, const char* degreeFormat, bool& negative) {
    // A non-finite input encodes as 0, with no sign.
    if (!std::isfinite(degrees))
        degrees = 0.0;
    // The sign is taken from the value first; everything after that works on the absolute value.
    negative = degrees < 0.0;
    double v = std::fabs(degrees);
    // Keeps the whole-number conversions below defined; no angle text can hold more anyway.
    if (v > 1.0e6)
        v = 1.0e6;
    // Degrees and minutes are truncated, and the remainder is converted to seconds.
    int d = static_cast<int>(v);
    int m = static_cast<int>((v - d) * 60.0);
    double s = (v - d - m / 60.0) * 3600.0;
    // Just below a whole minute, (v - d) * 60 can round up to that minute and leave s a hair below
    // zero, which would print as "-0.00000" and put a minus sign among the digits.
    if (s < 0.0)
        s = 0.0;
    std::string sec = platform::FormatDouble("%.5f", s);
    // Rounding to five decimals can give "60.00000". For example, 116.99999999999° gives d 116, m
    // 59, s ≈ 59.99999996, which prints as "60.00000" and carries to 117°00'00.00000". The carry
    // never takes the degrees past 180°00'.
    if (sec.find("60.") != std::string::npos) {
        sec = "00.00000";
        if (m == 59) {
            m = 0;
            ++d;
        } else {
            ++m;
        }
        if (d > 180) {
            d = 180;
            m = 0;
        }
    }
    // Pads one-digit seconds, e.g. "5.12345" becomes "05.12345", then drops the point, giving
    // "0512345"; the second digits are always seven.
    if (sec.size() > 1 && sec[1] == '.')
        sec.insert(0, "0");
    sec.erase(std::remove(sec.begin(), sec.end(), '.'), sec.end());
    char head[32];
    // The "%03d%02d" format gives "11700" for 117°00', so degrees, minutes and seconds make 12
    // characters before the hemisphere or sign is added.
    std::snprintf(head, sizeof head, degreeFormat, d, m);
    return head + sec;
}

}  // namespace

std::string FormatLatitudeText(double degrees) {
    bool negative = false;
    std::string text = EncodeAngle(degrees, "%02d%02d", negative);
    // A latitude is 2 + 2 + 7 digits plus N or S, which makes 12 characters.
    text += negative ? 'S' : 'N';
    return text;
}

std::string FormatLongitudeText(double degrees) {
    bool negative = false;
    std::string text = EncodeAngle(degrees, "%03d%02d", negative);
    // A longitude is 3 + 2 + 7 digits plus E or W, which makes 13 characters.
    text += negative ? 'W' : 'E';
    return text;
}

std::string FormatSignedAngleText(double degrees) {
    bool negative = false;
    std::string text = EncodeAngle(degrees, "%03d%02d", negative);
    // A positive angle has a leading blank rather than '+', as in the record's default PTransRa.
    return (negative ? "-" : " ") + text;
}

// --- Ellipsoid table -------------------------------------------------------------------------------

std::span<const EllipsoidEntry> EllipsoidTable() {
    return kEllipsoids;
}

// Searches by the entry's index field, not by its position in the table.
const EllipsoidEntry* FindEllipsoid(int index) {
    for (const auto& e : kEllipsoids) {
        if (e.index == index)
            return &e;
    }
    return nullptr;
}

}  // namespace geodesy
