#pragma once
// The rules of the coordinate system settings page, without any window: what the six tabs show for a
// record, which fields each model shows and which are read-only, what a change of ellipsoid or
// projection fills in, how a masked angle edit's text becomes the record's angle text, which typed
// values are refused (with the message that says why), and the record that Finish hands back.
// The page's widgets hold a CoordinatePage and only bind it.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "geodesy/ParaOfGeo.h"
#include "platform/BilingualText.h"

namespace geodesy {

enum class CoordinateTab { Ellipsoid, Projection, Convert, Plane, HeightFitting, Translation };
inline constexpr int kCoordinateTabCount = 6;

// Every text field of the page, tab by tab.
enum class PageField {
    SourceSemimajor,
    SourceFlattening,
    TargetSemimajor,
    TargetFlattening,
    CentralMeridian,  // masked longitude
    NorthConst,
    EastConst,
    ScaleRadio,
    ProjectonAltitude,
    DatumLatitude,  // masked latitude
    ETransDx,
    ETransDy,
    ETransDz,
    ETransRx,
    ETransRy,
    ETransRz,
    ETransSc,
    PTransDx,
    PTransDy,
    PTransRa,  // masked signed angle
    PTransSc,
    HFittingA,
    HFittingB,
    HFittingC,
    HFittingD,
    HFittingE,
    HFittingF,
    HFittingX0,
    HFittingY0,
    CTransDx,
    CTransDy,
    CTransDz,
};
inline constexpr std::size_t kPageFieldCount = static_cast<std::size_t>(PageField::CTransDz) + 1;

// Combo sizes (the combo index is the stored integer).
inline constexpr int kEllipsoidChoices = 6;    // user defined, WGS-84, Beijing54, Xian80, CN2000, PRS92
inline constexpr int kProjectionChoices = 3;   // UTM, transverse Mercator, Mercator
inline constexpr int kDatumModelChoices = 2;   // none, seven parameters
inline constexpr int kPlaneModelChoices = 2;   // none, four parameters
inline constexpr int kHeightModelChoices = 4;  // none, fixed difference, plane, surface

// The text fields hold at most this many characters (the record's text width less its terminator).
inline constexpr std::size_t kPageTextLimit = 31;

// What the page holds: the six combo indices and every field's text as shown (masked angles in their
// shown form with separators, "117:00:00.00000 E").
struct CoordinatePage {
    int sourceEllipsoid = 1;
    int targetEllipsoid = 1;
    int projectionType = 1;
    int eTransType = 0;
    int pTransType = 0;
    int hFittingType = 0;
    std::array<std::string, kPageFieldCount> text;

    std::string& Text(PageField f) { return text[static_cast<std::size_t>(f)]; }
    const std::string& Text(PageField f) const { return text[static_cast<std::size_t>(f)]; }
    friend bool operator==(const CoordinatePage&, const CoordinatePage&) = default;
};

// The page for a record. A stored combo index outside its list shows the default choice (for an
// ellipsoid also with the table's texts); masked angles of the wrong length show their defaults.
CoordinatePage CoordinatePageFor(const ParaOfGeo& record);

CoordinateTab TabOf(PageField field);
// The field's label in both languages, for messages.
platform::BilingualText FieldName(PageField field);

// Shown under the current models: the datum latitude only for Mercator; the seven parameters unless
// the datum model is none; the plane fields unless the plane model is none; A for fixed difference,
// A, B, C, X0, Y0 for plane fitting, all eight for surface fitting.
bool FieldVisible(const CoordinatePage& page, PageField field);
// The ellipsoid fields are read-only while a predefined ellipsoid is chosen.
bool FieldReadOnly(const CoordinatePage& page, PageField field);

// A change of ellipsoid: a predefined one fills its two fields with the table's texts; "user
// defined" keeps them. An index outside the list (no selection) leaves the page as it was and gives
// the message to show.
std::optional<platform::BilingualText> SelectEllipsoid(CoordinatePage& page, bool source, int index);
// A change of projection: UTM sets the scale "0.9996"; transverse Mercator false northing "0.0",
// false easting "500000.0", scale "1.0" and projection height "0"; Mercator the scale "1.0". No
// selection gives the message to show and changes nothing.
std::optional<platform::BilingualText> SelectProjection(CoordinatePage& page, int index);
// Model changes only change what is shown; an index outside the list is taken as the default.
void SelectDatumModel(CoordinatePage& page, int index);
void SelectPlaneModel(CoordinatePage& page, int index);
void SelectHeightModel(CoordinatePage& page, int index);

// --- Masked angle edits ------------------------------------------------------------------------------

// The shown layout of each angle form: "DDD:MM:SS.sssss H", "DD:MM:SS.sssss H", "SDDD:MM:SS.sssss".
std::size_t MaskedAngleLength(AngleForm form);
// The shown text of a stored angle text; a text of another length shows the default
// ("117:00:00.00000 E", "00:00:00.00000 N", " 000:00:00.00000").
std::string MaskedAngleText(std::string_view stored, AngleForm form);
// Whether `c` may stand at position `pos` of the shown text: the separators at their places, digits,
// the hemisphere letters (E W, N S; lower case too) or the sign (blank, +, -). A blank of an unfilled
// place ('_' or ' ') is allowed anywhere but on a separator.
bool MaskedAngleCharAllowed(AngleForm form, std::size_t pos, char c);

struct MaskedAngleResult {
    std::string stored;                          // the angle text without separators when accepted
    std::optional<platform::BilingualText> why;  // the refusal otherwise (without the field's name)
};
// Reads a shown angle back: every digit and the hemisphere must be filled (the sign of the signed
// form may stay blank), minutes and seconds below 60, a latitude at most 90°, a longitude at most
// 180°, a rotation at most 360°.
MaskedAngleResult ReadMaskedAngle(std::string_view shown, AngleForm form);

// --- Numbers -------------------------------------------------------------------------------------------

// A plain decimal number: optional blanks around, optional sign, digits with at most one point and at
// least one digit; no exponent, no letters ("nan", "inf", "0x1") and nothing else.
std::optional<double> ParseDecimal(std::string_view text);

// --- Finish --------------------------------------------------------------------------------------------

struct PageRefusal {
    PageField field;
    platform::BilingualText message;
};

// The first shown field (in tab order) whose text is refused, with the message naming it; nothing when
// every shown field may be stored. Fields hidden by the current models are not checked: they take
// their record's value back unless their text is acceptable (see CoordinatePageResult).
std::optional<PageRefusal> CheckCoordinatePage(const CoordinatePage& page);

// The record Finish hands back: `shownFrom` (the record the page was made from) with every sub-record
// replaced by the page's values; numbers as typed without surrounding blanks, angles without
// separators; AddBandnumber, PositiveSouth and PositiveWest 0, the two parallels "00000000000N" and
// the skew azimuth "0". Meant for a page that CheckCoordinatePage accepts; a hidden field whose text
// would be refused keeps `shownFrom`'s text.
ParaOfGeo CoordinatePageResult(const CoordinatePage& page, const ParaOfGeo& shownFrom);

}  // namespace geodesy
