// Soft wrapping of stacks: a stack with a wrap margin re-breaks its lines at spaces to fit
// it, remembers for each line the character at which it was broken (0 a hard break, the
// last line or one the user typed), and stores those breaks in its markup.
#pragma once

#include <cstdint>

#include "mfs/mfs_context.h"
#include "mfs/mfs_style.h"
#include "porvane/memory/gmem.h"

struct MFS_StreamCursor;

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
// 1, or 0 when memory is refused (nothing added).
int StackNode_AppendBreakCharacter(uint16_t c, MemRef* line);
// The terminal at the end of the line, through style nodes and the last children of runs;
// *styled and *style say which style the style nodes passed impose on it.
MemRef StackNode_FindLineEndTerminal(MemRef node, int* styled, MFS_Style* style);
// Makes the line a run ending with the break character (1: none), ready to take the next
// line's contents; 1, or 0 when memory is refused (nothing appended).
int StackNode_PrepareLineForJoin(MemRef* line, uint16_t c);
// Reintegrates the line on its own (no style), linking the result where the line was;
// previous is the line's previous sibling or null.
void ReintegrateExistingChild(MemRef* line, MemRef previous);
// The width of the break character after the line, in the style at the line's end.
int32_t BreakCharWidth(MFSDrawContext* context, MemRef line, uint16_t c);
// Splits the measured line at a soft break near the offset (at or before it when
// backward, else at or after it): 1 with the two halves (free, reintegrated) and the
// character broken at; 0 when it has no break there or memory ran out (nothing left).
int StackNode_SoftbreakSplit(MemRef line, int32_t target, int32_t backward, MFSDrawContext* context, MemRef* left,
                             MemRef* right, uint16_t* breakChar);

// The metrics pass of a wrapping stack: re-breaks the lines to the margin from the dirty
// ones on, measuring only what a change reaches; with the grow flag a line that cannot be
// broken below the margin widens it.
void RewrapAndCleanDirtyChildren(MemRef stack, MFSDrawContext* context);

// The stack at the top of the tree: the root, or the child under its style nodes; null.
MemRef StackNode_FindRootStack(MemRef root);
// The root stack's margin (0 when not wrapping), lines, the stack itself and its
// alignment; without one: 0, 1 line, no stack, left. Outputs may be null.
void StackNode_GetSoftWrapInfo(MemRef root, int32_t* margin, int32_t* lines, MemRef* stack, int32_t* alignment);
// Whether the root stack wraps its text as one line that fills its margin, as the end of an
// edit and a resize leave a caption that needs one line: such a text keeps to one line when
// its contents or style change, its margin refitted (below).
int StackNode_IsFittedToOneLine(MemRef root);
// Makes the margin of such a text its new widest line + 1 at the next metrics pass.
void StackNode_RefitMarginToOneLine(MemRef* root);
// Wraps the tree's lines at the margin (0 stops wrapping; its soft breaks become line
// ends), putting the root in a new stack when it has none (*root changes; nothing changes
// when memory is refused). The same margin and grow flag change nothing.
void StackNode_SetSoftWrap(MemRef* root, int32_t margin, int32_t growFlag);
// Trims the root stack's margin to its widest line + 1 (or unwraps a single line when
// asked) and returns how far the text must move right to stay where it was: 0 for left
// alignment, the slop for right, half of it for centre.
int32_t StackExpression_TrimMarginSlop(MemRef* root, const MFSDrawContext* context, int32_t unwrapSingleLine);

// Reads the soft-break element at the cursor ("<F1" ...) for the stack, up to the
// outermost element's closing bracket, which the stack's reader takes; 0, or 3 when the
// element is malformed, truncated or nested too deeply. The element is file input: only
// the stack's lines take its bits.
int32_t InternalizeSoftbreakDataPseudoNode(MFS_StreamCursor* cursor, MemRef stack, int awaiting, int skip, int nested);
// Writes the stack's soft-break element before its closing bracket; the units written (or
// counted when the cursor has no position).
int32_t StackNode_StreamOutSoftBreaks(MemRef stack, MFS_StreamCursor* cursor);
