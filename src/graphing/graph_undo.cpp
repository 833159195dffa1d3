/*
 * Packs an edit of a plotted point into a flat buffer and later swaps that buffer with the live
 * point. After a swap the buffer holds the relation and coordinates the point had before, ready
 * for the next call.
 */
#include "graphing/graph_undo.h"

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "paths/path_api.h"
#include "porvane/byte_order.h"
#include "porvane/debug/porv_assert.h"
#include "select/selection.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {

constexpr uint32_t kAtPoint = 0, kAtRelation = 4, kAtFirst = 8, kAtSecond = 16;

}  // namespace

void PlotPointEditAtom_Write(uint8_t* at, GObj point, int32_t relation, double first, double second) {
  Undo_PutWord(at + kAtPoint, point);
  Undo_PutWord(at + kAtRelation, static_cast<uint32_t>(relation));
  LE_PutDouble(at + kAtFirst, first);
  LE_PutDouble(at + kAtSecond, second);
}

int32_t UndoRedoPlotPointEditAtom(uint8_t* data) {
  const GObj point = Undo_GetWord(data + kAtPoint);
  GObjRecord* rec = point ? GObj_Deref(point) : nullptr;
  WebCell* cells = rec ? PathData_CellsOf(point, 4) : nullptr;
  // Other relations are rejected before anything is exchanged, so the atom and the point both stay
  // as they were.
  const bool plotted = rec && cells && (rec->relation == PlotFixedXFixedY_C || rec->relation == PlotFixedRhoFixedTheta_C);
  Porvane_Assert(plotted, 2, "UndoRedoPlotPointEditAtom() doesn't find a plotted point.");
  if (!plotted) return kUndoResult_OK;
  const double first = PathData_Get(cells, 0), second = PathData_Get(cells, 1);
  PathData_Put(cells, 0, LE_GetDouble(data + kAtFirst));
  PathData_Put(cells, 1, LE_GetDouble(data + kAtSecond));
  LE_PutDouble(data + kAtFirst, first);
  LE_PutDouble(data + kAtSecond, second);
  const int32_t relation = rec->relation;
  rec->relation = static_cast<int32_t>(Undo_GetWord(data + kAtRelation));
  Undo_PutWord(data + kAtRelation, static_cast<uint32_t>(relation));
  // Relation and coordinates must both be in place by now: with a new polar relation, leftover x
  // and y would be taken for r and θ.
  GObj_reconstrainAndRedrawGObjAndDescendents(point);
  if (GObj_Deref(point)->defined && GObj_Deref(point)->hidden == 0) Select(point);
  return kUndoResult_OK;
}
