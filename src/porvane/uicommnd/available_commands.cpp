#include "porvane/uicommnd/available_commands.h"

#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"

namespace {
MemRef gAvailableCommands = kNullMemRef;
int32_t gAvailableCommandCount = 0;
uint32_t gStaleFamilies = 0;  // bit n: family n is stale
}  // namespace

void UIC_DisposeAvailableCommands() {
  if (gAvailableCommands) GMem_DisposeHandle(gAvailableCommands);
  gAvailableCommands = kNullMemRef;
  gAvailableCommandCount = 0;
}

void UIC_MarkFamilyStale(int32_t family) {
  Porvane_AssertFormatted(family >= 0 && family < kUICFamilyCount, 2, family,
                          "UIC_MarkFamilyStale() called with an unknown family (%ld).");
  gStaleFamilies |= 1u << family;
}

int UIC_IsFamilyStale(int32_t family) {
  return family >= 0 && family < kUICFamilyCount && (gStaleFamilies & (1u << family)) != 0;
}

void UIC_ClearStaleFamilies() { gStaleFamilies = 0; }
