// The expression-edit step. Records are written field by field in the atom's bytes; the
// values they hold are owned by the atom and freed with it.
#include "dialogs/calculator_undo.h"

#include <cstring>

#include "algebra/symbolic_algebra.h"
#include "books/file_util.h"
#include "calc/calc_units.h"
#include "calc/expression_kind.h"
#include "calc/value_kinds.h"
#include "gobjcons/measure_constraints.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "labels/label.h"
#include "paths/function_plot.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_sketch.h"
#include "porvane/user_errors.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {

// Replaces the expression of a calculation or function, and of the derivatives below it, through
// byte records that trade values with the live objects. The edit entry point packs the new values
// into records, copies them into an undo atom and has the step performed; the same exchange then
// serves first performance, undo and redo. A record owns the values its object does not currently
// hold, so disposing the atom frees just the idle set. The records are all exchanged first; only
// then are units, genus, constraints and labels brought up to date.
constexpr uint32_t kRecordBytes = kExpressionEditRecordBytes;
constexpr int32_t kEditStepName = 15;
constexpr int32_t kNewParamsStepName = 1;
constexpr int32_t kNewParamGenera = 126, kNewParamsGenera = 127;

// Set while an edit step is performed for the first time, so that its units warning is
// shown once and never again on undo or redo.
bool gFirstPerformance = false;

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

// Copies the words out, handles included, without taking ownership. Once the handles have been
// disposed through the copy, the bytes it came from must not be read for them again.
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
  // The order must mirror ReadRecord's offsets: index times 4 is the offset, so the notation at
  // index 12 lands at byte 48. The 14 words fill kRecordBytes exactly (56), so a new field means
  // changing both functions and that constant.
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

void AppendRecord(std::vector<uint8_t>* records, const EditRecord& r) {
  // Growing the vector may move its storage, so the old size is kept as an offset and the address
  // is taken only after the resize. The second record starts at byte 56.
  const size_t at = records->size();
  records->resize(at + kRecordBytes);
  WriteRecord(records->data() + at, r);
}

void DisposeRecordValues(EditRecord* r) {
  Web_DisposeThread(&r->parents);
  Calc_DisposeCompiledExpr(&r->compiled);
  if (r->tokens) GMem_DisposeHandle(r->tokens);
  r->tokens = kNullMemRef;
}

void DisposeRecords(const std::vector<uint8_t>& records) {
  for (size_t at = 0; at + kRecordBytes <= records.size(); at += kRecordBytes) {
    EditRecord r = ReadRecord(records.data() + at);
    DisposeRecordValues(&r);
  }
}

// Exchanges the record's values with the object's; false when the object cannot be attached
// to its new parents (it then keeps its old ones and the record is unchanged). The object is
// attached to a copy of the record's thread, so that a refused attachment, which disposes
// the thread it is given, leaves the record whole.
bool Swap(uint8_t* p) {
  EditRecord r = ReadRecord(p);
  const GObj g = r.object;
  Porvane_Assert(!Function_IsDataFunction(g), 1,
                 "Expression_UndoRedoExpressionEdit() not expecting or able to see undo/redo of dataFunction edit!");
  WebThread attach = kEmptyThread;
  // Copying comes before any change to the object, so running out of memory here leaves both
  // object and record untouched.
  if (r.parents && !Web_CopyThread(r.parents, &attach)) return false;
  Sketch_InvalidateGObj(g);
  GObj_DetachFromParents(g);
  GObjRecord* rec = GObj_Deref(g);
  const WebThread oldParents = rec->parents;
  // Clearing the field keeps the old thread alive in oldParents: it returns to the object if the
  // attachment is refused, and goes into the record if it succeeds.
  rec->parents = kEmptyThread;
  if (!GObj_AttachToParents(g, attach)) {
    GObj_Deref(g)->parents = oldParents;
    GObj_ReattachToParents(g);
    return false;
  }
  // The object now hangs from the copy, so the record's own thread can go; the record receives
  // oldParents in its place.
  Web_DisposeThread(&r.parents);
  r.parents = GObj_Deref(g)->parents;
  ExpressionKindData* e = Expression_Data(g);
  // Must be built before the assignments below overwrite the fields. Token and compiled blocks
  // change hands without being copied, so after WriteRecord each has one owner again.
  EditRecord old{g, oldParents, e->exprType, e->numInfixTokens, e->infixTokens, e->compiledExpr, e->functionNotation,
                 GObj_Deref(g)->genus};
  e->exprType = r.exprType;
  e->numInfixTokens = r.count;
  e->infixTokens = r.tokens;
  e->compiledExpr = r.compiled;
  e->functionNotation = r.notation;
  rec = GObj_Deref(g);
  rec->genus = r.genus;
  // A derivative keeps its relation whatever its parents are. For other objects it follows from
  // the values just installed: a calculation edited from one measurement plus 1 to a plain 5 has
  // no parents and becomes Free_C, and undoing the edit makes it CalculationM_C again, the count
  // then being 1.
  if (rec->relation != Derivative_C) {
    WebShortType count = 0;
    Web_GetThreadLength(rec->parents, &count);
    rec->relation = count == 0 ? Free_C : r.exprType == UniMeasure_ExprType ? CalculationM_C : Function_C;
  }
  WriteRecord(p, old);
  return true;
}

