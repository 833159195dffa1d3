// The records of owner-drawn controls and menu items: what a control's own drawing and
// measuring are handed (the painter, the item's rectangle and state), in the shape the
// notation controls, menu buttons and notation lists share.
#pragma once

#include <QRect>
#include <cstdint>

class QPainter;

// Item states.
constexpr uint32_t kODS_Selected = 0x0001;
constexpr uint32_t kODS_Grayed = 0x0002;
constexpr uint32_t kODS_Disabled = 0x0004;
constexpr uint32_t kODS_Checked = 0x0008;
constexpr uint32_t kODS_Focus = 0x0010;

// What is drawn or measured.
enum class Win_OwnerDrawType : uint8_t { Button, ListBox, Menu };

struct Win_DrawItem {
  Win_OwnerDrawType ctlType = Win_OwnerDrawType::Button;
  int32_t itemId = 0;  // a list's row, a menu item's id; -1 for an empty list's focus
  uint32_t itemState = 0;
  QPainter* dc = nullptr;
  QRect rect;
  uintptr_t itemData = 0;  // a menu item's notation tree
};

struct Win_MeasureItem {
  Win_OwnerDrawType ctlType = Win_OwnerDrawType::Menu;
  int32_t itemId = 0;
  int32_t itemWidth = 0;
  int32_t itemHeight = 0;
  uintptr_t itemData = 0;
};
