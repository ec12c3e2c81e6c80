// Datum, plane and height steps and the two chains GeoToGrid and GridToGeo.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "geodesy/CoordinateCal.h"
#include "tests/support/CoordinateSettings.h"

namespace geodesy {
namespace {

// Radians in one arc-second; the rotation parameters are written in arc-seconds, and the expected
// values below are built with this factor.
constexpr double kArcSecond = kPi / 180.0 / 3600.0;

using testsupport::SetGeoText;

// Builds a calculator from p with Load, which is the only call made before the conversion methods.
// Each test therefore checks what Load reads from the text fields.
CCoordinateCal Loaded(const ParaOfGeo& p) {
    CCoordinateCal cal;
    cal.Load(p);
    return cal;
}

// Sets ETransType to 1, the value that turns the seven-parameter step on; the chain tests show
// that other values leave it off. The seven parameters are written as text, in the order:
// translations in metres, rotations in arc-seconds, scale in ppm.
void SetDatum(ParaOfGeo& p, const char* dx, const char* dy, const char* dz, const char* rx, const char* ry,
              const char* rz, const char* sc) {
    p.ETransType = 1;
    SetGeoText(p.ETransDx, dx);
    SetGeoText(p.ETransDy, dy);
    SetGeoText(p.ETransDz, dz);
    SetGeoText(p.ETransRx, rx);
    SetGeoText(p.ETransRy, ry);
    SetGeoText(p.ETransRz, rz);
    SetGeoText(p.ETransSc, sc);
}

// --- Seven-parameter step -----------------------------------------------------------------------------

struct BursaCase {
    const char* what;
    const char* params[7];  // Dx Dy Dz (m), Rx Ry Rz (arc-seconds), scale (ppm)
    double in[3];
    double out[3];
};

// One parameter at a time pins the units and the sense of each rotation (coordinate frame).
TEST(BursaTransform, EachParameterActsWithItsUnitAndSense) {
    // About 29.09 m: kArcSecond, about 4.848e-6 rad, times 6e6 m. This is the shift a
    // one-arc-second rotation gives a coordinate of 6e6 m.
    const double r = 6.0e6 * kArcSecond;  // 1 arc-second at 6000 km
    // Each rotation case puts 6e6 on the two axes the rotation mixes, so the expected values fix
    // the coordinate-frame sign. For Rx = 1", Y gains Rx·Z and Z loses Rx·Y, giving 6e6 + r and
    // 6e6 - r. The 2 ppm scale case gives 6e6 × 2e-6 = 12 m, -3e6 gives -6 m and 1e6 gives 2 m.
    const BursaCase cases[] = {
        {"translation",
         {"1.5", "-2", "3", "0", "0", "0", "0"},
         {1e6, 2e6, 3e6},
         {1e6 + 1.5, 2e6 - 2, 3e6 + 3}},
        {"Rx", {"0", "0", "0", "1", "0", "0", "0"}, {0, 6e6, 6e6}, {0, 6e6 + r, 6e6 - r}},
        {"Ry", {"0", "0", "0", "0", "1", "0", "0"}, {6e6, 0, 6e6}, {6e6 - r, 0, 6e6 + r}},
        {"Rz", {"0", "0", "0", "0", "0", "1", "0"}, {6e6, 6e6, 0}, {6e6 + r, 6e6 - r, 0}},
        {"scale", {"0", "0", "0", "0", "0", "0", "2"}, {6e6, -3e6, 1e6}, {6e6 + 12, -3e6 - 6, 1e6 + 2}},
    };
    for (const auto& c : cases) {
        ParaOfGeo p;
        SetDatum(p, c.params[0], c.params[1], c.params[2], c.params[3], c.params[4], c.params[5],
                 c.params[6]);
        const CCoordinateCal cal = Loaded(p);
        double out[3];
        cal.BursaForward(c.in[0], c.in[1], c.in[2], out[0], out[1], out[2]);
        // A tolerance of 1e-8 m excludes second-order rotation terms. With cos(1") on the
        // diagonal, each 6e6 m coordinate would move by about 7e-5 m, so BursaForward has to use
        // the small-angle (linear) rotation matrix.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i], c.out[i], 1e-8) << c.what << " axis " << i;
    }
}

TEST(BursaTransform, InverseIsExactForLargeRotationsAndScale) {
    // With 100" rotations, undoing the step with negated parameters would leave metre errors.
    ParaOfGeo p;
    SetDatum(p, "-150", "300", "80", "100", "-80", "60", "40");
    const CCoordinateCal cal = Loaded(p);
    // The points lie along an axis or at mixed signs, each about 6.3e6 to 6.4e6 m from the origin.
    // Every rotation and the 40 ppm scale therefore act with a full lever arm.
    const double points[][3] = {{6378137.0, 0, 0}, {-2.1e6, 4.9e6, 3.4e6}, {1.0e5, -2.0e5, -6.35e6}};
    for (const auto& in : points) {
        double f[3], back[3];
        cal.BursaForward(in[0], in[1], in[2], f[0], f[1], f[2]);
        cal.BursaInverse(f[0], f[1], f[2], back[0], back[1], back[2]);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], in[i], 1e-8);
    }
}

