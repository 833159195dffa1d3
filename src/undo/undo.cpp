// Undo steps: allocation, the atom writers, registration, the two lists, disposal and the
// menu texts. The history has no limit of count or size: a step leaves it only when a new
// step replaces the redo list or when its sketch is disposed.
//
// Invariants: the redo head, when present, is the undo head's newer neighbour (or the oldest
// step when there is no undo head); every step's newer and older links name its neighbours in
// the chain; an object named by a step's create or delete atom is either in the sketch or
// held by exactly the step whose list says so (undo/undo_atoms.h), so disposing a step frees
// precisely what it holds.
#include "undo/undo.h"

#include <cstring>
#include <vector>

#include "gobjdefs/genus_table.h"
#include "developer_tools.h"
#include "porvane/debug/debug_commands.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/text/utf16char.h"
#include "porvane/uicommnd/available_commands.h"
#include "sketch/sketch.h"
#include "undo/undo_atoms.h"

namespace {

// Stores each undo step as one memory block of atoms laid end to end, each a header word followed
// by its data, and keeps the steps of a sketch in one doubly linked chain. A caller checks its
// data sizes, has a block allocated, writes exactly the atoms it announced through the returned
// cursor, and then registers the step. Registration throws away the redo list before the new step
// joins. Undoing and redoing move only the two heads along the chain, and disposal is what unlinks
// steps. Lightweight steps carry a data word and a procedure index in place of objects.
constexpr uint32_t kHeaderDataAt = kUndoAtomHeaderBytes;
constexpr uint32_t kContentAt = kUndoAtomHeaderBytes + kUndoStepHeaderBytes;
constexpr uint32_t kLightweightAtomBytes = 8;
// The block of Undo_LetUndo_OwnerLightweightAction: procedure index, step name, payload.
constexpr uint32_t kLightweightPayloadAt = 8;

// Set when a size that no atom header can hold was checked; the next allocation refuses.
bool sOversizedAtomChecked = false;

// Owner procedures live in the process; a step holds the 32-bit index of its procedure.
std::vector<UndoOwnerProc>& OwnerProcs() {
  static std::vector<UndoOwnerProc> procs;
  return procs;
}
std::vector<UndoLightweightProc>& LightweightProcs() {
  static std::vector<UndoLightweightProc> procs;
  return procs;
}
template <typename Proc>
uint32_t ProcIndex(std::vector<Proc>& procs, Proc proc) {
  // A procedure seen before gets its old index back, and entries are only ever appended, so an
  // index stored in a step stays valid for the life of the process. With two entries, asking for
  // the second returns 1, and a new procedure becomes index 2.
  for (uint32_t i = 0; i < procs.size(); ++i)
    if (procs[i] == proc) return i;
  procs.push_back(proc);
  return static_cast<uint32_t>(procs.size() - 1);
}

// The type fills the top 8 bits and the data size the low 24, so type 2 with 8 bytes gives
// 0x02000008. A larger size would be cut by the mask without notice, which is why sizes go through
// CheckSize first.
uint32_t AtomHeader(int32_t type, uint32_t size) { return (static_cast<uint32_t>(type) << 24) | (size & 0xFFFFFFu); }

UndoStepHeader ReadHeader(const uint8_t* block) {
  const uint8_t* data = block + kHeaderDataAt;
  // The third word packs two halves: step name 5 with genera index 3 is stored as 0x00030005.
  // Reading the high half back as a signed 16-bit value lets a negative index survive the round
  // trip.
  const uint32_t nameAndGenera = Undo_GetWord(data + 8);
  return UndoStepHeader{Undo_GetWord(data), Undo_GetWord(data + 4), static_cast<uint16_t>(nameAndGenera & 0xFFFF),
                        static_cast<int16_t>(nameAndGenera >> 16)};
}

void WriteHeader(uint8_t* block, const UndoStepHeader& h) {
  uint8_t* data = block + kHeaderDataAt;
  Undo_PutWord(data, h.newer);
  Undo_PutWord(data + 4, h.older);
  Undo_PutWord(data + 8, static_cast<uint32_t>(h.stepName) | static_cast<uint32_t>(static_cast<uint16_t>(h.generaIndex)) << 16);
}

// Changes one direction of one link only; the caller must set the neighbour's opposite link as
// well, or the chain disagrees with itself.
void SetNewer(MemRef step, MemRef newer) { Undo_PutWord(GMem_Ptr<uint8_t>(step) + kHeaderDataAt, newer); }
void SetOlder(MemRef step, MemRef older) { Undo_PutWord(GMem_Ptr<uint8_t>(step) + kHeaderDataAt + 4, older); }

MemRef Newest(MemRef step) {
  // A null step falls straight through and comes back as null, so callers may pass an empty head.
  for (MemRef n = step ? Undo_GetStepHeader(step).newer : kNullMemRef; n; n = Undo_GetStepHeader(n).newer) step = n;
  return step;
}

MemRef Oldest(MemRef step) {
  for (MemRef o = step ? Undo_GetStepHeader(step).older : kNullMemRef; o; o = Undo_GetStepHeader(o).older) step = o;
  return step;
}

// 2 x (genus - 1) + (1 unless one object) for a count of objects of a common genus.
int32_t GeneraIndex(int32_t genus, int32_t count) { return 2 * (genus - 1) + (count != 1 ? 1 : 0); }

// The genera index of the current selection; an empty selection is one "Object".
int32_t SelectionGeneraIndex() {
  int32_t count = 0;
  int32_t genus = No_Genus;
  if (gSketch)
    for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) {
      // The genus is folded over the whole selection, starting from No_Genus, so the result stands
      // for all the objects together.
      genus = commonGenus_UTIL(GObj_Deref(g)->genus, genus);
      ++count;
    }
  if (count == 0) return GeneraIndex(Object_Genus, 1);
  return GeneraIndex(genus, count);
}

