#pragma once
// An ellipsoid of the coordinate calculator with the values its conversions use, and the conversions
// between geodetic and Earth-centred coordinates on it.

namespace geodesy {

struct Ellipsoid {
    double a = 0;
    double b = 0;
    double e2 = 0;   // first eccentricity squared
    double e = 0;    // first eccentricity
    double ep2 = 0;  // second eccentricity squared
    double c = 0;    // polar radius of curvature a² / b

    // The ellipsoid of semi-axes a and b (m).
    static Ellipsoid Make(double a, double b);

    // Geodetic (degrees, m) to Earth-centred coordinates and back.
    void ToXYZ(double B, double L, double H, double& X, double& Y, double& Z) const;
    void ToBLH(double X, double Y, double Z, double& B, double& L, double& H) const;
};

}  // namespace geodesy
