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
// Copies min(count, 16) colours; returns how many.
int32_t OS_CopyColorTable(const OS_Color* source, OS_Color* destination, int32_t count);
// Whether the low 24 bits are equal.
int OS_ColorsEqual(OS_Color a, OS_Color b);
// Each of red, green and blue: the integer part of a x t + b x (1 - t).
void OS_BlendColors(OS_Color a, OS_Color b, OS_Color* out, float t);
// The four bytes of a colour in archives: red, green, blue, 0 (not read back).
void OS_ColorToExternal(uint8_t* bytes, OS_Color color);
void OS_ColorFromExternal(OS_Color* color, const uint8_t* bytes);
// The factory values of the fifteen colours of the preferences.
void OS_SetDefaultPreferenceColors(OS_Color* colors);
// After a preference group changed: for the colour groups (6 and 7) the current sketch's
// views take their colours from it again and are redrawn; other groups do nothing.
void OS_UpdateViewColorsAfterChange(int32_t change);

struct MFS_Style;
// A text style's colour: 1 with the colour when the style has one, else 0 with 0x10000.
int OS_GetStyleColor(const MFS_Style* style, OS_Color* color);
// Sets a text style's colour.
void OS_SetStyleColor(OS_Color color, MFS_Style* style);
