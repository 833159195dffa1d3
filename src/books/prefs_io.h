// The preferences file "Drafton 5 Preferences.dat": keyed records beginning with key 20001.
#pragma once

#include <cstdint>

constexpr uint32_t kPrefsFileKey = 20001;

// Reads the file when present; a missing or unreadable file leaves the factory values.
// Returns 1 when the file was read.
int PrefsIO_ReadPreferencesFile();
// Writes the record to a temporary file that then replaces the preferences file; 1 on success.
int PrefsIO_WritePreferencesFile();
