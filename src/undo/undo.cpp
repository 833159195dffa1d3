// The undo store. A step is one block: the header atom, an optional label atom, the content
// atoms and the end atom, which is always the block's last 4 bytes. Atom data is in native
// byte order and holds live handles, so a step never leaves the process. All steps of a
// sketch form one chain through their newer and older links, oldest first; the undo head
// is the newest done step and the redo head, when present, its newer neighbour.
#include "undo/undo.h"

#include <cstring>

#include "gobjdefs/genus_table.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/uicommnd/available_commands.h"
#include "sketch/sketch.h"

namespace {

constexpr uint32_t kLabelUnitsMax = (kUndoMaxAtomData / 2) - 1;

uint32_t AtomHeader(int32_t type, uint32_t size) { return (static_cast<uint32_t>(type) << 24) | (size & 0xFFFFFFu); }

void PutWord(uint8_t* at, uint32_t value) { std::memcpy(at, &value, sizeof value); }
uint32_t GetWord(const uint8_t* at) {
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

UndoStepHeader ReadHeader(const uint8_t* block) {
  UndoStepHeader h;
  const uint8_t* data = block + kUndoAtomHeaderBytes;
  std::memcpy(&h.newer, data, 4);
  std::memcpy(&h.older, data + 4, 4);
  std::memcpy(&h.stepName, data + 8, 2);
  std::memcpy(&h.generaIndex, data + 10, 2);
  return h;
}

void WriteHeader(uint8_t* block, const UndoStepHeader& h) {
  uint8_t* data = block + kUndoAtomHeaderBytes;
  std::memcpy(data, &h.newer, 4);
  std::memcpy(data + 4, &h.older, 4);
  std::memcpy(data + 8, &h.stepName, 2);
  std::memcpy(data + 10, &h.generaIndex, 2);
}

void SetLinks(MemRef step, const MemRef* newer, const MemRef* older) {
  uint8_t* block = GMem_Ptr<uint8_t>(step);
  UndoStepHeader h = ReadHeader(block);
  if (newer) h.newer = *newer;
  if (older) h.older = *older;
  WriteHeader(block, h);
}

// The genera index of the current selection: the common genus of the selected objects, one
// object of genus 1 for an empty selection.
int32_t SelectionGeneraIndex() {
  int32_t count = 0;
  int32_t genus = No_Genus;
  if (gSketch)
    for (GObj g = gSketch->selectionHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected) {
      genus = commonGenus_UTIL(GObj_Deref(g)->genus, genus);
      ++count;
    }
  if (count == 0) {
    genus = Object_Genus;
    count = 1;
  }
  return 2 * (genus - 1) + (count != 1 ? 1 : 0);
}

// Frees one step block, joining its neighbours, and returns the neighbour asked for. The
// atoms own nothing yet: objects named in them stay with their sketch.
MemRef DisposeStep(MemRef step, int goNewer, int32_t* bytes) {
  const UndoStepHeader h = ReadHeader(GMem_Ptr<uint8_t>(step));
  if (bytes) *bytes += static_cast<int32_t>(GMem_GetHandleSize(step));
  GMem_DisposeHandle(step);
  if (h.newer) SetLinks(h.newer, nullptr, &h.older);
  if (h.older) SetLinks(h.older, &h.newer, nullptr);
  return goNewer ? h.newer : h.older;
}

void SetUndoHead(Sketch* sketch, MemRef step) {
  if (sketch->undoStepAtLastSave && (sketch->undoHead == sketch->undoStepAtLastSave || step == sketch->undoStepAtLastSave))
    UIC_MarkFamilyStale(4);
  sketch->undoHead = step;
}

}  // namespace

uint32_t Undo_Checksize(uint32_t size) {
  Porvane_Assert(size < kUndoMaxAtomData, 1, "Undo_Checksize found an atom data size which is too large.");
  return size;
}

MemRef UndoAllocateStep(const UndoStepSpec* spec, int32_t atomCount, uint32_t dataBytes, uint8_t** cursor) {
  *cursor = nullptr;
  uint32_t labelBytes = 0;
  int32_t labelUnits = 0;
  if (spec->label) {
    while (spec->label[labelUnits] && static_cast<uint32_t>(labelUnits) < kLabelUnitsMax) ++labelUnits;
    labelBytes = Undo_Checksize(2u * (static_cast<uint32_t>(labelUnits) + 1));
  }
  // Header atom (16), end atom (4), one header word per content atom, the label atom.
  uint64_t total = static_cast<uint64_t>(dataBytes) + 4ull * static_cast<uint32_t>(atomCount) + 20;
  if (spec->label) total += kUndoAtomHeaderBytes + labelBytes;
  if (total > UINT32_MAX - 64) return kNullMemRef;
  const MemRef step = GMem_NewHandle(static_cast<uint32_t>(total), kGMemFlag_Clear, "undo:UndoAllocateStep", 0);
  if (!step) return kNullMemRef;
  int32_t wasLocked;
  GMem_Lock(step, &wasLocked);
  uint8_t* block = GMem_Ptr<uint8_t>(step);
  PutWord(block, AtomHeader(UndoStepHeaderAtom, kUndoStepHeaderBytes));
  UndoStepHeader h{kNullMemRef, kNullMemRef, 0, 0};
  uint8_t* at = block + kUndoAtomHeaderBytes + kUndoStepHeaderBytes;
  if (spec->label) {
    PutWord(at, AtomHeader(UndoStepLabelAtom, labelBytes));
    std::memcpy(at + kUndoAtomHeaderBytes, spec->label, 2u * static_cast<uint32_t>(labelUnits));
    at += kUndoAtomHeaderBytes + labelBytes;  // the terminating zero is already there
  } else {
    h.stepName = static_cast<uint16_t>((spec->kind & 0x7FFF) | (spec->hidden ? 0x8000 : 0));
    const int32_t genera = spec->generaIndex == kUndoGeneraFromSelection ? SelectionGeneraIndex() : spec->generaIndex;
    Porvane_Assert(genera >= 0 || genera == kUndoNoGenera, 2, "undo:UndoAllocateStep has a faulty generaIndex.");
    h.generaIndex = static_cast<int16_t>(genera);
  }
  WriteHeader(block, h);
  PutWord(block + total - kUndoAtomHeaderBytes, AtomHeader(UndoEndAtom, 0));
  *cursor = at;
  return step;
}

void Undo_WriteAtomHeader(uint8_t** cursor, int32_t type, uint32_t size) {
  PutWord(*cursor, AtomHeader(type, size));
  *cursor += kUndoAtomHeaderBytes;
}

void Undo_WriteGObjChainAtom(uint8_t** cursor, int32_t count, GObj first, int32_t type) {
  Assert_Locked(0);
  Undo_WriteAtomHeader(cursor, type, Undo_Checksize(4u * static_cast<uint32_t>(count)));
  GObj g = first;
  for (int32_t i = 0; i < count && g; ++i, g = GObj_Deref(g)->chainLink) {
    PutWord(*cursor, g);
    *cursor += 4;
  }
}

void Undo_NextAtom(uint8_t** cursor, int32_t* type, uint32_t* size, uint8_t** data) {
  const uint32_t header = GetWord(*cursor);
  *type = static_cast<int32_t>(header >> 24);
  *size = header & 0xFFFFFFu;
  *data = *cursor + kUndoAtomHeaderBytes;
  *cursor += kUndoAtomHeaderBytes + *size;
}

UndoStepHeader Undo_GetStepHeader(MemRef step) { return ReadHeader(GMem_Ptr<uint8_t>(step)); }

void UndoRegisterAllocatedStep(MemRef step, int32_t performByRedo) {
  Porvane_Assert(gSketch != nullptr, 2, "UndoRegisterAllocatedStep() called with no current sketch.");
  Porvane_Assert(performByRedo == 0, 2, "UndoRegisterAllocatedStep() cannot perform a step by redoing it yet.");
  Sketch* sketch = gSketch;
  const MemRef oldHead = sketch->undoHead;
  Undo_DisposeRedoList(sketch);
  const MemRef none = kNullMemRef;
  SetLinks(step, &none, &oldHead);
  if (oldHead) SetLinks(oldHead, &step, nullptr);
  SetUndoHead(sketch, step);

  uint8_t* block = GMem_Ptr<uint8_t>(step);
  Porvane_Assert(ReadHeader(block).newer == kNullMemRef, 1, "undo: StackStep found an improperly initialized pointer.");
  uint8_t* cursor = block;
  for (;;) {
    int32_t type;
    uint32_t size;
    uint8_t* data;
    Undo_NextAtom(&cursor, &type, &size, &data);
    Porvane_Assert(type < 34, 2, "undo: UndoRegisterAllocatedStep found an illegal atom.");
    if (type == UndoEndAtom) break;
  }
  if (GMem_IsLocked(step)) GMem_Unlock(step, 0);
  if (gSketch == gFrontmostSketch) UIC_MarkFamilyStale(6);
}

int32_t UndoAddStepFromArgList(UndoStepSpec* spec, GObj first, int32_t performByRedo) {
  Assert_Locked(0);
  int32_t count = 0;
  int32_t genus = No_Genus;
  for (GObj g = first; g; g = GObj_Deref(g)->chainLink) {
    genus = commonGenus_UTIL(GObj_Deref(g)->genus, genus);
    ++count;
  }
  if (spec->generaIndex == kUndoGeneraFromSelection)
    spec->generaIndex = count == 0 ? kUndoNoGenera : 2 * (genus - 1) + (count > 1 ? 1 : 0);
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(spec, 1, Undo_Checksize(4u * static_cast<uint32_t>(count)), &cursor);
  if (!step) {
    Porvane_Assert(0, 1, "UndoAddStepFromArgList failed to allocate the undo step.");
    return 100;
  }
  Undo_WriteGObjChainAtom(&cursor, count, first, spec->kind);
  UndoRegisterAllocatedStep(step, performByRedo);
  return 0;
}

void Undo_DisposeRedoList(Sketch* sketch) {
  if (!sketch->redoHead) return;
  MemRef newest = sketch->redoHead;
  for (MemRef n = Undo_GetStepHeader(newest).newer; n; n = Undo_GetStepHeader(n).newer) newest = n;
  for (MemRef step = newest; step && step != sketch->undoHead;) step = DisposeStep(step, 0, nullptr);
  sketch->redoHead = kNullMemRef;
}

int32_t Undo_TrimHistory(Sketch* sketch, int32_t bytesWanted) {
  Porvane_Assert(bytesWanted == 0, 2, "Undo_TrimHistory() can only dispose the whole history yet.");
  int32_t freed = 0;
  MemRef newest = sketch->redoHead ? sketch->redoHead : sketch->undoHead;
  if (!newest) return 0;
  for (MemRef n = Undo_GetStepHeader(newest).newer; n; n = Undo_GetStepHeader(n).newer) newest = n;
  for (MemRef step = newest; step;) step = DisposeStep(step, 0, &freed);
  sketch->redoHead = kNullMemRef;
  SetUndoHead(sketch, kNullMemRef);
  return freed;
}
