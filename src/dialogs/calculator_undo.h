// Editing a calculation or function as one undoable step: the step's expression-edit atom
// (type 15) holds a count and one 56-byte record per edited object: the object, its parents
// thread, expression type, token count, token block, compiled expression (28 bytes),
// notation flag and genus. Before the step is performed a record holds the new values;
// performing it swaps them with the object's, so that the record then holds the values to
// go back to.
#pragma once

#include <cstdint>

#include "calc/calc_compile.h"
#include "gobjdefs/gobj.h"
#include "porvane/web.h"

// Replaces the object's parents, expression and compiled expression (all taken over) and
// its notation flag as one undoable step, performed at once. 0, or 100 when the step cannot
// be made (everything handed in is then freed).
int32_t CalcOrFunction_EditExpressionAllowingUndo(GObj gobj, WebThread parents, const CalcInfixExpr* infix,
                                                  CompiledExpr* compiled, int32_t notation);
// Performs an expression-edit atom: direction 0 undoes (records in order), 1 redoes
// (records in reverse order), each record exchanging its values with its object's. 0.
int32_t Expression_UndoRedoExpressionEdit(const uint8_t* data, int32_t direction);
// Frees each record's parents thread, compiled expression and token block.
void Expression_DisposeEditUndoData(const uint8_t* data);
