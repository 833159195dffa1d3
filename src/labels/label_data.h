// The label record inside every object: its text (inline up to four units, else in a heap
// block), the notation built from it on demand, its state, whether it is shown, its place
// along the object and its offset. States only rise (labels/label.h promotes them).
#pragma once

#include <cstdint>

#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"

// Label states; the numbers are stored in files.
constexpr int32_t kLabelState_Unassigned = 0;
constexpr int32_t kLabelState_DefaultNumbered = 1;   // #1, #2, ... until a lasting name is asked for
constexpr int32_t kLabelState_ParentalTemp = 2;      // from the parents' labels, rebuilt with them
constexpr int32_t kLabelState_DefaultPermanent = 3;  // a request: give the object a lasting name
constexpr int32_t kLabelState_DefaultParental = 4;   // from the parents' labels (images, plots, ...)
constexpr int32_t kLabelState_DefaultFixed = 6;      // drawn from the label pool, never rebuilt
constexpr int32_t kLabelState_UserAssigned = 7;
constexpr int32_t kLabelState_Busy = 8;  // only while the object's own or dependent names are built

// The position parameter of a label that has not been placed yet.
constexpr double kLabelPositionUnplaced = 9101966.0335;
constexpr int32_t kLabelInlineUnits = 4;
// The longest text a promotion or a user builds; a file may hold longer ones.
constexpr int32_t kLabelMaxBuiltUnits = 256;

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
  int32_t aux;  // a script object's assumed flag, copied with the label (scripts/script.h)
  double position;
  int16_t offsetX;
  int16_t offsetY;
};
static_assert(sizeof(LabelData) == 48, "the label record takes 48 bytes of the object record");

// Label sizes and places are 16-bit: what is measured or computed in wider arithmetic is
// held to +-30000, never wrapped.
constexpr int32_t kLabelCoordinateLimit = 30000;
inline int16_t Label_ClampCoordinate(int64_t value) {
  return static_cast<int16_t>(value < -kLabelCoordinateLimit ? -kLabelCoordinateLimit
                              : value > kLabelCoordinateLimit ? kLabelCoordinateLimit
                                                              : value);
}

// The record's text and its length in units (not terminated when it fills the inline space).
const char16_t* LabelData_Text(const LabelData* label, int32_t* length);
// Replaces the record's text: more than four units go to a new block (tag), fewer inline.
// 1, or 0 when the block is refused: the text is then empty. The old block is freed.
int LabelData_SetText(LabelData* label, const char16_t* text, int32_t length, const char* tag);
// Frees what the record owns (its text block and its notation tree) and clears shown and
// length; the record itself stays.
void Label_DisposeLabelData(LabelData* label);
// A fresh record holding the text in a block (state 6, not shown, position 0, offset 0) for
// GObj_Create to take. When the block is refused the text is empty. An empty text is fatal.
void InitializeDefaultFixedLabelData(const char16_t* text, LabelData* label);
// Fatal when a block's length differs from its scanned length.
void DEBUG_ValidateLabelPrivateData_Implementation(const LabelData* label);
