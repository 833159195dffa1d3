// The current tool, least form: state only. The toolbox will choose the tool; until then
// whoever needs another tool sets it.
#include "scripts/tools.h"

int32_t gCurrentToolKind = kTool_ArrowTranslate;

int Tool_ReactivateDrawingTool() { return 0; }

void Toolbox_SelectFirstFundamentalTool() { gCurrentToolKind = kTool_ArrowTranslate; }
