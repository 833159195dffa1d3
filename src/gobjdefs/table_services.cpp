// What tables offer the rest of the system: their text style and the rebuilding of titles,
// printing at the output's resolution, and which objects can be tabulated.
#include <cmath>

#include "books/embedded_text.h"
#include "books/print_scale.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/table_kind.h"
#include "gobjdefs/text_methods.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

namespace {

bool BelongsToTool(GObj table) { return GObj_Deref(table)->SObjIndex != kNotAScriptObject; }

// While a tool is read or made from the selection, its objects' texts are left alone.
bool MakingTool() {
  const int32_t source = gSketch ? gSketch->newGObjSource : kGObjSource_Interactive;
  return source == kGObjSource_LoadingScript || source == kGObjSource_RecordingTool;
}

}  // namespace

const MetaTextMethods gTableTextMethods = {Table_MustRebuildTextOnStateChange, Table_RebuildOnStateChange,
                                           Table_GetTextStyleRecord, nullptr, Table_SetTextStyle};

MFS_Style* Table_GetTextStyleRecord(GObj table) { return &GObj_Deref(table)->textStyle; }

void Table_SetTextStyle(GObj table, const MFS_Style* style) {
  GObj_Deref(table)->textStyle = *style;
  Sketch_InvalidateGObj(table);
  Table_RemeasureAllCells(table);
  Sketch_InvalidateGObj(table);
}

int Table_MustRebuildTextOnStateChange(GObj table, int32_t changeKind) {
  if (BelongsToTool(table) || MakingTool()) return 0;
  return changeKind == 1 || changeKind == 2 ? 1 : 0;
}

void Table_RebuildOnStateChange(GObj table) {
  if (BelongsToTool(table) || MakingTool() || Table_Data(table)->rowsAllocated < 2) return;
  // Empty titles are rebuilt by the constraint from the parents' names as they are now.
  for (int32_t c = 1; c < Table_Data(table)->numColumns; ++c) Table_SetCell(table, 1, c, kNullMemRef);
  const int32_t remaining = Table_Data(table)->autoAddRemaining;
  Table_Data(table)->autoAddRemaining = 0;
  GObj_reconstrainAndRedraw(table);
  Table_Data(table)->autoAddRemaining = remaining;
}

void TableKind_PrintRender(OS_DrawingWindow* window, GObj table, OutputContext*) {
  const INT_Rect saved = GObj_Deref(table)->bounds;
  const int32_t savedWidth = Table_Data(table)->tableWidth, savedHeight = Table_Data(table)->tableHeight;
  const INT_Rect page = Print_MapRectToPage(saved);
  INT_Rect& bounds = GObj_Deref(table)->bounds;
  bounds.left = page.left;
  bounds.top = page.top;
  // The cells are measured in the output's fonts, which also gives the far edges.
  Table_RemeasureAllCells(table, window);
  if (const GObjRenderProc render = GObjKind_Row(TableKind).render) render(window, table);
  GObj_Deref(table)->bounds = saved;
  Table_Data(table)->tableWidth = savedWidth;
  Table_Data(table)->tableHeight = savedHeight;
}

void TableKind_ExportDone(GObj table) { Table_RemeasureAllCells(table); }

int Table_IsTabulatableGObj(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  const GObjEmbeddedTextProc service = GObjKind_Row(rec->kind).embeddedText;
  if (Genus_IsA(rec->genus, UniMeasure_Genus) || Genus_IsA(rec->genus, MultiMeasure_Genus) ||
      Genus_IsA(rec->genus, CompositeText_Genus)) {
    if (service && service(gobj)) return 1;
    Porvane_Assert(0, 1, "Table_IsTabulatableGObj() finds iGObj not living up to its embedded text service expectations.");
    return 0;
  }
  if (service && service != GObjKind_DefaultEmbeddedTextService)
    Porvane_Assert(0, 0, "FYI: Table_IsTabulatableGObj() wonders if it should tabulate this GObj, but decides not to.");
  return 0;
}

int Table_ShouldTabulateGObj(GObj gobj) {
  if (!Table_IsTabulatableGObj(gobj)) {
    Porvane_Assert(0, 2, "Table_ShouldTabulateGObj() passed a non Table_IsTabulatableGObj()");
    return 0;
  }
  if (GObj_Deref(gobj)->hidden) return 0;
  return GObj_Deref(gobj)->relation == CompositeText_C ? 0 : 1;
}
