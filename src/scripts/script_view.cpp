// Least form: no script view is open, so there is no title to refresh and no stepping to
// protect.
#include "scripts/script_view.h"

void ScriptView_UpdateTitle(Sketch*, void*) {}

int ScriptView_SteppedMatchChangingStatus(GObj, int32_t) { return 1; }

void ScriptView_ToolPlayStatusChanged(const Sketch*, int32_t, int32_t) {}
