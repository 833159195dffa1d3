// The calculator's controller: what a New or Edit Calculation, Function or Parameter command
// makes or changes, which measurements and functions the edited expression may use, the
// objects clicked in the sketch while the calculator is up, and the objects made at the end.
//
// During one calculator session two temporary roles mark objects: role 26 the objects that
// may become parents (clickable), role 28 the parameters made from inside the calculator,
// which are disposed when the session is cancelled. Debug lock 9 guards role 28 for the
// whole command.
#pragma once

#include <cstdint>

#include "calc/calc_compile.h"
#include "calc/value_kinds.h"
#include "gobjdefs/gobj.h"
#include "porvane/web.h"

// Bits of the calculator command's argument.
constexpr int32_t kCalculate_Function = 1;   // a function (else a calculation)
constexpr int32_t kCalculate_Edit = 2;       // edit the selected object (else make one)
constexpr int32_t kCalculate_Plot = 4;       // plot the new function
constexpr int32_t kCalculate_Parameter = 8;  // alone: a new parameter; with 2: edit its definition

// User errors of refused edits.
constexpr int32_t kUserError_EditDerivative = 137;
constexpr int32_t kUserError_EditDataFunction = 423;

// The objects the edited expression may use, in the order its parent tokens number them:
// *parents lists the chain from its front. Candidates are measurements and functions of the
// page (not the edited object, nor anything that depends on it); each gets role 26. The
// chain starts with the edited object's parents, then the selected candidates; when editing,
// the parent tokens of the expression are renumbered into the chain. *anyVisible tells
// whether a candidate is shown. 0 when memory ran out.
int buildPossibleParentsThread(WebThread* parents, CalcInfixExpr* edited, GObj toEdit, int* anyVisible);

// The creation record of the calculator's objects: the role-28 parameters first (main index
// m of them), then the expression, then (plotting) its plot.
struct CalculationCreation {
  int32_t mainIndex;
  int32_t function;           // a function rather than a calculation
  WebThread parents;          // the expression's parents; copied for the creation
  int32_t exprType;
  int32_t numInfixTokens;
  MemRef infixTokens;         // taken by the creation
  int32_t precision;          // decimals shown; -1 the measurement's default
  uint16_t storedFlags;       // kExprFlag_*
  GObj coordSys;              // the plot's system
  GObj made;                  // the expression, once made
};
// The construction procedure handed to multiObjectConstructor.
GObj constructionCalculation_callback(int32_t index, void* creation, uint16_t* outFlags);

// The hover session's procedures while the calculator is up.
int32_t Calculator_BackTrack_EligibilityProc(GObj gobj, int32_t context, void* data);
int32_t Calculator_BackTrack_StatusProc(GObj previous, GObj current, int32_t context, void* data);
void Calculator_BackTrack_ChosenProc(GObj gobj, GObj caption, int32_t context, void* data, int32_t* out);
// The editor's idle: the core's idle, and the dirty region drawn when there is more to do.
void Calculator_IdleProc();
