// Objects as notation: an object's name decorated by its kind, the description templates
// of custom tools' statements with their parameter language, lists of objects, units,
// compiled expressions written as notation, copies of embedded text, the drawing of a text
// object's notation and the plain-text form of symbols. Every builder answers a new tree
// that the caller owns (or appends it to the caller's parent) and disposes what it built
// when it fails. Each works on the current sketch.
//
// Linear notation: gLinearMfsNestLevel is 0 for two-dimensional notation; while a template
// is instantiated it is at least 1, and each superscript or radical built above 0 raises it
// while its contents are built. Above 0 division is written "/" and parentheses are text;
// above 2 powers are written "^" and square roots "sqrt(...)".
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "mfs/mfs_stream.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/memory/gmem.h"
#include "porvane/web.h"

struct CompiledExpr;
struct OS_DrawingWindow;

extern int32_t gLinearMfsNestLevel;

// Names of objects as notation: (object, parent or null, procedure data) -> the name,
// appended to the parent when one is given; null when it could not be made.
using GObjMFS_NameProc = MemRef (*)(GObj gobj, MemRef parent, void* data);
// One item of a list: (item index, procedure data) -> a new free tree, or null.
using GObjMFS_ItemProc = MemRef (*)(int32_t index, void* data);

// The options of a template's instantiation: the reader's options, then the object, the
// statement number and the cached value notation of "$".
struct GObjTemplateOptions {
  MFS_StreamInOptions base;
  GObj gobj;
  int32_t statement;
  MemRef cachedValue;
};

// The node under an italic style node (slant 2) in its place when the current sketch
// prefers italic labels, else the node itself; null when the style node cannot be made
// (the node is then left as it was).
MemRef GObjMFS_ItalicizeIfPreferred(MemRef node);
// The node under a style node whose only attribute is the font of the sketch's style for
// measurements; the node itself when that cannot be made.
MemRef GObjMFS_ApplyDefaultTextStyle(MemRef node);
// A text node holding the string-table entry as plain text (256 units at most); null when
// memory ran out.
MemRef MFS_NewTextNodeFromOSString(int32_t table, int32_t entry);
// The string-table entry read as markup; null when it cannot be.
MemRef GObjMFS_StreamInOSString(int32_t table, int32_t entry);

// Names and descriptions.
// The object's name: its label decorated by its kind (an overline for straights and arcs, a
// sign for circles, triangles and angle markers, the function of a plot), with the
// flavoured genus name in front for a flavour of 0 and above when the kind gives no sign
// of its own (always for a flavour above 0); a flavour of -1 writes no genus word. linear
// names in linear notation.
MemRef GObjMFS_GetNameAsMFS(GObj gobj, MemRef parent, int32_t flavor, int linear);
// The internalizer of the name templates: the empty name is the object's label notation,
// every other name a generic parameter.
int32_t GetGObjLabel_MFS_parameterInternalizer(MemRef* node, const void* name, int32_t length, MemRef parent,
                                               MFS_StreamInOptions* options);
// The statement of a custom tool describing the object (table 13 at its description id).
MemRef GObjMFS_GetDescriptionAsMFS(int32_t statement, GObj gobj);
// The template (UTF-16 markup) instantiated for the object in linear notation; a malformed
// template gives a text saying so; null when memory ran out.
MemRef GObjMFS_InstantiateScriptTextTemplate(int32_t statement, GObj gobj, const char16_t* templateText);
// The object's entry in the calculator's value menu.
MemRef GObjMFS_GetCalcMenuDescription(GObj gobj);
// The parameter languages: of the statement templates ("#", "$", "&", "*", "=", "^" and
// the generic ones), and the generic one (objects, their names, expressions, variables,
// axes, lists, data). The options are a GObjTemplateOptions.
int32_t GObjMFS_ScriptTextParameterInternalizer(MemRef* node, const void* name, int32_t length, MemRef parent,
                                                MFS_StreamInOptions* options);
int32_t GObj_MFS_GenericGObjTemplateParameterInternalizer(MemRef* node, const void* name, int32_t length,
                                                          MemRef parent, MFS_StreamInOptions* options);

// Lists.
// A horizontal run of count items separated by ", " (" and " before the last when asked);
// past the maximum the rest is ", …". Null when an item or separator fails.
MemRef GObjMFS_BuildItemListMFS(int32_t count, int32_t maximum, int andFlag, GObjMFS_ItemProc item, void* data);
// The list of objects of the code (1 every parent, 2 pairs with arrows, 3 iteration pairs,
// 4 pre-images, 5 first images, 6 images by mapping, 7 every child), each named by the
// procedure; null for an object that has no such list.
MemRef GObjMFS_GetObjectSpecialParentList(GObj gobj, int32_t code, GObjMFS_NameProc name, void* data);

// Units: the units of the powers of the angle and length units (in the sketch's units),
// appended to the parent when one is given; a null node for no units.
MemRef GObjMFS_BuildUnitsMFS(int32_t anglePower, int32_t lengthPower, MemRef parent);

// Expressions.
// The compiled expression over its parents as notation, appended to the parent: with a
// function name "f(x) = ...", with a dependent variable name "y = ...", else the expression
// alone; the independent variable stands for the number of index 0 when given. Names of
// parents come from the procedure. Damaged expressions show "???" where they fail.
MemRef GObj_MFS_GetMathExpressionFromParts(const char16_t* functionName, const char16_t* dependentName,
                                           const char16_t* independentName, WebThread parents,
                                           const CompiledExpr* expr, MemRef parent, GObjMFS_NameProc name,
                                           void* data);
// Whether an operation under a parent operation (0 for none) on the side (0 left, 1 right)
// needs parentheses.
int GObjMFS_NeedsParens(int32_t op, int32_t parentOp, int32_t side);
// Puts the node in parentheses (a bracket node in two dimensions, texts in linear
// notation) in its place; *node then holds the new node. Null when memory ran out (the node
// is then left as it was).
MemRef AddParens(MemRef* node);
// The variable of a projection (0 x, 1 y, 2 theta, 3 r), italic when asked; 0, or the
// reader's result code.
int32_t FunctionIndependentVariableName(int32_t projection, int italic, MemRef* node);
// Appends to the horizontal run the name and the variable (the variable in parentheses when
// a name precedes it) and " = " when asked; 1, or 0 when memory ran out.
int GObj_MFS_ConcatenateFunctionNameAndIndependentVariableNotation(const char16_t* name, const char16_t* variable,
                                                                   int equals, int italic, MemRef run);

// Text.
// A copy of the tree through its markup: only the visible case of each switch, on one line
// when asked, and with filter without the fonts and sizes set inside it. Null on failure.
MemRef GetEmbeddedTextCopy(MemRef root, int filter, int singleLine);
// Draws a text object's notation inside its bounds within the clip.
void GObj_MFS_RenderTextGObj(OS_DrawingWindow* window, GObj gobj, float scale, const INT_Rect* clip);
// The inset of a text object's notation inside its bounds.
void MetaTextGObj_GetComponentBounds(GObj gobj, int16_t* inset);
// The text of the symbol code for plain-text export into text (256 units): 1 when a table
// (spelled names, or Unicode) has it, else the table's "?" and 0.
int GObjMFS_FindSymbolText(int32_t code, int spelled, char16_t* text);
// The symbol's text as UTF-8 at *cursor (moved on by the count; null only counts).
int32_t GObjMFS_SymbolToText(int32_t code, int spelled, char** cursor);
