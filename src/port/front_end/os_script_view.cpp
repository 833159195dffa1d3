// The script view window's services. The state keeps the statement count, caption and
// comment the core last gave; a registered window gets every call as well, and its comment
// editor's text is what the core reads back.
#include "porvane/os/os_script_view.h"

#include <algorithm>

#include "port/front_end/script_view_window.h"

namespace {
// Borrowed, not owned: nothing here deletes the window, so whoever registered it must register
// null before destroying it, or the next service call goes through a dangling pointer.
Port_ScriptViewWindow* gWindow = nullptr;
}  // namespace

Port_ScriptViewState& Port_ScriptView() {
  static Port_ScriptViewState state;
  return state;
}

// The window registration is kept apart from the state, so a reset leaves a registered window in
// place.
void Port_ResetScriptView() { Port_ScriptView() = Port_ScriptViewState{}; }

void Port_SetScriptViewWindow(Port_ScriptViewWindow* window) { gWindow = window; }
Port_ScriptViewWindow* Port_GetScriptViewWindow() { return gWindow; }

// A negative count becomes 0 for both the state and the window. The window gets the comment
// pointer as it came, null included, where the state stores an empty text.
void OS_ScriptView_ActivateNewView(int32_t statementCount, const char16_t* comment) {
  Port_ScriptViewState& view = Port_ScriptView();
  view.statementCount = std::max<int32_t>(statementCount, 0);
  view.comment = comment ? comment : u"";
  view.shownRow = 0;
  ++view.activations;
  if (gWindow) gWindow->ActivateNewView(view.statementCount, comment);
}

MemRef OS_ScriptView_GetEditedComment() {
  const std::u16string text = gWindow ? gWindow->EditedComment() : Port_ScriptView().comment;
  // The extra unit is for the terminating zero. The copy below doesn't write it; the cleared block
  // supplies it. For "ab" that is 6 bytes, 4 of them copied.
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>((text.size() + 1) * sizeof(char16_t)), kGMemFlag_Clear,
                                      "OS_ScriptView_GetEditedComment", 0);
  if (block) std::copy(text.begin(), text.end(), GMem_Ptr<char16_t>(block));
  return block;
}

void OS_ScriptView_SetSteps(int32_t statementCount, int32_t rowToShow) {
  Port_ScriptViewState& view = Port_ScriptView();
  // A count of 0 or less keeps the old one and isn't a refill: SetSteps(0, 4) only moves the shown
  // row to 4.
  if (statementCount > 0) {
    view.statementCount = statementCount;
    ++view.refills;
  }
  if (rowToShow > 0) view.shownRow = rowToShow;
  if (gWindow) gWindow->SetSteps(std::max<int32_t>(statementCount, 0), std::max<int32_t>(rowToShow, 0));
}

void OS_ScriptView_SetTitle(const char16_t* title) {
  Port_ScriptView().title = title ? title : u"";
  if (gWindow) gWindow->SetTitle(title ? title : u"");
}

void OS_ScriptView_StatusHasChanged() {
  ++Port_ScriptView().statusChanges;
  if (gWindow) gWindow->StatusHasChanged();
}

void OS_ShowScriptView(int32_t show) {
  Port_ScriptView().visible = show ? 1 : 0;
  if (gWindow) gWindow->ShowWindow(show != 0);
}

// A registered window answers for itself; the stored flag counts only without one.
int OS_ScriptViewIsVisible() { return gWindow ? (gWindow->WindowIsVisible() ? 1 : 0) : Port_ScriptView().visible; }
