// Colours are 32-bit words with red in the low byte, then green, then blue.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

using OS_Color = uint32_t;
constexpr int32_t kOSColorTableSize = 16;

// A new colour table block: a 32-bit count (16) and the default colours; none when memory
// is refused.
MemRef OS_GetDefaultColorTable();
// Frees the table installed before and installs this one (taking ownership); none only frees.
void OS_SetDocumentColorTable(MemRef table);
MemRef OS_GetDocumentColorTable();
// The sixteen colours of the colour menu, copied from the table installed last.
const OS_Color* OS_GetColorMenuColors();
int OS_ColorsEqual(OS_Color a, OS_Color b);

struct MFS_Style;
// A text style's colour (black when the style sets none).
void OS_GetStyleColor(const MFS_Style* style, OS_Color* color);
// Sets a text style's colour.
void OS_SetStyleColor(OS_Color color, MFS_Style* style);
