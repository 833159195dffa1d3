// Undo steps and atoms. Every change a user makes to a sketch is recorded as one step: a
// memory block holding a chain of typed atoms. An atom is a 32-bit header word (the type in
// the top 8 bits, the data size in bytes in the low 24) followed by its data; the next atom
// starts 4 + size bytes later. A step is, with nothing between:
//   the step header atom (type 32, 12 bytes: newer step, older step, 16-bit step name,
//   signed 16-bit genera index), the optional label atom (type 33, UTF-16 with its zero),
//   the content atoms (types 1-30), and the end atom (type 31, no data), always the block's
//   last 4 bytes.
// Words are written byte by byte, little-endian. Atom data holds live handles, so a step
// never leaves the process.
//
// Each sketch keeps its history as one chain of steps, oldest first, with two cursors: the
// undo head (the newest done step) and the redo head (the oldest undone step, the undo
// head's newer neighbour). The sketch owns every step of both lists. Performing atoms is
// undo/undo_atoms.h.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "mfs/mfs_template_params.h"

struct Sketch;

// Atom types. Content atoms are 1-30; "objects" are packed 4-byte handles.
constexpr int32_t UndoCreatedGObjsAtom = 1;             // objects made by the step, children first
constexpr int32_t UndoDeletedGObjsAtom = 2;             // objects deleted by the step, children first
constexpr int32_t UndoMergeAtom = 3;                    // merge records, 12 bytes each
constexpr int32_t UndoMergePointToPathAtom = 4;         // one 32-byte record
constexpr int32_t UndoSplitFreeAtom = 5;
constexpr int32_t UndoSplitConstrainedAtom = 6;
constexpr int32_t UndoHiddenGObjsAtom = 7;              // objects hidden by the step
constexpr int32_t UndoShownGObjsAtom = 8;               // objects shown by the step
constexpr int32_t UndoPlotDomainAtom = 9;               // 24 bytes
constexpr int32_t UndoGridFormAtom = 10;                // 10-13, a 56-byte saved form
constexpr int32_t UndoLastGridFormAtom = 13;
constexpr int32_t UndoCaptionTextAtom = 14;             // 20 bytes
constexpr int32_t UndoExpressionEditAtom = 15;
constexpr int32_t UndoPlotPointEditAtom = 16;           // 24 bytes
constexpr int32_t UndoOldDragRootsAtom = 17;            // read like 22, written by nobody
constexpr int32_t UndoPictureResizeAtom = 18;           // 56 bytes
constexpr int32_t UndoPictureReplacementAtom = 19;      // 20 bytes
constexpr int32_t UndoCaptionResizeAtom = 20;           // 12 bytes
constexpr int32_t UndoButtonRetargetAtom = 21;          // 8 bytes
constexpr int32_t UndoDragRootsAtom = 22;               // the roots of a drag or motion
constexpr int32_t UndoDragGeometryCacheAtom = 23;       // the roots' geometry, internal archive form
constexpr int32_t UndoConflictedRootDataCacheAtom = 24; // a path-bound root and its data cells
constexpr int32_t UndoParameterValueMotionsAtom = 25;   // 16-byte {parameter, other value}, 0 ends
constexpr int32_t UndoMergeParentCacheAtom = 26;        // 8-byte {object, cached thread}
constexpr int32_t UndoReselectAtom = 27;                // objects to select afterwards
constexpr int32_t UndoLightweightOwnerAtom = 28;        // 8 bytes {owner data, owner procedure}
constexpr int32_t UndoPriorSelectionAtom = 29;          // the selection before the step
constexpr int32_t UndoReversedGObjsAtom = 30;           // objects a merge reversed
constexpr int32_t UndoEndAtom = 31;
constexpr int32_t UndoStepHeaderAtom = 32;
constexpr int32_t UndoStepLabelAtom = 33;
constexpr int32_t kUndoAtomTypeLimit = 34;  // every registered atom's type is below it