// --- Four-parameter step ------------------------------------------------------------------------------

struct PlaneCase {
    const char* what;
    const char* rotation;
    const char* scale;
    const char* north;
    const char* east;
    double in[2];
    double out[2];
};

TEST(PlaneTransform, RotationScaleAndShiftAndTheInverse) {
    const double tenSeconds = 10 * kArcSecond;
    // The expected values follow x' = Dx + s(x cos a - y sin a) and y' = Dy + s(x sin a + y cos
    // a). With a = 90°, s = 2 and shift (10, 20), the input (1000, 500) gives x' = 10 - 1000 =
    // -990 and y' = 20 + 2000 = 2020. The third rotation text is one digit shorter and, as its
    // name says, leaves the rotation off, so the input comes back unchanged.
    const PlaneCase cases[] = {
        {"minus ten seconds",
         "-000001000000",
         "1.0",
         "0",
         "0",
         {1000, 0},
         {1000 * std::cos(tenSeconds), -1000 * std::sin(tenSeconds)}},
        {"quarter turn, scale 2, shift", "+090000000000", "2.0", "10", "20", {1000, 500}, {-990, 2020}},
        {"rotation of another length is none", "-00000100000", "1.0", "0", "0", {1000, 250}, {1000, 250}},
    };
    for (const auto& c : cases) {
        ParaOfGeo p;
        p.PTransType = 1;
        SetGeoText(p.PTransRa, c.rotation);
        SetGeoText(p.PTransSc, c.scale);
        SetGeoText(p.PTransDx, c.north);
        SetGeoText(p.PTransDy, c.east);
        const CCoordinateCal cal = Loaded(p);
        double x, y;
        cal.PlaneForward(c.in[0], c.in[1], x, y);
        EXPECT_NEAR(x, c.out[0], 1e-9) << c.what;
        EXPECT_NEAR(y, c.out[1], 1e-9) << c.what;
        // The same variables are passed as input and output, so PlaneInverse must work with
        // aliased arguments. It must also undo the scale and the shift, not only the rotation.
        cal.PlaneInverse(x, y, x, y);
        EXPECT_NEAR(x, c.in[0], 1e-9) << c.what;
        EXPECT_NEAR(y, c.in[1], 1e-9) << c.what;
    }
}

