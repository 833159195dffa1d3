// The script view window's state as the platform keeps it until the window itself is built:
// what the core last told it, and the comment the user typed. Tests read and drive it here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct Port_ScriptViewState {
  int32_t visible = 0;
  int32_t statementCount = 0;   // as last activated or refilled
  int32_t activations = 0;      // OS_ScriptView_ActivateNewView calls
  int32_t refills = 0;          // OS_ScriptView_SetSteps calls with a count
  int32_t shownRow = 0;         // the row last scrolled into view
  int32_t statusChanges = 0;    // OS_ScriptView_StatusHasChanged calls
  std::u16string title = u"Script View";
  std::u16string comment;       // the editor's text
};

Port_ScriptViewState& Port_ScriptView();
// Forgets everything (a test's start).
void Port_ResetScriptView();