constexpr uint32_t kUndoAtomHeaderBytes = 4;
constexpr uint32_t kUndoStepHeaderBytes = 12;
constexpr uint32_t kUndoMaxAtomData = 1u << 24;  // a data size is always below it
constexpr uint32_t kUndoEmptyStepBytes = 20;     // header atom (16) and end atom (4)
constexpr int32_t kUndoGeneraFromSelection = -1;
constexpr int32_t kUndoNoGenera = -2;
constexpr uint16_t kUndoStepNameHidden = 0x8000;  // the step name asks for the word " Hidden"

// Step-name rows of string table 8 that are not atom types.
constexpr int32_t kUndoStepTable = 8;
constexpr int32_t kUndoName_Hidden = 0;
constexpr int32_t kUndoName_Paste = 28;
constexpr int32_t kUndoName_ChangeGridStyle = 33;

// Menu texts of the Undo and Redo commands (string table 1).
constexpr uint16_t kUndoText_Undo = 68;
constexpr uint16_t kUndoText_UndoStep = 69;
constexpr uint16_t kUndoText_Redo = 70;
constexpr uint16_t kUndoText_RedoStep = 71;
constexpr uint16_t kUndoText_UndoAll = 197;
constexpr uint16_t kUndoText_RedoAll = 198;
constexpr int32_t kUndoMenuTextCapacity = 256;

// Command families that undo marks stale.
constexpr int32_t kUndoSavedStateFamily = 4;  // commands that depend on the saved state
constexpr int32_t kUndoRedoFamily = 6;        // the Undo and Redo commands

// What every writer hands to UndoAllocateStep.
struct UndoStepSpec {
  int32_t kind;           // the step-name row; a one-list step's atom type; 0 when labelled
  int32_t generaIndex;    // 2 x (genus - 1) + (1 for several objects); -1 from the selection; -2 none
  int32_t hidden;         // non-zero adds the word " Hidden" to the step's name
  const char16_t* label;  // the step's own name, or none
};

// The step header's fields.
struct UndoStepHeader {
  MemRef newer;
  MemRef older;
  uint16_t stepName;
  int16_t generaIndex;
};

// Messages to the owner of a lightweight step.
constexpr int32_t kUndoOwner_DisposeInRedoList = 0;
constexpr int32_t kUndoOwner_DisposeInUndoList = 1;
constexpr int32_t kUndoOwner_Undo = 2;
constexpr int32_t kUndoOwner_Redo = 3;
constexpr int32_t kUndoOwner_Name = 4;  // fill the three menu parameters
// (owner data, message, parameters: three for message 4, else none).
using UndoOwnerProc = void (*)(uint32_t ownerData, int32_t message, TemplateParameter* params);
// A self-undoing action: (payload, 1) undoes it, (payload, 0) redoes it.
using UndoLightweightProc = void (*)(void* payload, int32_t undo);

// Little-endian words of atom data.
inline uint32_t Undo_GetWord(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}
inline void Undo_PutWord(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
  at[2] = static_cast<uint8_t>(value >> 16);
  at[3] = static_cast<uint8_t>(value >> 24);
}
// The index-th object of an atom's data.
inline GObj Undo_AtomGObj(const uint8_t* data, uint32_t index) { return Undo_GetWord(data + 4 * index); }