TEST(PlaneTransform, ScaleWithoutAnInverseIsTakenAsOneBothWays) {
    // None of these scales has a usable reciprocal: zero of either sign, a word that does not
    // parse, and 1e-320, a subnormal whose reciprocal overflows a double. Values() shows that Load
    // replaces each of them with 1.0.
    for (const char* scale : {"0", "0.0", "-0", "none", "1e-320"}) {
        ParaOfGeo p;
        p.PTransType = 1;
        SetGeoText(p.PTransSc, scale);
        SetGeoText(p.PTransDx, "100");
        const CCoordinateCal cal = Loaded(p);
        EXPECT_EQ(cal.Values().planeScale, 1.0) << scale;
        double x, y, h, B, L, H;
        // The round trip goes through both directions of the plane step. A scale left at zero or
        // 1e-320 in either direction would keep B and L from coming back.
        cal.GeoToGrid(31.5, 118.25, 12.0, x, y, h);
        cal.GridToGeo(x, y, h, B, L, H);
        EXPECT_NEAR(B, 31.5, 1e-8) << scale;
        EXPECT_NEAR(L, 118.25, 1e-8) << scale;
        EXPECT_DOUBLE_EQ(H, 12.0) << scale;
    }
}

// --- Height fitting -------------------------------------------------------------------------------

struct HeightCase {
    int type;
    const char* coefficients[8];  // A B C D E F X0 Y0
    double x, y, h;
    double expected;
};

TEST(HeightFit, SurfacesOfEachTypeAndTheInverse) {
    // Type 1 subtracts A only and ignores the 9s in B to F: 10 - 1.5 = 8.5. Type 2 subtracts a
    // plane in x: 10 - (1 + 0.001·(2000 - 1000)) = 8. For type 3, dx = dy = 1000, so D, E and F
    // each meet a factor of 1e6; the sum is 1 + 1 + 2 + 1 + 2 + 3 = 10 and the height drops to 0.
    // Types 0, 4 and -1 leave h as it is.
    const HeightCase cases[] = {
        {2, {"1", "0.001", "0", "0", "0", "0", "1000", "0"}, 2000, 0, 10.0, 8.0},  // lowered by 2 m
        {1, {"1.5", "9", "9", "9", "9", "9", "0", "0"}, 2000, 3000, 10.0, 8.5},
        {3, {"1", "0.001", "0.002", "1e-6", "2e-6", "3e-6", "100", "200"}, 1100, 1200, 10.0, 0.0},
        {0, {"1", "1", "1", "1", "1", "1", "0", "0"}, 5, 5, 10.0, 10.0},
        {4, {"1", "1", "1", "1", "1", "1", "0", "0"}, 5, 5, 10.0, 10.0},
        {-1, {"1", "1", "1", "1", "1", "1", "0", "0"}, 5, 5, 10.0, 10.0},
    };
    for (const auto& c : cases) {
        ParaOfGeo p;
        p.HFittingType = c.type;
        // Pointers to the eight char[32] fields, in the same order as coefficients, so one loop
        // fills A through Y0.
        char(*fields[])[32] = {&p.HFittingA, &p.HFittingB, &p.HFittingC,  &p.HFittingD,
                               &p.HFittingE, &p.HFittingF, &p.HFittingX0, &p.HFittingY0};
        for (int i = 0; i < 8; ++i) SetGeoText(*fields[i], c.coefficients[i]);
        const CCoordinateCal cal = Loaded(p);
        const double fitted = cal.HeightFitForward(c.x, c.y, c.h);
        EXPECT_NEAR(fitted, c.expected, 1e-12) << "type " << c.type;
        // Inverting at the same x and y must restore h within 1e-12 m. This holds for the fitted
        // surfaces and for the types that change nothing.
        EXPECT_NEAR(cal.HeightFitInverse(c.x, c.y, fitted), c.h, 1e-12) << "type " << c.type;
    }
}

// --- Chains -----------------------------------------------------------------------------------------

const double kPoints[][3] = {
    {31.5, 118.25, 12.0}, {-45.0, 114.5, -30.0}, {0.0, 117.0, 0.0}, {59.0, 119.9, 450.0}, {12.25, 115.0, 3.5},
};

// EXPECT_EQ rather than a tolerance: with every step off, GeoToGrid must return exactly what
// BLToXY returns and keep the height unchanged. No step may add even a rounding-level change.
TEST(GeoToGrid, WithEveryStepOffIsTheBareProjection) {
    const CCoordinateCal cal = Loaded(DefaultParaOfGeo());
    for (const auto& pt : kPoints) {
        double x, y, h, px, py;
        cal.GeoToGrid(pt[0], pt[1], pt[2], x, y, h);
        cal.BLToXY(pt[0], pt[1], px, py);
        EXPECT_EQ(x, px);
        EXPECT_EQ(y, py);
        EXPECT_EQ(h, pt[2]);
    }
}