// Returns the size unchanged even when it is too large. The refusal comes later: the flag set here
// makes the next UndoAllocateStep return none, so callers can nest the check inside the allocation
// call's arguments.
uint32_t CheckSize(uint32_t size, const char* message) {
  if (size >= kUndoMaxAtomData) {
    Porvane_Assert(0, 1, message);
    sOversizedAtomChecked = true;
  }
  return size;
}

// Makes the sketch current for a piece of work and the previous one again afterwards.
class SketchScope {
 public:
  explicit SketchScope(Sketch* sketch) : switched_(sketch != gSketch) {
    if (switched_) Sketch_activate(sketch, &previous_);
  }
  ~SketchScope() {
    if (switched_) Sketch_activate(previous_, nullptr);
  }
  // A copy would make the previous sketch current a second time when it is destroyed.
  SketchScope(const SketchScope&) = delete;
  SketchScope& operator=(const SketchScope&) = delete;

 private:
  bool switched_;
  Sketch* previous_ = nullptr;
};

// Gives all three slots a valid string parameter, so the menu code need only overwrite those its
// step has something for.
void EmptyParameters(TemplateParameter* params) {
  for (int i = 0; i < 3; ++i) params[i] = TemplateParameter{kParam_UTF16String, 0, 0, u""};
}

}  // namespace

uint32_t Undo_Checksize(uint32_t size) {
  return CheckSize(size, "Undo_Checksize found an atom data size which is too large.");
}

// Shares its limit and its refusal flag with Undo_Checksize; only the message differs.
uint32_t Undo_AdjustAtomDataSize(uint32_t size) {
  return CheckSize(size, "Undo_AdjustAtomDataSize found an atom data size which is too large.");
}

