// Placeholders until the commands are built; see the header.
#include "app/clipboard_commands.h"

#include "porvane/uicommnd/available_commands.h"
#include "porvane/uicommnd/command_placeholders.h"

UIC_UNAVAILABLE_ACTION(UIC_ClipboardCut_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_ClipboardCopy_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_ClipboardPaste_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_ClipboardClear_actionProc)
UIC_UNAVAILABLE_APPEARANCE(UIC_ClipboardPaste_appProc)

namespace {
constexpr int32_t kPasteFamily = 5;
constexpr int32_t kPictureGenus = 78;
Clipboard_Availability gAvailability = {0, 0, 0, 0, 0, kPictureGenus};
}  // namespace

void Clipboard_SetAvailability(int32_t script, int32_t unicodeText, int32_t text, int32_t notation, int32_t picture,
                               int32_t pictureGenus) {
  const Clipboard_Availability next = {script != 0, unicodeText != 0, text != 0, notation != 0, picture != 0,
                                       pictureGenus};
  const Clipboard_Availability& now = gAvailability;
  const bool changed = next.script != now.script || next.unicodeText != now.unicodeText || next.text != now.text ||
                       next.notation != now.notation || next.picture != now.picture ||
                       next.pictureGenus != now.pictureGenus;
  gAvailability = next;
  if (changed) UIC_MarkFamilyStale(kPasteFamily);
}

Clipboard_Availability Clipboard_GetAvailability() { return gAvailability; }
