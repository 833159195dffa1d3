// The bracket the rendering walk puts around one drawing layer's selection marks: the
// painter's state is saved before the first mark and restored after the last, so that no
// renderer's leftover state reaches the next layer. The painter cannot refuse a save, but a
// restore with no save before it would unbalance the painter for the rest of the frame, so
// the saves are counted and such a restore is refused with a warning.
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "port/render/drawing_window.h"

namespace {
// The saves of the bracket not yet restored, and the painter they were made on (a new
// painter starts with none).
QPainter* gSavedOn = nullptr;
int32_t gSavedStates = 0;
}  // namespace

void OS_PrepareSelectionLayerRenderer(OS_DrawingWindow* window, int32_t layer, int32_t begin) {
  if (begin)
    Porvane_Assert(layer >= 1 && layer <= 11, 1,
                   "OS_PrepareSelectionLayerRenderer called for a layer it doesn't know about.");
  // Outside a frame nothing is bound and there is no state to keep.
  if (window->api == kDrawAPI_None) return;
  GdiSession session(window);
  QPainter* dc = session.GetHDC();
  if (!dc) return;
  if (dc != gSavedOn) {
    gSavedOn = dc;
    gSavedStates = 0;
  }
  if (begin) {
    dc->save();
    ++gSavedStates;
  } else if (gSavedStates > 0) {
    dc->restore();
    --gSavedStates;
  } else {
    Porvane_AssertFormatted(0, 1, __LINE__, "RestoreDC failed in render_w, line %d.\n");
  }
}
