// Least forms; see the header.
#include "gobjdefs/caption_undo.h"

#include "porvane/debug/porv_assert.h"

int32_t CaptionUndo_SwapTextAtom(const uint8_t*) {
  Porvane_Assert(0, 0, "CaptionUndo_SwapTextAtom() is not available yet.");
  return 0;
}

void CaptionUndo_DisposeTextAtom(const uint8_t*) {
  Porvane_Assert(0, 0, "CaptionUndo_DisposeTextAtom() is not available yet.");
}

int32_t CaptionUndo_SwapSizeAtom(uint32_t, const uint8_t*) {
  Porvane_Assert(0, 0, "CaptionUndo_SwapSizeAtom() is not available yet.");
  return 0;
}