// dataBytes is the sum of the atoms' data without their headers, which are added here from
// atomCount. The block comes back locked and uncleared, with the cursor just after the step header
// and any label. The caller must fill precisely the announced bytes: the end atom already sits at
// the block's end, and a gap before it would be read as an atom. UndoRegisterAllocatedStep
// releases the lock.
MemRef UndoAllocateStep(const UndoStepSpec* spec, int32_t atomCount, uint32_t dataBytes, uint8_t** cursor) {
  *cursor = nullptr;
  uint32_t labelUnits = 0;
  uint32_t labelBytes = 0;
  if (spec->label) {
    while (spec->label[labelUnits] && labelUnits < kUndoMaxAtomData) ++labelUnits;
    // The terminator is counted: a label of 3 units takes 2 * (3 + 1) = 8 bytes.
    labelBytes = Undo_Checksize(2u * (labelUnits + 1));
  }
  // An atom that cannot say its size would misplace every atom after it: refuse the step.
  const bool oversized = sOversizedAtomChecked;
  // Cleared as soon as it is read, so one oversized atom costs one step and not the following
  // ones.
  sOversizedAtomChecked = false;
  if (oversized || atomCount < 0) return kNullMemRef;
  // Summed in 64 bits so that large counts cannot wrap. The limit below, 2147483647, also keeps a
  // step's size within the signed 32-bit byte counts used in disposal.
  uint64_t total = static_cast<uint64_t>(dataBytes) + 4ull * static_cast<uint32_t>(atomCount) + kUndoEmptyStepBytes;
  if (spec->label) total += kUndoAtomHeaderBytes + labelBytes;
  if (total > UINT32_MAX / 2) return kNullMemRef;
  const MemRef step = GMem_NewHandle(static_cast<uint32_t>(total), 0, "undo:UndoAllocateStep", 0);
  if (!step) return kNullMemRef;
  int32_t wasLocked = 0;
  GMem_Lock(step, &wasLocked);
  uint8_t* block = GMem_Ptr<uint8_t>(step);
  Undo_PutWord(block, AtomHeader(UndoStepHeaderAtom, kUndoStepHeaderBytes));
  UndoStepHeader h{kNullMemRef, kNullMemRef, 0, kUndoNoGenera};
  uint8_t* at = block + kContentAt;
  // A labelled step keeps step name 0 and no genera. That zero is what sends
  // Undo_SubstituteMenuParams to the first atom for the text.
  if (spec->label) {
    Undo_PutWord(at, AtomHeader(UndoStepLabelAtom, labelBytes));
    at += kUndoAtomHeaderBytes;
    for (uint32_t i = 0; i <= labelUnits; ++i, at += 2) {
      const char16_t unit = i < labelUnits ? spec->label[i] : 0;
      // Units are stored low byte first, whatever the machine's order; the menu code puts them
      // together the same way.
      at[0] = static_cast<uint8_t>(unit);
      at[1] = static_cast<uint8_t>(unit >> 8);
    }
  } else {
    // The name uses the low 15 bits, which leaves the top bit of the 16-bit field for the hidden
    // mark.
    h.stepName = static_cast<uint16_t>((spec->kind & 0x7FFF) | (spec->hidden ? kUndoStepNameHidden : 0));
    const int32_t genera = spec->generaIndex == kUndoGeneraFromSelection ? SelectionGeneraIndex() : spec->generaIndex;
    Porvane_Assert(genera >= 0 || genera == kUndoNoGenera, 2, "undo:UndoAllocateStep has a faulty generaIndex.");
    h.generaIndex = static_cast<int16_t>(genera);
  }
  WriteHeader(block, h);
  // Written now, at the very end of the block, so callers never write a terminator themselves.
  Undo_PutWord(block + total - kUndoAtomHeaderBytes, AtomHeader(UndoEndAtom, 0));
  *cursor = at;
  return step;
}

void Undo_WriteAtomHeader(uint8_t** cursor, int32_t type, uint32_t size) {
  Porvane_Assert(size < kUndoMaxAtomData, 2, "Undo_WriteAtomHeader() given a size that an atom header cannot hold.");
  Undo_PutWord(*cursor, AtomHeader(type, size));
  *cursor += kUndoAtomHeaderBytes;
}

void Undo_WriteGObj(uint8_t** cursor, GObj gobj) {
  Undo_PutWord(*cursor, gobj);
  *cursor += 4;
}

void Undo_WriteGObjChainAtom(uint8_t** cursor, int32_t count, GObj first, int32_t type) {
  // The chain runs through a link field in the objects themselves, so the debug lock must be held
  // while it is walked.
  Assert_Locked(0);
  Undo_WriteAtomHeader(cursor, type, 4u * static_cast<uint32_t>(count));
  GObj g = first;
  // The count decides the length: a chain that is longer is cut there, because the header has
  // already promised 4 bytes per object, 12 for three.
  for (int32_t i = 0; i < count; ++i, g = GObj_Deref(g)->chainLink) {
    Porvane_Assert(g != kNullMemRef, 2, "Undo_WriteGObjChainAtom() found a chain shorter than its count.");
    Undo_WriteGObj(cursor, g);
  }
}

// Leaves the cursor at the next header and data at this atom's contents. Nothing here checks
// bounds, so a caller that loops must stop at UndoEndAtom.
void Undo_NextAtom(uint8_t** cursor, int32_t* type, uint32_t* size, uint8_t** data) {
  const uint32_t header = Undo_GetWord(*cursor);
  *type = static_cast<int32_t>(header >> 24);
  *size = header & 0xFFFFFFu;
  *data = *cursor + kUndoAtomHeaderBytes;
  *cursor += kUndoAtomHeaderBytes + *size;
}

