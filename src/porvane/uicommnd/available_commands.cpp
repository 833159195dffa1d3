#include "porvane/uicommnd/available_commands.h"

#include <cstdint>

#include "porvane/memory/gmem.h"

namespace {
MemRef gAvailableCommands = kNullMemRef;
int32_t gAvailableCommandCount = 0;
}  // namespace

void UIC_DisposeAvailableCommands() {
  if (gAvailableCommands) GMem_DisposeHandle(gAvailableCommands);
  gAvailableCommands = kNullMemRef;
  gAvailableCommandCount = 0;
}
