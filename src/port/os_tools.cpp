// The tool services: the tool bar's refresh and the tool-name prompt go to their seams (the
// shell's tool bar and dialog, or a test's recorder); without one nothing is redrawn and the
// prompt is cancelled.
#include "porvane/os/os_tools.h"

#include <string>

#include "books/book.h"
#include "porvane/os/os_dialogs.h"
#include "scripts/custom_tool.h"
#include "sketch/sketch.h"

#include "port/port_state.h"
#include "porvane/text/utf16char.h"

void OS_RefreshToolbox() {
  if (Port_State().toolboxRefresh) Port_State().toolboxRefresh();
}

int OS_ScriptToolIsAvailable(int32_t, int32_t) { return 0; }

namespace {

constexpr int32_t kMostAsks = 100;

bool NameIsFree(const std::u16string& name) {
  const Book* book = gFrontmostBook;
  return !book || !book->scriptTable || CustomTool_NameIsUnused(book->scriptTable, name.c_str());
}

// The name itself when it is free, else the name with the first number from 2 that makes it so.
std::u16string FirstFreeName(const std::u16string& name) {
  if (NameIsFree(name)) return name;
  for (int32_t n = 2;; ++n) {
    std::u16string numbered = name + u' ';
    for (const char c : std::to_string(n)) numbered += static_cast<char16_t>(c);
    if (NameIsFree(numbered)) return numbered;
  }
}

}  // namespace

int OS_MakeUniqueToolName(char16_t* name, int32_t capacity) {
  if (capacity <= 0) return 0;
  std::u16string text = FirstFreeName(name);
  // The user is asked again while the name is taken (or empty).
  for (int32_t ask = 0; ask < kMostAsks; ++ask) {
    int confirmed = 0;
    if (Port_State().toolName) {
      confirmed = Port_State().toolName(text);
    } else {
      char16_t buffer[kOS_NameCapacity] = {};
      UTF16char_strlcpy(buffer, text.c_str(), kOS_NameCapacity);
      confirmed = OS_AskNewToolName(buffer);
      text = buffer;
    }
    if (!confirmed) return 0;
    if (!text.empty() && NameIsFree(text)) {
      UTF16char_strlcpy(name, text.c_str(), capacity);
      return 1;
    }
    if (!text.empty()) text = FirstFreeName(text);
  }
  return 0;
}
