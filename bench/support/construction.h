// Building a construction for a benchmark: free points where asked and objects of a relation
// over their parents, each computed once as it is made.
#pragma once

#include <initializer_list>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"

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