TEST(GeoToGrid, TypeValuesOtherThanOneLeaveTheirStepOff) {
    const CCoordinateCal plain = Loaded(DefaultParaOfGeo());
    for (int type : {2, -1, 7}) {
        ParaOfGeo p;
        SetDatum(p, "100", "100", "100", "5", "5", "5", "5");
        p.ETransType = type;
        p.PTransType = type;
        SetGeoText(p.PTransDx, "1000");
        // Type 2 is a working height-fitting type, so the height step uses 4 in its place. The
        // other values are used for all three steps.
        p.HFittingType = type == 2 ? 4 : type;
        SetGeoText(p.HFittingA, "7");
        const CCoordinateCal cal = Loaded(p);
        double x, y, h, px, py, ph;
        cal.GeoToGrid(31.5, 118.25, 12.0, x, y, h);
        plain.GeoToGrid(31.5, 118.25, 12.0, px, py, ph);
        EXPECT_EQ(x, px) << type;
        EXPECT_EQ(y, py) << type;
        EXPECT_EQ(h, ph) << type;
    }
}

// With ETransType 1, zero parameters and one ellipsoid, the datum step still runs its arithmetic,
// so the result matches the plain chain only to rounding.
TEST(GeoToGrid, DatumStepWithZeroParametersOnOneEllipsoidIsTheIdentity) {
    ParaOfGeo p;
    SetDatum(p, "0", "0", "0", "0", "0", "0", "0");
    const CCoordinateCal datum = Loaded(p);
    const CCoordinateCal plain = Loaded(DefaultParaOfGeo());
    for (const auto& pt : kPoints) {
        double x, y, h, px, py, ph;
        datum.GeoToGrid(pt[0], pt[1], pt[2], x, y, h);
        plain.GeoToGrid(pt[0], pt[1], pt[2], px, py, ph);
        EXPECT_NEAR(x, px, 1e-7);  // 1e-15 rad of latitude is 6e-9 m
        EXPECT_NEAR(y, py, 1e-7);
        EXPECT_NEAR(h, ph, 1e-8);
    }
}

// The expected h uses px, the bare projected x, and not px + 1000. So the height fitting runs
// before the CTrans shift, and CTransDz is added afterwards. Had the shifted x been used, the
// fitted height would differ by 0.001 × 1000 = 1 m.
TEST(GeoToGrid, FinalTranslationComesAfterTheHeightFitting) {
    ParaOfGeo p;
    p.HFittingType = 2;
    SetGeoText(p.HFittingB, "0.001");
    SetGeoText(p.HFittingX0, "3000000");
    SetGeoText(p.CTransDx, "1000");
    SetGeoText(p.CTransDy, "-2000");
    SetGeoText(p.CTransDz, "5");
    const CCoordinateCal cal = Loaded(p);
    double px, py;
    cal.BLToXY(31.5, 118.25, px, py);
    double x, y, h;
    cal.GeoToGrid(31.5, 118.25, 12.0, x, y, h);
    EXPECT_DOUBLE_EQ(x, px + 1000);
    EXPECT_DOUBLE_EQ(y, py - 2000);
    EXPECT_NEAR(h, 12.0 - 0.001 * (px - 3000000) + 5, 1e-9);
}

