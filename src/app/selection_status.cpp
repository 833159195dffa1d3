// The selection's status, least form: the shared genus is found by walking the selection,
// which is short enough while only identical genera count as shared.
#include "app/selection_status.h"

#include "app/status.h"
#include "sketch/sketch.h"

void Status_ShowSelectionStatus() { Status_NotifyChanged(0); }

bool SelectionStatus_GetSharedGenus(int32_t* genus, int32_t* count) {
  int32_t shared = 0;
  int32_t n = 0;
  bool same = true;
  for (GObj g = gSketch ? gSketch->selectionHead : kNullMemRef; g; g = GObj_Deref(g)->nextSelected) {
    const int32_t own = Sketch_GetGObjDisplayGenus(g);
    if (n++ == 0)
      shared = own;
    else if (own != shared)
      same = false;
  }
  if (genus) *genus = shared;
  if (count) *count = n;
  return n > 0 && same;
}
