// The appearance procedures of the command registry that do not belong to another module:
// the static procedures, whose param packs the text and the action, and the selection-driven
// ones (most menu commands share the selection grammar). Each is called as
// (slot, param, out text id, out embellishment, out action index, out argument) -> enabled.
//
// Until the selection analysis and the procedures that read documents and windows exist,
// those procedures show their command disabled with its first text.
#pragma once

#include <cstdint>

#include "porvane/uicommnd/command_procs.h"

// Fixed commands: text (param >> 7) & 0x1FF, no embellishment, action param & 0x7F, the
// command id as argument; always enabled.
UIC_AppearanceFn UIC_Static_appProc;
// The same, enabled only with a current sketch.
UIC_AppearanceFn UIC_StaticWithSketch_appProc;

// Rebuilds the cache of facts about the frontmost selection that the grammar reads. Not
// built yet: there is nothing to rebuild.
void ObjSelection_appProc_initialize();

// Not built yet: each shows its command disabled.
UIC_AppearanceFn UIC_ObjSelection_appProc;
UIC_AppearanceFn UIC_SplitMerge_appProc;
UIC_AppearanceFn UIC_Toolbox_appProc;
UIC_AppearanceFn UIC_ShowAllHidden_appProc;
UIC_AppearanceFn UIC_EraseTraces_appProc;
UIC_AppearanceFn UIC_TextPalette_appProc;
UIC_AppearanceFn UIC_Save_appProc;
UIC_AppearanceFn UIC_SaveAs_appProc;
UIC_AppearanceFn UIC_Close_appProc;
UIC_AppearanceFn UIC_LayerOrder_appProc;
UIC_AppearanceFn UIC_PathMarkerStyle_appProc;
UIC_AppearanceFn DEBUG_ReportGenerationDomain_appProc;
