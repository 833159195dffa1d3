// Placeholders until the commands are built; see the header.
#include "app/clipboard_commands.h"

#include "porvane/uicommnd/command_placeholders.h"

UIC_UNAVAILABLE_ACTION(UIC_ClipboardCut_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_ClipboardCopy_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_ClipboardPaste_actionProc)
UIC_UNAVAILABLE_ACTION(UIC_ClipboardClear_actionProc)
UIC_UNAVAILABLE_APPEARANCE(UIC_ClipboardPaste_appProc)
