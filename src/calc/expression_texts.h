// The texts of expression objects: the plain text of a calculation or a function's
// definition, a function's name and variables, the token text of the web export, the blank
// test, and the grid shape that goes with each function type. All texts are UTF-16.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

struct JSONWriter;

// Appends to the terminated text (capacity units, terminator included) the object's label
// and, for form 1, "(", for form 2, "(", the independent variable and ")"; with text null
// only counts. Returns the length of what it appends (or would).
int32_t Expression_AppendNameText(GObj gobj, int32_t form, char16_t* text, int32_t capacity);
// The label and the dependent and independent variables of the function's type (buffers of
// 256 units each, any of them null).
void Expression_GetFunctionNameAndArgs(GObj gobj, char16_t* name, char16_t* dependent, char16_t* independent);
// The expression's token texts as the web export writes them (parents as "@" and their
// index, a full stop for the decimal point), terminated in the buffer (capacity units; null
// only counts). Returns the length without the terminator.
int32_t Expression_WebFGXExpressionText(GObj gobj, char16_t* text, int32_t capacity);
// Writes the same text, JSON-escaped, into the writer's stream, token by token; stops at the
// first failing write and returns its code (0 when all were written).
int32_t Expression_StreamWebFGXExpressionString(JSONWriter* writer, GObj gobj);
// Whether the typed expression is a lone minus (0x1001, 0) or a double one (0x1001, 0x1001,
// 0): what the web export writes as blank.
int Expression_IsBlank(GObj gobj);
// The grid form of a new coordinate system for a function type (square for the Cartesian
// types, polar for the polar ones) and the function type of a new function on a grid form.
int32_t Function_DefaultCoordSysFromExprType(int32_t exprType);
int32_t Function_DefaultExprTypeFromCoordSysShape(int32_t shape);
