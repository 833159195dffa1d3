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
