// The tool services: the tool bar's refresh and the tool-name prompt go to their seams (the
// shell's tool bar and dialog, or a test's recorder); without one nothing is redrawn and the
// prompt is cancelled.
#include "porvane/os/os_tools.h"

#include <string>

#include "books/book.h"
#include "porvane/os/os_app.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/os/os_strings.h"
#include "scripts/custom_tool.h"
#include "sketch/sketch.h"

#include "port/system/port_state.h"
#include "porvane/text/utf16char.h"

void OS_RefreshToolbox() {
  if (Port_State().toolboxRefresh) Port_State().toolboxRefresh();
}

int OS_ScriptToolIsAvailable(int32_t, int32_t) { return 0; }

namespace {

// The user is asked at most this many times; a user who keeps giving taken names and
// refusing to replace them has cancelled in effect.
constexpr int32_t kMostAsks = 100;
constexpr int32_t kUserErrorTable = 9;
constexpr uint16_t kDuplicateToolMessage = 29;
constexpr uint16_t kDuplicateToolTitle = 30;
constexpr int32_t kYesNoButtons = 12;
constexpr char16_t kToolNameFormat[] = u"Tool #";

bool NameIsFree(const std::u16string& name) {
  const Book* book = gFrontmostBook;
  return !book || !book->scriptTable || CustomTool_NameIsUnused(book->scriptTable, name.c_str());
}

// "Tool #n" with the first n from 1 that no tool of the front book has.
std::u16string FirstFreeToolName() {
  for (int32_t n = 1;; ++n) {
    std::u16string name = kToolNameFormat;
    for (const char c : std::to_string(n)) name += static_cast<char16_t>(c);
    if (NameIsFree(name)) return name;
  }
}

// Whether the user wants the tool of that name replaced.
bool ReplaceExistingTool() {
  char16_t message[512] = {};
  OS_GetStringAsUTF16(kUserErrorTable, kDuplicateToolMessage, message, 512);
  return OS_MessageBoxFromStringTable(kUserErrorTable, kDuplicateToolTitle, message, kYesNoButtons, 1) != 0;
}

}  // namespace

int OS_MakeUniqueToolName(char16_t* name, int32_t capacity) {
  if (!name || capacity <= 0) return 0;
  std::u16string text = FirstFreeToolName();
  UTF16char_strlcpy(name, text.c_str(), capacity);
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
    // A tool needs a name to be chosen by: an empty answer is asked again.
    if (text.empty()) continue;
    if (NameIsFree(text) || ReplaceExistingTool()) {
      UTF16char_strlcpy(name, text.c_str(), capacity);
      return 1;
    }
  }
  return 0;
}
