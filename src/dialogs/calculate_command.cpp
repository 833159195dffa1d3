// The calculator command and its controller: the session around the calculator dialog, the
// possible parents, the clicks in the sketch, and the objects made or the edit applied at the
// end. The new-parameter path (argument 8) runs the parameter dialog alone.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "app/construct_commands.h"
#include "app/status.h"
#include "calc/calc_edit.h"
#include "calc/expression_kind.h"
#include "calc/expression_texts.h"
#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "dialogs/calc_create_param.h"
#include "dialogs/calculator_controller.h"
#include "dialogs/calculator_undo.h"
#include "dialogs/dialog_commands.h"
#include "dialogs/dialog_debug_log.h"
#include "dialogs/dialog_sheets.h"
#include "dialogs/trig_angle_check.h"
#include "gobjcons/measure_constraints.h"
#include "gobjcons/multi_object_construction.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "graphing/coord_sys.h"
#include "labels/label.h"
#include "labels/label_pool.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_dialogs.h"
#include "porvane/os/os_sketch.h"
#include "porvane/user_errors.h"
#include "select/selection.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_idle.h"
#include "sketch/sketch_render.h"
#include "sketch/sketch_update.h"
#include "ui/back_track.h"

namespace {

constexpr int32_t kCalculate_ArgumentBits = 0xF;
constexpr int32_t kNewParameterTokens = 256;
constexpr int32_t kParameterNoun = 2 * (ScalarParameter_Genus - 1);
constexpr int32_t kGeneraFromSelection = -1;
// A temporary role's lock is the lock base plus the role's distance from the first temporary role,
// so two roles get two different locks. The sum means nothing for a role below
// kFirstTemporaryRole.
constexpr int32_t kCalculateLock = kTempRole_Lock + (kRole_Calculate - kFirstTemporaryRole);
constexpr int32_t kPossibleParentsLock = kTempRole_Lock + (kRole_PossibleParents - kFirstTemporaryRole);
constexpr int32_t kNameCapacity = 81;  // 80 characters shown, and the terminator
constexpr int32_t kStatusTable = 16;
constexpr int32_t kStatus_ClickToInclude = 50, kStatus_IncludeValue = 51, kStatus_IncludeFunction = 52;
// A relation's genus above this bound is not used for an expression without parents;
// constructionCalculation_callback then falls back to Function_Genus or UniMeasure_Genus.
constexpr int32_t kLastFixedGenus = 76;

struct NewParameter {
  CalcInfixExpr infix;
  int32_t precision;
};

// The one object of the construction: a free calculation of the dialog's tokens, turned into
// the parameter of its constant's genus.
GObj ConstructParameter(int32_t, void* client, uint16_t* flags) {
  auto* p = static_cast<NewParameter*>(client);
  ExpressionAllocData data{};
  // A failure here leaves the token handle in p, and NewParameterCommand disposes of it. Once the
  // handle has moved into the creation record below, p holds null and that disposal is skipped, so
  // the tokens are not freed twice.
  if (!Measure_InitAllocSpec(&data.measure, kMeasureIndex_Calculation)) return kNullMemRef;
  data.measure.precision = p->precision;
  data.exprType = p->infix.exprType;
  data.numInfixTokens = p->infix.numInfixTokens;
  data.infixTokens = p->infix.infixTokens;
  p->infix.infixTokens = kNullMemRef;  // the creation's now, whatever its outcome
  if (gSketch->header.prefs.parameterEditBoxes) data.storedFlags = kExprFlag_ContentEditable;
  const GObjAllocSpec spec = GObj_PlainAllocSpec(Free_C, ExpressionKind, UniMeasure_Genus);
  const GObj gobj = GObj_CreateWithStyle(&spec, &data, kEmptyThread, kEmptyThread, nullptr, flags, 0);
  // The object starts as a plain calculation and is turned into a parameter only if its expression
  // passes the structural test; otherwise it is returned as it is.
  if (gobj && Param_IsStructurallyLegalParamExpr(gobj)) Param_MakeParameterFromCalc(gobj, 1, 0, p->precision);
  return gobj;
}

// Runs the parameter dialog over a new parameter of value 1 without units; the tokens and
// the name (proposed: the next parameter label, the pool left as it was) come back in p and
// name. False when the user cancelled or memory ran out (nothing is left allocated).
bool AskNewParameter(NewParameter* p, char16_t* name) {
  // Asking for the next label draws it from the pool, so the pool is copied first and put back
  // straight after. A cancelled dialog then uses up no label, and the object made later can draw
  // the same one.
  LabelPool saved{};
  Label_CopyLabelPool(&saved, &gSketch->labelPool);
  char16_t proposed[kParamDialogNameCapacity] = {};
  Label_GetNextPoolLabel(kLabelClass_Parameter, proposed);
  Label_CopyLabelPool(&gSketch->labelPool, &saved);
  std::copy(std::begin(proposed), std::end(proposed), name);
  *p = NewParameter{{UniMeasure_ExprType, 0, kNullMemRef}, 0};
  // The handle starts at 512 bytes, room for 256 tokens of two bytes, and the dialog is told the
  // same limit. After confirmation it is cut to the tokens in use: 7 tokens leave 14 bytes. An
  // expression without tokens counts as cancelled.
  p->infix.infixTokens = GMem_NewHandle(2 * kNewParameterTokens, kGMemFlag_Clear, "UIC_Calculate_actionProc", 0);
  if (!p->infix.infixTokens) return false;
  if (!Param_InvokeEditParamDlg(kNullMemRef, &p->infix, name, &p->precision, kNewParameterTokens) ||
      p->infix.numInfixTokens <= 0) {
    GMem_DisposeHandle(p->infix.infixTokens);
    p->infix.infixTokens = kNullMemRef;
    return false;
  }
  GMem_SetHandleSize(&p->infix.infixTokens, 2u * static_cast<uint32_t>(p->infix.numInfixTokens), 1);
  return true;
}

// The object takes the name the user gave in the dialog when it is not the one it got.
void KeepDialogName(GObj made, const char16_t* name, const LabelPool& saved) {
  char16_t label[kParamDialogNameCapacity] = {};
  Label_GetLabelString(made, 3, label, kParamDialogNameCapacity, 1);
  // An emptied name is ignored and the object keeps its own label. With a typed name the label
  // drawn at creation is not needed, so the pool goes back to saved: an object that got the label
  // a and is renamed speed leaves a for the next one. The caller must therefore take saved before
  // making the object.
  if (std::u16string_view(label) != std::u16string_view(name) && name[0]) {
    Label_SetUserLabelString(made, name, 1);
    Label_CopyLabelPool(&gSketch->labelPool, &saved);
  }
}

void NewParameterCommand() {
  if (!gSketch) return;
  LabelPool saved{};
  Label_CopyLabelPool(&saved, &gSketch->labelPool);
  NewParameter p{};
  char16_t name[kParamDialogNameCapacity] = {};
  if (!AskNewParameter(&p, name)) return;
  const GObj made = multiObjectConstructor(1, 0, 1, ConstructParameter, GObj_RevertConstructedObject, &p,
                                           kParameterNoun);
  // The handle is still here only when ConstructParameter did not take it, either because its
  // creation record could not be set up or because it was not called.
  if (p.infix.infixTokens) GMem_DisposeHandle(p.infix.infixTokens);
  if (!made) {
    Label_CopyLabelPool(&gSketch->labelPool, &saved);
    return;
  }
  KeepDialogName(made, name, saved);
}

// The calculator's title (an entry of table 17) and help context for the argument.
int32_t CalculatorTitle(int32_t argument, int32_t* help) {
  // The plot bit is dropped before the choice, so a new function gets title 41 whether or not it
  // will be plotted. An unknown combination is reported and then treated like a new calculation.
  switch (argument & ~kCalculate_Plot) {
    case 0: *help = 39; return 40;
    case kCalculate_Function: *help = 41; return 41;
    case kCalculate_Edit: *help = 40; return 42;
    case kCalculate_Edit | kCalculate_Function: *help = 42; return 43;
    case kCalculate_Edit | kCalculate_Parameter: *help = 43; return 44;
    default:
      Porvane_Assert(0, 1, "UIC_Calculate_actionProc doesn't know how to entitle the calculator.");
      *help = 39;
      return 40;
  }
}

bool IsFunction(GObj gobj) { return Genus_IsA(GObj_Deref(gobj)->genus, Function_Genus); }

// The grid shape of the marked coordinate system, 1 (square) without one.
int32_t MarkedGridShape() {
  int created = 0;
  const GObj system = GetMarkedCoordSys(kConstructDefaultForm[0], 0, &created, nullptr, nullptr);
  return system && GObj_Deref(system)->kind == CoordSysKind ? CoordSys_Data(system)->gridForm : 1;
}

// Every object still marked as made during the session loses the mark; on cancel it goes.
void EndSessionParameters(bool cancelled) {
  // The marked objects are gathered before anything is done to them, because disposing of an
  // object during the walk would lose its nextInSketch link. After a successful construction the
  // callback has already taken the marks off, so this mostly serves edits and cancelled sessions.
  std::vector<GObj> made;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
    if (Role_IsMarked(kRole_Calculate, g)) made.push_back(g);
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    const GObj g = *it;
    Role_UnmarkObject(gSketch->roles, kRole_Calculate, g);
    if (!cancelled) continue;
    // Redrawing and deselecting both need the live object, so they come before its disposal.
    Sketch_InvalidateGObj(g);
    if (GObj_IsSelected(g)) Deselect(g);
    GObj_dispose(g, 1, 1);
  }
}

