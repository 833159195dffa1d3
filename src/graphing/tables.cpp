#include "graphing/tables.h"

int Table_ContainsRemovableData(GObj) { return 0; }

void Table_RenderTextGObj(OS_DrawingWindow*, GObj, const INT_Rect*, float) {}