bool IsCalculation(GObj g) { return Expression_Data(g)->exprType == UniMeasure_ExprType; }

bool SameUnits(const CompiledExpr& a, const CompiledExpr& b) {
  // Two unknown results count as equal whatever their powers, so no change is carried further
  // between them. If just one is unknown, the last comparison makes them differ.
  if (a.unitsUnknown && b.unitsUnknown) return true;
  return a.distancePower == b.distancePower && a.anglePower == b.anglePower && a.unitsUnknown == b.unitsUnknown;
}

// A calculation's precision, genus and appearance after its units changed.
void AdoptUnits(GObj calculation) {
  int32_t distance = 0, angle = 0, unknown = 0;
  Measure_GetUnitPowers(calculation, &distance, &angle, &unknown);
  Value_Data(calculation)->precision = Measure_GetPrecisionForUnitPowers(distance, angle, 0);
  Calculation_UpdateGenus(calculation);
  MetaTextGObj_ClearMFSMap(calculation);
}

// Carries changed units down to the object's dependents: calculations work theirs out
// again and pass a change on, functions pass it through. True when a dependent's relation
// depends on the dimension of a value.
bool PropagateUnits(GObj g) {
  // A calculation settles its own precision and genus before its dependents are visited; a
  // function has nothing to adopt and goes straight to its children.
  if (IsCalculation(g)) AdoptUnits(g);
  bool reported = false;
  WebShortType n = 0;
  Web_GetThreadLength(GObj_Deref(g)->children, &n);
  for (WebShortType i = 0; i < n; ++i) {
    const GObj child = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(g)->children, i));
    const GObjRecord* c = GObj_Deref(child);
    if (c->relation == CalculationM_C && c->kind == ExpressionKind) {
      // A copy by value, so that the units from before survive determineExprUnits, which rewrites
      // the child's compiled expression in place.
      const CompiledExpr before = Expression_Data(child)->compiledExpr;
      WebShortType parentCount = 0;
      const WebCell* cells = Web_GetThreadCellsAndLength(c->parents, &parentCount);
      std::vector<MemRef> parents(cells, cells + parentCount);
      determineExprUnits(&Expression_Data(child)->compiledExpr, parents.data(), parentCount, nullptr);
      // The walk goes deeper only where the units really changed. If A goes from distance power 1
      // to 2, a child A/A stays at power 0, and nothing below that child is visited on its
      // account.
      if (!SameUnits(before, Expression_Data(child)->compiledExpr) && PropagateUnits(child)) reported = true;
    } else if (c->kind == ExpressionKind && Genus_IsA(c->genus, Function_Genus)) {
      if (PropagateUnits(child)) reported = true;
    } else if (Constraint_Row(c->relation).flags & kConstraintFlag_DependsOnMeasuredValue) {
      // Only noted, not descended into. The loop goes on, so the remaining children still get
      // their units.
      reported = true;
    }
  }
  return reported;
}

