// The relations that compute straights from their parents: through two points, the
// perpendicular and the parallel through a point, and the angle bisector.
#pragma once

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"

// Segment_C, Ray_C, Line_C: p1 and p2 are the two parent points.
void straightConstraint(GObj straight, const GObj* parents);
// The same for a caller that holds the record and its parents' records (count of them, none
// null): GObj_constrainRecord has looked them up for their defined flags.
void Straight_ConstrainRecord(GObjRecord* straight, const GObjRecord* const* parents, int32_t count);
// Perpend_C, Parallel_C: through the point, across or along the given straight, p1 and p2
// half the given straight's length on either side of the point.
void perpendicularConstraint(GObj straight, const GObj* parents);
void parallelConstraint(GObj straight, const GObj* parents);
// Bisector_C: the ray from the vertex V bisecting the angle P V Q.
void bisectorConstraint(GObj straight, const GObj* parents);
// Makes the straight the bisector of P V Q; undefined for a zero arm or a straight angle.
void Straight_BisectAngle(GObj straight, const DPoint* p, const DPoint* v, const DPoint* q);
