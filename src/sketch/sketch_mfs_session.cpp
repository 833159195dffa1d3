#include "sketch/sketch_mfs_session.h"

void SketchMFS_IdleTick(MemRef) {}

void MFS_Edit_UndoRedo(MemRef, int32_t) {}

int MFS_Edit_CanUndoRedo(MemRef, int32_t) { return 0; }

int SketchMFS_GetSessionRect(MemRef, INT_Rect*) { return 0; }