int32_t CountSessionParameters() { return Role_GetCount(kRole_Calculate); }

// What the hover session's procedures are given.
struct CalculatorHover {
  CalcPossibleParents* possible;
  int anyVisible;  // a candidate is shown: the status line invites clicks over nothing
};

// What one run of the command works on.
struct CalculatorRun {
  int32_t argument = 0;
  // For an edit, Prepare replaces function by what the target's own expression type says; the
  // argument bit then counts only for the title.
  bool function = false, edit = false, plot = false;
  GObj target = kNullMemRef;
  CalcInfixExpr infix{UniMeasure_ExprType, 0, kNullMemRef};
  int32_t notation = 1;
  uint16_t storedFlags = 0;
  char16_t name[kNameCapacity] = {};
  CalcPossibleParents possible{kEmptyThread};
  // The label pool as it stood before the session. Prepare restores it after proposing a function
  // name, and CalculateWithDialog restores it when nothing was applied, so it has to be filled
  // before either runs.
  LabelPool saved{};
};

// Prepares the expression to edit or make; false when the edit is refused or memory ran out.
bool Prepare(CalculatorRun* run) {
  if (run->edit) {
    // The edit works on the oldest selected object and ignores the rest of the selection. All the
    // refusals below come before the token handle is allocated, so they leave nothing to dispose
    // of.
    const std::vector<GObj> selected = SelectedOldestFirst();
    const GObj target = selected.empty() ? kNullMemRef : selected.front();
    const bool expression = target && GObj_Deref(target)->kind == ExpressionKind;
    Porvane_Assert(expression, 2, "UIC_Calculate_actionProc() requested an edit of a non-Calculation.");
    if (!expression) return false;
    const int32_t genus = GObj_Deref(target)->genus;
    if (Genus_IsA(genus, MetaDerivative_Genus)) {
      SoftError_ReportUserError(kUserError_EditDerivative, 0);
      return false;
    }
    if (Genus_IsA(genus, DataFunction_Genus) || Function_IsDataFunction(target)) {
      SoftError_ReportUserError(kUserError_EditDataFunction, 0);
      return false;
    }
    run->target = target;
    const ExpressionKindData* e = Expression_Data(target);
    run->function = e->exprType != UniMeasure_ExprType;
    run->infix.exprType = e->exprType;
    const int32_t count = std::max(e->numInfixTokens, 0);
    // The buffer leaves room for typing: 40 tokens get the minimum of 256 places, 300 tokens get
    // 320. The dialog works on a copy, so a cancelled session leaves the target's own expression
    // untouched.
    const int32_t capacity = count > 255 ? count + 20 : 256;
    run->infix.infixTokens = GMem_NewHandle(static_cast<uint32_t>(capacity) * sizeof(CalcToken), kGMemFlag_Clear,
                                            "UIC_Calculate_actionProc", 0);
    if (!run->infix.infixTokens) return false;
    if (count > 0)
      std::memcpy(GMem_Deref(run->infix.infixTokens), GMem_Deref(Expression_Data(target)->infixTokens),
                  static_cast<size_t>(count) * sizeof(CalcToken));
    run->infix.numInfixTokens = count;
    if (run->function) run->notation = Expression_Data(target)->functionNotation;
    // A function always passes its label to the dialog, a calculation only when its visible name
    // is its label; otherwise the name stays empty.
    if (run->function || nameOrigin(target) == kNameOrigin_Label)
      Label_GetLabelString(target, 0, run->name, kNameCapacity, 1);
    return true;
  }
  if (run->function) {
    char16_t next[kParamDialogNameCapacity] = {};
    Label_GetNextPoolLabel(kLabelClass_Function, next);
    Label_CopyLabelPool(&gSketch->labelPool, &run->saved);
    // At most 80 characters are copied into a zeroed array of 81, so the last place remains the
    // terminator.
    std::copy(next, next + kNameCapacity - 1, run->name);
    run->infix.exprType = Function_DefaultExprTypeFromCoordSysShape(MarkedGridShape());
    run->notation = gSketch->header.prefs.yEqualsFunctions ? 0 : 1;
    if (!run->notation) run->storedFlags |= kExprFlag_NotFunctionNotation;
  } else {
    run->infix.exprType = UniMeasure_ExprType;
    if (gSketch->header.prefs.parameterEditBoxes) run->storedFlags |= kExprFlag_ContentEditable;
  }
  run->infix.infixTokens =
      GMem_NewHandle(256 * sizeof(CalcToken), kGMemFlag_Clear, "UIC_Calculate_actionProc", 0);
  return run->infix.infixTokens != kNullMemRef;
}

