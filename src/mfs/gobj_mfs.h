// Notation of sketch objects: the pieces of object notation that the notation kinds and
// number notation use. Each works on the current sketch.
#pragma once

#include "porvane/memory/gmem.h"

// The node under an italic style node (slant 2) in its place when the current sketch
// prefers italic labels, else the node itself; null when the style node cannot be made
// (the node is then left as it was).
MemRef GObjMFS_ItalicizeIfPreferred(MemRef node);
