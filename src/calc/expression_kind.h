// Expressions as objects, in the least form the search for an existing object and the
// playback of custom tools need until the expression kind exists.
#pragma once

#include <cstdint>

#include "calc/calc_tokens.h"
#include "gobjdefs/gobj.h"

// The value of a calculation (the measure row of CalculationM_C and of free calculations).
// Least form until calculations evaluate their expressions: the value stays as the record
// holds it.
void Calculation_ComputeValue(GObj calculation, const GObj* parents);
// The units of the calculation's value: the unit fields of its compiled expression.
void Calculation_GetUnitPowers_UTIL(GObj calculation, int32_t* distancePower, int32_t* anglePower,
                                    int32_t* unitsUnknown);
// 1 when the requested expression data equals the existing expression object's.
int ExpressionKind_NGDataMatchesExistingExpression(GObj existing, void* requested);
// Frees what the expression object owns (its compiled expression) before it is disposed;
// a copy for evaluation on a worker thread owns nothing.
void ExpressionKind_preDispose(GObj gobj);
// Puts the infix expression into the kind data block of an expression object, freeing the
// one it held, and takes its tokens; 1 when it did. Least form: no kind keeps such a block
// yet, so nothing is replaced (0) and the caller keeps the tokens.
int ExpressionKind_ReplaceArchivedExpression(MemRef kindData, CalcInfixExpr* infix);
// The expression's text with its terminator into the buffer (capacity units; null only
// measures); returns its length with the terminator. Least form: expressions have no text
// yet, so the empty text.
int32_t Expression_DetermineExpressionString(GObj gobj, int32_t capacity, char16_t* buffer, int32_t flags);
