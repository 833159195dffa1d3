// Measuring and drawing notation trees. Trees are measured lazily: edits mark nodes dirty
// (and their ancestors as holding a dirty descendant), and the next walk that needs metrics
// re-measures only the non-clean part, bottom-up, with each node's running style cascaded
// from its ancestors. Text reaches the platform only through the MFS_OS_ services.
#pragma once

#include <cstdint>

#include "mfs/mfs_context.h"
#include "mfs/mfs_style.h"
#include "porvane/memory/gmem.h"

struct INT_Point;
struct INT_Rect;

// Dirty marks.
// Sets the node dirty and every clean ancestor to "a descendant is dirty"; fatal when an
// ancestor is left clean.
void MFS_MarkNodeMetricsDirty_UTIL(MemRef node);
// Marks every descendant, children first, then the node.
void MFS_MarkSubtreeMetricsDirty(MemRef node);

// Measuring.
// Measures the non-clean part of the tree inside a measuring pass (nothing for null; a
// warning and nothing for a clean root).
void MFS_RecalculateMetrics(MemRef root, const MFSDrawContext* context);
// Re-measures the node's non-clean part; 1 when the node's metrics changed. The caller
// holds a measuring pass with the node's running style realized.
int32_t RecalculateSubtreeMetrics(MemRef node, MFSDrawContext* context);
// Measures the root when it is not clean (no warning for a clean one).
void MFS_EnsureMeasured(MemRef root, const MFSDrawContext* context);

// Drawing.
// Draws the tree with its origin at the context's pen; a dirty root is measured first;
// nothing when the root's box misses the clip rectangle.
void MFS_Render(MemRef root, const MFSDrawContext* context, const INT_Rect* clip);
// Draws the selection highlight of the token range [left, right) (left != right).
void MFS_RenderSelectFullExpression(MemRef root, const MFSDrawContext* context, int32_t left, int32_t right,
                                    int wholeNodes);

// Carets.
// The caret line at the caret index, relative to the context's pen.
void MFS_GetCaretRectangle(MemRef root, const MFSDrawContext* context, int32_t caret, INT_Point* top,
                           INT_Point* bottom);
// The innermost node under the point and, in *caret, the nearest caret index; *after as
// the text measurement reports it.
MemRef MFS_FindCaretFromPoint(MemRef root, const MFSDrawContext* context, INT_Point point, int32_t* caret,
                              int32_t* after);
// The word range around the caret (the token before it when flag is set).
void MFS_GetWordRangeAtCaret(MemRef root, const MFSDrawContext* context, int32_t caret, int32_t* left,
                             int32_t* right, int32_t flag);

// Boxes.
// 1 and the node's box relative to its root's origin; 0 when the node is null or it or an
// ancestor is not clean.
int MFS_GetNodeRectInRoot(MemRef node, INT_Rect* rect);
// The innermost node whose box holds the point, the node's origin being (x, y); null when
// none.
MemRef MFS_FindNodeAtPoint(MemRef node, int16_t x, int16_t y, INT_Point point);

// Font sizes.
// The pixel size to ask the platform for: 0 (the user-interface size) stays 0 at script
// level 0 on screen; scripts shrink, printing scales; never below 1 otherwise.
int32_t MFS_GetPhysicalFontSize_UTIL(const MFS_Style* style);
// The same rule for an explicit printing state and print scale.
int32_t MFS_GetPhysicalFontSizeFor(const MFS_Style* style, int printing, double printScale);

// The debugging diagram of the notation test window.
void MFS_RenderNodeTreeDiagram(MFSDrawContext* context, MemRef highlighted, MemRef node, MemRef expectedParent,
                               int32_t left, int32_t width, int32_t rowHeight, int32_t top);
