// Pictures mapped by a custom transformation (relation CustomTransformedPicture_C, a
// sampler): the picture's pixel grid is cut into cells, the driver point is moved to every
// vertex of the grid, the drive chain is evaluated, and where the image point lands gives
// the corners of a mesh of quadrilaterals, each with the picture's colour under it. Cells
// whose middle does not land near the middle of their corners (where the map bends or
// folds the picture) are dropped, by a limit the user chooses. The colours are read again
// only when the grid or the picture's image changed; otherwise the vertices may be
// computed on worker threads, each on its own copy of the drive chain.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "paths/vector_server.h"
#include "porvane/geometry/int_rect.h"

// One cell of the mesh: its four mapped corners (two of one vertex row, then the other
// row's in reverse: the upper row first in even grid rows, the lower first in odd ones),
// and the mean of the corners' colours as ARGB.
struct MeshCell {
  int32_t valid;
  INT_Point corners[4];
  uint32_t colour;
};
static_assert(sizeof(MeshCell) == 24, "a cell is 24 bytes");

// The grid of the sampler's picture for its sample count: columns and rows whose product is
// at most the count, cells about square in pixels. Whether the picture and the sampler are
// defined.
int TransformedPicture_ComputeSampleGrid(GObj sampler, int32_t* columns, int32_t* rows);
// The constraint of CustomTransformedPicture_C. Parents: the image point, the picture, the
// driver point, then the drive chain up to the image point again.
void customTransformedPictureConstraint(GObj sampler, const GObj* parents);

// The outline and guide lines of the mesh for the renderers: polylines along grid rows and
// columns at a fraction across their cells, broken where cells are missing. The procedure
// gets verb 0 to start one at (x, y) with the most points it can have, 1 to add a point
// with the running count, 2 to end it with its count.
using TransformedPicturePolylineProc = void (*)(int32_t verb, void* context, float x, float y, int32_t count);
void TransformedPicture_SampleDistortionRows(GObj sampler, TransformedPicturePolylineProc proc, void* context,
                                             int full);

// The distortion level the user sees: 0 strict, 1, 2 (the default), 3 no limit.
int32_t TransformedPicture_GetUserDistortionLimit(GObj sampler);
void TransformedPicture_SetUserDistortionLimit(GObj sampler, int32_t level);

// The mesh row of the vector servers.
int32_t MetaPixelVector_GetSampleSize(GObj source, int32_t form, int16_t* value, int16_t* size);
// The cells are written by the constraint only: no recorder.
VectorRecordProc MetaPixelVector_initializeVectorSampling(GObj source, int32_t form, VectorRecordExtra* extra);
int MetaPixelVector_isHit(INT_Point point, GObj owner, int32_t extra, OS_SampleEnumerator enumerate, void* clientData);
int MetaPixelVector_isRectHit(const INT_Rect* rect, GObj owner, int32_t extra, OS_SampleEnumerator enumerate,
                              void* clientData);
// The print: the cells mapped onto the page, drawn by the platform, then put back.
int32_t MetaPixelVector_CoreRender(OS_DrawingWindow* window, uint32_t owner, int32_t extra,
                                   OS_SampleEnumerator enumerate, void* clientData);

// Platform: the mesh of the sampler's grid, drawn, and its selection outline.
int32_t OS_Render_TransformedPictureMesh(OS_DrawingWindow* window, uint32_t owner, int32_t extra,
                                         OS_SampleEnumerator enumerate, void* clientData);
int32_t OS_Render_TransformedPictureMeshSelection(OS_DrawingWindow* window, uint32_t owner, int32_t extra,
                                                  OS_SampleEnumerator enumerate, void* clientData);
