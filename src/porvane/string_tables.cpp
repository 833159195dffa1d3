// Lookups in the string tables. Every lookup checks its table and slot, and a bad one is
// fatal: the core has no fallback text, so a wrong number is a programming error that must
// not pass silently. The rows themselves are validated once, on the first lookup, which
// start-up makes before any other.
#include "porvane/string_tables.h"

#include <cstdio>
#include <cstring>

#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"

char16_t gEllipsisText[16] = {0};

namespace {

constexpr char kBuildHandshake[] = "Win_3062(dev)_N";
constexpr int32_t kMaxTableSlots = 511;
constexpr char kTablesSource[] = "\nThe tables are built from resources/strings/ into os_string_tables.cpp.";

const OS_StringTable* gTables = OS_StringTableInfo;
bool gRowsValidated = false;

// Fatal when the condition fails; the message holds the table and value as "%8.8ld".
void AssertCombined(bool condition, const char* message, int32_t table, int32_t value) {
  if (condition) return;
  Porvane_AssertFormatted(0, 2, static_cast<long>(table) * 10000 + value, message);
}

void ValidateRows() {
  for (int32_t t = 0; t < kOSStringTableCount; ++t) {
    char message[256];
    const int32_t id = gTables[t].tableID;
    std::snprintf(message, sizeof message, "OS_StringTableInfo[%d].tableID has value %d: ttttnnnn=%%8.8ld.%s",
                  static_cast<int>(t), static_cast<int>(id), kTablesSource);
    AssertCombined(id == t, message, t, id);
    const int32_t count = gTables[t].count;
    std::snprintf(message, sizeof message,
                  "OS_StringTableInfo[%d].count has value %d: ttttcccc=%%8.8ld.\nSpec says tables should have <= 511 "
                  "entries.",
                  static_cast<int>(t), static_cast<int>(count));
    AssertCombined(count <= kMaxTableSlots, message, t, count);
  }
}

const char* EntryText(int32_t table, int32_t entry) {
  OS_String_CheckTableEntry(table, entry + 1);
  const char* text = gTables[table].entries[entry + 1];
  return text ? text : "";
}

}  // namespace

void OS_String_CheckTableEntry(int32_t table, int32_t slot) {
  if (!gRowsValidated) {
    gRowsValidated = true;
    ValidateRows();
  }
  if (table < 0 || table >= kOSStringTableCount) {
    char message[256];
    std::snprintf(message, sizeof message, "OS_String tableID out of range.%s\ntableID=%%5ld", kTablesSource);
    Porvane_AssertFormatted(0, 2, static_cast<long>(table), message);
    return;
  }
  // Every string the program shows passes here: the message is made only for a failure.
  if (gTables[table].tableID != table) {
    char message[256];
    std::snprintf(message, sizeof message,
                  "Corruption detected in OS_StringTableInfo[tableID].tableID has value %d: ttttnnnn=%%8.8ld",
                  static_cast<int>(gTables[table].tableID));
    AssertCombined(false, message, table, gTables[table].tableID);
  }
  AssertCombined(slot >= 0 && slot < gTables[table].count,
                 "OS_StringTable entry out of range.\nLook in .inc files for tableID/entry: tttteeee=%8.8ld", table,
                 slot);
}

void GetOS_StringAsCStringOptionallyAsserting(int32_t table, int32_t entry, char* buffer, int32_t capacity,
                                              int assert7Bit) {
  const char* text = EntryText(table, entry);
  if (!buffer || capacity <= 0) return;
  // Like strncpy: the rest of the buffer is zero, so a fixed-size copy never carries stale bytes.
  std::strncpy(buffer, text, static_cast<size_t>(capacity - 1));
  buffer[capacity - 1] = 0;
  if (!assert7Bit) return;
  for (const char* p = buffer; *p; ++p)
    if (static_cast<unsigned char>(*p) >= 128) {
      Porvane_AssertFormatted(0, 2, static_cast<long>(table),
                              "GetOS_StringAsCStringOptionallyAsserting() found a non-7bit char in table #%ld");
      return;
    }
}

void GetOS_StringBytes(int32_t table, int32_t entry, char* buffer) {
  GetOS_StringAsCStringOptionallyAsserting(table, entry, buffer, 256, 0);
}

int LocalizationHandshakeIsValid() {
  char tag[256];
  GetOS_StringAsCStringOptionallyAsserting(24, 4, tag, sizeof tag, 1);
  const bool valid = std::strcmp(tag, kBuildHandshake) == 0;
  Porvane_Assert(valid, 2, "LocalizationHandshakeIsValid found the target doesn't match the resources.");
  return valid ? 1 : 0;
}

int Porvane_LoadApplicationStrings() {
  OS_GetStringAsUTF16(3, 30, gEllipsisText, 16);
  return LocalizationHandshakeIsValid();
}

void Porvane_CheckStringTables() {
  char text[256];
  GetOS_StringBytes(4, 180, text);
}

void OS_StringTable_Debug_Substitute(const OS_StringTable* tables) {
  gTables = tables ? tables : OS_StringTableInfo;
  gRowsValidated = false;
}
