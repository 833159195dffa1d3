// The 29 string tables of the user interface: every text the core shows or lays out, as
// UTF-8, addressed by table and entry. Entry n of a table lives in slot n + 1 (slot 0 holds
// nothing); the last slot of every table but table 28 holds "LastData". The texts are
// compiled in from resources/strings/.
#pragma once

#include <cstdint>

struct OS_StringTable {
  int32_t tableID;             // equals the row's index
  const char* const* entries;  // count slots of terminated UTF-8 texts; null reads as ""
  uint16_t count;              // at most 511
};

constexpr int32_t kOSStringTableCount = 29;
extern const OS_StringTable OS_StringTableInfo[kOSStringTableCount];

// The ellipsis that goes between the two ends of a numeric range and into shortened texts
// (entry 30 of table 3), set by Porvane_LoadApplicationStrings.
extern char16_t gEllipsisText[16];

// Validates the table and slot; any failure is fatal. The first call validates every row.
void OS_String_CheckTableEntry(int32_t table, int32_t slot);
// Copies at most capacity - 1 bytes of the entry and zero-fills the rest of the buffer.
// With assert7Bit set a byte of 128 or more is fatal.
void GetOS_StringAsCStringOptionallyAsserting(int32_t table, int32_t entry, char* buffer, int32_t capacity,
                                              int assert7Bit);
// The same into a 256-byte buffer.
void GetOS_StringBytes(int32_t table, int32_t entry, char* buffer);
// 1 when entry 4 of table 24 carries this build's tag; otherwise fatal.
int LocalizationHandshakeIsValid();
// Publishes gEllipsisText, then answers the handshake; 0 fails start-up.
int Porvane_LoadApplicationStrings();
// The start-up lookup that runs the whole-table validation before any other lookup.
void Porvane_CheckStringTables();

// Tests only: reads these rows instead of the built-in ones (null restores them) and
// forgets that the rows were validated.
void OS_StringTable_Debug_Substitute(const OS_StringTable* tables);