void TripleMemSeek(uint8_t** cursor, int32_t n) {
  if (n < 0) {
    Porvane_Assert(0, 1, "undo: TripleMemSeek can't seek backward.");
    return;
  }
  // End atoms are not noticed, so the caller must know that at least n atoms lie ahead.
  for (int32_t i = 0; i < n; ++i) {
    int32_t type;
    uint32_t size;
    uint8_t* data;
    Undo_NextAtom(cursor, &type, &size, &data);
  }
}

UndoStepHeader Undo_GetStepHeader(MemRef step) { return ReadHeader(GMem_Ptr<uint8_t>(step)); }

void Undo_SetUndoHead(MemRef step) {
  // Saved state changes both on leaving the step of the last save and on arriving at it, so the
  // old and the new head are compared. If B was saved, undoing to A matches the old head, and
  // redoing to B matches the new one. The test must come before the head is replaced.
  Sketch* sketch = gSketch;
  if (sketch->undoHead == sketch->undoStepAtLastSave || step == sketch->undoStepAtLastSave)
    UIC_MarkFamilyStale(kUndoSavedStateFamily);
  sketch->undoHead = step;
}

void UndoRegisterAllocatedStep(MemRef step, int32_t performByRedo) {
  Porvane_Assert(gSketch != nullptr, 2, "UndoRegisterAllocatedStep() called with no current sketch.");
  Sketch* sketch = gSketch;
  {
    // Every atom is walked before the sketch is touched, so a wrongly sized atom shows up as an
    // illegal type here and not during a later undo or disposal.
    uint8_t* cursor = GMem_Ptr<uint8_t>(step);
    for (;;) {
      int32_t type;
      uint32_t size;
      uint8_t* data;
      Undo_NextAtom(&cursor, &type, &size, &data);
      Porvane_Assert(type < kUndoAtomTypeLimit, 2, "undo: UndoRegisterAllocatedStep found an illegal atom.");
      if (type == UndoEndAtom) break;
    }
  }
  // Disposing the redo list stops at the undo head, so this step survives and becomes the new
  // step's older neighbour.
  const MemRef oldHead = sketch->undoHead;
  Undo_DisposeRedoList(sketch);
  SetNewer(step, kNullMemRef);
  if (oldHead) SetNewer(oldHead, step);
  SetOlder(step, oldHead);
  if (GMem_IsLocked(step)) GMem_Unlock(step, 0);
  if (performByRedo) {
    // The action has not been carried out yet. Placing the step as redo head, already linked after
    // the old undo head, lets the ordinary redo path perform it.
    sketch->redoHead = step;
    UndoRedoStep(0);
  } else {
    Undo_SetUndoHead(step);
    // A step performed by redoing was checked there. The check walks the whole list, so
    // only the developers' builds make it at every step.
    if (DRAFTON_DEVELOPER_TOOLS) DEBUG_CheckSketchOrder();
  }
  Porvane_Assert(Undo_GetStepHeader(step).newer == kNullMemRef, 1,
                 "undo: StackStep found an improperly initialized pointer.");
  if (gSketch == gFrontmostSketch) UIC_MarkFamilyStale(kUndoRedoFamily);
}

int32_t UndoAddStepFromArgList(UndoStepSpec* spec, GObj first, int32_t performByRedo) {
  Assert_Locked(0);
  int32_t count = 0;
  int32_t genus = No_Genus;
  for (GObj g = first; g; g = GObj_Deref(g)->chainLink) {
    genus = commonGenus_UTIL(GObj_Deref(g)->genus, genus);
    ++count;
  }
  // The caller's spec is changed in place. No objects means no genera, one gives the singular form
  // and more the plural.
  if (spec->generaIndex == kUndoGeneraFromSelection)
    spec->generaIndex = count == 0 ? kUndoNoGenera : GeneraIndex(genus, count > 1 ? 2 : 1);
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(spec, 1, Undo_Checksize(4u * static_cast<uint32_t>(count)), &cursor);
  if (!step) {
    Porvane_Assert(0, 1, "UndoAddStepFromArgList failed to allocate the undo step.");
    return 100;
  }
  // The spec's kind serves twice: as the atom's type here and, without a label, as the step's name
  // in the header.
  Undo_WriteGObjChainAtom(&cursor, count, first, spec->kind);
  UndoRegisterAllocatedStep(step, performByRedo);
  return 0;
}

