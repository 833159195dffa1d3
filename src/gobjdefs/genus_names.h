// Genus names in their flavours. A string-table entry may hold several spellings of one
// name separated by the separator character ("Point|a point|point"): flavour 0 is the
// capitalised name, 1 the name with its indefinite article ("?" for a plural), 2 the name
// in lower case. The names of genus g (1..90) are entries 2g - 2 (singular) and 2g - 1
// (plural) of string table 0.
#pragma once

#include <cstdint>

constexpr int32_t kGenusNameFlavorSlots = 6;       // flavours whose offsets start-up keeps
constexpr int32_t kFlavoredEntryCapacity = 512;    // characters read of an entry
constexpr int32_t kGenusNameCacheEntries = 3;
constexpr int32_t kGenusNameCacheCapacity = 256;   // characters kept of a cached name

// Reads the separator and the offsets of the first six flavours of every genus name;
// start-up calls it once.
void FlavoredStrings_Initialize();
// Forgets the analysis and the cached names; the framework's shutdown calls it.
void FlavoredStrings_Terminate();
// The start and length (in 16-bit characters) of the flavour in the terminated text. 1 when
// the text has that flavour; 0 when it has fewer, and then flavour 0's offsets are given.
int ExtractFlavorOffsets(const char16_t* text, int32_t flavor, int16_t* start, int16_t* length);
// The flavour of the singular (plural 0) or plural (any other value) name of the genus,
// cut to capacity - 1 characters with a warning and terminated. A genus outside 1..90
// gives the empty text with a warning.
void GetFlavoredGenusUnicode(int32_t genus, int32_t plural, int32_t flavor, char16_t* out, int32_t capacity);
// The flavour of any string-table entry (flavour 0 when the entry has fewer), cut to
// capacity - 1 characters and terminated.
void GetFlavoredOS_StringAsUnicode(int32_t table, uint16_t entry, int32_t flavor, char16_t* out, int32_t capacity);
