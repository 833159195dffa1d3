// Genus names: the start-up analysis of the flavoured genus entries and a small cache of
// fetched names, since menus, balloons and descriptions ask for the same names over and
// over while they are drawn.
//
// Invariants: sFlavors holds, for every genus 1..90 and both numbers, the offsets of
// flavours 0..5 inside its entry as the string tables hold it (a flavour the entry lacks
// has flavour 0's offsets). The cache is filled round robin; an entry with genus 0 is empty.
#include "gobjdefs/genus_names.h"

#include <algorithm>
#include <cstdio>

#include "gobjdefs/genus_table.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"

namespace {

// Turns a genus number, a singular or plural choice and a flavour number into a name cut from a
// separated string-table entry. FlavoredStrings_Initialize must run first: it reads the separator
// and records where the flavours lie. GetFlavoredGenusUnicode then answers from the cache, or
// fetches the entry again and cuts it at the recorded offsets, so the entries must not change
// after start-up. GetFlavoredOS_StringAsUnicode splits entries of other tables the same way, but
// uses neither the offsets nor the cache.
constexpr int32_t kGenusNameTable = 0;
constexpr int32_t kSeparatorTable = 3;
constexpr uint16_t kSeparatorEntry = 49;
constexpr int32_t kFirstNamedGenus = Object_Genus;
constexpr int32_t kLastNamedGenus = kGenusCount - 1;

struct FlavorOffsets {
  int16_t start;
  int16_t length;
};

struct CachedName {
  int32_t genus;  // 0: empty
  int32_t plural;
  int32_t flavor;
  int32_t length;
  char16_t text[kGenusNameCacheCapacity + 1];
};

bool sInitialized = false;
char16_t sSeparator = 0;
FlavorOffsets sFlavors[kGenusCount][2][kGenusNameFlavorSlots];
int32_t sFlavorCounts[2];  // genus 1's singular and plural
CachedName sCache[kGenusNameCacheEntries];
int32_t sNextCacheEntry = 0;

// Each genus takes two neighbouring entries, singular then plural: genus 1 has 0 and 1, genus 2
// has 2 and 3.
inline uint16_t NameEntry(int32_t genus, int32_t plural) {
  return static_cast<uint16_t>(2 * genus - (plural ? 1 : 2));
}

void FetchEntry(int32_t table, uint16_t entry, char16_t (&text)[kFlavoredEntryCapacity]) {
  // Ends the text up front, so a fetch that writes nothing leaves an empty string rather than
  // stack contents.
  text[0] = 0;
  OS_GetStringAsUTF16(table, entry, text, kFlavoredEntryCapacity);
}

int32_t CountFlavors(const char16_t* text) {
  // There is one flavour more than there are separators, so even an empty text counts as one.
  int32_t count = 1;
  for (; *text; ++text)
    if (*text == sSeparator) ++count;
  return count;
}

// Where flavour n lies: after n separators, up to the next one or the end. 1 when the text
// has that many separators; otherwise flavour 0 is located instead.
int Locate(const char16_t* text, int32_t flavor, int32_t* start, int32_t* end) {
  // With / as the separator and the text a/bc/d, flavour 1 starts at 2 and ends at 4, while
  // flavour 3 runs out of separators and falls back to 0 and 1. A negative flavour skips nothing
  // and counts as found.
  int32_t at = 0;
  int32_t skipped = 0;
  while (skipped < flavor && text[at]) {
    if (text[at] == sSeparator) ++skipped;
    ++at;
  }
  const int found = skipped >= flavor;
  if (!found) at = 0;
  int32_t stop = at;
  while (text[stop] && text[stop] != sSeparator) ++stop;
  *start = at;
  *end = stop;
  return found;
}

int Extract(const char16_t* text, int32_t flavor, int16_t* start, int16_t* length) {
  int32_t from = 0, to = 0;
  const int found = Locate(text, flavor, &from, &to);
  *start = static_cast<int16_t>(from);
  *length = static_cast<int16_t>(to - from);
  // Two separators in a row, or one at either end, make a flavour of length 0. It is reported, yet
  // its offsets stand.
  Porvane_Assert(to > from, 1, "ExtractFlavorOffsets() detecting an empty flavor. Should this return EMPTY or FLAVOR#A??");
  return found;
}

void CopyCut(char16_t* out, int32_t capacity, const char16_t* text, int32_t length) {
  // One place is kept for the terminator, so capacity must be at least 1; both callers return
  // early below that.
  const int32_t n = std::min(length, capacity - 1);
  std::copy(text, text + n, out);
  out[n] = 0;
}

}  // namespace

