#include "sketch/sketch_mfs_session.h"

void SketchMFS_IdleTick(MemRef) {}
