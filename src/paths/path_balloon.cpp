#include "paths/path_balloon.h"

#include "gobjdefs/generic_kind_methods.h"

int PathSketchRectIntersection_BalloonPlacer(GObj gobj, int32_t placement, INT_Point* out) {
  return GenericKind_DefaultBalloonPlacer(gobj, placement, out);
}
