// How a function object appears in text that embeds it: its full equation, its label, its
// definition and its two variables. Calculations embed as measured values do.
#pragma once

#include <cstdint>

#include "books/embedded_text.h"
#include "gobjdefs/gobj.h"

// Appearance ids a function knows.
constexpr int32_t kFunctionAppearance_FullEquation = 0;
constexpr int32_t kFunctionAppearance_Styled = 1;  // the equation in the function's own style
constexpr int32_t kFunctionAppearance_Label = 10;
constexpr int32_t kFunctionAppearance_Definition = 14;
constexpr int32_t kFunctionAppearance_IndependentVariable = 15;
constexpr int32_t kFunctionAppearance_DependentVariable = 16;

// The service of function objects.
extern const EmbeddedTextService FunctionEmbeddedText;

// Kind-table slot 29 of expressions: the function service for a function; none for a
// calculation until measured values have their own.
const EmbeddedTextService* ExpressionKind_GetEmbeddedTextProcs(GObj gobj);
// The function's current appearance for an appearance id (simplified first): the equation
// is the function's own notation, rebuilt from its template whenever the function changes,
// handed out for the caller to copy; the name, the definition (read from its template) and
// the variables are made fresh and owned by the caller.
MemRef FunctionEmbeddedText_GetCurrentAppearance(GObj gobj, int32_t appearance, int32_t* filter, int32_t* singleLine,
                                                 int32_t* hasStyle, MFS_Style* style, int32_t* callerOwns,
                                                 int32_t applyLabels);
// 1, 15 and 16 stay; 2 and 10 become 10; 12, 13 and 14 become 14; any other becomes 0.
int32_t FunctionEmbeddedText_SimplifyToKnownVariant(GObj gobj, int32_t appearance);
