// Services over notation trees for other subsystems: a tree built from a markup template
// whose parameters are ready-made subtrees, wrapping a tree to a maximum width or to a
// pleasant rectangle, and the innermost node under a point.
#pragma once

#include <cstdint>

#include "mfs/mfs_context.h"
#include "mfs/mfs_stream.h"
#include "porvane/memory/gmem.h"

struct INT_Point;

// The stream options of a template with ready-made parameters: the options first, then
// the parameters 'A', 'B', ... and their number.
struct MFSStaticParameterOptions {
  MFS_StreamInOptions options;
  MemRef* parameters;
  int32_t count;
};

// The tree of the template (zero-terminated, UTF-16 for encoding 8, else 8-bit), its
// parameters "<%A>" .. "<%Z>" taking the roots of the array (count of them), each at most
// once. Every parameter the template did not take is disposed and its entry cleared. None
// when the template does not read without a warning.
MemRef UtilMFS_InstantiateTemplateWithStaticParameters(const void* text, int32_t encoding, MemRef* parameters,
                                                       int32_t count);
// The internalizer of such templates (options are an MFSStaticParameterOptions): 0, 2 when
// no node could be made, 3 for a parameter that is not one known letter.
int32_t InstantiateTemplate_StaticParameterInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent,
                                                        MFS_StreamInOptions* options);

// Wraps the tree at the margin (growing it for an unbreakable line) and trims the margin
// to the widest line; the tree is measured on return. 1 when every line fitted below the
// margin, 0 when a line made it grow to the margin or beyond.
int UtilMFS_ReflowToMaximumMargin(MemRef* root, const MFSDrawContext* context, int32_t margin);
// Wraps the tree to a rectangle of its area about five times as wide as high (four for a
// tree of more than 400 tokens).
void UtilMFS_ReflowtoIdealRectangle(MemRef* root, const MFSDrawContext* context);
// The innermost node whose box holds the point, the node's origin being (x, y); none.
MemRef UtilMFS_FindTerminalAtPoint(MemRef node, int16_t x, int16_t y, INT_Point point);
