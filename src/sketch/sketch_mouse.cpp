// Mouse tracking, least form: nothing tracks the mouse yet, so there is nothing to abort.
#include "sketch/sketch_mouse.h"

void SketchAbortCurrentMouseTracking() {}
