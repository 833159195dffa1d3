// The data items of a dialog controller's record. A controller fills a run of items, hands
// the record to OS_InvokeDialog, and the dialog exchanges each item with its control; the
// controller reads them back when the dialog ends (and in its change procedure).
#pragma once

#include <cstdint>
#include <cstring>

#include "porvane/memory/gmem.h"

constexpr uint32_t kDlgItem_ButtonGroup = 0;  // value: the chosen button; extra: the last index
constexpr uint32_t kDlgItem_Choice = 1;       // value 0 or 1; extra 1
constexpr uint32_t kDlgItem_Range = 5;        // a whole number; extra the maximum, spare the minimum
constexpr uint32_t kDlgItem_Number = 6;       // a double
constexpr uint32_t kDlgItem_Notation = 7;     // a notation tree owned by the record
constexpr uint32_t kDlgItem_Object = 11;      // an object, or none
constexpr uint32_t kDlgItem_Private = 16;     // only the controller reads and writes it

constexpr uint16_t kDlgItemState_Enabled = 1;

struct DlgItem {
  uint32_t type;
  uint16_t state;  // bit 0: the control is enabled
  // Eight bytes: a double, or a handle (or a whole number) in the first four, or an address.
  unsigned char value[8];
  int32_t extra;
  int32_t spare;

  double Number() const {
    double v;
    std::memcpy(&v, value, sizeof v);
    return v;
  }
  void SetNumber(double v) { std::memcpy(value, &v, sizeof v); }
  uint32_t Word() const {
    uint32_t w;
    std::memcpy(&w, value, sizeof w);
    return w;
  }
  void SetWord(uint32_t w) {
    std::memset(value, 0, sizeof value);
    std::memcpy(value, &w, sizeof w);
  }
  void* Address() const {
    void* p;
    static_assert(sizeof p <= sizeof value);
    std::memcpy(&p, value, sizeof p);
    return p;
  }
  void SetAddress(void* p) {
    std::memset(value, 0, sizeof value);
    std::memcpy(value, &p, sizeof p);
  }
};

// An item of the type and state with a cleared value.
inline DlgItem DlgItem_Make(uint32_t type, uint16_t state, int32_t extra = 0) {
  DlgItem item{};
  item.type = type;
  item.state = state;
  item.extra = extra;
  return item;
}
