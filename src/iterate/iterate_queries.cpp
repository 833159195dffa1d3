/*
 * Answers two yes-or-no questions by reading relations and kinds from object records: whether an
 * iteration may start at an object, and whether an object is a point's image under a single map.
 */
#include "iterate/iterate_queries.h"

#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/kind_table.h"
#include "iterate/iterate_map.h"

int Iterate_IsEligiblePreImage(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->relation != Free_C && rec->relation != OnPath_C) return 0;
  if (rec->kind == PointKind) return 1;
  return rec->kind == ExpressionKind && Expression_Data(gobj)->exprType == 4 ? 1 : 0;
}

int IterateUI_IsPointIterateImage(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->kind != IterateImageKind || rec->relation != IterateImage_C) return 0;
  const GObj object = GObj_GetParent(gobj, 0), map = GObj_GetParent(gobj, 1);
  // The kind is tested first because Map_Data below assumes a map.
  if (!object || !map || GObj_Deref(map)->kind != MapKind) return 0;
  return GObj_Deref(object)->kind == PointKind && Map_Data(map)->mapCount == 1 ? 1 : 0;
}
