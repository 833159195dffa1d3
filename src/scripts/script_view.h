// The script view, in the least form the sketch and its roles need until custom tools
// exist: its title and the question it answers while a tool is stepped.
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
