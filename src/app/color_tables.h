// Colour tables: the colour menu's table that the preferences keep, as a memory block
// {32-bit count, then count colours in the platform's form}, and its external form in the
// preferences file {32-bit little-endian count, then 4 bytes per colour: red, green, blue, 0}.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

constexpr int32_t kColorTableMaxColors = 16;  // what an external table is cut to

// A copy of the table, none for none or when memory is refused. A table whose size is not
// above 0 and below 0x50000 bytes, or larger than its block, is fatal.
MemRef Color_CopyColorTable(MemRef table);
// The size in bytes of the table's external form (4 + 4 x count), written to buffer when
// one is given. A missing table is fatal.
uint32_t Color_ExternalizeColorTable_UTIL(MemRef table, uint8_t* buffer);
// A new table from an external form that the caller has checked holds its whole count: at
// most 16 colours (the rest are dropped); none for a count of 0 or when memory is refused.
MemRef Color_InternalizeColorTable(const uint8_t* external);