// The calculator dialog with its hover session; true when the user confirmed and the edited
// tokens came back.
bool RunCalculator(CalculatorRun* run) {
  CalculatorHover hover{&run->possible, 0};
  // The lock covers the whole time the possible-parents marks are in use. Both ways out of this
  // function therefore clear the marks and release the lock, and a new early return would have to
  // do the same.
  Assert_Lock(kPossibleParentsLock, "UIC_Calculate_actionProc");
  if (!buildPossibleParentsThread(&run->possible.parents, &run->infix, run->target, &hover.anyVisible)) {
    Role_UnmarkAll(kRole_PossibleParents);
    Assert_Unlock(kPossibleParentsLock);
    return false;
  }
  // The hover session is given a pointer to a local variable, so BackTrack_Terminate must run
  // before this function returns. That is why a calculator session that fails to start still falls
  // through to it.
  BackTrack_Commence(Calculator_BackTrack_EligibilityProc, nullptr, Calculator_BackTrack_StatusProc,
                     Calculator_BackTrack_ChosenProc, nullptr, 0, &hover);
  BackTrack_SetGlimTextComponentEnabling(1);
  int32_t help = 0;
  const int32_t title = CalculatorTitle(run->argument, &help);
  DialogDebugLog(kDialogKind_Calculator, kDlgLog_Invoked, nullptr);
  bool confirmed = false;
  if (CalcEdit_CommenceSession(&run->infix, &run->possible, run->name, Calculator_IdleProc, run->notation)) {
    confirmed = OS_Calculator(title, help) != 0;
    DialogDebugLog(kDialogKind_Calculator, confirmed ? kDlgLog_Confirmed : kDlgLog_Cancelled, nullptr);
    int32_t notation = run->notation;
    if (confirmed) {
      // Passing the expression asks for the edited tokens back, and a non-zero result turns the
      // confirmation into a failure. The cancelled branch passes nulls instead and leaves
      // run->infix and run->notation as they are.
      if (CalcEdit_TerminateSession(&run->infix, &notation) != 0) confirmed = false;
      run->notation = notation;
    } else {
      CalcEdit_TerminateSession(nullptr, nullptr);
    }
  }
  BackTrack_Terminate();
  Status_NotifyChanged(0);
  Role_UnmarkAll(kRole_PossibleParents);
  Assert_Unlock(kPossibleParentsLock);
  return confirmed;
}

