// The script view, in the least form its callers need until the view exists: which script it
// shows, its title, and what it is told while a tool is played or stepped.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

struct Sketch;

// Refreshes the script view's title after the sketch's name changed.
void ScriptView_UpdateTitle(Sketch* sketch, void* view);
// Whether the object may leave temporary role 30 while a custom tool is stepped.
int ScriptView_SteppedMatchChangingStatus(GObj gobj, int32_t newState);
// Tool play tells which given of the script is current (-1: none) and whether it can be
// built from clicked points. Least form: no script view is open, so nothing follows.
void ScriptView_ToolPlayStatusChanged(const Sketch* script, int32_t given, int32_t mayConstruct);
struct Book;

// The script the view shows (gViewedScript), or none.
extern Sketch* gViewedScript;
// Shows the script (or nothing) with its book. Least form: only remembers them.
void ScriptView_ShowScript(Sketch* script, Book* book);
Sketch* ScriptView_GetShownScript();
// The script is about to be disposed: a view showing it shows nothing.
void ScriptView_AboutToDisposeTool(const Sketch* script);
// Single stepping of a custom tool in the view ends. Least form: the view never steps.
void ScriptView_StopSteppingIfStepping();
// The frontmost selection may have changed: the view matches it against the shown tool's
// givens. Least form: no view shows a tool's givens yet, so there is nothing to match.
void ScriptView_FrontmostSketchSelectionChanged();