// Parameters the user made from inside the calculator session become a step of their own,
// so that undoing the edit leaves them and a second undo takes them away.
bool RegisterNewParamsStep() {
  const int32_t count = Role_GetCount(kRole_Calculate);
  if (count <= 0) return true;
  Assert_Lock(0, "CalcOrFunction_EditExpressionAllowingUndo");
  GObj head = kNullMemRef, tail = kNullMemRef;
  int32_t chained = 0;
  // Walking the sketch's object list chains the parameters in that list's order, whatever the
  // order in which they were marked.
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    if (!Role_IsMarked(kRole_Calculate, g)) continue;
    GObj_AppendToChain(g, &head, &tail);
    ++chained;
  }
  Porvane_Assert(chained == count, 2, "CalcOrFunction_EditExpressionAllowingUndo() miscounted available NewParams!");
  UndoStepSpec spec{kNewParamsStepName, count > 1 ? kNewParamsGenera : kNewParamGenera, 0, nullptr};
  const int32_t result = UndoAddStepFromArgList(&spec, head, 0);
  for (GObj g = head; g;) {
    const GObj next = GObj_Deref(g)->chainLink;
    // The mark goes only once the step holds the parameter. After a failure the role still lists
    // it, so cancelling the session can dispose it.
    if (result == 0) Role_UnmarkObject(gSketch->roles, kRole_Calculate, g);
    g = next;
  }
  Assert_Unlock(0);
  return result == 0;
}

// The approximate derivative of the function, with the type given, as a record for the
// derivative; false when memory ran out.
bool ApproximateRecord(GObj derivative, GObj function, int32_t exprType, EditRecord* out) {
  WebShortType parentCount = 0;
  Web_GetThreadLength(GObj_Deref(function)->parents, &parentCount);
  CalcInfixExpr infix{};
  WebThread parents = kEmptyThread;
  if (SymbolicAlgebra_DifferentiateFunctionToInfix(&infix, &parents, function, exprType, parentCount, 0, kNullMemRef))
    return false;
  CompiledExpr compiled{};
  WebThread compiledParents = kEmptyThread;
  int32_t at = 0;
  const int32_t result = CalcExpr_CompileInfixTokens(&infix, parents, function, &compiled, &compiledParents, &at);
  // The compiled expression has its own parents thread, so the one from the differentiation is
  // freed whether or not compiling succeeded. The tokens are freed only on failure, since on
  // success the record takes them over.
  Web_DisposeThread(&parents);
  if (result != kCalcCompile_OK) {
    if (infix.infixTokens) GMem_DisposeHandle(infix.infixTokens);
    return false;
  }
  *out = EditRecord{derivative,   compiledParents, infix.exprType, infix.numInfixTokens, infix.infixTokens, compiled,
                    Expression_Data(derivative)->functionNotation, ApproximateDerivative_Genus};
  return true;
}

int32_t Search(GObj function, int32_t exprType, WebThread* derivatives, std::vector<uint8_t>* records) {
  int32_t found = 0;
  bool derivativeSeen = false;
  WebShortType n = 0;
  Web_GetThreadLength(GObj_Deref(function)->children, &n);
  // Tests before decrementing, so a function without children skips the loop and index 0 is still
  // visited.
  for (WebShortType k = n; k-- > 0;) {
    const GObj child = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(function)->children, k));
    const GObjRecord* c = GObj_Deref(child);
    if (c->kind != ExpressionKind) continue;
    if (Genus_IsA(c->genus, MetaDerivative_Genus) && c->relation == Derivative_C) {
      // A derivative made through a called function hangs below that function as well; it
      // is the derivative of its parent 0 in every case.
      const GObj differentiated = GObj_GetParent(child, 0);
      // Only a derivative of the function being searched takes the type passed in; one that hangs
      // here through a called function keeps its own type, because the function it differentiates
      // is not the one changing.
      const int32_t type = differentiated == function ? exprType : Expression_Data(child)->exprType;
      if (differentiated == function) {
        Porvane_Assert(!derivativeSeen, 1,
                       "SearchForDerivativeChildren() found more than one derivative of our GObj. See comment.");
        derivativeSeen = true;
      }
      ++found;
      if (derivatives && !Web_AddCellToThread(derivatives, child)) return -1;
      if (records) {
        EditRecord r{};
        if (!ApproximateRecord(child, differentiated, type, &r)) return -1;
        AppendRecord(records, r);
      }
      // Passes the new type on, so when f changes form its derivative f' and then the derivative
      // of f' are given that same form.
      const int32_t below = Search(child, type, derivatives, records);
      if (below < 0) return -1;
      found += below;
    } else if (Genus_IsA(c->genus, Function_Genus)) {
      // This function only uses the edited one and keeps its form, so the search below it
      // continues with its own current type.
      const int32_t below = Search(child, Expression_Data(child)->exprType, derivatives, records);
      if (below < 0) return -1;
      found += below;
    }
  }
  return found;
}

}  // namespace

