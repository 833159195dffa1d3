// Symbolic differentiation of functions, in the least form the playback of custom tools needs
// until symbolic algebra exists: no derivative can be formed yet, so playing a derivative
// keeps the expression the tool recorded and there is nothing to redo.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/web.h"

// The derivative of the function as a new expression (*expression) and the parents it reads
// (*parents, a thread of the active web). 0 on success; otherwise nothing is made. Least
// form: answers 1 (no derivative can be formed).
int32_t SymbolicAlgebra_DifferentiateToInfix(MemRef* expression, WebThread* parents, GObj function, int32_t flags,
                                             const void* options);
// Forms again, in place, the derivatives listed in the thread (of the active web) after their
// functions changed. Least form: since no derivative is ever formed, there is none to redo.
void SymbolicAlgebra_RedifferentiateDerivativesInPlace(WebThread derivatives, int32_t flags);
