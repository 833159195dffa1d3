// Building a construction for a benchmark: free points where asked and objects of a relation
// over their parents, each computed once as it is made.
#pragma once

#include <cstdlib>
#include <initializer_list>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "porvane/web.h"

inline GObj Bench_Point(double x, double y) {
  uint16_t flags = 0;
  const GObj p = GObj_CreateFromRelation(Free_C, nullptr, kEmptyThread, kEmptyThread, 1, 0, &flags);
  Point_DriveGeometryTo(p, x, y, 1, nullptr, 0);
  return p;
}

inline GObj Bench_Make(int32_t relation, std::initializer_list<GObj> parents) {
  WebThread thread = kEmptyThread;
  for (GObj p : parents) Web_AddCellToThread(&thread, p);
  uint16_t flags = 0;
  const GObj g = GObj_CreateFromRelation(relation, nullptr, thread, kEmptyThread, 1, 0, &flags);
  GObj_constrain(g, nullptr, 0);
  return g;
}

// A free point with the program's default style (the one a saved or exported document holds),
// not computed beyond its place.
inline GObj Bench_StyledPoint(double x, double y) {
  GObjAllocSpec spec{};
  spec.relation = Free_C;
  spec.kind = PointKind;
  spec.genus = Point_Genus;
  spec.opacity = 1.0f;
  spec.width = 1;
  spec.stroke = 2;
  spec.pointStyle = 1;
  uint16_t flags = 0;
  const GObj g = GObj_CreateWithStyle(&spec, nullptr, kEmptyThread, kEmptyThread, nullptr, &flags, 0);
  if (!g) std::abort();
  Point_DriveGeometryTo(g, x, y, 1, nullptr, 0);
  return g;
}

// An object of the relation over the parents, made but not computed.
inline GObj Bench_MakeUncomputed(int32_t relation, std::initializer_list<GObj> parents) {
  WebThread thread = kEmptyThread;
  for (GObj p : parents) Web_AddCellToThread(&thread, p);
  uint16_t flags = 0;
  const GObj g = GObj_CreateFromRelation(relation, nullptr, thread, kEmptyThread, 1, 0, &flags);
  if (!g) std::abort();
  return g;
}

// On the current sketch: two free points, then segment, midpoint, segment from that midpoint,
// ... up to the object count, none of them computed.
inline void Bench_MidpointChain(int objects) {
  GObj start = Bench_StyledPoint(0, 0);
  const GObj end = Bench_StyledPoint(1000, 400);
  for (int made = 2; made + 2 <= objects; made += 2)
    start = Bench_MakeUncomputed(Midpoint_C, {Bench_MakeUncomputed(Segment_C, {start, end})});
}
