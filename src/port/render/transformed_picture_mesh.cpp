// The mesh renderers of custom-transformed pictures: the sampler's cells of its grid, with
// its outline polylines, handed to the picture mesh renderers.
#include <cstddef>

#include "gobjcons/transformed_picture.h"
#include "paths/sampler_samples.h"
#include "porvane/os/os_picture_mesh.h"

// MeshOf hands the sampler's cell memory over as MetaPixelCell with no conversion, so size and
// field offsets must agree. A field moved in either struct stops the build here instead of
// garbling the mesh.
static_assert(sizeof(MeshCell) == sizeof(MetaPixelCell) && offsetof(MeshCell, corners) == offsetof(MetaPixelCell, corners) &&
                  offsetof(MeshCell, colour) == offsetof(MetaPixelCell, color),
              "the core's cells are the platform's");

namespace {

// Fits the sampler's row walk to the mesh's callback type, so the outline is produced on request.
void Outline(GObj sampler, OS_PolyLineProc proc, void* context, int32_t mode) {
  TransformedPicture_SampleDistortionRows(sampler, proc, context, mode);
}

// On false the mesh is left as it was, and both callers then return 0 without drawing.
bool MeshOf(uint32_t owner, OS_PictureMesh* mesh) {
  const GObj sampler = static_cast<GObj>(owner);
  int32_t columns = 0, rows = 0;
  if (!TransformedPicture_ComputeSampleGrid(sampler, &columns, &rows)) return false;
  const SamplerData* s = Sampler_Data(sampler);
  // A grid can have a size while no samples are stored. With 4 columns and 3 rows the mesh gets 12
  // cells.
  if (!s->samples) return false;
  *mesh = OS_PictureMesh{sampler, GMem_Ptr<MetaPixelCell>(s->samples), columns * rows, columns, Outline};
  return true;
}

}  // namespace

int32_t OS_Render_TransformedPictureMesh(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator, void*) {
  OS_PictureMesh mesh{};
  if (!MeshOf(owner, &mesh)) return 0;
  OS_Render_PictureMesh(window, mesh);
  return 1;
}

int32_t OS_Render_TransformedPictureMeshSelection(OS_DrawingWindow* window, uint32_t owner, int32_t,
                                                  OS_SampleEnumerator, void*) {
  OS_PictureMesh mesh{};
  if (!MeshOf(owner, &mesh)) return 0;
  OS_Render_PictureMeshSelection(window, mesh);
  return 1;
}
