// Least forms; see the header.
#include "gobjdefs/picture_undo.h"

#include "porvane/debug/porv_assert.h"

int32_t PictureGObj_UndoRedoResize(uint32_t, const uint8_t*) {
  Porvane_Assert(0, 0, "PictureGObj_UndoRedoResize() is not available yet.");
  return 0;
}

int32_t PictureUndo_SwapReplacement(uint32_t, const uint8_t*) {
  Porvane_Assert(0, 0, "PictureUndo_SwapReplacement() is not available yet.");
  return 0;
}

void PictureUndo_ReleaseReplacedBlob(const uint8_t*) {
  Porvane_Assert(0, 0, "PictureUndo_ReleaseReplacedBlob() is not available yet.");
}
