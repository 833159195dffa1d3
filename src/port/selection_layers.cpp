// The bracket the rendering walk puts around one drawing layer's selection marks: the
// painter's state is saved before the first mark and restored after the last, so that no
// renderer's leftover state reaches the next layer.
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "port/drawing_window.h"

void OS_PrepareSelectionLayerRenderer(OS_DrawingWindow* window, int32_t layer, int32_t begin) {
  if (begin)
    Porvane_Assert(layer >= 1 && layer <= 11, 1,
                   "OS_PrepareSelectionLayerRenderer called for a layer it doesn't know about.");
  // Outside a frame nothing is bound and there is no state to keep.
  if (window->api == kDrawAPI_None) return;
  GdiSession session(window);
  QPainter* dc = session.GetHDC();
  if (!dc) return;
  if (begin)
    dc->save();
  else
    dc->restore();
}