// Compiles the confirmed tokens over the session's parents: the parents in use come back in
// *parents, the parent tokens renumbered to them. False on failure (nothing left allocated).
bool Compile(CalculatorRun* run, CompiledExpr* compiled, WebThread* parents) {
  // The conversion can change the number of tokens, so the handle is resized only after it. The
  // size is reckoned from at least one token, so an empty expression does not ask for a handle of
  // zero bytes.
  Expression_ConvertImplicitToExplicitMultiplication(&run->infix);
  if (run->infix.infixTokens)
    GMem_SetHandleSize(&run->infix.infixTokens,
                       static_cast<uint32_t>(std::max(run->infix.numInfixTokens, 1)) * sizeof(CalcToken), 1);
  int32_t at = 0;
  const int32_t result =
      CalcExpr_CompileInfixTokens(&run->infix, run->possible.parents, kNullMemRef, compiled, parents, &at);
  if (result == kCalcCompile_OK) return true;
  // Running out of memory ends the command without a report here. Any other failure means that the
  // dialog confirmed an expression the compiler rejects, which is asserted.
  if (result != kCalcCompile_OutOfMemory)
    Porvane_Assert(0, 1,
                   "OS_Calculator() returned an illegal expression according to CalcExpr_CompileInfixTokens; we ignore "
                   "with no user feedback");
  return false;
}

// The coordinate system to plot the new function in, asked about angles first; none when
// there is none (the page's angle unit is then as it was).
GObj PlotSystem(const CalculatorRun& run) {
  // The question about trigonometric functions can change the page's angle unit, so the unit is
  // noted first. If no system comes back, a changed unit is restored and the sketch recomputed,
  // since measurements may already show the new unit.
  const int32_t angleUnit = Sketch_GetAngleUnit();
  int32_t xAngular = 0, yAngular = 0;
  PlotFunction_VerifyUserAngleUnitsForTrigFunctions(&run.infix, &xAngular, &yAngular, kTrigQuestion_Plot);
  int32_t shape = Function_DefaultCoordSysFromExprType(run.infix.exprType);
  // An angular axis turns form 1 into form 2; any other form stays as the expression type gave it.
  if (shape == 1 && (xAngular || yAngular)) shape = 2;
  int created = 0;
  const GObj system = GetMarkedCoordSysOfForm(xAngular, yAngular, shape, 1, &created, nullptr, nullptr);
  if (!system && Sketch_GetAngleUnit() != angleUnit) {
    Sketch_SetAngleUnit(angleUnit);
    Sketch_ReconstrainAndRedrawAll(1);
  }
  return system;
}

