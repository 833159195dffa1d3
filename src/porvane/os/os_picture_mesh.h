// The mesh of a custom-transformed picture as the platform draws it: cells of four mapped
// corners and one colour each, in rows of a fixed number of cells, and the services that
// draw them (the painter, or the OpenGL back buffer when the renderer choice asks for it and
// it can start) and their outline.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

struct OS_DrawingWindow;

// One cell. The corners go along one vertex row, then back along the next (corner 0 and 3
// on the cell's upper edge for an even row, on its lower edge for an odd one).
struct MetaPixelCell {
  int32_t valid;  // 0: not drawn
  INT_Point corners[4];
  uint32_t color;  // ARGB, alpha in the top byte
};
static_assert(sizeof(MetaPixelCell) == 24, "the stored size of a mesh cell");

// Receives the outline's polylines: request 0 starts one at (x, y) with room for capacity
// points, 1 adds (x, y), 2 draws what was collected.
using OS_PolyLineProc = void (*)(int32_t request, void* context, float x, float y, int32_t capacity);
// Hands the outline's polylines of the mesh to the procedure: mode 0 the border of the
// mesh, mode 1 with the inner lines of a selection.
using OS_MeshOutlineProc = void (*)(GObj sampler, OS_PolyLineProc proc, void* context, int32_t mode);

// What the mesh renderers draw: the sampler's cells, its bounds and appearance, and the walk
// over its outline.
struct OS_PictureMesh {
  GObj sampler;
  const MetaPixelCell* cells;
  int32_t count;
  int32_t columns;
  OS_MeshOutlineProc outline;  // none: no outline
};

// The mesh inside the window's update rectangle, then its outline when the object is
// targeted (appearance exactly 1). Nothing at all when its bounds miss the update rectangle.
void OS_Render_PictureMesh(OS_DrawingWindow* window, const OS_PictureMesh& mesh);
// The outline with the selection's inner lines, in the targeting colour when targeted.
void OS_Render_PictureMeshSelection(OS_DrawingWindow* window, const OS_PictureMesh& mesh);
// The polyline procedure of the outline; the context is the renderers' own.
void WinPolyLineRenderer(int32_t request, void* context, float x, float y, int32_t capacity);
