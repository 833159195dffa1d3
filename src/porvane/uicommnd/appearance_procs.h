// The appearance procedures of the command registry that do not belong to another module:
// the static procedures, whose param packs the text and the action, the selection grammar
// that most menu commands share (its cache is in selection_cache.h), and the procedures of
// the bars, the files, the layer order and the path-marker styles. Each is called as
// (slot, param, out text id, out embellishment, out action index, out argument) -> enabled.
#pragma once

#include <cstdint>

#include "porvane/uicommnd/command_procs.h"

// Fixed commands: text (param >> 7) & 0x1FF, no embellishment, action param & 0x7F, the
// command id as argument; always enabled.
UIC_AppearanceFn UIC_Static_appProc;
// The same, enabled only with a current sketch.
UIC_AppearanceFn UIC_StaticWithSketch_appProc;

// Rebuilds the cache of facts about the frontmost selection that the grammar reads; the
// families that read it call it before their items are computed. Fatal when the current
// sketch is not the frontmost one.
void ObjSelection_appProc_initialize();
// Runs the command's grammar program (at byte offset param of the grammar table).
UIC_AppearanceFn UIC_ObjSelection_appProc;

UIC_AppearanceFn UIC_SplitMerge_appProc;
UIC_AppearanceFn UIC_Toolbox_appProc;
UIC_AppearanceFn UIC_ShowAllHidden_appProc;
UIC_AppearanceFn UIC_EraseTraces_appProc;
UIC_AppearanceFn UIC_TextPalette_appProc;
UIC_AppearanceFn UIC_Save_appProc;
UIC_AppearanceFn UIC_SaveAs_appProc;
UIC_AppearanceFn UIC_Close_appProc;
// Param 0 bring to front, 1 send to back.
UIC_AppearanceFn UIC_LayerOrder_appProc;
// Param 0..5: crossbar, open, hollow and solid arrow, forward, backward.
UIC_AppearanceFn UIC_PathMarkerStyle_appProc;
// The report-domain commands 163..167: checked for the current domain.
UIC_AppearanceFn DEBUG_ReportGenerationDomain_appProc;
