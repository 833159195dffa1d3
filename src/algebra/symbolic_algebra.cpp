// Least forms; see the header.
#include "algebra/symbolic_algebra.h"

#include "porvane/debug/porv_assert.h"

int32_t SymbolicAlgebra_DifferentiateToInfix(MemRef* expression, WebThread* parents, GObj, int32_t, const void*) {
  if (expression) *expression = kNullMemRef;
  if (parents) *parents = kEmptyThread;
  return 1;
}

void SymbolicAlgebra_RedifferentiateDerivativesInPlace(WebThread derivatives, int32_t) {
  WebShortType count = 0;
  Web_GetThreadLength(derivatives, &count);
  Porvane_Assert(count == 0, 0, "SymbolicAlgebra_RedifferentiateDerivativesInPlace() is not available yet.");
}