// Makes the session's parameters, the new expression and (plotting) its plot as one step.
GObj MakeNew(CalculatorRun* run, WebThread parents, GObj system, const CompiledExpr& compiled) {
  CalculationCreation creation{};
  creation.precision = Measure_GetPrecisionForUnitPowers(compiled.distancePower, compiled.anglePower, 0);
  // The construction numbers its objects as session parameters, then the expression, then the
  // plot. With two parameters and a plot, mainIndex is 2 and count is 4: indices 0 and 1 are the
  // parameters, 2 is the function and 3 its plot. The count relies on the kRole_Calculate marks,
  // so it must be taken before the callback removes them.
  creation.mainIndex = CountSessionParameters();
  creation.function = run->function ? 1 : 0;
  creation.parents = parents;
  creation.exprType = run->infix.exprType;
  creation.numInfixTokens = run->infix.numInfixTokens;
  creation.infixTokens = run->infix.infixTokens;
  run->infix.infixTokens = kNullMemRef;
  creation.storedFlags = run->storedFlags;
  creation.coordSys = system;
  const int32_t count = creation.mainIndex + 1 + (system ? 1 : 0);
  multiObjectConstructor(1, 0, static_cast<uint16_t>(count), constructionCalculation_callback,
                         GObj_RevertConstructedObject, &creation, kGeneraFromSelection);
  if (creation.infixTokens) GMem_DisposeHandle(creation.infixTokens);
  const GObj made = creation.made;
  // The callback sets creation.made before the whole step has finished, so a non-null value does
  // not prove success. The object must also be listed; otherwise the caller is told that nothing
  // was made and rolls back.
  if (made && GObj_IsListed(GObj_Deref(made))) {
    DeselectAll();
    if (GObj_Deref(made)->defined && !GObj_Deref(made)->hidden) Select(made);
    return made;
  }
  return kNullMemRef;
}

void CalculateWithDialog(CalculatorRun* run) {
  // When preparation fails no dialog has run and no session parameter exists, so only the token
  // handle may need disposing. The label pool is already as it was.
  if (!Prepare(run)) {
    if (run->infix.infixTokens) GMem_DisposeHandle(run->infix.infixTokens);
    return;
  }
  bool confirmed = RunCalculator(run);
  CompiledExpr compiled{};
  WebThread parents = kEmptyThread;
  if (confirmed) confirmed = Compile(run, &compiled, &parents);
  GObj system = kNullMemRef;
  if (confirmed && run->plot) {
    system = PlotSystem(*run);
    // Without a coordinate system the whole command counts as cancelled: the function is not made
    // without its plot, and the session's parameters go too.
    confirmed = system != kNullMemRef;
  }
  bool applied = false;
  if (confirmed && run->edit) {
    // The edit can change the target's genus, so the old one is read first; the comparison
    // afterwards tells Param_MakeParameterFromCalc whether it changed.
    const int32_t genusBefore = GObj_Deref(run->target)->genus;
    const int32_t result = CalcOrFunction_EditExpressionAllowingUndo(run->target, parents, &run->infix, &compiled,
                                                                     run->notation);
    // The edit takes over the parents thread as it does the tokens. Both are cleared here so that
    // the common disposals at the end do not touch them; after MakeNew the thread is still ours,
    // because the callback works on a copy.
    parents = kEmptyThread;
    run->infix.infixTokens = kNullMemRef;  // the edit's in every outcome
    applied = result == 0;
    if (applied && !run->function && Param_IsStructurallyLegalParamExpr(run->target))
      Param_MakeParameterFromCalc(run->target, 0, GObj_Deref(run->target)->genus != genusBefore ? 1 : 0, -1);
  } else if (confirmed) {
    // The construction compiles the tokens again over the parents in use.
    applied = MakeNew(run, parents, system, compiled) != kNullMemRef;
  }
  Calc_DisposeCompiledExpr(&compiled);
  Web_DisposeThread(&parents);
  Web_DisposeThread(&run->possible.parents);
  if (run->infix.infixTokens) GMem_DisposeHandle(run->infix.infixTokens);
  run->infix.infixTokens = kNullMemRef;
  // One flag decides the whole ending: unless something was applied, the labels drawn during the
  // session return to the pool and the parameters made in it are disposed of.
  if (!applied) Label_CopyLabelPool(&gSketch->labelPool, &run->saved);
  EndSessionParameters(!applied);
}

}  // namespace

void UIC_Calculate_actionProc(int32_t argument) {
  const int32_t bits = argument & kCalculate_ArgumentBits;
  // Only the bare parameter argument leads to the parameter dialog. Together with the edit bit it
  // goes through the calculator, where it merely picks the title.
  if (bits == kCalculate_Parameter) {
    NewParameterCommand();
    return;
  }
  if (!gSketch) return;
  CalculatorRun run;
  run.argument = bits;
  run.function = (bits & kCalculate_Function) != 0;
  run.edit = (bits & kCalculate_Edit) != 0;
  run.plot = (bits & kCalculate_Plot) != 0;
  Porvane_Assert(!run.plot || (run.function && !run.edit), 2,
                 "UIC_Calculate_actionProc() called to plot a new function when we're editing or working w/a "
                 "Calculation.");
  Assert_Lock(kCalculateLock, "UIC_Calculate_actionProc");
  Label_CopyLabelPool(&run.saved, &gSketch->labelPool);
  CalculateWithDialog(&run);
  Assert_Unlock(kCalculateLock);
}