// Every combination of steps returns the input through GridToGeo, to the accuracy of the projection:
// the series of types 0 and 1 keep the round trip within 2e-8° up to 3° from the central meridian
// (1e-8° measured), the closed-form Mercator within 1e-12°.
TEST(CoordinateChains, RoundTripForEveryCombinationOfSteps) {
    // 48 configurations: the datum step off or on, the plane step off or on, height types 0 to 3
    // and projection types 0 to 2.
    for (int datum : {0, 1}) {
        for (int plane : {0, 1}) {
            for (int height = 0; height <= 3; ++height) {
                for (int projection = 0; projection <= 2; ++projection) {
                    ParaOfGeo p;
                    SetGeoText(p.TargetSemimajor, "6378245.0");
                    SetGeoText(p.TargetFlattening, "298.3");
                    p.ProjectionType = projection;
                    SetGeoText(p.ScaleRadio, projection == 0 ? "0.9996" : "1.0");
                    SetGeoText(p.DatumLatitude, "30000000000N");
                    SetGeoText(p.ProjectonAltitude, "35.0");
                    // SetDatum sets ETransType to 1, and the next line overwrites it, so the same
                    // parameters serve both the off and the on case.
                    SetDatum(p, "-15.415", "157.025", "94.74", "1.465", "-0.312", "-0.08", "-0.838");
                    p.ETransType = datum;
                    p.PTransType = plane;
                    SetGeoText(p.PTransDx, "-3000100.5");
                    SetGeoText(p.PTransDy, "-400200.25");
                    SetGeoText(p.PTransRa, "+001020300000");
                    SetGeoText(p.PTransSc, "1.0001");
                    p.HFittingType = height;
                    SetGeoText(p.HFittingA, "-2.5");
                    SetGeoText(p.HFittingB, "1e-5");
                    SetGeoText(p.HFittingC, "-2e-5");
                    SetGeoText(p.HFittingD, "1e-11");
                    SetGeoText(p.HFittingE, "-1e-11");
                    SetGeoText(p.HFittingF, "2e-11");
                    SetGeoText(p.HFittingX0, "3500000");
                    SetGeoText(p.HFittingY0, "500000");
                    SetGeoText(p.CTransDx, "10");
                    SetGeoText(p.CTransDy, "20");
                    SetGeoText(p.CTransDz, "3");
                    const CCoordinateCal cal = Loaded(p);
                    const double tolerance = projection == 2 ? 1e-12 : 2e-8;
                    // B steps by 7.5, which is exact in binary, so it covers 17 latitudes exactly.
                    // l stays within about ±2.95° of 117°, inside the 3° band the tolerance is
                    // given for.
                    for (double B = -60.0; B <= 60.0; B += 7.5) {
                        for (double l = -2.95; l <= 2.95; l += 0.59) {
                            for (double H : {-40.0, 250.0}) {
                                double x, y, h, Bb, Lb, Hb;
                                cal.GeoToGrid(B, 117.0 + l, H, x, y, h);
                                cal.GridToGeo(x, y, h, Bb, Lb, Hb);
                                ASSERT_NEAR(Bb, B, tolerance) << datum << plane << height << projection;
                                ASSERT_NEAR(Lb, 117.0 + l, tolerance)
                                    << datum << plane << height << projection;
                                // Heights must come back within 1e-6 m after passing through the
                                // height fitting and the CTransDz shift. ASSERT ends the test at
                                // the first failing combination.
                                ASSERT_NEAR(Hb, H, 1e-6) << datum << plane << height << projection;
                            }
                        }
                    }
                }
            }
        }
    }
}

TEST(CoordinateChains, HostileRecordConvertsWithoutFault) {
    // Every byte 0xFF: unreadable texts read as 0 and the -1 types switch every step off.
    std::vector<std::uint8_t> bytes(kParaOfGeoBlockSize, 0xFF);
    ParaOfGeo p;
    ASSERT_TRUE(FromBlock(bytes, p));
    const CCoordinateCal cal = Loaded(p);
    double x, y, h, B, L, H;
    cal.GeoToGrid(31.5, 118.25, 12.0, x, y, h);
    // The grid output is fixed at 0 and the height passes through unchanged. Load and both chains
    // must finish on this record.
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(h, 12.0);
    cal.GridToGeo(3000000.0, 500000.0, 12.0, B, L, H);
    EXPECT_EQ(B, 0.0);
    EXPECT_EQ(L, 0.0);
    EXPECT_EQ(H, 12.0);
}

}  // namespace
}  // namespace geodesy
