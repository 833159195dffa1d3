// The point transformers of translations, rotations and dilations and the parameters they
// read, in the least form the user drag needs until transformed images exist: the drag
// moves its roots through them, and an image's drag parameters are handed to its pre-image
// unchanged until transformations can invert themselves.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/web.h"

// The parameters of a transformation, and of a drag.
struct TransformParams {
  double dx, dy;
  double sine, cosine;
  double ratio;
  double centreX, centreY;
  double mirrorAX, mirrorAY, mirrorBX, mirrorBY;
};
static_assert(sizeof(TransformParams) == 11 * sizeof(double));

// Point maps (kind slot 17's map) over a TransformParams: count > 0 maps that many points
// (source and destination may be the same), 0 one length in source->x, a negative count
// one angle in radians in source->x.
void Transform_TranslatePoints(const DPoint* source, DPoint* destination, int32_t count, void* params);
void Transform_RotatePoints(const DPoint* source, DPoint* destination, int32_t count, void* params);
void Transform_DilatePoints(const DPoint* source, DPoint* destination, int32_t count, void* params);
// Rewrites the drag parameters of a transformed image into those of its pre-image.
void Transform_MapPointForDrag(int32_t arrowMode, GObj image, WebThread parents, TransformParams* params);
