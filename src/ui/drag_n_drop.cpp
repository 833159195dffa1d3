// Least form: no drag and drop runs yet, so a tick never needs more time.
#include "ui/drag_n_drop.h"

int32_t DragNDrop_IdleTick() { return 0; }
