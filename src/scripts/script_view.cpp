// Least form: no script view is open, so there is no title to refresh and no stepping to
// protect; the script shown is remembered.
#include "scripts/script_view.h"

void ScriptView_UpdateTitle(Sketch*, void*) {}

int ScriptView_SteppedMatchChangingStatus(GObj, int32_t) { return 1; }

void ScriptView_ToolPlayStatusChanged(const Sketch*, int32_t, int32_t) {}

Sketch* gViewedScript = nullptr;

namespace {
Book* gViewedBook = nullptr;
}

void ScriptView_ShowScript(Sketch* script, Book* book) {
  gViewedScript = script;
  gViewedBook = script ? book : nullptr;
}

Sketch* ScriptView_GetShownScript() { return gViewedScript; }

void ScriptView_AboutToDisposeTool(const Sketch* script) {
  if (script && script == gViewedScript) ScriptView_ShowScript(nullptr, nullptr);
}

void ScriptView_StopSteppingIfStepping() {}
void ScriptView_FrontmostSketchSelectionChanged() {}
