/*
 * Turns the text fields of a ParaOfGeo record into numbers and converts between geographic
 * coordinates on the source ellipsoid and the project grid. LoadParameters fills a local copy of
 * v_ from para_, stores it, then precomputes the two ellipsoids, the projection and the Bursa and
 * plane constants; every conversion only reads these members. GeoToGrid runs an optional datum
 * transformation, the projection, an optional plane transformation, height fitting and a final
 * translation. GridToGeo undoes the same steps in reverse order. The constructor and Load both run
 * LoadParameters, so the precomputed members always match v_.
 */
#include "geodesy/CoordinateCal.h"

#include <cmath>
#include <limits>

#include "platform/NumberText.h"

namespace geodesy {
namespace {

constexpr double kDegToRad = kPi / 180.0;
// Record rotations are in arc seconds; for example, 1" becomes about 4.848e-6 rad.
constexpr double kArcSecondToRad = kPi / 180.0 / 3600.0;

template <std::size_t N>
double Number(const char (&field)[N]) {
    // Reads the leading number of a fixed-size character field of the record.
    return platform::LeadingDouble(FieldText(field));
}

}  // namespace

CCoordinateCal::CCoordinateCal() {
    LoadParameters();
}

CCoordinateCal::~CCoordinateCal() = default;

void CCoordinateCal::Load(const ParaOfGeo& record) {
    para_ = record;
    LoadParameters();
    SetReady(true);
}

void CCoordinateCal::LoadParameters() {
    const ParaOfGeo& p = para_;
    CoordinateValues v = v_;  // the semi-minor axes may keep their previous values

    v.sourceEllipsoid = p.SourceEllipsoid;
    v.sourceA = Number(p.SourceSemimajor);
    const double sourceF = Number(p.SourceFlattening);
    // Derives the semi-minor axis from the inverse flattening, b = a − a/f. For example, a =
    // 6378137 and f = 298.257223563 give b ≈ 6356752.314. Without a usable f, b keeps its earlier
    // value.
    if (sourceF > 0.00001)
        v.sourceB = v.sourceA - v.sourceA / sourceF;
    v.targetEllipsoid = p.TargetEllipsoid;
    v.targetA = Number(p.TargetSemimajor);
    const double targetF = Number(p.TargetFlattening);
    if (targetF > 0.00001)
        v.targetB = v.targetA - v.targetA / targetF;

    v.projectionType = p.ProjectionType;
    v.addBandnumber = p.AddBandnumber;
    v.positiveSouth = p.PositiveSouth;
    v.positiveWest = p.PositiveWest;
    v.centralMeridian = ParseAngleText(FieldText(p.CentralMeridian), AngleForm::Longitude, 117.0);
    v.falseNorthing = Number(p.NorthConst);
    v.falseEasting = Number(p.EastConst);
    v.scale = Number(p.ScaleRadio);
    v.projectionAltitude = Number(p.ProjectonAltitude);
    v.datumLatitude = ParseAngleText(FieldText(p.DatumLatitude), AngleForm::Latitude);
    v.northParallel = ParseAngleText(FieldText(p.NorthParallel), AngleForm::Latitude);
    v.southParallel = ParseAngleText(FieldText(p.SouthParallel), AngleForm::Latitude);
    v.skewAzimuth = Number(p.SkewAzimuth);

    v.datumType = p.ETransType;
    v.dx = Number(p.ETransDx);
    v.dy = Number(p.ETransDy);
    v.dz = Number(p.ETransDz);
    v.rx = Number(p.ETransRx) * kArcSecondToRad;
    v.ry = Number(p.ETransRy) * kArcSecondToRad;
    v.rz = Number(p.ETransRz) * kArcSecondToRad;
    // Record scale is in parts per million; for example, 2.5 ppm becomes 2.5e-6.
    v.datumScale = Number(p.ETransSc) * 1e-6;

    v.planeType = p.PTransType;
    v.planeNorthDR = p.PTransNorthDR;
    v.planeEastDR = p.PTransEastDR;
    v.planeNorthShift = Number(p.PTransDx);
    v.planeEastShift = Number(p.PTransDy);
    // The rotation is read as a signed angle in degrees and stored in radians, which is what
    // planeCos_ and planeSin_ need.
    v.planeRotation = ParseAngleText(FieldText(p.PTransRa), AngleForm::Signed) * kDegToRad;
    v.planeScale = Number(p.PTransSc);
    // The inverse divides by the plane scale. A scale that is 0 (the settings pages accept it), so
    // small that its reciprocal overflows, or not finite has no inverse; it is taken as 1 in both
    // directions so that GeoToGrid and GridToGeo stay an exact pair and never yield inf or NaN.
    if (!(std::fabs(v.planeScale) >= std::numeric_limits<double>::min()) || !std::isfinite(v.planeScale)) {
        v.planeScale = 1.0;
    }
    v.planeOriginNorth = Number(p.PTransONorth);

    v.heightType = p.HFittingType;
    v.hA = Number(p.HFittingA);
    v.hB = Number(p.HFittingB);
    v.hC = Number(p.HFittingC);
    v.hD = Number(p.HFittingD);
    v.hE = Number(p.HFittingE);
    v.hF = Number(p.HFittingF);
    v.hX0 = Number(p.HFittingX0);
    v.hY0 = Number(p.HFittingY0);

    v.tx = Number(p.CTransDx);
    v.ty = Number(p.CTransDy);
    v.th = Number(p.CTransDz);
    // v_ is replaced in a single assignment once every field is read. The constants below are
    // derived from the same values.
    v_ = v;

    // Constants of the computations.
    source_ = Ellipsoid::Make(v.sourceA, v.sourceB);
    target_ = Ellipsoid::Make(v.targetA, v.targetB);
    projection_.Load(v);

    datumScale1_ = 1.0 + v.datumScale;
    // Δ = 1 + rx² + ry² + rz² is the determinant of the small-angle rotation matrix, and
    // BursaInverse divides by it. With all three rotations at 1", Δ ≈ 1 + 7.05e-11.
    const double delta = 1.0 + v.rx * v.rx + v.ry * v.ry + v.rz * v.rz;
    datumInverse_ = 1.0 / (datumScale1_ * delta);

    // Cached so the plane steps need no trigonometry per point.
    planeCos_ = std::cos(v.planeRotation);
    planeSin_ = std::sin(v.planeRotation);
}

// --- Ellipsoid geometry ----------------------------------------------------------------------------

void CCoordinateCal::BLHToXYZ(double B, double L, double H, double a, double b, double& X, double& Y,
                              double& Z) const {
    // Builds an ellipsoid from the given axes on each call, independent of source_ and target_.
    Ellipsoid::Make(a, b).ToXYZ(B, L, H, X, Y, Z);
}

void CCoordinateCal::XYZToBLH(double X, double Y, double Z, double a, double b, double& B, double& L,
                              double& H) const {
    Ellipsoid::Make(a, b).ToBLH(X, Y, Z, B, L, H);
}

// --- Projections -----------------------------------------------------------------------------------

void CCoordinateCal::BLToXY(double B, double L, double& x, double& y) const {
    projection_.Forward(B, L, x, y);
}

void CCoordinateCal::XYToBL(double x, double y, double& B, double& L) const {
    projection_.Inverse(x, y, B, L);
}

// --- Transformation steps --------------------------------------------------------------------------

void CCoordinateCal::BursaForward(double X, double Y, double Z, double& Xo, double& Yo, double& Zo) const {
    const double k = datumScale1_;
    const double rx = v_.rx;
    const double ry = v_.ry;
    const double rz = v_.rz;
    // The rows are (1, rz, −ry), (−rz, 1, rx) and (ry, −rx, 1). The rotated vector is scaled by 1
    // + m, then translated.
    const double x = k * (X + rz * Y - ry * Z) + v_.dx;
    const double y = k * (-rz * X + Y + rx * Z) + v_.dy;
    const double z = k * (ry * X - rx * Y + Z) + v_.dz;
    // Outputs are written only after all three are computed, because GeoToGrid passes the same
    // variables as input and output.
    Xo = x;
    Yo = y;
    Zo = z;
}

void CCoordinateCal::BursaInverse(double X, double Y, double Z, double& Xo, double& Yo, double& Zo) const {
    // Removes the translation first. It then applies the adjugate of the rotation matrix times
    // 1/((1+m)Δ), which undoes rotation and scale exactly, not just to first order.
    const double u = X - v_.dx;
    const double v = Y - v_.dy;
    const double w = Z - v_.dz;
    const double rx = v_.rx;
    const double ry = v_.ry;
    const double rz = v_.rz;
    const double s = datumInverse_;
    const double x = s * ((1.0 + rx * rx) * u + (rx * ry - rz) * v + (rx * rz + ry) * w);
    const double y = s * ((rx * ry + rz) * u + (1.0 + ry * ry) * v + (ry * rz - rx) * w);
    const double z = s * ((rx * rz - ry) * u + (ry * rz + rx) * v + (1.0 + rz * rz) * w);
    Xo = x;
    Yo = y;
    Zo = z;
}

void CCoordinateCal::PlaneForward(double x, double y, double& xo, double& yo) const {
    const double k = v_.planeScale;
    // Rotates by θ, scales by k, then shifts; x is the northing and y the easting.
    const double nx = k * (planeCos_ * x - planeSin_ * y) + v_.planeNorthShift;
    const double ny = k * (planeSin_ * x + planeCos_ * y) + v_.planeEastShift;
    xo = nx;
    yo = ny;
}

void CCoordinateCal::PlaneInverse(double x, double y, double& xo, double& yo) const {
    const double p = x - v_.planeNorthShift;
    const double q = y - v_.planeEastShift;
    const double k = v_.planeScale;
    // Rotates by −θ after removing the shift, then divides by k. LoadParameters keeps k finite and
    // nonzero.
    const double nx = (planeCos_ * p + planeSin_ * q) / k;
    const double ny = (planeCos_ * q - planeSin_ * p) / k;
    xo = nx;
    yo = ny;
}

double CCoordinateCal::HeightFit(double x, double y) const {
    // Offsets from the fitting origin. For example, type 2 with hA = 1, hB = 0.001, hC = 0 and dx
    // = 100 gives 1.1.
    const double dx = x - v_.hX0;
    const double dy = y - v_.hY0;
    // Type 1 is a constant, 2 a plane and 3 a quadratic surface. Any other type contributes 0.
    switch (v_.heightType) {
        case 1:
            return v_.hA;
        case 2:
            return v_.hA + v_.hB * dx + v_.hC * dy;
        case 3:
            return v_.hA + v_.hB * dx + v_.hC * dy + v_.hD * dx * dx + v_.hE * dy * dy + v_.hF * dx * dy;
        default:
            return 0.0;
    }
}

double CCoordinateCal::HeightFitForward(double x, double y, double h) const {
    // Forward subtracts and inverse adds the same surface value, so they cancel exactly when
    // evaluated at the same grid point.
    return h - HeightFit(x, y);
}

double CCoordinateCal::HeightFitInverse(double x, double y, double h) const {
    return h + HeightFit(x, y);
}

// --- Chains ----------------------------------------------------------------------------------------

void CCoordinateCal::GeoToGrid(double B, double L, double H, double& x, double& y, double& h) const {
    if (v_.datumType == 1) {
        double X;
        double Y;
        double Z;
        source_.ToXYZ(B, L, H, X, Y, Z);
        BursaForward(X, Y, Z, X, Y, Z);
        // The input angles and height are overwritten with their values on the target ellipsoid,
        // which the projection then uses.
        target_.ToBLH(X, Y, Z, B, L, H);
    }
    double gx;
    double gy;
    projection_.Forward(B, L, gx, gy);
    // With datum type 1, this is already the height on the target ellipsoid.
    double gh = H;
    if (v_.planeType == 1)
        PlaneForward(gx, gy, gx, gy);
    if (v_.heightType >= 1 && v_.heightType <= 3)
        gh = HeightFitForward(gx, gy, gh);
    x = gx + v_.tx;
    y = gy + v_.ty;
    h = gh + v_.th;
}

void CCoordinateCal::GridToGeo(double x, double y, double h, double& B, double& L, double& H) const {
    // The translation is removed first, since GeoToGrid applied it last.
    double gx = x - v_.tx;
    double gy = y - v_.ty;
    double gh = h - v_.th;
    // Evaluated at the same point where GeoToGrid fitted the height, after its plane step and
    // before the translation, so the height is restored exactly.
    if (v_.heightType >= 1 && v_.heightType <= 3)
        gh = HeightFitInverse(gx, gy, gh);
    if (v_.planeType == 1)
        PlaneInverse(gx, gy, gx, gy);
    double b;
    double l;
    projection_.Inverse(gx, gy, b, l);
    if (v_.datumType == 1) {
        double X;
        double Y;
        double Z;
        // Goes back to Earth-centred coordinates on the target ellipsoid, undoes the datum shift,
        // then returns to the source ellipsoid.
        target_.ToXYZ(b, l, gh, X, Y, Z);
        BursaInverse(X, Y, Z, X, Y, Z);
        source_.ToBLH(X, Y, Z, b, l, gh);
    }
    B = b;
    L = l;
    H = gh;
}

}  // namespace geodesy
