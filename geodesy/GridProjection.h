#pragma once
// The map projections of the coordinate calculator: UTM, transverse Mercator and Mercator on the
// target ellipsoid enlarged by the projection altitude, with the constants of their series worked out
// once when the parameters are loaded. A grid point is (x, y): northing, easting.

#include "geodesy/Ellipsoid.h"

namespace geodesy {

struct CoordinateValues;

class GridProjection {
  public:
    // Takes the projection's values and works out the constants of the series.
    void Load(const CoordinateValues& v);

    // Forward and inverse projection of the loaded type (degrees, m). A type outside 0-2 gives (0, 0)
    // both ways.
    void Forward(double B, double L, double& x, double& y) const;
    void Inverse(double x, double y, double& B, double& L) const;

  private:
    int type_ = 0;
    double centralMeridian_ = 0;  // degrees
    double falseNorthing_ = 0;
    double falseEasting_ = 0;
    double scale_ = 0;  // k0

    Ellipsoid el_;  // target enlarged by the projection altitude
    double centralMeridianRad_ = 0;
    double arc0_ = 0, arc2_ = 0, arc4_ = 0, arc6_ = 0;  // meridian arc M = arc0 B - arc2 sin2B + ...
    double footDivisor_ = 0;                            // a (1 - e²/4 - 3e⁴/64 - 5e⁶/256)
    double foot2_ = 0, foot4_ = 0, foot6_ = 0;          // footpoint latitude series in n
    double mercatorR_ = 0;                              // Mercator radius at B0 without k0
    double mercatorR0_ = 0;                             // ... with k0
};

}  // namespace geodesy