int32_t UndoAddStepForGObj(UndoStepSpec* spec, GObj gobj, int32_t performByRedo) {
  // Uses the object's own genus, so neither the selection nor the object chain is consulted.
  if (spec->generaIndex == kUndoGeneraFromSelection) spec->generaIndex = GeneraIndex(GObj_Deref(gobj)->genus, 1);
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(spec, 1, Undo_Checksize(4), &cursor);
  if (!step) {
    Porvane_Assert(0, 1, "UndoAddStepFromArgList failed to allocate the undo step.");
    return 100;
  }
  Undo_WriteAtomHeader(&cursor, spec->kind, 4);
  Undo_WriteGObj(&cursor, gobj);
  UndoRegisterAllocatedStep(step, performByRedo);
  return 0;
}

int32_t Undo_AddLightweightOwnerStep(uint32_t ownerData, UndoOwnerProc proc, int32_t performByRedo) {
  // Kind 0 with no label leaves the step name at 0, so the menu text is requested from the owner
  // procedure.
  const UndoStepSpec spec{0, kUndoNoGenera, 0, nullptr};
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(&spec, 1, Undo_Checksize(kLightweightAtomBytes), &cursor);
  if (!step) {
    // ownerData is handed over whatever happens: when no step can be made, the procedure is told
    // at once to dispose of it, and the result is 0. The caller must not free it again.
    proc(ownerData, performByRedo ? kUndoOwner_DisposeInRedoList : kUndoOwner_DisposeInUndoList, nullptr);
    return 0;
  }
  Undo_WriteAtomHeader(&cursor, UndoLightweightOwnerAtom, kLightweightAtomBytes);
  Undo_PutWord(cursor, ownerData);
  Undo_PutWord(cursor + 4, ProcIndex(OwnerProcs(), proc));
  UndoRegisterAllocatedStep(step, performByRedo);
  return 1;
}

void Undo_CallLightweightOwner(const uint8_t* data, int32_t message, TemplateParameter* params) {
  // The atom holds the data word first and the procedure index second, as
  // Undo_AddLightweightOwnerStep wrote them.
  const uint32_t index = Undo_GetWord(data + 4);
  Porvane_Assert(index < OwnerProcs().size(), 2, "Undo_CallLightweightOwner() found an unknown owner procedure.");
  OwnerProcs()[index](Undo_GetWord(data), message, params);
}

int32_t Undo_LetUndo_OwnerLightweightAction(const void* payload, uint32_t payloadSize, UndoLightweightProc proc,
                                            int32_t stepName, int32_t performByRedo) {
  const MemRef block =
      GMem_NewHandle(kLightweightPayloadAt + payloadSize, 0, "Undo_LetUndo_OwnerLightweightAction", 0);
  // At this point nothing has been handed over, so the procedure is never called and the caller
  // only sees 0.
  if (!block) return 0;
  uint8_t* bytes = GMem_Ptr<uint8_t>(block);
  Undo_PutWord(bytes, ProcIndex(LightweightProcs(), proc));
  Undo_PutWord(bytes + 4, static_cast<uint16_t>(stepName));
  // The payload is copied, so the caller's buffer may go away after the call; a size of 0 permits
  // a null payload.
  if (payloadSize) std::memcpy(bytes + kLightweightPayloadAt, payload, payloadSize);
  // A failed step has already told the handler to free the block.
  return Undo_AddLightweightOwnerStep(block, undoRedoMessageHandler, performByRedo) ? 1 : 0;
}

void undoRedoMessageHandler(uint32_t block, int32_t message, TemplateParameter* params) {
  switch (message) {
    case kUndoOwner_DisposeInRedoList:
    case kUndoOwner_DisposeInUndoList:
      // The block belongs to its step, and this message is the one point at which it is freed.
      GMem_DisposeHandle(block);
      return;
    case kUndoOwner_Undo:
    case kUndoOwner_Redo: {
      uint8_t* bytes = GMem_Ptr<uint8_t>(block);
      const uint32_t index = Undo_GetWord(bytes);
      Porvane_Assert(index < LightweightProcs().size(), 2, "undoRedoMessageHandler() found an unknown procedure.");
      // The procedure gets a pointer into the step's own block, not a copy, so it must not keep it
      // after the step is disposed. The second argument is 1 for undo and 0 for redo.
      LightweightProcs()[index](bytes + kLightweightPayloadAt, message == kUndoOwner_Undo ? 1 : 0);
      return;
    }
    case kUndoOwner_Name:
      params[0] = TemplateParameter{kParam_StringTable, kUndoStepTable,
                                    static_cast<int32_t>(Undo_GetWord(GMem_Ptr<uint8_t>(block) + 4)), nullptr};
      return;
    default:
      Porvane_AssertFormatted(0, 1, message,
                              "lightweightOwnerCallbackEventHandler:undoRedoMessageHandler():unexpected message (%ld)");
  }
}

