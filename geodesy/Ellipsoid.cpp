#include "geodesy/Ellipsoid.h"

#include <cmath>

#include "geodesy/CoordinateCal.h"

namespace geodesy {
namespace {

constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

// A coordinate whose magnitude is not above this counts as zero when locating the polar axis.
constexpr double kSmall = 1e-15;
// Convergence of the latitude iteration (radians), and its round limit: it converges in a handful of
// rounds for any real position; the limit only bounds the work for absurd input.
constexpr double kGeocentricTolerance = 1e-15;
constexpr int kMaxRounds = 50;

}  // namespace

Ellipsoid Ellipsoid::Make(double a, double b) {
    Ellipsoid el;
    el.a = a;
    el.b = b;
    const double ba = b / a;
    const double ab = a / b;
    el.e2 = 1.0 - ba * ba;
    el.e = std::sqrt(el.e2);
    el.ep2 = ab * ab - 1.0;
    el.c = a * a / b;
    return el;
}

void Ellipsoid::ToXYZ(double B, double L, double H, double& X, double& Y, double& Z) const {
    const Ellipsoid& el = *this;
    const double latitude = B * kDegToRad;
    const double longitude = L * kDegToRad;
    const double sinB = std::sin(latitude);
    const double cosB = std::cos(latitude);
    const double N = el.a / std::sqrt(1.0 - el.e2 * sinB * sinB);
    X = (N + H) * cosB * std::cos(longitude);
    Y = (N + H) * cosB * std::sin(longitude);
    Z = (N * (1.0 - el.e2) + H) * sinB;
}

void Ellipsoid::ToBLH(double X, double Y, double Z, double& B, double& L, double& H) const {
    const Ellipsoid& el = *this;
    const bool smallX = std::fabs(X) <= kSmall;
    const bool smallY = std::fabs(Y) <= kSmall;
    if (smallX && smallY) {
        L = 0.0;
        B = Z > 0.0 ? 90.0 : -90.0;
        H = std::fabs(Z) - el.a * std::sqrt(1.0 - el.e2);
        return;
    }
    if (!smallX && !smallY) {
        L = std::atan(Y / X) * kRadToDeg;
        if (X < 0.0)
            L += Y < 0.0 ? -180.0 : 180.0;
    } else if (smallX) {
        L = Y > 0.0 ? 90.0 : -90.0;
    } else {
        L = X > 0.0 ? 0.0 : 180.0;
    }

    // Fixed-point iteration on t = tan B: t = (Z + a e² t / sqrt(1 + (1 - e²) t²)) / p. The latitude
    // change between rounds is judged from the change of t (dB = dt / (1 + t²) to first order), so that
    // only the final round needs an arc tangent.
    const double p = std::sqrt(X * X + Y * Y);
    const double ae2 = el.a * el.e2;
    const double oneMinusE2 = 1.0 - el.e2;
    double t = (1.0 + el.e2) * Z / p;
    for (int round = 0; round < kMaxRounds; ++round) {
        const double next = (Z + ae2 * t / std::sqrt(1.0 + oneMinusE2 * t * t)) / p;
        const double change = std::fabs(next - t) / (1.0 + t * t);
        t = next;
        if (change <= kGeocentricTolerance)
            break;
    }
    B = std::atan(t) * kRadToDeg;
    // H = p / cos B - N with cos B and sin² B taken from t itself: the same value, but it keeps its
    // precision close to the polar axis where cos(atan t) of a rounded latitude would not.
    const double t2 = t * t;
    const double sec = std::sqrt(1.0 + t2);
    const double sin2 = t2 / (1.0 + t2);
    H = p * sec - el.a / std::sqrt(1.0 - el.e2 * sin2);
}

}  // namespace geodesy
