// Recording a script from the current sketch's selection: as a new custom tool, or as a copy
// for the clipboard. Recording sorts objects into givens (what a tool asks for, or whose
// positions a copy carries) and productions (what is built from them), works out the most
// general genus each given may have (tools only), and hands the sorted list to the script
// builder (scripts/script_build.h).
//
// While a recording runs, each object's traversal stamp holds its category; fresh stamp
// values are larger than any left from earlier work. Every stamp and chain link a recorder
// uses is cleared before it returns.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"

struct Sketch;
struct CategorizeStamps;

// Result codes.
constexpr int32_t kRecordErr_Cancelled = 105;
constexpr int32_t kRecordErr_NoTool = 200;
constexpr int32_t kRecordQuery_IncludeUndefined = 201;

// A new script recorded from the current sketch's selection and named by the user: 0 with
// the script, 100 out of memory, 105 cancelled, 200 the selection defines no tool. The
// selection is reordered to follow the recording. An empty selection gives 200.
int32_t Script_MakeFromSelections(Sketch** script);
// Tests only: the recorder that Script_MakeFromSelections runs instead (null restores it).
void ScriptRecord_Debug_UseRecorder(int32_t (*recorder)(Sketch** script));

// The selection of the current sketch recorded as a copy (with every dependant of the
// selection when includeAll is set, else only the dependants that are not defined) and saved
// as a tool body of the current format into a new block (*block, *size bytes), with the
// selection's bounds. 0, 100 out of memory, or the error of the stream or of the builder;
// on an error no block is handed out.
int32_t Clip_MakeScriptStreamFromSelections(int includeAll, MemRef* block, uint32_t* size, INT_Rect* bounds);

// The state of a copy recording: its queue of objects (linked through their chain links: -1
// not queued, 0 ends the queue), its three stamps and its counts.
struct CopyQueue {
  GObj head;
  GObj tail;
  uint32_t affected;
  uint32_t given;
  uint32_t production;
  int32_t givens;
  int32_t productions;
};
// The output array of a copy (scripts/script_build.h's OutputSObj, entry 0 unused): the
// givens (unselected in sketch order, then selected in selection order), then the
// productions in sketch order. 0 or 100. Leaves each recorded object's stamp at its entry.
int32_t Clip_MakeFromSelections(CopyQueue* queue, int32_t unused, MemRef* array);
// One step of the copy propagation: the object's children and parents are queued as their
// categories require.
void ProcessGObj(GObj gobj, CopyQueue* queue);
// The categorisation of a tool recording over the current sketch; 105 when the user
// cancelled the question about undefined objects, else 0.
int32_t categorizeSObjs(CategorizeStamps* stamps);
// Selects, recursively, every unselected child of a selected object (with onlyUndefined only
// the children that are not defined), starting from the object.
void SelectDescendants(GObj gobj, int onlyUndefined);
// Recomputes the genera of a stored script's givens by the reconciliation of recording. 1,
// or 0 when memory runs out.
int Script_ReassignMatchingGenera(Sketch* script);
