// Meeting points of straights, circles, arcs and polygons, with the fixed absolute
// tolerances the constructions rely on, and the straight geometry of objects.
//
// Straights are StraightGeom records with their functional genus (12 line, 13 ray, 14
// segment; any other counts as a line). Circles are objects whose kind data begins with a
// CircleGeom: circles, circle interiors, arcs and arc interiors; only arcs (kind 12) bring
// their orientation, and the straight-circle routine keeps arcs and arc interiors to their
// range, the circle-circle routine arcs only. A selector of +1 or -1 picks one of the two
// solutions; it is multiplied by each arc's orientation, so an arc built the other way round
// swaps them.
//
// Inputs are only read; nothing is written when a routine returns 0. The routines are pure
// but for the per-thread floating-point state, so worker threads may call them.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"

// 1 when the straights meet within their extents; t on the first straight, u on the second.
int Geom_IntersectStraights_UTIL(const StraightGeom* s1, int32_t functionalGenus1, const StraightGeom* s2,
                                 int32_t functionalGenus2, DPoint* point, double params[2]);
// 1 when the straight meets the circle on the selected side; params receive the chosen t and
// the point's angle seen from the centre, counter-clockwise on screen, in [0, 2 pi).
int Geom_IntersectStraightCircle_UTIL(const StraightGeom* straight, int32_t functionalGenus, GObj circle,
                                      int32_t selector, DPoint* point, double params[2]);
// 1 when the circles meet; the +1 solution lies left of the direction from the first centre
// to the second, as seen on screen.
int Geom_IntersectCircleCircle_UTIL(GObj circle1, GObj circle2, int32_t selector, DPoint* point);
// Whether the direction from the arc's centre to the point lies in its range of
// pseudo-angles, both ends included. The centre itself lies on no arc.
int Geom_ArcContainsPoint_UTIL(const DPoint* point, GObj arc);
// 1 when the ray meets the polygon's boundary beyond its origin; the point is the nearest hit.
int Geom_IntersectRayPolygon_UTIL(const StraightGeom* ray, GObj polygon, DPoint* point);

// Whether the object has straight geometry: a straight or an axis copies its own and gives
// the functional genus of its genus; a degenerate arc gives the segment between its
// endpoints (fromArc set). Geometry without the genus argument is fatal.
int GetStraightGeomStruct_UTIL(GObj gobj, StraightGeom* geom, int32_t* functionalGenus, int* fromArc);
// Makes a scratch record (a block of at least the header and a CircleGeom) look like a
// circle of the centre and radius to the routines above.
void SetCircleGeom_UTIL(const DPoint* center, double radius, GObj record);
// Whether the object's kind data begins with a CircleGeom (circles, interiors, arcs).
bool GObj_HasCircleGeom(GObj gobj);
