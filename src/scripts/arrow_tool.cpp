// The arrow tool's drag mode, least form: the toolbox will set it from the chosen arrow;
// until then whoever needs another mode sets it.
#include "scripts/arrow_tool.h"

namespace {
int32_t gArrowDragMode = 0;
}  // namespace

int32_t Tool_GetArrowDragMode() { return gArrowDragMode; }

void Tool_SetArrowDragMode(int32_t mode) { gArrowDragMode = mode; }
