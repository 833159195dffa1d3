// The script view window's state as the platform keeps it: what the core last told it, and
// the comment the user typed. The shell's window registers itself here once it is made; the
// services then pass through to it, and the comment is read from its editor. Without a
// window (the core's own tests) the state alone answers.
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

// What the window does for the services.
class Port_ScriptViewWindow {
 public:
  virtual ~Port_ScriptViewWindow() = default;
  virtual bool WindowIsVisible() const = 0;
  virtual void ShowWindow(bool show) = 0;
  virtual void ActivateNewView(int32_t statementCount, const char16_t* comment) = 0;
  virtual void SetTitle(const char16_t* title) = 0;
  // Scrolls to the statement (0 none), then refills with the count (0 keeps the rows).
  virtual void SetSteps(int32_t statementCount, int32_t currentStatement) = 0;
  virtual void StatusHasChanged() = 0;
  virtual std::u16string EditedComment() const = 0;
};

// The window the services reach (none: the state alone).
void Port_SetScriptViewWindow(Port_ScriptViewWindow* window);
Port_ScriptViewWindow* Port_GetScriptViewWindow();
