// The preferences file "Drafton 5 Preferences.dat" at the platform's preferences path: a
// stream of keyed triples that opens with the header key 20001 (size 0), then the
// per-sketch keys 10002-10044, then the global keys 20002-20036. A document page stores
// its own sketch preferences with the same per-sketch keys.
#pragma once

#include <cstdint>

#include "books/prefs.h"
#include "porvane/memory/gmem.h"
#include "porvane/stream.h"

constexpr uint32_t kPrefsFileKey = 20001;
constexpr uint32_t kPrefsSketchKeyFirst = 10001;
constexpr uint32_t kPrefsSketchKeyLast = 19999;
constexpr uint32_t kPrefsGlobalKeyFirst = 20000;
constexpr uint32_t kPrefsGlobalKeyLast = 20999;
constexpr int32_t kPrefsKeyOutOfRange = 27;

// Reads the file into gPrefs. A missing file, or one that does not begin with the header,
// leaves the record as it is; reading stops at the first triple that cannot be read or at
// an unexpected key, keeping what was read, and the record is validated when anything was.
void PrefsIO_ReadPreferencesFile();
// Reads the next triple and applies it to the sketch preferences: 0 also for a key that is
// skipped (unknown, wrong size, value out of range), the stream's error when the triple
// cannot be read, 27 with a warning for a key outside 10001-19999.
int32_t PrefsIO_ReadSketchPreferenceKey(StreamID stream, SketchPrefs* prefs);
// The same for the global keys (20000-20999) and the whole record. The colour menu table of
// key 20012 is handed back through colorTable (when given) for the caller to install; the
// caller owns it.
int32_t PrefsIO_ReadGlobalPreferenceKey(StreamID stream, Prefs* prefs, MemRef* colorTable);
// Writes the per-sketch triples in their order; the first failing write's result, else 0.
int32_t PrefsIO_WriteSketchPreferences(StreamID stream, const SketchPrefs* prefs);
// Writes the global triples in their order, with the platform's colour menu table when one
// is installed (left out when its temporary block cannot be had); the first failing
// write's result, else 0.
int32_t SaveAllNonSketchPreferencesToStream(StreamID stream, const Prefs* prefs);
// Writes gPrefs to a temporary file that then replaces the preferences file in one step;
// true when the file was replaced. On any error the old file is left as it was.
int PrefsIO_WritePreferencesFile();
