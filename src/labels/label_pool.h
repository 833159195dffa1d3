// The label pool of a sketch: for each of the 21 label classes, where the next automatic
// label of the class comes from, and the label sequences of string table 10 it draws from.
// The pool only advances; copies save and restore it around tentative work.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

struct ArchiveRequest;
struct Sketch;

constexpr int32_t kLabelPoolClasses = 21;
constexpr int32_t kLabelClass_NoKind = 20;  // labels of state 0, and the numbered-label format
constexpr int32_t kLabelClass_Parameter = 0;
constexpr int32_t kLabelClass_Measure = 7;
constexpr int32_t kLabelClass_Function = 11;
constexpr int32_t kLabelSequenceTable = 10;
constexpr int32_t kLabelSequenceUnits = 40;  // what a sequence and a pool label are read into

// Keys of the pool's records in a sketch: one per class (2400 + the kind's stored id, class
// 20 at 2399), or the old whole-pool record of format version 1.
constexpr int32_t kLabelPoolClassKeyBase = 2400;
constexpr int32_t kLabelPoolNoKindKey = 2399;
constexpr int32_t kLabelPoolOldRecordKey = 1200;
constexpr int32_t kLabelPoolClassExternalBytes = 6;
constexpr int32_t kLabelPoolOldRecordBytes = 78;

struct LabelPoolEntry {
  int32_t nextIndex;   // index in the class sequence of the next automatic label's letter
  int32_t cycle;       // subscript written after the letter; 0 means none
  int32_t nextNumber;  // number of the next temporary numbered label of the class
};

struct LabelPool {
  LabelPoolEntry entry[kLabelPoolClasses];
};

// Sets all 21 entries of the sketch's pool to their start: letter 0, no subscript (1 when
// the class sequence of string table 10 has at most one character), number 1.
void Label_InitializeLabelPool(Sketch* sketch);
// Copies the 21 entries.
void Label_CopyLabelPool(LabelPool* destination, const LabelPool* source);
// The object's label class: its kind, except that an expression is a function (11), a
// parameter (0) or a calculation (7, the class of measurements).
int32_t Label_GetLabelPoolClass(GObj gobj);
// Writes the next automatic label of the class (terminated; text holds at least 40 units)
// and advances the current sketch's pool. Returns its length.
int32_t Label_GetNextPoolLabel(int32_t labelClass, char16_t* text);
// The next temporary numbered label of the class (#1, #2, ...; capacity units at most,
// terminated) from the current sketch's pool, which advances. Returns its length.
int32_t Label_GetNextNumberedLabel(int32_t labelClass, char16_t* text, int32_t capacity);
// The archive of one class's entry (the intrinsic side is the address of a LabelPoolEntry):
// internal form the 12-byte entry, external form next index and cycle as signed 16-bit and a
// zero word. A shorter external record gives 37 and reads nothing; a longer one 4.
int32_t Label_ArchivePoolClass(ArchiveRequest* request);
// The archive of the old whole-pool record (the intrinsic side is the address of the
// LabelPool): 13 entries of 6 bytes by stored kind id 0..12, id 11 standing for class 20. A
// record with an entry beyond reason is ignored as a whole with a warning (result 0).
int32_t Label_ArchiveOldLabelPool(ArchiveRequest* request);