void UIC_PlotExistingFunctions_actionProc(int32_t) {
  if (!gSketch) return;
  int32_t shape = 0;
  bool allX = true, allY = true, any = false;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) {
    if (GObj_Deref(g)->kind != ExpressionKind || !IsFunction(g)) continue;
    any = true;
    // A data function has no tokens to examine, so it keeps these values: no angular axis and form
    // 1.
    int32_t x = 0, y = 0, form = 1;
    if (!Function_IsDataFunction(g)) {
      const ExpressionKindData* e = Expression_Data(g);
      // This borrows the function's own token handle for the question; nothing here may dispose of
      // it.
      const CalcInfixExpr typed{e->exprType, e->numInfixTokens, e->infixTokens};
      PlotFunction_VerifyUserAngleUnitsForTrigFunctions(&typed, &x, &y, kTrigQuestion_Plot);
      form = Function_DefaultCoordSysFromExprType(e->exprType);
    }
    // One coordinate system has to serve the whole selection, so the highest form wins, while an
    // axis is angular only if it is so for every function. Forms 1 and 2 give 2; one function with
    // an angular x and one data function give allX false.
    shape = std::max(shape, form);
    allX = allX && x;
    allY = allY && y;
  }
  if (!any) return;
  UIC_ConstructFunctionPlots(shape, allX ? 1 : 0, allY ? 1 : 0);
}

// --- the controller's procedures -----------------------------------------------------------

int buildPossibleParentsThread(WebThread* parents, CalcInfixExpr* edited, GObj toEdit, int* anyVisible) {
  *parents = kEmptyThread;
  if (anyVisible) *anyVisible = 0;
  // The stamp marks the edited object and, during the walk, everything that depends on it. Those
  // objects are left out, since using one as a parent would make the expression depend on itself.
  const uint32_t stamp = Sketch_NextStamp();
  if (toEdit) GObj_Deref(toEdit)->stamp = stamp;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    GObjRecord* rec = GObj_Deref(g);
    rec->chainLink = kNullMemRef;
    if (g == toEdit) continue;
    if (toEdit) {
      WebShortType count = 0;
      const WebCell* cells = Web_GetThreadCellsAndLength(rec->parents, &count);
      bool dependent = false;
      // An object with a stamped parent is stamped in its turn, so one pass also finds indirect
      // dependents: if b uses the edited object and c uses b, b is stamped first and then c. This
      // needs parents to stand before their children in the sketch's list.
      for (WebShortType i = 0; i < count && !dependent; ++i) dependent = GObj_Deref(cells[i])->stamp == stamp;
      if (dependent) {
        GObj_Deref(g)->stamp = stamp;
        continue;
      }
    }
    const int32_t genus = GObj_Deref(g)->genus;
    if (!Genus_IsA(genus, UniMeasure_Genus) && !Genus_IsA(genus, Function_Genus)) continue;
    Role_MarkObject(kRole_PossibleParents, g, kNullMemRef, 0);
    // A hidden candidate is marked like the others but does not make the status line invite
    // clicks.
    if (anyVisible && !GObj_Deref(g)->hidden) *anyVisible = 1;
  }

  // The chain is pushed at its front: what comes first in it is pushed last.
  GObj front = kNullMemRef;
  // Only the edited object's parents and the selected candidates enter the thread now; the other
  // marked objects are appended when they are clicked. An object found twice is listed once, so it
  // has a single cell and a single token number.
  std::vector<GObj> order;
  if (toEdit) {
    WebShortType count = 0;
    Web_GetThreadLength(GObj_Deref(toEdit)->parents, &count);
    for (WebShortType i = 0; i < count; ++i) {
      const GObj parent = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(toEdit)->parents, i));
      Porvane_Assert(Role_IsMarked(kRole_PossibleParents, parent), 2,
                     "buildPossibleParentsThread() discovers a mis-diagnosis of one of calcToEdit's existing parents!");
      if (std::find(order.begin(), order.end(), parent) == order.end()) order.push_back(parent);
    }
  }
  for (const GObj g : SelectedOldestFirst())
    if (Role_IsMarked(kRole_PossibleParents, g) && std::find(order.begin(), order.end(), g) == order.end())
      order.push_back(g);
  for (const GObj g : order) {
    // Pushing at the front reverses the order: parents A and B with C selected are gathered as A,
    // B, C and end up as C, B, A. The object gathered last therefore gets cell 0.
    GObj_Deref(g)->chainLink = front;
    front = g;
  }
  for (GObj g = front; g; g = GObj_Deref(g)->chainLink)
    if (!Web_AddCellToThread(parents, g)) {
      Web_DisposeThread(parents);
      return 0;
    }

  // The copied tokens named the edited object's parents: they now name the chain's cells.
  if (toEdit && edited && edited->infixTokens) {
    // A parent token holds its family and a cell number. In the example of C, B, A, a token for A
    // held member 0 in the old thread and becomes family | 2. Without this step the tokens would
    // name the wrong objects, as the compiler looks them up in the new thread.
    auto* tokens = GMem_Ptr<CalcToken>(edited->infixTokens);
    const WebThread old = GObj_Deref(toEdit)->parents;
    for (int32_t i = 0; i < edited->numInfixTokens; ++i) {
      const CalcToken family = Calc_TokenFamily(tokens[i]);
      if (family != parentValue_Token && family != parentFunction_Token) continue;
      const GObj parent = static_cast<GObj>(Web_GetCellFromThread(old, static_cast<WebShortType>(Calc_TokenMember(tokens[i]))));
      const int32_t at = parent ? Web_FindCellInThread(*parents, parent) : -1;
      Porvane_Assert(at >= 0, 2, "buildPossibleParentsThread() found a parent which is not in the pruned sketch measure list!");
      if (at >= 0) tokens[i] = static_cast<CalcToken>(family | at);
    }
  }
  return 1;
}

