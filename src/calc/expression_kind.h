// Expressions as objects: calculations (a value over parent values), functions and their
// derivatives. The record is ExpressionKindData (calc/value_kinds.h): the measurement record,
// then the typed expression, its compiled form and a parameter's settings. The measurement
// kind's procedures run for the value part; these add the expression.
#pragma once

#include <cstdint>

#include "calc/calc_tokens.h"
#include "gobjdefs/gobj.h"

struct Gesture;

// Creation from an ExpressionAllocData (null object: releases what the record holds). The
// typed expression is checked as file input first (a parent token on a parent that cannot
// stand there, a listed parent no token names, too few token bytes refuse the object), its
// repeated parents are merged, and it is compiled against the parents. 1, or 0 to refuse.
int ExpressionKind_postAllocInit(GObj gobj, void* data);
// Frees the measurement part, the typed tokens and, unless the object is a clone, the
// compiled expression.
void ExpressionKind_preDispose(GObj gobj);
// A copy for a worker thread sharing the source's compiled expression (never freed by the
// clone); none for a data function or when memory is refused.
GObj ExpressionKind_CloneForThread(GObj gobj);
// An iterated image takes its pre-image's existence and, when it exists, its value.
void ExpressionKind_copyIteratedPreImageGeometry(GObj preImage, GObj image);
// Whether the creation record's expression is the existing object's, token for token.
int ExpressionKind_NGDataMatchesExistingExpression(GObj existing, void* requested);
// Whether the point lies in a parameter's inline value frame: then the frame's tracker takes
// the gesture (a click edits the value in place, a drag up or down steps it).
int ExpressionKind_NeedsGestureTracking(GObj gobj, int situation, uint32_t* mouse, uint16_t modifiers, int context,
                                        int* cursor, Gesture* gesture);

// The value of a calculation (the measure row of CalculationM_C and of free calculations).
void Calculation_ComputeValue(GObj calculation, const GObj* parents);
// Free objects: expressions compute (calculations as measurements, functions as functions);
// free objects of every other kind keep their geometry.
void freeConstraint(GObj gobj, const GObj* parents);
// The relation procedure of functions and derivatives: their text is rebuilt when cleared.
void functionEvaluationConstraint(GObj function, const GObj* parents);
// The function's value at x; 1 when it is defined.
int Function_EvaluateAt(GObj function, double x, double* result);
// Rebuilds a function's notation ("f(x) = ...", "f'(x) ≈ ..." for a derivative) when its
// map has been cleared.
void Function_RemanufactureAppearance(GObj function);
// Switches the function between f(x) = ... and y = ... (its derivatives follow) as one
// undoable step, performed at once; 1, or 0 when memory is refused.
int Function_RegisterNotationToggleUndo(GObj function);
// The step's procedure: the same flip does, undoes and redoes.
void Function_NotationToggleUndoProc(void* payload, int32_t undo);
// Whether the function is affine in its variable (so that its plot is a line).
int Function_isDefinitelyLinearFunction_UTIL(GObj function);

// The genus of a calculation or parameter from the units of its value.
void Calculation_UpdateGenus(GObj calculation);
// The units of the calculation's value: the unit fields of its compiled expression.
void Calculation_GetUnitPowers_UTIL(GObj calculation, int32_t* distancePower, int32_t* anglePower,
                                    int32_t* unitsUnknown);

// Whether the token may stand in typed input (the user-input family's members).
int CalcInfix_IsValidUserInputToken(CalcToken token);
// Logs each token of the infix that typed input cannot hold.
void CalcInfix_CheckTokens(const CalcInfixExpr* infix);
// CalcInfix_CheckTokens on the object's expression, for expression objects.
void Expression_CheckInfix(GObj gobj);

// Puts the infix expression into the creation record block of an expression object, freeing
// the one it held, and takes its tokens; 1 when it did (0 for a block too small to be one).
int ExpressionKind_ReplaceArchivedExpression(MemRef kindData, CalcInfixExpr* infix);
// The plain text of the expression into the emptied buffer (capacity units, cut there; null
// only counts): a function's name and argument and "=" first unless tokensOnly (for a
// derivative, "= d/dx " and its function's name instead of its tokens), then the tokens.
// Returns the full text's length plus 1. In calc/expression_texts.cpp.
int32_t Expression_DetermineExpressionString(GObj gobj, int32_t capacity, char16_t* buffer, int32_t tokensOnly);
