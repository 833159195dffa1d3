// Parameters: numbers the user sets directly and other objects depend on. A parameter is a
// free calculation (ExpressionKind, no parents) of a parameter genus whose expression is one
// signed decimal constant with an optional unit and an optional power of ten. Its value
// changes by the parameter dialog, by typing into its value in place, by keyboard steps and
// by animation; each change replaces its tokens and its compiled expression.
//
// The range, rate and keyboard increment of the animation settings are kept in internal
// units (radians, pixels, plain numbers); the interfaces below take and give them in the
// sketch's current units unless they say otherwise.
#pragma once

#include <cstdint>

#include "calc/calc_tokens.h"
#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"

// The most tokens a parameter's value takes: sign, 16 digits, separator, unit, "× 10 ^",
// the exponent's sign and digits, with room to spare.
constexpr int32_t kParamTokenCapacity = 39;

// Bits of a parameter's animation flags.
constexpr uint16_t kParamFlag_DirectionMask = 0x3;  // 0 forward, 1 backward, 2 both, 3 random
constexpr uint16_t kParamFlag_Discrete = 0x4;       // steps rather than a continuous change

// Non-zero when the object is a parameter (its genus is a scalar, distance or angle
// parameter). Warns when such an object has parents or an expression of another form.
int IsActualParameter(GObj gobj);
// Whether the object is an expression of type 4 compiled to the form of a parameter: a
// constant (plain, angle or distance), optionally negated, optionally times a plain constant
// raised to a plain constant.
int Param_IsStructurallyLegalParamExpr(GObj gobj);
// Whether the parameter's value is edited in place in the sketch (shown in an inline edit
// frame).
int Param_IsContentEditable(GObj gobj);
// The parameter's value (display units); a warning when the object is not a parameter.
double Param_GetValue(GObj gobj);

// Writes the tokens of the value with the units of the genus (64 none, 65 the sketch's
// distance unit, 66 its angle unit) into the infix record's token block, with the count and
// expression type 4. 1, or 0 with nothing written when the value is not finite or the tokens
// would not fit the capacity.
int SetParameterInfixToValueAndUnits(CalcInfixExpr* infix, int32_t capacity, double value, int32_t genus);
// Sets the parameter's value in its present units: new tokens, a new compiled expression.
// With undo the change is one undoable step that also recomputes the parameter and its
// descendants; without, the text is rebuilt at the next refresh and the caller recomputes.
// 1, or 0 with nothing changed (no memory, a value that is not finite).
int Param_SetValueAndUnits(GObj gobj, double value, int32_t withUndo);
// A new free parameter of the genus (64, 65 or 66) with the value, shown unless hidden, with
// the initial animation settings; none when it cannot be made.
GObj Param_CreateParameterByValue_NoUI(int32_t hidden, int32_t genus, double value);

// The initial animation settings of the parameter's genus in the sketch's present units;
// for a distance or scalar parameter with 0 <= decimals <= its precision the keyboard
// increment is 1 / 10^decimals (decimals -1: no hint).
void Param_InitAnimationDefaults(GObj parameter, int32_t decimals);
// Stores the animation settings, given in the sketch's units, after clamping them: the range
// ordered and at least 1 wide, within +-1,000,000; a negative rate reverses the direction;
// rate in (0, 500,000]; interval in [0.001, 3600] seconds; an increment of 0 becomes 1.
void Param_SetAnimationDefaults(GObj parameter, double low, double high, double rate, double interval,
                                double increment, int32_t continuous, int32_t direction);
// The parameter's animation settings: the range, the rate per interval (seconds), the keyboard
// increment (out pointers may be null), whether it changes continuously and the direction
// (0 forward, 1 backward, 2 back and forth, 3 random); with raw non-zero as stored, else in
// the sketch's units.
void Param_GetAnimationDefaults(GObj parameter, double* low, double* high, double* rate, double* interval,
                                double* increment, int32_t* continuous, int32_t* direction, int32_t raw);

// Adds factor keyboard increments to the parameter's value. Fatal for a non-parameter.
void applyIncrementToValue(GObj parameter, double factor, int32_t withUndo);
// The same, then recomputes the parameter and its descendants. With undo and without select
// the selection is kept as it was; without undo and with select the parameter becomes the
// only selected object.
void Param_ApplyIncrement(GObj parameter, double factor, int32_t select, int32_t withUndo);
// The + (up) and - keys on the current sketch's selected parameters: presses in the same
// direction on the same selection less than 750 ms apart make one undo step.
void Param_ApplyKeyboardIncrementToSelectedParams(int32_t up);

// A new text node (no parent) of the value as it is typed in place; none without memory.
MemRef Param_NewInlineValueTextNode(GObj parameter);
// The typed tree (disposed in every case) as the parameter's new value, with undo. 1 when the
// value was set or is the same; 0 when the text is not a number.
int Param_SetInlineEditableRepresentation(GObj parameter, MemRef typed);

// The parameter dialog (dialog type 11) exchanges six control entries (dialogs/dialog_controls.h):
constexpr int32_t kParamDialog_Value = 0;      // number; a new parameter starts at 1
constexpr int32_t kParamDialog_Name = 1;       // text buffer of 257 characters
constexpr int32_t kParamDialog_Units = 2;      // 0 none, 1 angle, 2 distance; enabled for a new parameter only
constexpr int32_t kParamDialog_Title = 3;      // "New Parameter" or "Edit Parameter Value"
constexpr int32_t kParamDialog_Precision = 4;  // decimals shown, 0 to 5
constexpr int32_t kParamDialog_NameFirst = 5;  // 1: a new parameter, or one edited in place
constexpr int32_t kParamDialogControls = 6;
constexpr int32_t kParamDialogNameCapacity = 257;
// The parameter dialog over an existing parameter (its name and value change on OK, the
// value as an undoable step) or, with none, over a new one (its tokens go to infix within
// capacity, a changed name to nameBuffer). *precision, when given, gets the dialog's precision.
// Non-zero when the user confirmed.
int Param_InvokeEditParamDlg(GObj parameter, CalcInfixExpr* infix, char16_t* nameBuffer, int32_t* precision,
                             int32_t capacity);
// Turns a calculation of the parameter form into a parameter of the genus of its constant;
// with relabel it takes the next automatic label; the initial animation settings when
// relabelled, reset or of a new genus; decimals >= 0 sets its precision (at most 5).
void Param_MakeParameterFromCalc(GObj calculation, int32_t relabel, int32_t resetDefaults, int32_t decimals);

// The Tab order of in-place values: shown, defined parameters edited in place whose value
// frame meets the sketch's visible rectangle, left to right, then top to bottom.
bool ParamTabOrder_Filter(GObj gobj, void* context);
int32_t ParamTabOrder_Distance(GObj from, GObj to, void* context);
bool ParamTabOrder_Precedes(GObj from, GObj candidate, GObj best, void* context);
// Debugging aid: gives the parameters in Tab order the values 1, 2, 3, ...
void Param_DEBUG_AssignTabKeyOrderToValues();
