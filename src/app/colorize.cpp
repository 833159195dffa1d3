#include "app/colorize.h"

#include "gobjdefs/constraint_table.h"

GObj Colorize_GetUncolorizedSource(GObj gobj) {
  if (!gobj || GObj_Deref(gobj)->relation != Colorization_C) return kNullMemRef;
  GObj source = gobj;
  // Each step goes to a parent, which lies earlier in the sketch, so the walk ends; a
  // colorization without parents (a damaged document) ends it with none.
  while (source && GObj_Deref(source)->relation == Colorization_C) source = GObj_GetParent(source, 0);
  return source;
}