int32_t SearchForDerivativeChildren(GObj function, int32_t exprType, WebThread* derivatives,
                                    std::vector<uint8_t>* records) {
  // Marks where this search's records begin. On failure only those are freed and cut off, so the
  // caller's earlier records stay valid and are not freed twice.
  const size_t recordsBefore = records ? records->size() : 0;
  const int32_t found = Search(function, exprType, derivatives, records);
  if (found < 0 && records) {
    const std::vector<uint8_t> added(records->begin() + static_cast<std::ptrdiff_t>(recordsBefore), records->end());
    DisposeRecords(added);
    records->resize(recordsBefore);
  }
  return found;
}

int32_t CalcOrFunction_EditExpressionAllowingUndo(GObj gobj, WebThread parents, const CalcInfixExpr* infix,
                                                  CompiledExpr* compiled, int32_t notation) {
  std::vector<uint8_t> records;
  records.reserve(kRecordBytes);
  // From here the record owns the thread, tokens and compiled expression, and a failure frees them
  // through the records. The caller's compiled struct is emptied so that it no longer refers to
  // the same blocks.
  AppendRecord(&records, EditRecord{gobj, parents, infix->exprType, infix->numInfixTokens, infix->infixTokens,
                                    *compiled, notation, GObj_Deref(gobj)->genus});
  *compiled = CompiledExpr{};
  WebThread derivatives = kEmptyThread;
  const auto fail = [&]() {
    DisposeRecords(records);
    Web_DisposeThread(&derivatives);
    return kFileErr_Memory;
  };
  if (!RegisterNewParamsStep()) return fail();

  // Read before the step is performed, which overwrites the object's type.
  const int32_t oldType = Expression_Data(gobj)->exprType;
  const bool function = oldType != UniMeasure_ExprType;
  if (function && SearchForDerivativeChildren(gobj, infix->exprType, &derivatives, &records) < 0) return fail();
  const auto recordCount = static_cast<uint32_t>(records.size() / kRecordBytes);
  // One count word plus the records: a function with two derivatives needs 4 + 3 * 56 = 172 bytes
  // before Undo_Checksize.
  const uint32_t editBytes = Undo_Checksize(4 + kRecordBytes * recordCount);
  ++gSketch->topologyCounter;

  // A function changing its form gives its plots the domain of the new form; their atoms
  // stand before the edit, so that redoing edits first and undoing restores the domains first.
  int32_t plots = 0;
  uint32_t plotBytes = 0;
  // The first of two calls: without a cursor it yields the number of plot atoms and their bytes
  // for the allocation. The second call, below, writes them and must find the same plots.
  if (function && infix->exprType != oldType && infix->exprType != UniMeasure_ExprType)
    plots = FunctionPlot_prepareFunctionChildrenForEditedFunction(gobj, nullptr, infix->exprType, &plotBytes);

  const UndoStepSpec spec{kEditStepName, 2 * GObj_Deref(gobj)->genus - 2, 0, nullptr};
  uint8_t* cursor = nullptr;
  const MemRef step = UndoAllocateStep(&spec, plots + 1, plotBytes + editBytes, &cursor);
  if (!step) return fail();
  if (plots > 0) FunctionPlot_prepareFunctionChildrenForEditedFunction(gobj, &cursor, infix->exprType, nullptr);
  Undo_WriteAtomHeader(&cursor, UndoExpressionEditAtom, editBytes);
  Undo_PutWord(cursor, recordCount);
  // The atom now owns the handles in these bytes. The vector is simply dropped afterwards;
  // disposing its records as well would free them twice.
  std::memcpy(cursor + 4, records.data(), records.size());
  gFirstPerformance = true;
  UndoRegisterAllocatedStep(step, 1);
  gFirstPerformance = false;

  if (derivatives) {
    // The search can reach one derivative twice: if g calls f, the derivative of g hangs below
    // both f and g. Here it must be differentiated again only once.
    WebThread distinct = Web_CopyThreadWithoutDuplicates(derivatives, 0, nullptr);
    Web_DisposeThread(&derivatives);
    if (distinct) SymbolicAlgebra_RedifferentiateDerivativesInPlace(&distinct, 1);
    Web_DisposeThread(&distinct);
  }
  return 0;
}

