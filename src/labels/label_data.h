// Labels, in the least form that object creation needs until labels and label sequences
// exist: the label record inside every object, its disposal, and an empty default label.
// Automatic label texts, promotion, placement and the archive forms come with the labels'
// own module, which keeps these functions.
#pragma once

#include <cstdint>

#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"

// Label states only rise.
constexpr int32_t kLabelState_Unassigned = 0;
constexpr int32_t kLabelState_DefaultNumbered = 1;
constexpr int32_t kLabelState_ParentalTemp = 2;
constexpr int32_t kLabelState_DefaultParental = 4;
constexpr int32_t kLabelState_DefaultFixed = 6;
constexpr int32_t kLabelState_UserAssigned = 7;

// The position parameter of a label that has not been placed yet.
constexpr double kLabelPositionUnplaced = 9101966.0335;
constexpr int32_t kLabelInlineUnits = 4;

// The label record of an object: 48 bytes in the object record, zero at allocation. With
// length 0 the text is held inline (at most four units, ended by a zero unit or by the
// length field itself); with length above 0 it is a Porv_malloc block of length units and a
// terminating zero.
struct LabelData {
  union {
    char16_t inlineText[kLabelInlineUnits];
    char16_t* block;
  } text;
  int16_t length;
  MemRef labelMFS;  // the label's notation tree, built on demand; none when not built
  int32_t state;
  int32_t shown;
  int32_t aux;
  double position;
  int16_t offsetX;
  int16_t offsetY;
};
static_assert(sizeof(LabelData) == 48, "the label record takes 48 bytes of the object record");

// Frees what the record owns (its text block and its notation tree) and clears shown and
// length; the record itself stays.
void Label_DisposeLabelData(LabelData* label);
