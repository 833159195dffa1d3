#include "app/status.h"

namespace {
bool gStatusInitialized = false;
bool gStatusNeedsUpdate = false;
MemRef gStatusText = kNullMemRef;
}  // namespace

void Status_Initialize() {
  gStatusInitialized = true;
  gStatusNeedsUpdate = true;
}

void Status_Terminate() {
  if (gStatusText) GMem_DisposeHandle(gStatusText);
  gStatusText = kNullMemRef;
  gStatusInitialized = false;
}

bool Status_IsInitialized() { return gStatusInitialized; }