int32_t UndoGetStep(int32_t undo, MemRef* step) {
  *step = undo ? gSketch->undoHead : gSketch->redoHead;
  Porvane_Assert(*step != kNullMemRef, 2, "undo: UndoGetStep found no history to get.");
  // An empty list yields 101 and a null step; the heads are not moved.
  return *step ? 0 : 101;
}

void UndoMoveStep(int32_t undo) {
  Sketch* sketch = gSketch;
  // No links change. With steps A, B, C and undo head C, undoing makes C the redo head and B the
  // undo head; redoing puts C back and sets the redo head to C's newer neighbour, here none.
  if (undo) {
    Porvane_Assert(sketch->undoHead != kNullMemRef, 2, "undo: UndoMoveStep found no undo history to move.");
    const MemRef step = sketch->undoHead;
    sketch->redoHead = step;
    Undo_SetUndoHead(Undo_GetStepHeader(step).older);
  } else {
    Porvane_Assert(sketch->redoHead != kNullMemRef, 2, "undo: UndoMoveStep found no redo history to move.");
    const MemRef step = sketch->redoHead;
    sketch->redoHead = Undo_GetStepHeader(step).newer;
    Undo_SetUndoHead(step);
  }
}

// Frees one step with what its atoms hold, closes the gap in the chain and moves the caller's
// variable to the neighbour on the chosen side. It does not touch the sketch's heads, so the
// caller must reset any head that named this step. bytes may be null.
void Undo_DisposeStep(MemRef* step, int32_t* bytes, int goNewer, int inRedoList) {
  const MemRef block = *step;
  int32_t wasLocked = 0;
  GMem_Lock(block, &wasLocked);
  uint8_t* cursor = GMem_Ptr<uint8_t>(block);
  for (;;) {
    uint8_t* atom = cursor;
    int32_t type;
    uint32_t size;
    uint8_t* data;
    Undo_NextAtom(&cursor, &type, &size, &data);
    if (type == UndoEndAtom) break;
    // Which objects a step holds depends on whether it was undone, so the list it stands in must
    // be passed truthfully.
    DisposeAtom(atom, inRedoList);
  }
  // The links are copied out while the block still exists, since they are needed after it is
  // freed.
  const UndoStepHeader h = Undo_GetStepHeader(block);
  if (bytes) *bytes += static_cast<int32_t>(GMem_GetHandleSize(block));
  GMem_Unlock(block, wasLocked);
  GMem_DisposeHandle(block);
  if (h.newer) SetOlder(h.newer, h.older);
  if (h.older) SetNewer(h.older, h.newer);
  *step = goNewer ? h.newer : h.older;
}

void Undo_DisposeRedoList(Sketch* sketch, int32_t* bytes) {
  if (!sketch->redoHead) return;
  SketchScope scope(sketch);
  // Runs from the newest step towards older ones and ends at the undo head, or at the chain's end
  // when everything has been undone.
  MemRef step = Newest(sketch->redoHead);
  while (step && step != sketch->undoHead) Undo_DisposeStep(&step, bytes, 0, 1);
  sketch->redoHead = kNullMemRef;
}

