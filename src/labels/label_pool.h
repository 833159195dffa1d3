// The label pool of a sketch: for each of the 21 label classes, where the next automatic
// label of the class comes from. The labels' own module draws labels from it.
#pragma once

#include <cstdint>

constexpr int32_t kLabelPoolClasses = 21;

struct LabelPoolEntry {
  int32_t nextIndex;   // index in the class sequence of the next automatic label's letter
  int32_t cycle;       // subscript written after the letter; 0 means none
  int32_t nextNumber;  // number of the next temporary numbered label of the class
};

struct LabelPool {
  LabelPoolEntry entry[kLabelPoolClasses];
};

struct Sketch;

// Sets all 21 entries of the sketch's pool to their start: letter 0, no subscript (1 when
// the class sequence of string table 10 has at most one character), number 1.
void Label_InitializeLabelPool(Sketch* sketch);
