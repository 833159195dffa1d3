// Owner-drawn nodes (kind 18): one token of notation that a client sizes and draws itself
// (a picture, an in-place frame, a widget). The node has no markup of its own: wherever a
// tree is written or exported a surrogate subtree stands for it. The check box of the
// interface widgets is the client built here.
#pragma once

#include <cstdint>

#include "mfs/mfs_catalog.h"

// Computes the node's metrics block in the running context; non-zero when it changed.
using OwnerDrawMetricsProc = int32_t (*)(MemRef node, MFSDrawContext* context);
// Draws the node with the pen at its origin.
using OwnerDrawRenderProc = void (*)(MemRef node, MFSDrawContext* context);
// A new free subtree that stands for the node in markup and plain text, or null.
using OwnerDrawSurrogateGetter = MemRef (*)(MemRef node);
using OwnerDrawDisposeProc = void (*)(MemRef node);
// Copies the client's data; non-zero on success.
using OwnerDrawDuplicateProc = int32_t (*)(MemRef destination, MemRef source);
// A client-rendered widget's drawing: the node, the context, its mouse state and value.
using HyperUIClientRenderProc = void (*)(MemRef node, MFSDrawContext* context, int32_t mouseState, intptr_t value);

// Client words of the interface widgets.
constexpr int32_t kHyperUIWord_MouseState = 0;  // 0 normal, 1 pointer over it, 2 pressed, 3 as 0
constexpr int32_t kHyperUIWord_CheckState = 1;  // check box: 0 unchecked, 1 checked, 2 three-state
constexpr int32_t kHyperUIWord_ClientProc = 1;  // client-rendered widget: its procedure
constexpr int32_t kHyperUIWord_ClientValue = 2;

// The kind data. It follows the node's 32-bit fields unaligned for its pointers, so it is
// only ever copied in and out of the node (memcpy), never addressed in place.
struct MFSOwnerDrawData {
  int32_t leftAlignment;   // alignment code of the left edge (kMFS_BaselineAligned at creation)
  int32_t rightAlignment;  // of the right edge
  OwnerDrawMetricsProc metricsProc;  // null for fixed metrics
  OwnerDrawRenderProc renderProc;    // never null
  OwnerDrawSurrogateGetter surrogateGetter;  // never null
  OwnerDrawDisposeProc disposeProc;          // of the client's data, or null
  OwnerDrawDuplicateProc duplicateProc;      // of the client's data, or null
  // What the client makes of them; pointer-wide so that a word can hold a procedure. The
  // node is never stored, so their width reaches no file.
  intptr_t client[4];
};

// Setters; each is fatal on other kinds.
// Fixed metrics: the metrics procedure is cleared; marks the node dirty.
void OwnerDraw_SetStaticMetrics(MemRef node, int32_t width, int32_t ascent, int32_t descent);
void OwnerDraw_SetDynamicMetrics(MemRef node, OwnerDrawMetricsProc procedure);
void OwnerDraw_SetRendering(MemRef node, OwnerDrawRenderProc procedure);
// Stores the code of the left (leftEdge set) or right edge; a change marks the node and its
// parent dirty, the same code nothing.
void OwnerDraw_SetAlignment(MemRef node, int32_t leftEdge, int32_t code);
// A null getter restores the default (no surrogate).
void OwnerDraw_SetSurrogateStreamRepGetter(MemRef node, OwnerDrawSurrogateGetter getter);
void OwnerDrawNode_SetDisposeSupplementalDataMethod(MemRef node, OwnerDrawDisposeProc dispose,
                                                    OwnerDrawDuplicateProc duplicate);
// The client word (0-3) and its setter.
intptr_t OwnerDraw_GetClientWord(MemRef node, int32_t index);
void OwnerDraw_SetClientWord(MemRef node, int32_t index, intptr_t value);

// Writes the node's surrogate as markup at *position (null only counts), advancing it, or
// an empty null element without one; the units in *count. 1.
int32_t OwnerDraw_StreamOutSurrogateRepresentation(MemRef node, unsigned char** position, int32_t* count,
                                                   MFS_StreamOutOptions* options);

// Interface widgets: free owner-drawn nodes, null when memory is refused.
// A check box in the check state, sized from the running font, drawn by the platform.
MemRef HyperUI_NewCheckboxWidget(int32_t checkState);
void HyperUI_SetCheckboxState(MemRef node, int32_t state);
void HyperUI_SetWidgetMouseState(MemRef node, int32_t state);
// A widget of fixed metrics whose drawing is the client's procedure.
MemRef HyperUI_NewClientRenderedWidget(HyperUIClientRenderProc procedure, intptr_t value, int32_t width,
                                       int32_t ascent, int32_t descent);

// Catalog procedures of the owner-draw kind.
int32_t OwnerDrawNode_GetAlignment(MemRef node, int32_t leftEdge, int32_t* shift, int32_t* height);
int32_t OwnerDrawNode_RecalculateMetricsMethod(MemRef node, MFSDrawContext* context);
void OwnerDrawNode_RenderSubtree(MemRef node, MFSRenderContext* context);
int32_t OwnerDrawNode_PostAllocInit(MemRef node);
void OwnerDrawNode_DisposeData(MemRef node);
int32_t OwnerDrawNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options);
int32_t OwnerDrawNode_DataDuplicator(MemRef copy, MemRef source);
void OwnerDrawNode_DebugName(MemRef node, char* buffer, int32_t capacity);