int32_t Undo_TrimHistory(Sketch* sketch, int32_t bytesWanted) {
  SketchScope scope(sketch);
  int32_t freed = 0;
  // A request of zero or less clears the whole history. The redo list goes first because the loop
  // over the undo steps follows newer links to the end and would otherwise dispose of redo steps
  // as if they were undo steps.
  if (bytesWanted <= 0) {
    Undo_DisposeRedoList(sketch, &freed);
    MemRef step = Oldest(sketch->undoHead);
    while (step) Undo_DisposeStep(&step, &freed, 1, 0);
    Undo_SetUndoHead(kNullMemRef);
    return freed;
  }
  const bool hadUndo = sketch->undoHead != kNullMemRef;
  MemRef step = Oldest(sketch->undoHead);
  // Whole steps are freed, so the result may exceed the request: with steps of 60 bytes, asking
  // for 100 frees two and returns 120.
  while (step && freed < bytesWanted) {
    // Noted before disposal because the variable then moves to the newer neighbour, which after
    // the undo head is the first redo step and must not be freed in this loop.
    const bool wasHead = step == sketch->undoHead;
    Undo_DisposeStep(&step, &freed, 1, 0);
    if (wasHead) {
      Undo_SetUndoHead(kNullMemRef);
      break;
    }
  }
  // Redo steps are sacrificed only after the undo list was used up here. They go newest first, so
  // the redo head is the last to be freed and stays valid unless all of them go.
  if (freed < bytesWanted && hadUndo && !sketch->undoHead && sketch->redoHead) {
    step = Newest(sketch->redoHead);
    while (step && freed < bytesWanted) Undo_DisposeStep(&step, &freed, 0, 1);
    if (!step) sketch->redoHead = kNullMemRef;
  }
  return freed;
}

void Undo_SubstituteMenuParams(char16_t* text, int32_t capacity, int32_t textID) {
  Porvane_Assert(textID == kUndoText_UndoStep || textID == kUndoText_RedoStep, 2,
                 "undo:Undo_SubstituteMenuParams can't figure out if call is for undo or redo.");
  MemRef step = kNullMemRef;
  // With no step to name, the text is left as it came.
  if (UndoGetStep(textID == kUndoText_UndoStep, &step)) return;
  int32_t wasLocked = 0;
  GMem_Lock(step, &wasLocked);
  uint8_t* block = GMem_Ptr<uint8_t>(step);
  const UndoStepHeader h = ReadHeader(block);
  TemplateParameter params[3];
  EmptyParameters(params);
  // Declared out here because a parameter points into it until the substitution is done.
  std::vector<char16_t> label;
  if (h.stepName != 0) {
    params[0] = TemplateParameter{kParam_StringTable, kUndoStepTable, h.stepName & 0x7FFF, nullptr};
    if (h.stepName & kUndoStepNameHidden)
      params[1] = TemplateParameter{kParam_StringTable, kUndoStepTable, kUndoName_Hidden, nullptr};
    if (h.generaIndex != kUndoNoGenera) {
      // Undoes GeneraIndex: 5 gives genus 5 / 2 + 1 = 3, and its low bit 1 selects the plural.
      const int32_t genus = h.generaIndex / 2 + 1;
      if (h.generaIndex >= 0 && genus >= 1 && genus < kGenusCount)
        params[2] = TemplateParameter{kParam_GenusName, genus, h.generaIndex & 1, nullptr};
      else
        Porvane_Assert(0, 1, "Undo_SubstituteMenuParams() couldn't deplex generaIndex.");
    }
  } else {
    // A step that names itself must have its label or owner atom directly after the step header,
    // since only the first atom is examined.
    uint8_t* cursor = block + kContentAt;
    int32_t type;
    uint32_t size;
    uint8_t* data;
    Undo_NextAtom(&cursor, &type, &size, &data);
    if (type == UndoStepLabelAtom) {
      // The label is copied out of the block, bounded by what a menu text can show.
      const uint32_t units = size / 2 < kUndoMenuTextCapacity ? size / 2 : kUndoMenuTextCapacity - 1;
      label.assign(units + 1, 0);
      for (uint32_t i = 0; i < units; ++i) label[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
      label[units] = 0;
      params[0] = TemplateParameter{kParam_UTF16String, 0, 0, label.data()};
    } else if (type == UndoLightweightOwnerAtom) {
      Undo_CallLightweightOwner(data, kUndoOwner_Name, params);
    } else {
      Porvane_Assert(0, 2, "undo: Undo_SubstituteMenuParams didn't find a self-naming atom.");
    }
  }
  // The template is read from text while the result is built, so the expansion goes to a separate
  // buffer and is copied back within the caller's capacity.
  char16_t expanded[kUndoMenuTextCapacity];
  UTF16_SubstituteParametersByArray(text, expanded, params, 3, kUndoMenuTextCapacity);
  GMem_Unlock(step, wasLocked);
  if (capacity > 0) UTF16char_strlcpy(text, expanded, capacity);
}