int32_t Expression_UndoRedoExpressionEdit(const uint8_t* data, int32_t direction) {
  // The exchange writes the previous values back into the atom, which is what makes the next undo
  // or redo possible.
  auto* bytes = const_cast<uint8_t*>(data);
  const uint32_t count = Undo_GetWord(bytes);
  if (count == 0) return kUndoResult_OK;
  const auto record = [&](uint32_t i) { return bytes + 4 + kRecordBytes * i; };
  // Opposite orders matter when two records name one object. Redoing swaps record 2 first, which
  // receives the original, then record 1, which receives record 2's values; undoing must start
  // with record 1 to end at the original.
  const auto order = [&](uint32_t k) { return direction ? count - 1 - k : k; };
  uint32_t done = 0;
  for (; done < count; ++done) {
    if (!Swap(record(order(done)))) break;
  }
  if (done < count) {
    // All or nothing: what was exchanged is exchanged back.
    while (done-- > 0) {
      const bool back = Swap(record(order(done)));
      Porvane_Assert(back, 1, "Expression_UndoRedoExpressionEdit() could not restore an object's parents.");
    }
    return kUndoResult_Memory;
  }

  // A second pass, because units are worked out from parents and carried to children, so every
  // record must have been exchanged before any units are compared.
  bool reported = false;
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t* p = record(order(k));
    const GObj g = Undo_GetWord(p);
    // A new parent may stand later in the object list than the object.
    GObj_MoveChildAfterAllParents(g);
    // The record holds the previous expression now.
    const EditRecord previous = ReadRecord(p);
    if (!IsCalculation(g) || !SameUnits(previous.compiled, Expression_Data(g)->compiledExpr)) {
      if (PropagateUnits(g)) reported = true;
    } else {
      Calculation_UpdateGenus(g);
    }
    MetaTextGObj_ClearMFSMap(g);
  }
  // Record 0 is the edited object in either direction, and the derivatives descend from it, so one
  // update from here covers them too.
  const GObj first = Undo_GetWord(record(0));
  GObj_reconstrainAndRedrawGObjAndDescendents(first);
  Label_UpdateDependents(first);
  if (GObj_Deref(first)->defined && GObj_Deref(first)->hidden == 0) Select(first);
  if (reported && gFirstPerformance) {
    // The changed sketch is drawn before the warning is reported.
    OS_Draw_UpdateDirtyRect(0);
    SoftError_ReportUserError(kUserError_UnitsWarning, 0);
  }
  return kUndoResult_OK;
}

void Expression_DisposeEditUndoData(const uint8_t* data) {
  // Correct whether the step stands done or undone, since the records hold the values not in use
  // by the objects.
  const uint32_t count = Undo_GetWord(data);
  for (uint32_t i = 0; i < count; ++i) {
    EditRecord r = ReadRecord(data + 4 + kRecordBytes * i);
    DisposeRecordValues(&r);
  }
}
