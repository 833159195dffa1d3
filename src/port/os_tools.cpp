// The tool services: the tool bar's refresh and the tool-name prompt go to their seams (the
// shell's tool bar and dialog, or a test's recorder); without one nothing is redrawn and the
// prompt is cancelled.
#include "porvane/os/os_tools.h"

#include <string>

#include "port/port_state.h"
#include "porvane/text/utf16char.h"

void OS_RefreshToolbox() {
  if (Port_State().toolboxRefresh) Port_State().toolboxRefresh();
}

int OS_ScriptToolIsAvailable(int32_t, int32_t) { return 0; }

int OS_MakeUniqueToolName(char16_t* name, int32_t capacity) {
  if (!Port_State().toolName || capacity <= 0) return 0;
  std::u16string text(name);
  if (!Port_State().toolName(text)) return 0;
  UTF16char_strlcpy(name, text.c_str(), capacity);
  return 1;
}
