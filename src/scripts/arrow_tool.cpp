// Until the toolbox offers the rotating and dilating arrows, every drag translates.
#include "scripts/arrow_tool.h"

int32_t Tool_GetArrowDragMode() { return 0; }
