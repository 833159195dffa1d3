// The recently used fonts: one process-wide list of at most six fonts, the least recently
// used replaced first, read back in the order of their sort keys (the font menu and the
// format bar list them so). Listeners hear the font number of each newly listed font.
#pragma once

#include <cstdint>

#include "porvane/listening.h"

constexpr int32_t kRecentFontsMax = 6;
constexpr int32_t kRecentFontNameUnits = 256;

struct RecentFontEntry {
  int32_t useStamp;
  int32_t sortKey;
  int32_t fontNumber;
  char16_t name[kRecentFontNameUnits];  // at most 255 units, terminated
};

// Records a use of the font: a listed font only gets a new use stamp (no shout); another
// takes a free entry or the least recently used one and is shouted with its number. The
// name is cut to 255 units. Returns the number of entries.
int32_t RecentFonts_AddFont(int32_t sortKey, int32_t fontNumber, const char16_t* name);
// 0 to 6.
int32_t RecentFonts_GetCount();
// The entry at that place of the order by sort key (equal keys in entry order), or null
// outside 0 .. count - 1.
const RecentFontEntry* RecentFonts_GetSortedEntry(int32_t index);
// A listener of new fonts (message: the font number), or null when memory is refused.
Listener* RecentFonts_Listen(void* data, ListenerProc proc);
void RecentFonts_StopListening(Listener* listener);
// Stops every listener of the recently-used-fonts shouter (at shutdown).
void RecentFonts_StopAllListeners();
// Empties the list (tests; the list otherwise lives as long as the program).
void RecentFonts_Clear();
