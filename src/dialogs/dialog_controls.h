// One control entry of a dialog contents record: the typed values through which the core's
// dialog controllers and the front end's dialogs exchange what the user sees and changes.
// The controller fills every entry before the dialog opens and reads the values back when
// the user confirms.
#pragma once

#include <cstdint>

// Kinds of entry, by the control they stand for.
constexpr uint32_t kDlgControl_RadioGroup = 0;  // value.index: the chosen button; maximum: the last index
constexpr uint32_t kDlgControl_Check = 1;       // value.index: 1 set
constexpr uint32_t kDlgControl_StaticText = 4;  // value.text: the shown text
constexpr uint32_t kDlgControl_Integer = 5;     // value.index within minimum..maximum
constexpr uint32_t kDlgControl_Number = 6;      // value.number
constexpr uint32_t kDlgControl_TextBuffer = 8;  // value.buffer of maximum characters

// Flags.
constexpr uint16_t kDlgControlFlag_Enabled = 0x1;
constexpr uint16_t kDlgControlFlag_Visible = 0x2;

struct DlgControl {
  uint32_t kind;
  uint16_t flags;
  uint16_t unused;
  union {
    int32_t index;
    double number;
    const char16_t* text;
    char16_t* buffer;
  } value;
  int32_t maximum;
  int32_t minimum;
};
static_assert(sizeof(DlgControl) == 24, "a control entry is 24 bytes");
