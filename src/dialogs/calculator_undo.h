// Editing a calculation or function as one undoable step: the step's expression-edit atom
// (type 15) holds a count and one 56-byte record per edited object: the object, its parents
// thread, expression type, token count, token block, compiled expression (28 bytes),
// notation flag and genus. The edited object comes first, then each derivative below a
// function, which the edit makes approximate again. Before the step is performed a record
// holds the new values; performing it swaps them with the object's, so that the record then
// holds the values to go back to.
#pragma once

#include <cstdint>
#include <vector>

#include "calc/calc_compile.h"
#include "gobjdefs/gobj.h"
#include "porvane/web.h"

constexpr uint32_t kExpressionEditRecordBytes = 56;
// Shown once, when an edit first changes the dimension of a calculation that an object's
// relation depends on.
constexpr int32_t kUserError_UnitsWarning = 128;

// Replaces the object's parents, expression and compiled expression (all taken over) and
// its notation flag as one undoable step, performed at once. Parameters made during the
// calculator session (role 28) become a step of their own just before it; the plots of a
// function whose type changes add their domain atoms; the derivatives below a function are
// made approximate within the step and then differentiated exactly again. 0, or 100 when the
// step cannot be made (everything handed in is then freed).
int32_t CalcOrFunction_EditExpressionAllowingUndo(GObj gobj, WebThread parents, const CalcInfixExpr* infix,
                                                  CompiledExpr* compiled, int32_t notation);
// Performs an expression-edit atom: direction 0 undoes (records in order), 1 redoes
// (records in reverse order), each record exchanging its values with its object's. 0; 100
// when an object cannot be attached to its new parents (the records already exchanged are
// then exchanged back, so the objects are as they were).
int32_t Expression_UndoRedoExpressionEdit(const uint8_t* data, int32_t direction);
// Frees each record's parents thread, compiled expression and token block.
void Expression_DisposeEditUndoData(const uint8_t* data);

// The derivatives below an edited function, depth first, a function's children from last
// to first (a derivative of a derivative after it); functions that are no derivatives are
// searched through. Each derivative is appended to *derivatives when given; with records
// given, a record of its approximate derivative (genus ApproximateDerivative_Genus) is
// appended to them, exprType being the edited function's new type. The number found, or -1
// when memory ran out (the records appended are then freed again).
int32_t SearchForDerivativeChildren(GObj function, int32_t exprType, WebThread* derivatives,
                                    std::vector<uint8_t>* records);
