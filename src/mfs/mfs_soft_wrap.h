// Soft wrapping of stacks: a stack with a wrap margin re-breaks its lines at spaces to fit
// it, remembers for each line the character at which it was broken (0 a hard break, the
// last line or one the user typed), and stores those breaks in its markup.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

struct MFS_StreamCursor;
struct MFSDrawContext;

// While clear, stack metrics do not re-wrap.
extern int32_t gSoftWrappingEnabled;
// Stores a new value of the switch; the previous one.
int32_t StackNode_EnableSoftWrapping(int32_t value);

// 1 when the stack has a break array and a margin.
int StackNode_Wraps(MemRef stack);
// A zero-filled break array of max(lines, 32) entries, the count being the lines; the
// stack stays without one when memory is refused.
void AllocateInitialBreaksArray(MemRef stack);
// The break character of the line; 0 for a line never stored (with a warning).
uint16_t GetBreakChar(MemRef stack, int32_t line);
// Sets the entry, adding hard breaks up to it first; nothing when the array cannot grow.
void SetBreakChar(MemRef stack, int32_t line, uint16_t c);
// Inserts an entry at the index, moving the later ones up; nothing when it cannot grow.
void InsertBreakChar(MemRef stack, int32_t index, uint16_t c);
// Removes count entries from the index.
void DeleteBreakChars(MemRef stack, int32_t index, int32_t count);
// Adds the character after the line's last terminal, in a run (which may become the line);
// 1, or 0 when memory is refused.
int StackNode_AppendBreakCharacter(uint16_t c, MemRef* line);

// The metrics pass of a wrapping stack: re-breaks the lines to the margin and measures the
// dirty ones.
void RewrapAndCleanDirtyChildren(MemRef stack, MFSDrawContext* context);

// Reads the soft-break element at the cursor ("<F1" ...) for the stack, up to the
// outermost element's closing bracket, which the stack's reader takes; 0, or 3 when the
// element is malformed.
int32_t InternalizeSoftbreakDataPseudoNode(MFS_StreamCursor* cursor, MemRef stack, int awaiting, int skip, int nested);
// Writes the stack's soft-break element before its closing bracket; the units written (or
// counted when the cursor has no position).
int32_t StackNode_StreamOutSoftBreaks(MemRef stack, MFS_StreamCursor* cursor);
