// Least forms; see the header.
#include "gobjdefs/button_undo.h"

#include "porvane/debug/porv_assert.h"

int32_t ButtonUndo_SwapTarget(uint32_t, const uint8_t*) {
  Porvane_Assert(0, 0, "ButtonUndo_SwapTarget() is not available yet.");
  return 0;
}

void ButtonUndo_DisposeTargetThread(const uint8_t*) {
  Porvane_Assert(0, 0, "ButtonUndo_DisposeTargetThread() is not available yet.");
}
