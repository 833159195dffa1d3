// Soft wrapping of stacks: a stack with a wrap margin re-breaks its lines at spaces to fit
// it, and stores in its markup which lines ended at a soft break.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

struct MFS_StreamCursor;

// Reads the soft-break element at the cursor ("<F1" ...) for the stack, up to the
// outermost element's closing bracket, which the stack's reader takes; 0, or 3 when the
// element is malformed.
int32_t InternalizeSoftbreakDataPseudoNode(MFS_StreamCursor* cursor, MemRef stack, int awaiting, int skip, int nested);
// Writes the stack's soft-break element before its closing bracket; the units written (or
// counted when the cursor has no position).
int32_t StackNode_StreamOutSoftBreaks(MemRef stack, MFS_StreamCursor* cursor);
