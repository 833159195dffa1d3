// Ink, least form: no strokes are collected yet, so an event has nothing to update.
#include "ui/ink.h"

#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"

void Ink_SendEvent(int32_t event) {
  if (event == kInkEvent_StartCollection)
    Porvane_Assert((gModalStates & CollectingInkFrontmostSketch_Modality) != 0, 2,
                   "Ink_SendEvent(kInkCollection_Start), but client hasn't set CollectingInkFrontmostSketch_Modality.");
}
