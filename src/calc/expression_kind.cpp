// Least form: no expression data can be compared yet, so a requested calculation is always
// new.
#include "calc/expression_kind.h"

int ExpressionKind_NGDataMatchesExistingExpression(GObj, void*) { return 0; }
