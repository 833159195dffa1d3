// The picture groups of an exported selection. Pictures of the selection are written as SVG
// with one group per object once picture export exists; until then a group marks nothing.
#include "porvane/os_services.h"

void OS_Metafile_BeginGroup(OS_DrawingWindow*, MemRef, const INT_Rect*) {}

void OS_Metafile_EndGroup(OS_DrawingWindow*, MemRef) {}
