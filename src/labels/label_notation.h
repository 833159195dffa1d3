// How a label's plain text is shown: a trailing bracketed part becomes a subscript, a
// symbol name in braces becomes its symbol (string table 23), letters are set in italics
// when the sketch asks for italic labels while digits and Greek capitals stay upright, and
// in an action button's own label "&" marks the button's command key. The label notation
// is a cache of the text: made on first need and dropped whenever the text changes.
//
// Every builder answers a free tree (the caller owns it) or null when memory ran out;
// label texts come from documents, so nothing here trusts their length or nesting.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

struct OS_DrawingWindow;

// The symbol table: pairs of entries, 2k a name in braces, 2k + 1 its expansion (plain
// text, or markup when enclosed in "<" and ">"); the list ends at the first empty name.
constexpr int32_t kLabel_StringTable = 23;
// Subscripts nest at most this deep; past it the rest of a label is plain text.
constexpr int32_t kLabelMaxSubscriptDepth = 32;

// Builds the object's label notation from its text (locks the label meanwhile) and keeps
// it in the label record, replacing the old one; nothing changes when memory runs out.
void Label_ManufactureLabelMFS(GObj gobj);
// A copy of the object's label notation, made first when missing; null when none can be.
MemRef Label_DuplicateLabelMFS(GObj gobj);
// The notation of the text from first to last inclusive (last may be first - 1 for an
// empty text), appended to the parent when one is given. commandKey, when given and 0, is
// set to the first command key found; italic allows italics.
MemRef Label_BuildSubscriptedLabelMFS(const char16_t* first, const char16_t* last, MemRef parent,
                                      char16_t* commandKey, int italic);
// The runs, symbols and command key of a text without subscripts, appended to the parent
// when one is given; an empty text gives a null node.
MemRef BuildTextWithPossibleSymbols(const char16_t* text, int32_t length, MemRef parent, char16_t* commandKey,
                                    int italic);
// 1 when a symbol name of the table starts at text (a "{", with available units from it):
// its notation, the name's length and whether a run it starts is italic.
int BuildSymbolExpandedText(const char16_t* text, int32_t available, MemRef* notation, int32_t* nameLength,
                            int* italic);
// The notation of a table entry: its markup when enclosed in "<" and ">" and readable,
// else a text node of the entry; null when memory ran out.
MemRef Label_GetSymbolExpansion(int32_t entry);
// Replaces, in place, every symbol name of the terminated text whose expansion is plain
// text, when the result fits the capacity (units with the terminator); 1 when any was.
int Label_ExpandSymbolNames(char16_t* buffer, int32_t capacity);

// Measures (no window: the label's width and height go into the object) or draws (the
// pen's top left at (x, y)) the label notation, manufacturing it first. The object must be
// locked by the caller. remeasure marks the notation dirty before measuring.
void DrawOrMeasureMFS(OS_DrawingWindow* window, GObj gobj, int32_t x, int32_t y, int remeasure, float scale);
void DrawOrMeasureGObjLabel(GObj gobj, int remeasure);
void DrawGObjLabel(OS_DrawingWindow* window, GObj gobj, int32_t x, int32_t y, float scale);
