// Transformed images: gathering a transformation's parameters from its parents and data,
// the point transformers every kind's map runs (translate, rotate, dilate, reflect, copy),
// the constraint procedure of the transformation relations, and the inverse mapping a drag
// of an image needs to move its pre-image.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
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
void Transform_ReflectPoints(const DPoint* source, DPoint* destination, int32_t count, void* params);
void Transform_CopyPoints(const DPoint* source, DPoint* destination, int32_t count, void* params);

// The point transformers by descriptor type: translate, rotate, dilate, reflect, copy.
extern const PointMapProc gTransformers[5];

// Fills the parameters of the transformed image from its parents (the cells of its parents
// thread) and its data thread: 1 when they are defined. Parents of the wrong kind, missing
// values, a degenerate angle or ratio, and a short data thread give 0.
int InitializeTransformers(GObj image, const GObj* parents, TransformParams* params);
// The constraint procedure of every transformation relation but colourisation.
void transformedImageConstraint(GObj image, const GObj* parents);
// The constraint procedure of colourised images: the pre-image's geometry in the colour
// that one value or three give under the image's scheme and range.
void colorizedImageConstraint(GObj image, const GObj* parents);
// The colourised image's data thread (the scheme word, the range's two ends) in documents:
// the same 20 bytes in every form, the doubles in the file's byte order.
struct ArchiveRequest;
int32_t ColorizationDataArchive(ArchiveRequest* request, GObj gobj);
// Rewrites the drag parameters of a transformed image into those of its pre-image.
void Transform_MapPointForDrag(int32_t arrowMode, GObj image, WebThread parents, TransformParams* params);
