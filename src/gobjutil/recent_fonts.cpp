// The recent fonts keep their entries in place and an order of them by sort key beside
// them; the order is rebuilt only when a new font changed the entries, never for a font
// that is only used again.
#include "gobjutil/recent_fonts.h"

#include <array>

namespace {
struct RecentFonts {
  std::array<RecentFontEntry, kRecentFontsMax> entries{};
  int32_t count = 0;
  int32_t lastStamp = 0;
  std::array<int32_t, kRecentFontsMax> sorted{};
  bool sortedValid = true;
  Shouter shouter{};
};

RecentFonts gRecentFonts;
}  // namespace

int32_t RecentFonts_AddFont(int32_t sortKey, int32_t fontNumber, const char16_t* name) {
  RecentFonts& r = gRecentFonts;
  for (int32_t i = 0; i < r.count; ++i) {
    if (r.entries[i].fontNumber == fontNumber) {
      r.entries[i].useStamp = ++r.lastStamp;
      return r.count;
    }
  }
  int32_t slot = r.count;
  if (r.count < kRecentFontsMax) {
    ++r.count;
  } else {
    slot = 0;
    for (int32_t i = 1; i < r.count; ++i)
      if (r.entries[i].useStamp < r.entries[slot].useStamp) slot = i;
  }
  RecentFontEntry& e = r.entries[slot];
  e.useStamp = ++r.lastStamp;
  e.sortKey = sortKey;
  e.fontNumber = fontNumber;
  int32_t n = 0;
  for (; name && name[n] && n < kRecentFontNameUnits - 1; ++n) e.name[n] = name[n];
  e.name[n] = 0;
  r.sortedValid = false;
  Listening_Shout(&r.shouter, nullptr, fontNumber);
  return r.count;
}

int32_t RecentFonts_GetCount() { return gRecentFonts.count; }

const RecentFontEntry* RecentFonts_GetSortedEntry(int32_t index) {
  RecentFonts& r = gRecentFonts;
  if (index < 0 || index >= r.count) return nullptr;
  if (!r.sortedValid) {
    // Insertion in entry order, so that equal keys keep it.
    for (int32_t i = 0; i < r.count; ++i) {
      int32_t j = i;
      for (; j > 0 && r.entries[r.sorted[j - 1]].sortKey > r.entries[i].sortKey; --j) r.sorted[j] = r.sorted[j - 1];
      r.sorted[j] = i;
    }
    r.sortedValid = true;
  }
  return &r.entries[r.sorted[index]];
}

Listener* RecentFonts_Listen(void* data, ListenerProc proc) {
  return Listening_ListenToShouter(&gRecentFonts.shouter, data, proc);
}

void RecentFonts_StopListening(Listener* listener) {
  Listening_StopListeningToShouter(&gRecentFonts.shouter, listener);
}

void RecentFonts_StopAllListeners() { Listening_StopAllListeners(&gRecentFonts.shouter); }

void RecentFonts_Clear() {
  gRecentFonts.count = 0;
  gRecentFonts.lastStamp = 0;
  gRecentFonts.sortedValid = true;
}