GObj constructionCalculation_callback(int32_t index, void* client, uint16_t* outFlags) {
  auto* c = static_cast<CalculationCreation*>(client);
  *outFlags = 0;
  if (index < c->mainIndex) {
    // A parameter made during the session joins the step as a new object.
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
      if (!Role_IsMarked(kRole_Calculate, g)) continue;
      // Taking the mark off is what moves the search on: the next index finds the next marked
      // parameter. It also keeps EndSessionParameters from treating this one as a leftover of the
      // session.
      Role_UnmarkObject(gSketch->roles, kRole_Calculate, g);
      return g;
    }
    Porvane_Assert(0, 2, "constructCalculation_callback couldn't find a required parameter.");
    return kNullMemRef;
  }
  if (index == c->mainIndex) {
    ExpressionAllocData data{};
    if (!Measure_InitAllocSpec(&data.measure, c->function ? kMeasureIndex_Function : kMeasureIndex_Calculation)) {
      if (c->infixTokens) GMem_DisposeHandle(c->infixTokens);
      c->infixTokens = kNullMemRef;
      return kNullMemRef;
    }
    data.exprType = c->exprType;
    data.numInfixTokens = c->numInfixTokens;
    data.infixTokens = c->infixTokens;
    c->infixTokens = kNullMemRef;  // the creation's in every outcome
    data.storedFlags = c->storedFlags;
    // A negative precision means none was given, and the one set by Measure_InitAllocSpec stands.
    if (c->precision >= 0) data.measure.precision = c->precision;
    const int32_t relation = c->function ? Function_C : CalculationM_C;
    WebThread parents = kEmptyThread;
    if (c->parents && !Web_CopyThread(c->parents, &parents)) {
      // The tokens now belong to the record and no longer to c, so the failure is handed to the
      // record's own procedure, called without an object. The caller finds c->infixTokens null and
      // does not dispose of them.
      ExpressionKind_postAllocInit(kNullMemRef, &data);
      return kNullMemRef;
    }
    WebShortType count = 0;
    Web_GetThreadLength(parents, &count);
    GObj made = kNullMemRef;
    // An expression that names other objects is created through its relation over the copied
    // thread. One made of constants alone has nothing to depend on and becomes a free object, the
    // case of a new parameter.
    if (count > 0) {
      made = GObj_CreateFromRelation(relation, &data, parents, kEmptyThread, 1, 0, outFlags);
    } else {
      // Without parents the expression is free, of its relation's genus.
      int32_t genus = Constraint_Row(relation).genus;
      if (genus > kLastFixedGenus) {
        Porvane_Assert(0, 1, "constructionCalculation_callback() failing to determine legal genus.");
        genus = c->function ? Function_Genus : UniMeasure_Genus;
      }
      Web_DisposeThread(&parents);
      const GObjAllocSpec spec = GObj_PlainAllocSpec(Free_C, ExpressionKind, genus);
      made = GObj_CreateWithStyle(&spec, &data, kEmptyThread, kEmptyThread, nullptr, outFlags, 0);
    }
    if (!made) return kNullMemRef;
    // A calculation that amounts to a parameter becomes one here, even when it was typed in the
    // calculator. A function does not.
    if (!c->function && Param_IsStructurallyLegalParamExpr(made)) Param_MakeParameterFromCalc(made, 1, 0, c->precision);
    c->made = made;
    return made;
  }
  WebThread parents = kEmptyThread;
  // The plot needs the function made at the index before, so the indices must run in ascending
  // order. The function goes in cell 0 and the coordinate system in cell 1.
  if (!c->made || !c->coordSys || !Web_PreallocateThread(2, 2, &parents)) return kNullMemRef;
  WebCell* cells = Web_GetThreadCells(parents);
  cells[0] = c->made;
  cells[1] = c->coordSys;
  return GObj_CreateFromRelation(FunctionPlot_C, nullptr, parents, kEmptyThread, 1, 0, outFlags);
}

