// Colour tables in memory and in their external form. The in-memory count and colours are
// native words (the platform made the default block that way); the external form is
// written byte by byte.
#include "app/color_tables.h"

#include <cstring>

#include "porvane/byte_order.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"

namespace {
// The limit is exclusive and counts the four count bytes, so the largest table that passes is
// 0x4FFFC bytes long.
constexpr uint32_t kColorTableSizeLimit = 0x50000;

uint32_t CountOf(MemRef table) {
  uint32_t count;
  // The count is the first four bytes of the block in native order, so no byte swapping happens
  // here.
  std::memcpy(&count, GMem_Ptr<uint8_t>(table), sizeof count);
  return count;
}
}  // namespace

MemRef Color_CopyColorTable(MemRef table) {
  if (!table) return kNullMemRef;
  // The sum is made in 64 bits so that a wild count cannot wrap: 0xFFFFFFFF gives 0x400000000 and
  // is refused, where 32 bits would give 0.
  const uint64_t size = 4 + 4 * static_cast<uint64_t>(CountOf(table));
  if (size == 0 || size >= kColorTableSizeLimit || size > GMem_GetHandleSize(table)) {
    Porvane_Assert(0, 2, "Color_CopyColorTable() discovered a highly-improbably color table size!");
    return kNullMemRef;
  }
  const MemRef copy = GMem_NewHandle(static_cast<uint32_t>(size), 0, "Color_CopyColorTable()", 0);
  if (!copy) return kNullMemRef;
  std::memcpy(GMem_Ptr<uint8_t>(copy), GMem_Ptr<uint8_t>(table), static_cast<size_t>(size));
  return copy;
}

uint32_t Color_ExternalizeColorTable_UTIL(MemRef table, uint8_t* buffer) {
  if (!table) {
    Porvane_Assert(0, 2, "Color_ExternalizeColorTable_UTIL() called with null table");
    return 0;
  }
  const uint32_t count = CountOf(table);
  // Without a buffer the call only measures, so a caller can ask for the size first, allocate, and
  // call again to fill.
  if (buffer) {
    LE_Put32(buffer, count);
    const uint8_t* colors = GMem_Ptr<uint8_t>(table) + 4;
    for (uint32_t i = 0; i < count; ++i) {
      OS_Color color;
      std::memcpy(&color, colors + 4 * i, sizeof color);
      OS_ColorToExternal(buffer + 4 + 4 * i, color);
    }
  }
  return 4 + 4 * count;
}

MemRef Color_InternalizeColorTable(const uint8_t* external) {
  uint32_t count = LE_Get32(external);
  if (count == 0) return kNullMemRef;
  // The cut comes before the allocation and the stored count, so all three agree: an external
  // count of 20 gives a block of 68 bytes that says 16.
  if (count > kColorTableMaxColors) count = kColorTableMaxColors;
  const MemRef table = GMem_NewHandle(4 + 4 * count, 0, "Color_InternalizeColorTable()", 0);
  if (!table) return kNullMemRef;
  uint8_t* block = GMem_Ptr<uint8_t>(table);
  std::memcpy(block, &count, sizeof count);
  for (uint32_t i = 0; i < count; ++i) {
    OS_Color color;
    OS_ColorFromExternal(&color, external + 4 + 4 * i);
    std::memcpy(block + 4 + 4 * i, &color, sizeof color);
  }
  return table;
}
