// The expression-edit step. Records are written field by field in the atom's bytes; the
// values they hold are owned by the atom and freed with it.
#include "dialogs/calculator_undo.h"

#include <cstring>

#include "books/file_util.h"
#include "calc/expression_kind.h"
#include "calc/value_kinds.h"
#include "gobjcons/measure_constraints.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/meta_text.h"
#include "labels/label.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"
#include "undo/undo.h"

namespace {

constexpr uint32_t kRecordBytes = 56;
constexpr int32_t kEditStepName = 15;

// One record's fields, in their order in the atom.
struct EditRecord {
  GObj object;
  WebThread parents;
  int32_t exprType;
  int32_t count;
  MemRef tokens;
  CompiledExpr compiled;
  int32_t notation;
  int32_t genus;
};

EditRecord ReadRecord(const uint8_t* p) {
  EditRecord r{};
  r.object = Undo_GetWord(p);
  r.parents = Undo_GetWord(p + 4);
  r.exprType = static_cast<int32_t>(Undo_GetWord(p + 8));
  r.count = static_cast<int32_t>(Undo_GetWord(p + 12));
  r.tokens = Undo_GetWord(p + 16);
  r.compiled.evalTokens = Undo_GetWord(p + 20);
  r.compiled.floatConsts = Undo_GetWord(p + 24);
  r.compiled.numEvalTokens = static_cast<int32_t>(Undo_GetWord(p + 28));
  r.compiled.numFloatConsts = static_cast<int32_t>(Undo_GetWord(p + 32));
  r.compiled.anglePower = static_cast<int32_t>(Undo_GetWord(p + 36));
  r.compiled.distancePower = static_cast<int32_t>(Undo_GetWord(p + 40));
  r.compiled.unitsUnknown = static_cast<int32_t>(Undo_GetWord(p + 44));
  r.notation = static_cast<int32_t>(Undo_GetWord(p + 48));
  r.genus = static_cast<int32_t>(Undo_GetWord(p + 52));
  return r;
}

void WriteRecord(uint8_t* p, const EditRecord& r) {
  const uint32_t words[14] = {r.object,
                              r.parents,
                              static_cast<uint32_t>(r.exprType),
                              static_cast<uint32_t>(r.count),
                              r.tokens,
                              r.compiled.evalTokens,
                              r.compiled.floatConsts,
                              static_cast<uint32_t>(r.compiled.numEvalTokens),
                              static_cast<uint32_t>(r.compiled.numFloatConsts),
                              static_cast<uint32_t>(r.compiled.anglePower),
                              static_cast<uint32_t>(r.compiled.distancePower),
                              static_cast<uint32_t>(r.compiled.unitsUnknown),
                              static_cast<uint32_t>(r.notation),
                              static_cast<uint32_t>(r.genus)};
  for (int i = 0; i < 14; ++i) Undo_PutWord(p + 4 * i, words[i]);
}

void DisposeRecordValues(EditRecord* r) {
  Web_DisposeThread(&r->parents);
  Calc_DisposeCompiledExpr(&r->compiled);
  if (r->tokens) GMem_DisposeHandle(r->tokens);
  r->tokens = kNullMemRef;
}

// Exchanges the record's values with the object's; false when the object cannot be attached
// to its new parents (it then keeps its old ones and the record is unchanged).
bool Swap(uint8_t* p) {
  EditRecord r = ReadRecord(p);
  const GObj g = r.object;
  Porvane_Assert(!Function_IsDataFunction(g), 1,
                 "Expression_UndoRedoExpressionEdit() not expecting or able to see undo/redo of dataFunction edit!");
  Sketch_InvalidateGObj(g);
  GObj_DetachFromParents(g);
  GObjRecord* rec = GObj_Deref(g);
  const WebThread oldParents = rec->parents;
  rec->parents = kEmptyThread;
  if (!GObj_AttachToParents(g, r.parents)) {
    GObj_Deref(g)->parents = oldParents;
    GObj_ReattachToParents(g);
    return false;
  }
  ExpressionKindData* e = Expression_Data(g);
  EditRecord old{g, oldParents, e->exprType, e->numInfixTokens, e->infixTokens, e->compiledExpr, e->functionNotation,
                 GObj_Deref(g)->genus};
  e->exprType = r.exprType;
  e->numInfixTokens = r.count;
  e->infixTokens = r.tokens;
  e->compiledExpr = r.compiled;
  e->functionNotation = r.notation;
  rec = GObj_Deref(g);
  rec->genus = r.genus;
  if (rec->relation != Derivative_C) {
    WebShortType count = 0;
    Web_GetThreadLength(rec->parents, &count);
    rec->relation = count == 0 ? Free_C : r.exprType == UniMeasure_ExprType ? CalculationM_C : Function_C;
  }
  WriteRecord(p, old);
  return true;
}

}  // namespace

int32_t CalcOrFunction_EditExpressionAllowingUndo(GObj gobj, WebThread parents, const CalcInfixExpr* infix,
                                                  CompiledExpr* compiled, int32_t notation) {
  EditRecord r{gobj,    parents, infix->exprType, infix->numInfixTokens, infix->infixTokens, *compiled,
               notation, GObj_Deref(gobj)->genus};
  *compiled = CompiledExpr{};
  const UndoStepSpec spec{kEditStepName, 2 * GObj_Deref(gobj)->genus - 2, 0, nullptr};
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(&spec, 1, Undo_Checksize(4 + kRecordBytes), &cursor);
  if (!step) {
    DisposeRecordValues(&r);
    return kFileErr_Memory;
  }
  Undo_WriteAtomHeader(&cursor, UndoExpressionEditAtom, 4 + kRecordBytes);
  Undo_PutWord(cursor, 1);
  WriteRecord(cursor + 4, r);
  UndoRegisterAllocatedStep(step, 1);
  return 0;
}

int32_t Expression_UndoRedoExpressionEdit(const uint8_t* data, int32_t direction) {
  auto* bytes = const_cast<uint8_t*>(data);
  const uint32_t count = Undo_GetWord(bytes);
  GObj first = kNullMemRef;
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t i = direction ? count - 1 - k : k;
    uint8_t* record = bytes + 4 + kRecordBytes * i;
    if (!Swap(record)) break;
    const GObj g = Undo_GetWord(record);
    if (!first) first = g;
    if (Expression_Data(g)->exprType == UniMeasure_ExprType) {
      int32_t distance = 0, angle = 0, unknown = 0;
      Measure_GetUnitPowers(g, &distance, &angle, &unknown);
      Value_Data(g)->precision = Measure_GetPrecisionForUnitPowers(distance, angle, 0);
      Calculation_UpdateGenus(g);
    }
    MetaTextGObj_ClearMFSMap(g);
  }
  if (first) {
    GObj_reconstrainAndRedrawGObjAndDescendents(first);
    Label_UpdateDependents(first);
  }
  return 0;
}

void Expression_DisposeEditUndoData(const uint8_t* data) {
  const uint32_t count = Undo_GetWord(data);
  for (uint32_t i = 0; i < count; ++i) {
    EditRecord r = ReadRecord(data + 4 + kRecordBytes * i);
    DisposeRecordValues(&r);
  }
}
