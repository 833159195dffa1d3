// Plane geometry in doubles shared by the object kinds, the calculator, the interaction
// code and the labels: units, three-point angles, octant angles, projection, snapping and a
// few numeric routines. All of it is pure or writes only its out arguments, so worker
// threads may call it.
#pragma once

#include <cstdint>

#include "porvane/geometry/geom_types.h"
#include "porvane/geometry/int_rect.h"

// Pi is written to 14 places throughout the geometry, not as the closest double.
constexpr double kGeomPi = 3.1415926535898;
constexpr double kGeomHalfPi = 1.5707963267949;
constexpr double kGeomTwoPi = 6.2831853071796;
constexpr double kGeom15Degrees = 0.26179938779915;
constexpr double kGeomDegreesToRadians = 0.017453292519943334;
constexpr double kGeomRadiansToDegrees = 57.295779513082195;
// Three-point figures are degenerate inside the open interval (-kGeomZeroTolerance, +).
constexpr double kGeomZeroTolerance = 4e-4;

// Angle unit codes.
constexpr int32_t kAngleUnit_Radians = 0;
constexpr int32_t kAngleUnit_Degrees = 1;          // shown as a magnitude
constexpr int32_t kAngleUnit_DirectedDegrees = 2;  // signed
// Distance unit codes.
constexpr int32_t kDistanceUnit_Pixels = 0;
constexpr int32_t kDistanceUnit_Centimeters = 1;
constexpr int32_t kDistanceUnit_Inches = 2;

// The value in radians; an unknown unit warns and gives 0.
double AngleToRadians_UTIL(const double* value, int32_t angleUnit);
// Radians in the current sketch's angle unit (degrees as a magnitude unless directed);
// no range reduction. An unknown unit warns and gives 0.
double RadiansToAngle_UTIL(const double* radians, int directed);
// The value in pixels, by the preferences' pixels per unit.
double DistanceToPixels_UTIL(const double* value, int32_t distanceUnit);
double PixelsToDistance_UTIL(const double* pixels, int32_t distanceUnit);
// Pixels in the current sketch's distance unit.
double PixelsToSketchDistance_UTIL(const double* pixels);

// Whether both coordinates are exactly equal.
int EqualPoints_UTIL(const DPoint* a, const DPoint* b);
int Geom_EqualPoints(const DPoint* a, const DPoint* b);
// (point.x - x)^2 + (point.y - y)^2.
double Geom_DistanceSquared(const DPoint* point, double x, double y);

// The figure A, vertex B, C: 1 when it is not degenerate, else 0 with only the outs
// computed before the failing step written. Any out may be null; cos needs sin too.
// The angle, in (-pi, pi], is in the sketch frame (y downward).
int ThreePoint_UTIL(const DPoint* a, const DPoint* b, const DPoint* c, double* angle, double* ratio,
                    double* cosine, double* sine, int32_t* orientation);
// The angle from BA to BC counter-clockwise as seen on the screen.
int ThreePointAngle_UTIL(const DPoint* a, const DPoint* b, const DPoint* c, double* angle);
// The octant pseudo-angle of the direction from one point to the other, in [0, 8): 0 along
// +x, 2 along +y, 4 along -x, 6 along -y. Coincident points are fatal.
double OctAngle(const DPoint* from, const DPoint* to);
// The parameter of the foot of p on the line a + t * (deltaX, deltaY), written to foot,
// optionally clamped to [0, 1]. A zero direction is fatal.
double ProjectPointOntoLine_UTIL(const DPoint* p, DPoint* foot, const DPoint* a, double deltaX, double deltaY,
                                 int clampAtStart, int clampAtEnd);
// Moves b so that ab points at a multiple of 15 degrees, keeping its length; vertical and
// horizontal results are exact.
void SnapDirectionTo15Degrees_UTIL(const DPoint* a, DPoint* b);
// Whether p lies within half the width plus the current sketch's selection magnetism of
// the straight's carrier line.
int PointNearStraight_UTIL(INT_Point p, const StraightGeom* straight, int32_t lineWidth);
// Whether two straights with endpoints (rays or segments, by functional genus) share one;
// then the points of the angle they form, pointing into the records (any out may be null).
int Geom_StraightsDefine3PointAngle_UTIL(const StraightGeom* s1, int32_t functionalGenus1, const StraightGeom* s2,
                                         int32_t functionalGenus2, const DPoint** p1, const DPoint** vertex,
                                         const DPoint** p3);
// Copies the points (either may be the record's own) and computes dx, dy and the slope.
void MakeStraightGeom_UTIL(const DPoint* first, const DPoint* second, StraightGeom* straight);

// x reduced into [0, 1), also for negative x.
double FractionalPart_UTIL(double x);
// Sorts the pair ascending; 1 when the two differ, 0 when equal or not comparable.
int OrderPair_UTIL(double pair[2]);
// Euclid with truncating remainders: 0 when either is 0; the sign follows the remainders.
int32_t gcd_UTIL(int32_t a, int32_t b);
// The integer square root rounded to nearest.
uint32_t ISqrt_UTIL(uint32_t n);
// 1 when p lies closer than distance to the line through a and b, in single precision; a
// degenerate line (a = b) answers 0.
int IsPointNearLine_UTIL(FPoint a, FPoint b, FPoint p, float distance);
