/*
 * Puts a plot's name together by choosing two variable names and then appending the pieces to the
 * caller's buffer from left to right. Each name comes from an axis label when the projection and
 * coordinate system provide one, and otherwise from the default strings. The count returned is the
 * sum of what the appends to the caller's buffer report.
 */
#include "paths/function_plot_name.h"

#include "calc/calc_tokens.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/kind_table.h"
#include "labels/label.h"
#include "paths/sampler_samples.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/param_strings.h"

namespace {

constexpr int32_t kCalculatorTable = 14;
constexpr uint16_t kDependentNameEntry = 36;
constexpr int32_t kNameCapacity = 257;
// "(" and the independent name: axis labels are the user's text, so a long one is cut to
// what the name has room for.
constexpr int32_t kArgumentCapacity = 252;

// The coordinate system's axis (0 horizontal, 1 vertical) when the system is the sketch's
// own, else none.
GObj Axis(GObj coordSys, int32_t which) {
  // The null test must come first, because the other two dereference the system.
  if (!coordSys || GObj_Deref(coordSys)->kind != CoordSysKind || GObj_Deref(coordSys)->SObjIndex != kNotAScriptObject)
    return kNullMemRef;
  return GObj_GetParent(coordSys, which);
}

}  // namespace

int32_t FunctionPlot_ConcatDefaultNameToFixedString(char16_t* buffer, int32_t capacity, GObj plot) {
  Porvane_Assert(GObj_Deref(plot)->relation == FunctionPlot_C, 1,
                 "FunctionPlot_ConcatDefaultNameToFixedString() only knows about FunctionPlot_C plots.");
  const int32_t projection = Sampler_Data(plot)->projection;
  if (projection < 0 || projection > 3) {
    Porvane_Assert(0, 1, "FunctionPlot_ConcatDefaultNameToFixedString() not expecting a UniMeasure_ExprType!");
    return 0;
  }
  const GObj function = GObj_GetParent(plot, 0);
  const GObj coordSys = GObj_GetParent(plot, 1);
  char16_t dependent[kNameCapacity] = {0};
  char16_t independent[kNameCapacity] = {0};
  // Projection 0 takes the vertical axis as dependent and the horizontal as independent, and
  // projection 1 swaps them. Projections 2 and 3 get no axis, so both names fall back to defaults;
  // for projection 2 the dependent one is entry 36 + 2 = 38.
  const GObj dependentAxis = projection == 0 ? Axis(coordSys, 1) : projection == 1 ? Axis(coordSys, 0) : kNullMemRef;
  const GObj independentAxis = projection == 0 ? Axis(coordSys, 0) : projection == 1 ? Axis(coordSys, 1) : kNullMemRef;
  // An axis without a label names its variable as the calculator does.
  if (!dependentAxis || Label_GetLabelString(dependentAxis, kLabelState_ParentalTemp, dependent, kNameCapacity, 1) <= 0)
    OS_GetStringAsUTF16(kCalculatorTable, static_cast<uint16_t>(kDependentNameEntry + projection), dependent, kNameCapacity);
  if (!independentAxis ||
      Label_GetLabelString(independentAxis, kLabelState_ParentalTemp, independent, kNameCapacity, 1) <= 0)
    CalcExpr_GetVariableNamesOfDefaultProjection(projection, independent, nullptr);

  int32_t appended = ConcatToFixedUTF16String_UTIL(buffer, capacity, dependent, 0);
  appended += ConcatToFixedUTF16String_UTIL(buffer, capacity, u" = ", 0);
  // Without a function the label is left out, giving text such as "y = (x)".
  if (function) {
    char16_t label[kNameCapacity] = {0};
    Label_GetLabelString(function, kLabelState_ParentalTemp, label, kNameCapacity, 1);
    appended += ConcatToFixedUTF16String_UTIL(buffer, capacity, label, 0);
  }
  // Built in a scratch buffer so that a long name is cut here, before the closing parenthesis is
  // appended. Its own length is not added to the count.
  char16_t argument[kArgumentCapacity + 1] = u"(";
  ConcatToFixedUTF16String_UTIL(argument, kArgumentCapacity + 1, independent, 0);
  appended += ConcatToFixedUTF16String_UTIL(buffer, capacity, argument, 0);
  appended += ConcatToFixedUTF16String_UTIL(buffer, capacity, u")", 0);
  return appended;
}
