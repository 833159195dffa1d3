// The text methods of text-bearing kinds (slot 30 of the kind table): whether an object's
// text must be rebuilt when the object comes back into its sketch, and the rebuild.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

struct MetaTextMethods {
  // Non-zero when the object's text must be rebuilt after it left its sketch in the state
  // (1 deleted, 2 creation undone) and came back.
  int (*mustRebuildOnStateChange)(GObj gobj, int32_t state);
  // Rebuilds the object's text.
  void (*rebuildOnStateChange)(GObj gobj);
};
