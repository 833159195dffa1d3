// The sketch's notation edit session, in the least form the sketch's idle job needs until
// sessions exist: none can be opened yet, so a sketch's session field stays none.
#pragma once

#include "porvane/memory/gmem.h"

// One idle tick of an open session (its caret blinks).
void SketchMFS_IdleTick(MemRef session);
