/*
 * Projects geodetic latitude and longitude in degrees to a grid northing x and easting y and back,
 * for three projection types chosen by an integer. Two of them share a transverse series
 * expansion; the third is a Mercator form. Load must run before Forward or Inverse. It copies the
 * projection values, builds the target ellipsoid enlarged by the projection height, and
 * precomputes the coefficients that the other two methods only read. A type outside
 * kProjectionUtm..kProjectionMercator makes both directions return zeros.
 */
#include "geodesy/GridProjection.h"

#include <cmath>

#include "geodesy/CoordinateCal.h"

namespace geodesy {
namespace {

constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

// Convergence of the Mercator latitude iteration (radians), and its round limit: it converges in a
// handful of rounds for any real position; the limit only bounds the work for absurd input.
constexpr double kMercatorTolerance = 1e-14;
constexpr int kMaxRounds = 50;

// Removes at most one full turn, bringing values within ±540 into [-180, 180]. For example, 350
// becomes -10.
double FoldLongitude(double degrees) {
    if (degrees > 180.0)
        return degrees - 360.0;
    if (degrees < -180.0)
        return degrees + 360.0;
    return degrees;
}

}  // namespace

void GridProjection::Load(const CoordinateValues& v) {
    type_ = v.projectionType;
    centralMeridian_ = v.centralMeridian;
    falseNorthing_ = v.falseNorthing;
    falseEasting_ = v.falseEasting;
    scale_ = v.scale;
    // Both semi-axes grow by the projection height, so e2, e, ep2, c and every coefficient below
    // come from the enlarged ellipsoid.
    el_ = Ellipsoid::Make(v.targetA + v.projectionAltitude, v.targetB + v.projectionAltitude);
    centralMeridianRad_ = v.centralMeridian * kDegToRad;

    const double a = el_.a;
    const double e2 = el_.e2;
    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    // Coefficients of the meridian arc M = arc0 B - arc2 sin 2B + arc4 sin 4B - arc6 sin 6B,
    // evaluated in Forward.
    arc0_ = a * (1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0);
    arc2_ = a * (3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0);
    arc4_ = a * (15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0);
    arc6_ = a * (35.0 * e6 / 3072.0);
    // Inverse divides the unscaled northing by arc0 to get mu. It then corrects mu with the
    // foot2..foot6 series in n to reach the footpoint latitude.
    footDivisor_ = arc0_;
    const double ba = el_.b / a;
    const double n = (1.0 - ba) / (1.0 + ba);
    const double n2 = n * n;
    const double n3 = n2 * n;
    const double n4 = n3 * n;
    foot2_ = 3.0 * n / 2.0 - 27.0 * n3 / 32.0;
    foot4_ = 21.0 * n2 / 16.0 - 55.0 * n4 / 32.0;
    foot6_ = 151.0 * n3 / 96.0;

    const double b0 = v.datumLatitude * kDegToRad;
    const double cosB0 = std::cos(b0);
    // The parallel radius at the datum latitude, c / sqrt(1 + e'² cos² B0) · cos B0. At B0 = 0 it
    // equals a, since c / sqrt(1 + e'²) = a.
    mercatorR_ = el_.c / std::sqrt(1.0 + el_.ep2 * cosB0 * cosB0) * cosB0;
    mercatorR0_ = v.scale * mercatorR_;
}

void GridProjection::Forward(double B, double L, double& x, double& y) const {
    const int type = type_;
    if (type < kProjectionUtm || type > kProjectionMercator) {
        x = 0.0;
        y = 0.0;
        return;
    }
    // The offset is folded before use: at 179° with central meridian -177° it becomes -4°, not
    // 356°.
    const double l = FoldLongitude(L - centralMeridian_) * kDegToRad;
    const double b = B * kDegToRad;
    const double sinB = std::sin(b);
    const double cosB = std::cos(b);
    const Ellipsoid& el = el_;

    if (type == kProjectionMercator) {
        const double es = el.e * sinB;
        // The northing is the scaled logarithm of tan(B/2 + π/4)·((1 - e sin B)/(1 + e sin
        // B))^(e/2). The easting is linear in the longitude offset.
        x = falseNorthing_ + mercatorR0_ * std::log(std::tan(b / 2.0 + kQuarterPi) *
                                                    std::pow((1.0 - es) / (1.0 + es), el.e / 2.0));
        y = falseEasting_ + mercatorR0_ * l;
        return;
    }

    const double t = sinB / cosB;
    const double T = t * t;
    const double eta2 = el.ep2 * cosB * cosB;
    const double N = el.c / std::sqrt(1.0 + eta2);
    const double m = l * cosB;
    const double m2 = m * m;
    // sin 2B, sin 4B and sin 6B from sin B and cos B.
    const double sin2B = 2.0 * sinB * cosB;
    const double cos2B = cosB * cosB - sinB * sinB;
    const double sin4B = 2.0 * sin2B * cos2B;
    // sin 6B = sin 2B (3 - 4 sin² 2B), the triple-angle identity applied to 2B.
    const double sin6B = sin2B * (3.0 - 4.0 * sin2B * sin2B);
    const double M = arc0_ * b - arc2_ * sin2B + arc4_ * sin4B - arc6_ * sin6B;

    double c6;  // the sixth-order term of x and the fifth-order term of y differ between the types
    double c5;
    if (type == kProjectionUtm) {
        c6 = 600.0 * eta2 - 330.0 * el.ep2;
        c5 = 72.0 * eta2 - 58.0 * el.ep2;
    } else {
        c6 = 270.0 * eta2 - 330.0 * T * eta2;
        c5 = 14.0 * eta2 - 58.0 * T * eta2;
    }
    const double k0 = scale_;
    x = falseNorthing_ +
        k0 * (M + N * t *
                      (m2 / 2.0 + (5.0 - T + 9.0 * eta2 + 4.0 * eta2 * eta2) * m2 * m2 / 24.0 +
                       (61.0 - 58.0 * T + T * T + c6) * m2 * m2 * m2 / 720.0));
    y = falseEasting_ +
        k0 * N * (m + (1.0 - T + eta2) * m2 * m / 6.0 + (5.0 - 18.0 * T + T * T + c5) * m2 * m2 * m / 120.0);
}

void GridProjection::Inverse(double x, double y, double& B, double& L) const {
    const int type = type_;
    if (type < kProjectionUtm || type > kProjectionMercator) {
        B = 0.0;
        L = 0.0;
        return;
    }
    const Ellipsoid& el = el_;
    const double k0 = scale_;
    double b;
    double l;
    if (type == kProjectionMercator) {
        // q is the unscaled northing over the radius. The latitude is iterated from 0 until a
        // round moves it by at most kMercatorTolerance, or kMaxRounds pass.
        const double q = ((x - falseNorthing_) / k0) / mercatorR_;
        l = centralMeridianRad_ + ((y - falseEasting_) / k0) / mercatorR_;
        const double expq = std::exp(-q);
        const double halfE = el.e / 2.0;
        b = 0.0;
        for (int round = 0; round < kMaxRounds; ++round) {
            const double es = el.e * std::sin(b);
            const double next = kHalfPi - 2.0 * std::atan(expq * std::pow((1.0 - es) / (1.0 + es), halfE));
            const double change = std::fabs(next - b);
            b = next;
            if (change <= kMercatorTolerance)
                break;
        }
    } else {
        const double mu = ((x - falseNorthing_) / k0) / footDivisor_;
        const double b1 =
            mu + foot2_ * std::sin(2.0 * mu) + foot4_ * std::sin(4.0 * mu) + foot6_ * std::sin(6.0 * mu);
        const double sinB1 = std::sin(b1);
        const double cosB1 = std::cos(b1);
        const double tanB1 = sinB1 / cosB1;
        const double W = std::sqrt(1.0 - el.e2 * sinB1 * sinB1);
        const double N1 = el.a / W;
        const double R1 = el.a * (1.0 - el.e2) / (W * W * W);
        const double T1 = tanB1 * tanB1;
        const double C1 = el.ep2 * cosB1 * cosB1;
        // D is the easting offset over the scaled prime-vertical radius at the footpoint. The
        // latitude and longitude corrections below are series in powers of D.
        const double D = (y - falseEasting_) / (N1 * k0);
        const double D2 = D * D;
        const double D3 = D2 * D;
        const double D4 = D2 * D2;
        const double D5 = D4 * D;
        const double D6 = D4 * D2;
        if (type == kProjectionUtm) {
            b = b1 - (N1 * tanB1 / R1) *
                         (D2 / 2.0 - (5.0 + 3.0 * T1 + 10.0 * C1 - 4.0 * C1 * C1 - 9.0 * el.ep2) * D4 / 24.0 +
                          (61.0 + 90.0 * T1 + 298.0 * C1 + 45.0 * T1 * T1 - 252.0 * el.ep2 - 3.0 * C1 * C1) *
                              D6 / 720.0);
            l = centralMeridianRad_ +
                (D - (1.0 + 2.0 * T1 + C1) * D3 / 6.0 +
                 (5.0 - 2.0 * C1 + 28.0 * T1 - 3.0 * C1 * C1 + 8.0 * el.ep2 + 24.0 * T1 * T1) * D5 / 120.0) /
                    cosB1;
        } else {
            b = b1 - (N1 * tanB1 / R1) * (D2 / 2.0 - (5.0 + 3.0 * T1 + C1 - 9.0 * T1 * C1) * D4 / 24.0 +
                                          (61.0 + 90.0 * T1 + 45.0 * T1 * T1) * D6 / 720.0);
            l = centralMeridianRad_ +
                (D - (1.0 + 2.0 * T1 + C1) * D3 / 6.0 +
                 (5.0 + 28.0 * T1 + 24.0 * T1 * T1 + 6.0 * C1 + 8.0 * T1 * C1) * D5 / 120.0) /
                    cosB1;
        }
    }
    B = b * kRadToDeg;
    // Folded again, because adding the central meridian can carry the longitude past ±180.
    L = FoldLongitude(l * kRadToDeg);
}

}  // namespace geodesy
