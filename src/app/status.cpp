// The status line's manufacturer and its lazily made text. Only the record that is
// installed names the text; the text block belongs to this module and is replaced whenever
// the text is made again.
#include "app/status.h"

#include "porvane/os/os_front_end.h"
#include "porvane/os/os_bars.h"

namespace {
// Holds the installed manufacturer and the text it last made, and makes that text again only on
// request. Installing or dropping a manufacturer just sets gStatusNeedsUpdate and notifies the
// platform; Status_GetMessage later clears the flag, frees the old block and calls the
// manufacturer.
bool gStatusInitialized = false;
bool gStatusNeedsUpdate = false;
MemRef gStatusText = kNullMemRef;
const StatusManufacturer* gManufacturer = nullptr;
// A copy of the installed record's contents, so a client that edits its record in place and
// installs it again is still noticed. It counts only while gManufacturer is set.
StatusManufacturer gInstalled = {nullptr, 0};
int32_t gChangeCount = 0;
}  // namespace

void Status_Initialize() {
  gStatusInitialized = true;
  gStatusNeedsUpdate = true;
  gManufacturer = nullptr;
  gInstalled = {nullptr, 0};
}

void Status_Terminate() {
  OS_CancelStatusMessageNotice();
  if (gStatusText) GMem_DisposeHandle(gStatusText);
  gStatusText = kNullMemRef;
  gManufacturer = nullptr;
  gStatusInitialized = false;
}

bool Status_IsInitialized() { return gStatusInitialized; }

void Status_SetManufacturer(const StatusManufacturer* record, int32_t platformArgument) {
  // Counts calls, including those that change nothing.
  ++gChangeCount;
  if (gManufacturer && record && record->manufacture == gInstalled.manufacture &&
      record->parameter == gInstalled.parameter)
    return;
  gManufacturer = record;
  gInstalled = record ? *record : StatusManufacturer{nullptr, 0};
  gStatusNeedsUpdate = true;
  OS_NotifyStatusMessageHasChanged(platformArgument);
}

void Status_NotifyChanged(int32_t platformArgument) {
  ++gChangeCount;
  if (!gManufacturer) return;
  gManufacturer = nullptr;
  gInstalled = {nullptr, 0};
  gStatusNeedsUpdate = true;
  OS_NotifyStatusMessageHasChanged(platformArgument);
}

int Status_GetMessage(MemRef* text) {
  const bool remade = gStatusNeedsUpdate;
  if (remade) {
    // Cleared before the manufacturer runs, so a change reported during that call stays pending
    // for the next request.
    gStatusNeedsUpdate = false;
    if (gStatusText) GMem_DisposeHandle(gStatusText);
    gStatusText = kNullMemRef;
    if (gManufacturer && gManufacturer->manufacture) gManufacturer->manufacture(&gStatusText, gManufacturer);
  }
  if (text) *text = gManufacturer ? gStatusText : kNullMemRef;
  return remade ? 1 : 0;
}

int32_t Status_GetChangeCount() { return gChangeCount; }