void FlavoredStrings_Initialize() {
  Porvane_Assert(!sInitialized, 1, "FYI:FlavoredStrings_Initialize() called twice. Only need single initialization.");
  char16_t text[kFlavoredEntryCapacity];
  FetchEntry(kSeparatorTable, kSeparatorEntry, text);
  // The separator has to be known before the loop, as offsets and counts are both found by
  // comparing with it.
  sSeparator = text[0];
  for (int32_t genus = kFirstNamedGenus; genus <= kLastNamedGenus; ++genus) {
    for (int32_t plural = 0; plural < 2; ++plural) {
      FetchEntry(kGenusNameTable, NameEntry(genus, plural), text);
      for (int32_t flavor = 0; flavor < kGenusNameFlavorSlots; ++flavor) {
        FlavorOffsets& offsets = sFlavors[genus][plural][flavor];
        Extract(text, flavor, &offsets.start, &offsets.length);
      }
      const int32_t count = CountFlavors(text);
      // Genus 1 comes first in the loop, so its counts are ready as the yardstick for the rest. A
      // difference is reported but does not stop the analysis.
      if (genus == kFirstNamedGenus) {
        sFlavorCounts[plural] = count;
      } else if (count != sFlavorCounts[plural]) {
        char message[120];
        std::snprintf(message, sizeof message,
                      plural ? "FYI:Plural Genus#%d declares a different number of flavors than Genus#1"
                             : "FYI:Singular Genus_Str#%d declares a different number of flavors than Genus#1",
                      static_cast<int>(genus));
        Porvane_Assert(0, 1, message);
      }
    }
  }
  for (CachedName& entry : sCache) entry.genus = 0;
  sNextCacheEntry = 0;
  sInitialized = true;
}

void FlavoredStrings_Terminate() {
  // The offsets stay in memory; clearing the flag is what makes later calls assert until the next
  // initialization rebuilds them.
  sInitialized = false;
  for (CachedName& entry : sCache) entry.genus = 0;
}

int ExtractFlavorOffsets(const char16_t* text, int32_t flavor, int16_t* start, int16_t* length) {
  Porvane_Assert(sInitialized, 2, "ExtractFlavorOffsets() called before FlavoredString_Initialize().");
  return Extract(text, flavor, start, length);
}

void GetFlavoredGenusUnicode(int32_t genus, int32_t plural, int32_t flavor, char16_t* out, int32_t capacity) {
  Porvane_Assert(sInitialized, 2, "GetFlavoredGenusUnicode() called before FlavoredString_Initialize().");
  if (capacity < 1) return;
  if (genus < kFirstNamedGenus || genus > kLastNamedGenus) {
    Porvane_Assert(0, 1, "GetFlavoredGenusUnicode() being called with bad Genus....check caller.");
    out[0] = 0;
    return;
  }
  const CachedName* name = nullptr;
  for (const CachedName& entry : sCache)
    if (entry.genus == genus && entry.plural == plural && entry.flavor == flavor) name = &entry;
  if (!name) {
    char16_t text[kFlavoredEntryCapacity];
    FetchEntry(kGenusNameTable, NameEntry(genus, plural), text);
    FlavorOffsets offsets;
    // Recorded offsets cover the first kGenusNameFlavorSlots flavours. A higher one is located in
    // the fetched text, and a negative one is treated as 0. The name is cached under the number
    // asked for, so a repeated request finds it.
    if (flavor >= 0 && flavor < kGenusNameFlavorSlots)
      offsets = sFlavors[genus][plural ? 1 : 0][flavor];
    else
      Extract(text, std::max(flavor, 0), &offsets.start, &offsets.length);
    CachedName& entry = sCache[sNextCacheEntry];
    // The entry filled longest ago is replaced, even if it was read a moment before.
    sNextCacheEntry = (sNextCacheEntry + 1) % kGenusNameCacheEntries;
    entry.genus = genus;
    entry.plural = plural;
    entry.flavor = flavor;
    // Longer names are cut here, so even a large output buffer gets at most
    // kGenusNameCacheCapacity characters; the extra place in text takes the terminator.
    entry.length = std::min<int32_t>(offsets.length, kGenusNameCacheCapacity);
    std::copy(text + offsets.start, text + offsets.start + entry.length, entry.text);
    entry.text[entry.length] = 0;
    name = &entry;
  }
  Porvane_Assert(name->length < capacity, 1,
                 "FYI:GetFlavoredGenusUnicode() called with a buffer too small to field a full result.");
  CopyCut(out, capacity, name->text, name->length);
}

void GetFlavoredOS_StringAsUnicode(int32_t table, uint16_t entry, int32_t flavor, char16_t* out, int32_t capacity) {
  Porvane_Assert(sInitialized, 2, "GetFlavoredOS_StringAsUnicode() called before FlavoredString_Initialize().");
  if (capacity < 1) return;
  char16_t text[kFlavoredEntryCapacity];
  FetchEntry(table, entry, text);
  int32_t from = 0, to = 0;
  // The result is ignored: a missing flavour quietly gives flavour 0, while an empty one gives an
  // empty string.
  Locate(text, flavor, &from, &to);
  CopyCut(out, capacity, text + from, to - from);
}
