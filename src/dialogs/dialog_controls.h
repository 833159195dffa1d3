// One control record of a dialog sheet: the typed values through which the core's dialog
// controllers and the front end's dialogs exchange what the user sees and changes. The
// controller fills every record before the dialog opens and reads the values back when the
// user confirms; the front end writes a record's value into its control when a sheet is
// shown or reloaded and reads it back when the dialog is confirmed or a sheet is left.
#pragma once

#include <cstdint>

// Control types, by the control they stand for.
constexpr uint32_t kDlgControl_RadioGroup = 0;  // value.index: the checked button; maximum: the last index
constexpr uint32_t kDlgControl_Check = 1;       // value.index 0 or 1; maximum 1
constexpr uint32_t kDlgControl_List = 2;        // value.index: the selected entry; maximum: the last index
constexpr uint32_t kDlgControl_Drawn = 3;       // drawn by the page itself (a preview); page-specific
constexpr uint32_t kDlgControl_StaticText = 4;  // value.text: the shown text
constexpr uint32_t kDlgControl_Integer = 5;     // value.index within minimum..maximum (a slider or edit box)
constexpr uint32_t kDlgControl_Number = 6;      // value.number
constexpr uint32_t kDlgControl_Notation = 7;    // value.handle: a notation tree, shown only
constexpr uint32_t kDlgControl_TextBuffer = 8;  // value.buffer of maximum characters
constexpr uint32_t kDlgControl_ColorButton = 9;  // handled by the page itself
constexpr uint32_t kDlgControl_ObjectText = 11;  // not exchanged by the platform
constexpr uint32_t kDlgControl_Combo = 12;       // as a list
constexpr uint32_t kDlgControl_PageOwned = 13;   // handled by the page itself
constexpr uint32_t kDlgControl_StyleButton = 14;  // handled by the page itself
constexpr uint32_t kDlgControl_TextBlock = 15;    // value.handle: UTF-16 text in a block, replaced when changed

// Flags. Bit 2 is set by some templates and means nothing to the exchange.
constexpr uint16_t kDlgControlFlag_Enabled = 0x1;
constexpr uint16_t kDlgControlFlag_Visible = 0x2;

struct DialogControl {
  uint32_t type;
  uint16_t flags;
  uint16_t unused;
  union {
    int32_t index;
    double number;
    const char16_t* text;
    char16_t* buffer;
    uint32_t handle;  // a MemRef or GObj
  } value;
  int32_t maximum;
  int32_t minimum;
};
static_assert(sizeof(DialogControl) == 24, "a control record is 24 bytes");

// The name the parameter dialog's controller knew the record by.
using DlgControl = DialogControl;