// A new step for atomCount content atoms holding dataBytes of data in all, locked, with its
// header (and label) and its end atom written; *cursor points where the first content atom
// goes. None, with *cursor none, when memory is refused or a size passed through
// Undo_Checksize since the last allocation could not be stored. A step that is not
// registered is unlocked and freed by its maker.
MemRef UndoAllocateStep(const UndoStepSpec* spec, int32_t atomCount, uint32_t dataBytes, uint8_t** cursor);
// Stacks a filled step on the current sketch: the redo list is disposed, then the step
// becomes the undo head, or with performByRedo the redo head, which is redone at once to
// make the change. The step is unlocked.
void UndoRegisterAllocatedStep(MemRef step, int32_t performByRedo);
// The size unchanged; a warning when it cannot be stored in an atom header, and then the
// next UndoAllocateStep refuses its step.
uint32_t Undo_Checksize(uint32_t size);
uint32_t Undo_AdjustAtomDataSize(uint32_t size);
// Writes an atom header at *cursor and advances it by 4.
void Undo_WriteAtomHeader(uint8_t** cursor, int32_t type, uint32_t size);
// Writes one object at *cursor and advances it by 4.
void Undo_WriteGObj(uint8_t** cursor, GObj gobj);
// Writes an atom of the type holding count objects of the chain that starts at first
// (linked through chainLink, debug lock 0 held) and advances *cursor past it.
void Undo_WriteGObjChainAtom(uint8_t** cursor, int32_t count, GObj first, int32_t type);
// A whole one-atom step for the chain at first, its atom type the spec's kind, registered.
// A genera index of -1 in the spec is replaced by the chain's (-2 for an empty chain). 0, or
// 100 when the step could not be allocated.
int32_t UndoAddStepFromArgList(UndoStepSpec* spec, GObj first, int32_t performByRedo);
// The same for one object.
int32_t UndoAddStepForGObj(UndoStepSpec* spec, GObj gobj, int32_t performByRedo);
// Records an action that its owner undoes itself: the payload is copied and the procedure
// is later called with (copy, 1) to undo and (copy, 0) to redo; the step is named by row
// stepName of string table 8. 1, or 0 when memory is refused.
int32_t Undo_LetUndo_OwnerLightweightAction(const void* payload, uint32_t payloadSize, UndoLightweightProc proc,
                                            int32_t stepName, int32_t performByRedo);
// A step of one lightweight owner atom. 1; 0 when the step cannot be allocated, after the
// owner was told to free its data (message 0 with performByRedo, else 1).
int32_t Undo_AddLightweightOwnerStep(uint32_t ownerData, UndoOwnerProc proc, int32_t performByRedo);
// The owner procedure of Undo_LetUndo_OwnerLightweightAction's steps.
void undoRedoMessageHandler(uint32_t block, int32_t message, TemplateParameter* params);
// Calls the owner procedure of a lightweight owner atom's data with the message.
void Undo_CallLightweightOwner(const uint8_t* data, int32_t message, TemplateParameter* params);

// The current sketch's undo head (undo set) or redo head into *step, with 0. Fatal when that
// list is empty.
int32_t UndoGetStep(int32_t undo, MemRef* step);
// Moves the step just undone (undo set) or redone to the other list. Fatal on an empty list.
void UndoMoveStep(int32_t undo);
// Sets the current sketch's undo head, marking the saved-state commands stale when the old
// or the new head is the step current at the last save.
void Undo_SetUndoHead(MemRef step);
// Reads the atom at *cursor and advances *cursor past it.
void Undo_NextAtom(uint8_t** cursor, int32_t* type, uint32_t* size, uint8_t** data);
// Advances *cursor by n atoms; a negative n warns and moves nothing.
void TripleMemSeek(uint8_t** cursor, int32_t n);
// The step's header fields.
UndoStepHeader Undo_GetStepHeader(MemRef step);

// Disposes one step: each atom by the list the step is in (inRedoList), the block's size
// added to *bytes when given; its neighbours are joined and *step becomes the newer one
// (goNewer) or the older one. The step's sketch must be current.
void Undo_DisposeStep(MemRef* step, int32_t* bytes, int goNewer, int inRedoList);
// Disposes the sketch's redo list, newest step first; the redo head becomes none.
void Undo_DisposeRedoList(Sketch* sketch, int32_t* bytes = nullptr);
// Disposes history and returns the bytes freed: with 0 wanted all of it (the redo list,
// then the undo list oldest first); otherwise the oldest undo steps until that many bytes
// are freed, then redo steps from the newest when the undo list was not empty at the start.
int32_t Undo_TrimHistory(Sketch* sketch, int32_t bytesWanted);

// Fills the Undo (textID 69) or Redo (71) template in text with the undo or redo head's
// name, cut to capacity - 1 units. Any other text id is fatal.
void Undo_SubstituteMenuParams(char16_t* text, int32_t capacity, int32_t textID);
