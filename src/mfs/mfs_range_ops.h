// Operations on a caret or a token range of a notation tree, each one token tour: splitting
// at a caret, inserting, replacing or removing a range, styling a range, reading the style
// common to a range, aligning lines and breaking a line. The root argument is always the
// address of a root, because an edit may put another node at the top of the tree.
//
// Allocation failures leave the tree valid (possibly with part of the edit made) and are
// reported by a 0 result; removed nodes and replacements that were not placed are
// disposed. Roots where roots are required and inserted nodes without siblings are
// contracts (fatal).
#pragma once

#include <cstdint>

#include "mfs/mfs_context.h"
#include "mfs/mfs_style.h"
#include "porvane/memory/gmem.h"

struct MFSTour;

// Makes a node boundary at the caret: the terminal holding the caret splits itself there
// when it can (a text becomes two texts); a caret at the start of brackets moves inside
// them, one at the end of a line to the start of the next. Returns the caret index of the
// boundary with the node beside it in *node: *atLeftEdge 1 when the node begins there, 0
// when it ends there (at the tree's end, its rightmost leaf). -1 when a split was refused
// memory (the tree as it was). *root may change.
int32_t SplitAtCaret(MemRef* root, int32_t caret, const MFSDrawContext* context, MemRef* node, int32_t* atLeftEdge);

// Inserts the root (free, without siblings) at the caret: after the end caret node at the
// tree's end, else beside the terminal at the caret. With measure the tree is then
// reintegrated and measured, else its tokens are recounted. 1, or 0 when memory was
// refused (the node disposed). The caret is not moved.
int MFS_InsertSubexpression(MemRef* root, int32_t* caret, const MFSDrawContext* context, MemRef insert, int measure);
int MFS_InsertSubexpressionAndMeasure(MemRef* root, int32_t* caret, const MFSDrawContext* context, MemRef insert);

// Removes the range [*left, *right), putting the replacement (or nothing, when null) in
// its place; an empty range only inserts the replacement. The removed nodes, under a style
// node of the context's running style, go to *removed (disposed when removed is null).
// Both carets end at the place of the edit. Removing a whole tree makes the replacement
// (or a null node) the new root. The tree's tokens are recounted; the caller reintegrates
// and measures. 1, or 0 when memory was refused.
int MFS_ReplaceSubexpression(MemRef* root, int32_t* left, int32_t* right, const MFSDrawContext* context,
                             MemRef replacement, MemRef* removed);
// The action procedure of a replacement tour: a node wholly in the range is taken out into
// the tour's deletion accumulator, the replacement (once) or a null node standing in its
// place; a node partly in the range is entered through its kind's tour.
void MFS_ReplaceTourAction(MemRef node, MFSTour* tour);

// Applies the style to every terminal of [left, right): each terminal gets a style node
// with what the style changes of the terminal's running style, none when it changes
// nothing. The tree is then reintegrated with the context's style and measured. An empty
// range changes nothing. 1, or 0 when memory was refused for some terminal.
int MFS_ApplyStyleToTokenRange(MemRef* root, const MFSDrawContext* context, int32_t left, int32_t right,
                               const MFS_Style* style);
// The action procedure of a styling tour; the tour's client data is the style.
void MFS_StyleTerminalInRange(MemRef node, MFSTour* tour);
// Gives every terminal of [left, right) the font size the procedure makes of its running
// size and the step, so that each run of one size grows or shrinks to the next size of its
// own. Reintegrates and measures as above; 1, or 0 when memory was refused.
using MFS_FontSizeStepProc = int32_t (*)(int32_t size, int32_t step);
int MFS_StepFontSizeOfTokenRange(MemRef* root, const MFSDrawContext* context, int32_t left, int32_t right,
                                 MFS_FontSizeStepProc proc, int32_t step);

// The style common to the terminals of [left, right) (attributes on which they differ are
// 0, the colour only when all three components agree); an empty range, or one without
// terminals, gives the empty style. caretFlag says that the range is the token before a
// caret: kinds with signs then answer with the style inside or outside their signs.
void MFS_GetStyleFromTokenRange(MemRef* root, const MFSDrawContext* context, int32_t left, int32_t right,
                                int32_t caretFlag, MFS_Style* style);
// The action procedure of that tour.
void MFS_CollectTerminalStyle(MemRef node, MFSTour* tour);

// Sets the alignment (0 left, 1 centre, 2 right) of the stacks whose lines the range
// touches, the nearest enclosing stack of each; 1 when some stack received it. Fatal when
// left > right.
int MFS_SetHorizontalAlignment(MemRef root, const MFSDrawContext* context, int32_t left, int32_t right,
                               int32_t alignment);
// The action procedure of that tour; the client data is the alignment walk's record.
void MFS_SetAlignmentTourAction(MemRef node, MFSTour* tour);

// Breaks the line at the caret: the node that fields the break makes a stack of it, or the
// root becomes a stack of two lines; then the root is reintegrated and measured. Inside
// template fields (brackets, fractions, scripts) the break is made only with
// insideFields set. 1 when the break was made; 0 otherwise, the tree as it was.
int MFS_InsertLineBreakAtCaret(MemRef* root, int32_t caret, const MFSDrawContext* context, int32_t insideFields);
