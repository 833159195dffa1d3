// Arcs and arc interiors (kinds 12 and 13): one record. An arc is a piece of a circle from
// its initial to its final point, angles increasing (clockwise on the screen, whose y axis
// points down); its orientation says which way its path runs: +1 from the initial point to
// the final one, -1 back. Orientation 0 is a straight arc (three collinear points, or a
// circle too large to draw), whose two ends are kept in the places of the centre, radius and
// initial angle. An arc interior is the sector or segment that an arc bounds.
//
// The first five fields are the archived geometry; the points, pixels and pseudo-angles are
// secondary (updateSecondaryArcGeometry_UTIL), and the lengths are tertiary, brought up to
// date lazily by Arc_VerifyTertiaryConstraints.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/geometry/int_rect.h"

struct ArcData {
  DPoint centre;        // a straight arc: its start
  double radius;        // a straight arc: its end's x
  double initialAngle;  // a straight arc: its end's y
  double finalAngle;
  int32_t orientation;  // +1 or -1; 0 for a straight arc
  int32_t reserved;
  DPoint initialPoint;
  DPoint finalPoint;
  INT_Point centrePixel;
  INT_Coord radiusPixel;
  INT_Coord reserved2;
  INT_Point initialPixel;  // a straight arc: its start
  INT_Point finalPixel;    //   and its end
  double startOct;  // the pseudo-angles of the initial and final points; endOct at most 8
  double endOct;    //   beyond startOct
  int32_t tertiaryStamp;  // the change count of the last tertiary computation
  int32_t reserved3;
  double sweep;       // finalAngle - initialAngle, in [0, 2 pi)
  double arcLength;   // a straight arc: the distance of its ends
  double edgeLength;  // one straight piece: a sector's radius, half a segment's chord
  double pathLength;  // 2 edgeLength + arcLength
  double arcStart;    // edgeLength / pathLength: where the arc begins on the path
  double arcEnd;      // 1 - arcStart
};

constexpr uint32_t kArcRecordBytes = kGObjHeaderBytes + sizeof(ArcData);
constexpr int32_t kArcGeomBytes = 48;          // the archived geometry in memory
constexpr int32_t kArcExternalGeomBytes = 42;  // five doubles and a 16-bit orientation

inline ArcData* Arc_Data(GObj gobj) { return GObj_KindData<ArcData>(gobj); }
// Whether the arc lies on a circle (it is no straight arc).
inline bool Arc_IsFiniteCircle(const ArcData* arc) { return arc->orientation != 0; }
// The two ends of a straight arc.
inline DPoint Arc_StraightStart(const ArcData* arc) { return arc->centre; }
inline DPoint Arc_StraightEnd(const ArcData* arc) { return DPoint{arc->radius, arc->initialAngle}; }
inline void Arc_SetStraightEnds(ArcData* arc, DPoint start, DPoint end) {
  arc->centre = start;
  arc->radius = end.x;
  arc->initialAngle = end.y;
}

// The points, pixels, pseudo-angles and bounds from the geometry (with fromAngles the end
// points too, from the centre, radius and angles). A value that does not fit a pixel
// coordinate, or an end at the centre, makes the arc undefined.
void updateSecondaryArcGeometry_UTIL(GObj arc, int fromAngles);
// Brings the lengths and the arc's share of its path up to date when the object changed since
// they were computed. Fatal for another kind.
void Arc_VerifyTertiaryConstraints(GObj arc);
// Whether the point lies on the arc interior's edge: its arc, its radii or its chord.
int ArcInterior_IsEdgeHit(INT_Point point, GObj arcInterior);
// Whether the object is an arc interior (sector or segment) by its genus.
bool Arc_IsInterior(GObj arc);
bool Arc_IsSector(GObj arc);
