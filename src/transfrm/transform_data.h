// Transformation data threads, in the least form the search for an existing object needs
// until transformations exist.
#pragma once

#include <cstdint>

#include "porvane/web.h"

// 1 when the two data threads give the same transformation of the index's kind. Until the
// transformations can be compared by what they do, equal threads cell by cell.
int TransformDataThreadsEquivalent(int32_t transformIndex, WebThread a, WebThread b);
