/*
 * Stores a sampler's domain in an undo atom and exchanges it with the live domain whenever the
 * atom is performed. Registration has to happen before the domain is changed, since it captures
 * the current bounds.
 */
#include "paths/locus_domain_undo.h"

#include "gobjdefs/gobj_constrain.h"
#include "paths/sampler_samples.h"
#include "porvane/byte_order.h"
#include "undo/undo.h"

namespace {

constexpr int32_t kResizePlotStepName = 9;

}  // namespace

void WritePlotDomainAtom(GObj sampler, uint8_t** cursor) {
  Undo_WriteAtomHeader(cursor, UndoPlotDomainAtom, Undo_Checksize(kPlotDomainAtomBytes));
  uint8_t* data = *cursor;
  const SamplerData* s = Sampler_Data(sampler);
  // The sampler is at offset 0, a zero word at 4, and the two bounds at 8 and 16.
  Undo_PutWord(data, sampler);
  Undo_PutWord(data + 4, 0);
  LE_PutDouble(data + 8, s->domainLow);
  LE_PutDouble(data + 16, s->domainHigh);
  *cursor += Undo_AdjustAtomDataSize(kPlotDomainAtomBytes);
}

int LocusDomain_RegisterUndo(GObj sampler) {
  const UndoStepSpec spec{kResizePlotStepName, kUndoNoGenera, 0, nullptr};
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(&spec, 1, Undo_AdjustAtomDataSize(kPlotDomainAtomBytes), &cursor);
  if (!step) return 0;
  WritePlotDomainAtom(sampler, &cursor);
  UndoRegisterAllocatedStep(step, 0);
  return 1;
}

int32_t LocusDomain_UndoRedoAtom(uint8_t* data) {
  const GObj sampler = Undo_AtomGObj(data, 0);
  SamplerData* s = Sampler_Data(sampler);
  // Both stored bounds are read before being overwritten. If the atom holds 2 to 5 and the sampler
  // 2 to 8, they trade places, so the same atom then serves the redo.
  const double low = LE_GetDouble(data + 8), high = LE_GetDouble(data + 16);
  LE_PutDouble(data + 8, s->domainLow);
  LE_PutDouble(data + 16, s->domainHigh);
  s->domainLow = low;
  s->domainHigh = high;
  GObj_reconstrainAndRedrawGObjAndDescendents(sampler);
  return 0;
}
