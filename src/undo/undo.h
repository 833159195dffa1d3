// The undo store, in the least form object creation needs until undo and redo exist: each
// sketch keeps its history as one chain of steps; a step is one memory block of typed
// atoms (a 32-bit header: type in the top byte, data size in the low 24 bits, then the
// data). Steps are allocated, filled, registered on the current sketch and disposed; doing
// and undoing them comes with the undo module, which keeps these functions.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

struct Sketch;

// Atom types.
constexpr int32_t UndoCreatedGObjsAtom = 1;
constexpr int32_t UndoDeletedGObjsAtom = 2;
constexpr int32_t UndoHiddenGObjsAtom = 7;
constexpr int32_t UndoShownGObjsAtom = 8;
constexpr int32_t UndoPriorSelectionAtom = 29;
constexpr int32_t UndoEndAtom = 31;
constexpr int32_t UndoStepHeaderAtom = 32;
constexpr int32_t UndoStepLabelAtom = 33;

constexpr uint32_t kUndoAtomHeaderBytes = 4;
constexpr uint32_t kUndoStepHeaderBytes = 12;  // newer step, older step, step name, genera index
constexpr uint32_t kUndoMaxAtomData = 1u << 24;
constexpr int32_t kUndoGeneraFromSelection = -1;
constexpr int32_t kUndoNoGenera = -2;

// What a caller asks of a new step.
struct UndoStepSpec {
  int32_t kind;         // the step-name row (the atom type of a one-list step); 0 when labelled
  int32_t generaIndex;  // 2 x (genus - 1) + (1 for several objects); -1 from the selection; -2 none
  int32_t hidden;       // non-zero adds the word " Hidden" to the step's name
  const char16_t* label;  // the step's own name, or none
};

// The step header of a step block.
struct UndoStepHeader {
  MemRef newer;
  MemRef older;
  uint16_t stepName;
  int16_t generaIndex;
};

// A new step of atomCount content atoms holding dataBytes of data in all, locked, with the
// header (and label) and the end atom written; *cursor points where the first content atom
// goes. None, with *cursor none, when memory is refused.
MemRef UndoAllocateStep(const UndoStepSpec* spec, int32_t atomCount, uint32_t dataBytes, uint8_t** cursor);
// Stacks a filled step on the current sketch: the redo list is disposed and the step
// becomes the undo head. The step is unlocked. performByRedo must be 0 until steps can be
// redone.
void UndoRegisterAllocatedStep(MemRef step, int32_t performByRedo);
// The size unchanged; a warning when it cannot be stored in an atom header.
uint32_t Undo_Checksize(uint32_t size);
// Writes an atom header at *cursor and advances it by 4.
void Undo_WriteAtomHeader(uint8_t** cursor, int32_t type, uint32_t size);
// Writes an atom of the type holding count objects of the chain that starts at first
// (linked through chainLink, debug lock 0 held) and advances *cursor past it.
void Undo_WriteGObjChainAtom(uint8_t** cursor, int32_t count, GObj first, int32_t type);
// A whole one-atom step for the chain at first, its atom type the spec's kind, registered.
// A genera index of -1 in the spec is replaced by the chain's. 0, or 100 when the step could
// not be allocated.
int32_t UndoAddStepFromArgList(UndoStepSpec* spec, GObj first, int32_t performByRedo);
// Reads the atom at *cursor and advances *cursor past it.
void Undo_NextAtom(uint8_t** cursor, int32_t* type, uint32_t* size, uint8_t** data);
// The step's header fields.
UndoStepHeader Undo_GetStepHeader(MemRef step);
// Disposes the sketch's redo list, newest step first; the redo head becomes none.
void Undo_DisposeRedoList(Sketch* sketch);
// With 0 bytes wanted, disposes the sketch's whole history and returns the bytes freed.
int32_t Undo_TrimHistory(Sketch* sketch, int32_t bytesWanted);
