// What the roles ask of the platform: the animation that shows the objects of a role just
// marked.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

// Shows up to three actor objects (none in unused places) of the role with a short
// animation.
void OS_AnimateRole(MemRef actor1, MemRef actor2, MemRef actor3, int32_t role);
