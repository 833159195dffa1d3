#include "paths/locus_domain_undo.h"

#include <cstring>

#include "gobjdefs/gobj_constrain.h"
#include "paths/sampler_samples.h"
#include "undo/undo.h"

namespace {

constexpr int32_t kResizePlotStepName = 9;

void PutDouble(uint8_t* at, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  Undo_PutWord(at, static_cast<uint32_t>(bits));
  Undo_PutWord(at + 4, static_cast<uint32_t>(bits >> 32));
}

double GetDouble(const uint8_t* at) {
  const uint64_t bits = Undo_GetWord(at) | static_cast<uint64_t>(Undo_GetWord(at + 4)) << 32;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

void WritePlotDomainAtom(GObj sampler, uint8_t** cursor) {
  Undo_WriteAtomHeader(cursor, UndoPlotDomainAtom, Undo_Checksize(kPlotDomainAtomBytes));
  uint8_t* data = *cursor;
  const SamplerData* s = Sampler_Data(sampler);
  Undo_PutWord(data, sampler);
  Undo_PutWord(data + 4, 0);
  PutDouble(data + 8, s->domainLow);
  PutDouble(data + 16, s->domainHigh);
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
  const double low = GetDouble(data + 8), high = GetDouble(data + 16);
  PutDouble(data + 8, s->domainLow);
  PutDouble(data + 16, s->domainHigh);
  s->domainLow = low;
  s->domainHigh = high;
  GObj_reconstrainAndRedrawGObjAndDescendents(sampler);
  return 0;
}
