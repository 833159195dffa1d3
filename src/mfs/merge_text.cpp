#include "mfs/merge_text.h"

int isInTrackableMergedTextComponent(GObj, INT_Point, GObj*, int32_t*) { return 0; }
