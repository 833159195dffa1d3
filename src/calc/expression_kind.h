// Expressions as objects, in the least form the search for an existing object needs until
// the expression kind exists.
#pragma once

#include "gobjdefs/gobj.h"

// 1 when the requested expression data equals the existing expression object's.
int ExpressionKind_NGDataMatchesExistingExpression(GObj existing, void* requested);
