/*
 * Maps the current tool kind to a drag mode and back; a mode outside 0 to 2 counts as 0.
 */
#include "scripts/arrow_tool.h"

#include "scripts/tools.h"

int32_t Tool_GetArrowDragMode() {
  switch (gCurrentToolKind) {
    case kTool_ArrowRotate:
      return 1;
    case kTool_ArrowDilate:
      return 2;
    default:
      return 0;
  }
}

void Tool_SetArrowDragMode(int32_t mode) { gCurrentToolKind = kTool_ArrowTranslate + (mode >= 0 && mode <= 2 ? mode : 0); }