uint32_t Calc_CreateParamForCalculator(CalcPossibleParents* possibleParents) {
  if (!possibleParents || !gSketch) return 0;
  WebShortType count = 0;
  Web_GetThreadLength(possibleParents->parents, &count);
  // The new parameter will get cell number count, so a count equal to kCalcMemberMask still fits
  // and the next one does not. Testing first spares the user a dialog whose result could not be
  // used.
  if (count > kCalcMemberMask) return 0;  // a token could not name it
  LabelPool saved{};
  Label_CopyLabelPool(&saved, &gSketch->labelPool);
  NewParameter p{};
  char16_t name[kParamDialogNameCapacity] = {};
  if (!AskNewParameter(&p, name)) return 0;
  // With mainIndex, function and parents left at zero, index 0 goes straight to the callback's
  // expression branch and makes a free calculation there. The tokens pass from p to creation, and
  // from now on only creation may dispose of them.
  CalculationCreation creation{};
  creation.exprType = p.infix.exprType;
  creation.numInfixTokens = p.infix.numInfixTokens;
  creation.infixTokens = p.infix.infixTokens;
  creation.precision = p.precision;
  if (gSketch->header.prefs.parameterEditBoxes) creation.storedFlags = kExprFlag_ContentEditable;
  // Made at once and outside any step: the calculation's construction takes it into its
  // own step, and a cancelled calculator disposes of it.
  uint16_t flags = 0;
  const GObj made = constructionCalculation_callback(0, &creation, &flags);
  if (creation.infixTokens) GMem_DisposeHandle(creation.infixTokens);
  if (!made) {
    Label_CopyLabelPool(&gSketch->labelPool, &saved);
    return 0;
  }
  // The object was not made through multiObjectConstructor, so it is constrained here, before it
  // is tested and offered to the calculator.
  GObj_constrain(made, nullptr, 1);
  const bool parameter = IsActualParameter(made) != 0;
  Porvane_Assert(parameter, 2, "Calc_CreateParamForCalculator should have made a parameter but didn't.");
  if (!parameter || !Web_AddCellToThread(&possibleParents->parents, made)) {
    GObj_dispose(made, 1, 1);
    Label_CopyLabelPool(&gSketch->labelPool, &saved);
    return 0;
  }
  KeepDialogName(made, name, saved);
  Select(made);
  // This mark ties the parameter to the session: MakeNew counts it, the callback takes it into the
  // step, and EndSessionParameters disposes of it after a cancel. It is set only once the
  // parameter is in the thread, so the failures above can dispose of the object directly.
  Role_MarkObject(kRole_Calculate, made, kNullMemRef, 0);
  Role_MarkObject(kRole_PossibleParents, made, kNullMemRef, 0);
  return static_cast<uint32_t>(parentValue_Token | count);
}

int32_t Calculator_BackTrack_EligibilityProc(GObj gobj, int32_t, void*) {
  // The marks decide what can be clicked, so the edited object and its dependents, which
  // buildPossibleParentsThread left unmarked, are refused without another test.
  return gobj && Role_IsMarked(kRole_PossibleParents, gobj) ? 1 : 0;
}

int32_t Calculator_BackTrack_StatusProc(GObj, GObj current, int32_t, void* data) {
  const auto* hover = static_cast<const CalculatorHover*>(data);
  if (current)
    Porvane_ShowGenericStatusMessage(kStatusTable, IsFunction(current) ? kStatus_IncludeFunction : kStatus_IncludeValue);
  else if (hover && hover->anyVisible)
    Porvane_ShowGenericStatusMessage(kStatusTable, kStatus_ClickToInclude);
  else
    Status_NotifyChanged(0);
  return 0;
}

void Calculator_BackTrack_ChosenProc(GObj gobj, GObj, int32_t, void* data, int32_t* out) {
  Porvane_Assert(Role_IsMarked(kRole_PossibleParents, gobj), 2,
                 "Calculator_BackTrack_ChosenProc() passed a GObj which the eligibilityProc has not authorized.");
  CalcPossibleParents* possible = static_cast<CalculatorHover*>(data)->possible;
  // An object already in the thread keeps its cell, so clicking it again inserts the same token. A
  // new one is appended at the end: with 3 cells in use it becomes number 3. Nothing is inserted
  // when the number would not fit a token or memory runs out.
  int32_t at = Web_FindCellInThread(possible->parents, gobj);
  if (at < 0) {
    WebShortType count = 0;
    Web_GetThreadLength(possible->parents, &count);
    if (count > kCalcMemberMask || !Web_AddCellToThread(&possible->parents, gobj)) return;
    at = count;
    const GObjRecord* rec = GObj_Deref(gobj);
    // Only an object that is defined and shown is selected; one without a value still goes into
    // the expression.
    if (!GObj_IsSelected(gobj) && rec->defined && !rec->hidden) Select(gobj);
  }
  const CalcToken family = IsFunction(gobj) ? parentFunction_Token : parentValue_Token;
  CalcEdit_InsertToken(static_cast<CalcToken>(family | at));
  // The token has changed the expression, so the preview must be worked out again.
  CalcEdit_MarkPreviewStale();
  if (out) *out = 1;
}

void Calculator_IdleProc() {
  // The sketch is redrawn only when the idle step reports a change, which keeps it moving behind
  // the open dialog.
  if (Drafton_Idle()) OS_Draw_UpdateDirtyRect(1);
}
