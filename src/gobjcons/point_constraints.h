// The relations that compute points: midpoints, intersections of straights, circles, arcs
// and polygons, points on paths, terminal points of iterations, unit points and plotted
// points. Each leaves a point it places defined with its bounds up to date; one that finds
// no point clears the defined flag and leaves the location as it was.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

void midpointConstraint(GObj point, const GObj* parents);
// The same for a caller that holds the record and its parents' records (count of them, none
// null): GObj_constrainRecord has looked them up for their defined flags.
void Midpoint_ConstrainRecord(GObjRecord* point, const GObjRecord* const* parents, int32_t count);
void interLLConstraint(GObj point, const GObj* parents);
// InterLCA_C (+1) and InterLCB_C (-1); a straight that meets the circle once puts both there.
void interLCConstraint(GObj point, const GObj* parents);
// InterCCA_C (+1) and InterCCB_C (-1), also with straight-like parents.
void interCCConstraint(GObj point, const GObj* parents);
void interRayPolygonConstraint(GObj point, const GObj* parents);
void onPathConstraint(GObj point, const GObj* parents);
void terminalIterationPointConstraint(GObj point, const GObj* parents);
// Horizontal and vertical unit points, at their distance beside their origin.
void unitPointConstraint(GObj point, const GObj* parents);
// The unit points built on a primary unit point or on an axis.
void InternalUnitPointConstraints(GObj point, const GObj* parents);
// Points plotted from fixed or marked coordinates, Cartesian or polar, in a coordinate system.
void plottedPointConstraint(GObj point, const GObj* parents);
// Points plotted on a path at a fixed or marked user value.
void plottedValueOnPathConstraint(GObj point, const GObj* parents);

// Why a plotted value on a path has no point: 16 the value lies outside the path's domain,
// 17 it falls on a discontinuity, 18 it is no real number (entries of the existence texts).
int32_t PlottedPointByParamValue_DetermineNonExistenceLogicString(GObj point);
// Whether a point that both objects contain logically may stand for their requested
// intersection (relation InterLL_C, InterLCA_C, InterLCB_C, InterCCA_C or InterCCB_C).
bool Point_LogicallyCommonPointIsAtPhysicallyCorrectIntersection_UTIL(GObj point, GObj first, GObj second,
                                                                       int32_t relation);
