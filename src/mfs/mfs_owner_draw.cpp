// Owner-drawn nodes and the interface widgets built on them. The node's own metrics block
// holds fixed metrics; a metrics procedure, when set, computes it instead. Copies made by
// writing and reading back lose the node to its surrogate; the tree copier keeps it.
#include "mfs/mfs_owner_draw.h"

#include <cstdio>
#include <cstring>

#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os_services.h"
#include "porvane/ui_metrics.h"

namespace {
// The kind data follows the node's 32-bit fields, so it is copied in and out rather than
// addressed in place: its procedure pointers need an alignment the block does not give.
MFSOwnerDrawData Load(MemRef node) {
  MFSOwnerDrawData d;
  std::memcpy(&d, MFS_KindData<unsigned char>(node), sizeof d);
  return d;
}

void Store(MemRef node, const MFSOwnerDrawData& d) { std::memcpy(MFS_KindData<unsigned char>(node), &d, sizeof d); }

// The change works on a private copy and the whole block is written back afterwards, so a change
// that stores to the same node by another route would have its work overwritten.
template <typename Change>
void Update(MemRef node, Change change) {
  MFSOwnerDrawData d = Load(node);
  change(d);
  Store(node, d);
}

bool IsOwnerDraw(MemRef node) { return MFS_Node(node)->kind == kMFSKind_OwnerDraw; }

void AssertOwnerDraw(MemRef node, const char* message) { Porvane_Assert(IsOwnerDraw(node), 2, message); }

// Once-only notices keep a count of those still allowed, printed with them.
struct LimitedNotice {
  // One raise is allowed by default, so the single message printed starts with "AssertLimited(1)".
  int32_t left = 1;
  void Raise(int32_t severity, const char* text) {
    if (left <= 0) return;
    char message[512];
    std::snprintf(message, sizeof message, "AssertLimited(%d): %s", static_cast<int>(left), text);
    // Counted down before the assert is raised, so a raise that comes back here while the message
    // is being shown stays silent.
    --left;
    Porvane_Assert(0, severity, message);
  }
};

// Draws a square outline 50 units on a side, standing on the baseline with its lower left corner
// at the pen. It matches the fixed metrics set in OwnerDrawNode_PostAllocInit, not those a metrics
// procedure would compute, hence the check.
void DefaultOwnerDrawRenderer(MemRef node, MFSDrawContext* context) {
  Porvane_Assert(Load(node).metricsProc == nullptr, 1,
                 "DefaultOwnerDrawRenderer() finds a client-provided dynamic metrics proc but is still rendering as "
                 "Default.");
  const int32_t x = context->penX, y = context->penY;
  MFS_OS_MoveTo(context, x, y);
  MFS_OS_LineTo(context, x, y - 50, 0);
  MFS_OS_LineTo(context, x + 50, y - 50, 0);
  MFS_OS_LineTo(context, x + 50, y, 0);
  MFS_OS_LineTo(context, x, y, 0);
}

// With a null result, plain-text export writes nothing and returns 0, and stream-out takes its
// branch for a missing surrogate.
MemRef DefaultOwnerDrawSurrogateGetter(MemRef) {
  static LimitedNotice notice;
  notice.Raise(0,
               "DefaultOwnerDrawSurrogateGetter() downconverting an OwnerDraw into a NULL-node. Don't you want to "
               "provide it with a better outputStreamer?");
  return kNullMemRef;
}

int32_t HyperUI_CheckboxMetrics(MemRef node, MFSDrawContext* context) {
  int32_t ascent = 0, descent = 0, leading = 0;
  MFS_OS_GetFontMetrics(context, &ascent, &descent, &leading);
  // An odd ascent is rounded up to an even size: 13 gives 14, while 12 stays 12.
  const int32_t h = ascent + (ascent & 1);
  const int32_t m = gDrawMetricLineWidth;
  // Starts from the node's present metrics so that the fields not set below keep their values,
  // among them the token count that OwnerDrawNode_RecalculateMetricsMethod sets just before
  // calling here.
  MFSMetrics metrics = MFS_Node(node)->metrics;
  metrics.width = h + m;
  metrics.overhang = 0;
  // A quarter of the box hangs below the baseline. For h = 14 the integer division gives a descent
  // of 3 and an ascent of 11, and taking the ascent as the remainder keeps their sum equal to h.
  metrics.alignHeight = metrics.ascent = h - h / 4;
  metrics.descent = h / 4;
  return MFS_StoreMetricsIfChanged(node, &metrics);
}

// The box comes out square because HyperUI_CheckboxMetrics made the width one line width larger
// than the height. With h = 14 and a line width of 1 the node is 15 wide: the box runs from penX +
// 1 to penX + 14 and from penY - 10 to penY + 3, 13 units each way.
void CheckboxWidgetPrepRenderer(MemRef node, MFSDrawContext* context) {
  AssertOwnerDraw(node, "CheckboxWidgetPrepRenderer() called on non-OwnerDrawNode.");
  const MFSMetrics& m = MFS_Node(node)->metrics;
  const int32_t inset = gDrawMetricLineWidth;
  const INT_Rect box = {static_cast<INT_Coord>(context->penX + inset),
                        static_cast<INT_Coord>(context->penY + inset - m.alignHeight),
                        static_cast<INT_Coord>(context->penX + m.width - inset),
                        static_cast<INT_Coord>(context->penY + m.descent)};
  const MFSOwnerDrawData d = Load(node);
  OS_HyperUI_CheckboxWidgetRenderer(node, context, &box, static_cast<int32_t>(d.client[kHyperUIWord_MouseState]),
                                    static_cast<int32_t>(d.client[kHyperUIWord_CheckState]));
}

MemRef HyperUI_CheckboxSurrogate(MemRef) { return MFS_NewTextNodeA("HyperUI_Checkbox_DEBUG", 22, kNullMemRef); }

void ClientRenderedWidgetRenderer(MemRef node, MFSDrawContext* context) {
  const MFSOwnerDrawData d = Load(node);
  // The procedure was stored as an integer by HyperUI_NewClientRenderedWidget and must be cast
  // back to the very same type. When it is null the widget takes up its space but draws nothing.
  const auto procedure = reinterpret_cast<HyperUIClientRenderProc>(d.client[kHyperUIWord_ClientProc]);
  if (procedure)
    procedure(node, context, static_cast<int32_t>(d.client[kHyperUIWord_MouseState]), d.client[kHyperUIWord_ClientValue]);
}
}  // namespace

void OwnerDraw_SetStaticMetrics(MemRef node, int32_t width, int32_t ascent, int32_t descent) {
  AssertOwnerDraw(node, "OwnerDraw_SetStaticMetrics() called on non-OwnerDrawNode.");
  // The procedure has to go, or the next recalculation would replace the values set below.
  Update(node, [](MFSOwnerDrawData& d) { d.metricsProc = nullptr; });
  MFSMetrics& m = MFS_Node(node)->metrics;
  m.width = width;
  m.overhang = 0;
  m.alignHeight = m.ascent = ascent;
  m.descent = descent;
  m.tokenCount = 1;
  MFS_MarkNodeMetricsDirty_UTIL(node);
}

// A null procedure makes the metrics fixed again at whatever the node's metrics block holds then,
// which may be the last values the old procedure computed.
void OwnerDraw_SetDynamicMetrics(MemRef node, OwnerDrawMetricsProc procedure) {
  AssertOwnerDraw(node, "OwnerDraw_SetDynamicMetrics() called on non-OwnerDrawNode.");
  Update(node, [procedure](MFSOwnerDrawData& d) { d.metricsProc = procedure; });
  MFS_MarkNodeMetricsDirty_UTIL(node);
}

// OwnerDrawNode_RenderSubtree calls the procedure without a null test, so one must be set at all
// times. Metrics are not marked dirty: a new renderer has to draw within the size the node already
// has.
void OwnerDraw_SetRendering(MemRef node, OwnerDrawRenderProc procedure) {
  AssertOwnerDraw(node, "OwnerDraw_SetRendering() called on non-OwnerDrawNode.");
  Porvane_Assert(procedure != nullptr, 2, "OwnerDraw_SetRendering() called with no procedure.");
  Update(node, [procedure](MFSOwnerDrawData& d) { d.renderProc = procedure; });
}

void OwnerDraw_SetAlignment(MemRef node, int32_t leftEdge, int32_t code) {
  AssertOwnerDraw(node, "OwnerDraw_SetAlignment() called on non-OwnerDrawNode.");
  MFSOwnerDrawData d = Load(node);
  int32_t& edge = leftEdge ? d.leftAlignment : d.rightAlignment;
  // An unchanged code returns early, so setting it again causes no new layout.
  if (edge == code) return;
  edge = code;
  Store(node, d);
  MFS_MarkNodeMetricsDirty_UTIL(node);
  // The edge code is kept outside the node's metrics block, so the parent is marked directly along
  // with the node.
  if (const MemRef parent = MFS_Node(node)->parent) MFS_MarkNodeMetricsDirty_UTIL(parent);
}

void OwnerDraw_SetSurrogateStreamRepGetter(MemRef node, OwnerDrawSurrogateGetter getter) {
  AssertOwnerDraw(node, "OwnerDraw_SetSurrogateStreamRepGetter() called on non-OwnerDrawNode.");
  // Null brings back the default getter, so the stored getter is never null; stream-out and
  // plain-text export call it untested.
  Update(node, [getter](MFSOwnerDrawData& d) { d.surrogateGetter = getter ? getter : DefaultOwnerDrawSurrogateGetter; });
}

// Either procedure may be null. When a client word owns memory both are needed: a copy starts with
// the same words as its source, so without a duplicate procedure the two nodes would share one
// block and each would dispose of it.
void OwnerDrawNode_SetDisposeSupplementalDataMethod(MemRef node, OwnerDrawDisposeProc dispose,
                                                    OwnerDrawDuplicateProc duplicate) {
  AssertOwnerDraw(node, "OwnerDrawNode_SetDisposeSupplementalDataMethod() called on non-OwnerDrawNode.");
  Update(node, [dispose, duplicate](MFSOwnerDrawData& d) {
    d.disposeProc = dispose;
    d.duplicateProc = duplicate;
  });
}

intptr_t OwnerDraw_GetClientWord(MemRef node, int32_t index) {
  AssertOwnerDraw(node, "OwnerDraw_GetClientWord() called on non-OwnerDrawNode.");
  Porvane_Assert(index >= 0 && index < 4, 2, "OwnerDraw_GetClientWord() called with a bad index.");
  return Load(node).client[index];
}

// Marks nothing dirty, so a caller whose metrics procedure reads the word must mark the node
// itself.
void OwnerDraw_SetClientWord(MemRef node, int32_t index, intptr_t value) {
  AssertOwnerDraw(node, "OwnerDraw_SetClientWord() called on non-OwnerDrawNode.");
  Porvane_Assert(index >= 0 && index < 4, 2, "OwnerDraw_SetClientWord() called with a bad index.");
  Update(node, [index, value](MFSOwnerDrawData& d) { d.client[index] = value; });
}

// A null position, or one pointing to null, is passed on as a null output and is not advanced; the
// count is still set. The result is 1 on both branches.
int32_t OwnerDraw_StreamOutSurrogateRepresentation(MemRef node, unsigned char** position, int32_t* count,
                                                   MFS_StreamOutOptions* options) {
  const bool ownerDraw = IsOwnerDraw(node);
  Porvane_Assert(ownerDraw, 1, "OD1: not an ownerDraw anymore!");
  // The kind data is read only when the node is still owner-drawn, since another kind's block has
  // a different layout.
  const MemRef surrogate = ownerDraw ? Load(node).surrogateGetter(node) : kNullMemRef;
  const size_t width = options->encoding == kTextEncoding_UTF16 ? 2 : 1;
  if (surrogate) {
    *count = MFS_StreamOut(surrogate, position ? *position : nullptr, options);
    // The count is in text units and the position in bytes: 3 units of UTF-16 move it on by 6.
    if (position && *position) *position += static_cast<size_t>(*count) * width;
    // The surrogate is disposed of after each use, so a getter must hand over a tree made for this
    // call and not one it keeps.
    MFS_DisposeSubexpression(surrogate);
  } else {
    static LimitedNotice notice;
    MFS_StreamCursor c = {};
    c.outOptions = options;
    c.position = position ? *position : nullptr;
    c.unitWidth = static_cast<int32_t>(width);
    *count = MFS_StreamWriteChar(&c, '<') + MFS_StreamWriteChar(&c, '0') + MFS_StreamWriteChar(&c, '>');
    if (position && *position) *position = c.position;
    notice.Raise(1,
                 "FYI/OnceOnly/OwnerDraw_StreamOutSurrogateRepresentation() stripping an ownerDrawNode from "
                 "duplication, and probably destroying user's readability thereof. Wouldn't you rather your Caller "
                 "duplicate using semantic-sensitive protocols to preserve meaning, or your ownerdrawnode provide a "
                 "better surrogate?. Cf. #5330.");
  }
  // The getter is client code that receives the node, so the kind is checked again after it has
  // run.
  Porvane_Assert(IsOwnerDraw(node), 1, "OD2: not an ownerDraw anymore!");
  return 1;
}

// The node has no parent yet and is null when memory is refused.
MemRef HyperUI_NewCheckboxWidget(int32_t checkState) {
  const MemRef node = MFS_NewNode(kMFSKind_OwnerDraw, kNullMemRef, 0);
  if (!node) return kNullMemRef;
  Update(node, [checkState](MFSOwnerDrawData& d) {
    d.client[kHyperUIWord_CheckState] = checkState;
    d.client[kHyperUIWord_MouseState] = 0;
    d.renderProc = CheckboxWidgetPrepRenderer;
    d.metricsProc = HyperUI_CheckboxMetrics;
    d.surrogateGetter = HyperUI_CheckboxSurrogate;
  });
  return node;
}

// The checkbox metrics depend only on the font and the line width, so a new state needs no new
// layout. No redraw is requested here either.
void HyperUI_SetCheckboxState(MemRef node, int32_t state) {
  AssertOwnerDraw(node, "HyperUI_SetCheckboxState() called on non-OwnerDrawNode.");
  Update(node, [state](MFSOwnerDrawData& d) { d.client[kHyperUIWord_CheckState] = state; });
}

void HyperUI_SetWidgetMouseState(MemRef node, int32_t state) {
  AssertOwnerDraw(node, "HyperUI_SetWidgetMouseState() called on non-OwnerDrawNode.");
  Update(node, [state](MFSOwnerDrawData& d) { d.client[kHyperUIWord_MouseState] = state; });
}

MemRef HyperUI_NewClientRenderedWidget(HyperUIClientRenderProc procedure, intptr_t value, int32_t width,
                                       int32_t ascent, int32_t descent) {
  const MemRef node = MFS_NewNode(kMFSKind_OwnerDraw, kNullMemRef, 0);
  if (!node) return kNullMemRef;
  // The metrics procedure stays null for this widget, so its size is fixed until a caller sets
  // another.
  OwnerDraw_SetStaticMetrics(node, width, ascent, descent);
  Update(node, [procedure, value](MFSOwnerDrawData& d) {
    d.renderProc = ClientRenderedWidgetRenderer;
    d.client[kHyperUIWord_MouseState] = 0;
    d.client[kHyperUIWord_ClientProc] = reinterpret_cast<intptr_t>(procedure);
    // The value is kept as given, with no dispose or duplicate procedure, so copies of the node
    // share it and its lifetime is the client's concern.
    d.client[kHyperUIWord_ClientValue] = value;
  });
  return node;
}

int32_t OwnerDrawNode_GetAlignment(MemRef node, int32_t leftEdge, int32_t*, int32_t* height) {
  AssertOwnerDraw(node, "OwnerDrawNode_GetAlignment() called on non-OwnerDrawNode.");
  if (height) *height = MFS_Node(node)->metrics.alignHeight;
  const MFSOwnerDrawData d = Load(node);
  return leftEdge ? d.leftAlignment : d.rightAlignment;
}

int32_t OwnerDrawNode_RecalculateMetricsMethod(MemRef node, MFSDrawContext* context) {
  AssertOwnerDraw(node, "OwnerDrawNode_RecalculateMetricsMethod() called on non-OwnerDrawNode.");
  // Set before the procedure runs, because a procedure may build its result from the metrics
  // block, as HyperUI_CheckboxMetrics does.
  MFS_Node(node)->metrics.tokenCount = 1;
  const OwnerDrawMetricsProc procedure = Load(node).metricsProc;
  return procedure ? procedure(node, context) : 1;
}

void OwnerDrawNode_RenderSubtree(MemRef node, MFSRenderContext* context) {
  AssertOwnerDraw(node, "OwnerDrawNode_RenderSubtree() called on non-OwnerDrawNode.");
  Load(node).renderProc(node, &context->base);
}

// Must run before any setter, as those read the block before changing it. It fills in a renderer
// and a surrogate getter, so a new node can be drawn and written out before a client sets its own.
int32_t OwnerDrawNode_PostAllocInit(MemRef node) {
  AssertOwnerDraw(node, "OwnerDrawNode_PostAllocInit() called on non-OwnerDrawNode.");
  Store(node, MFSOwnerDrawData{kMFS_BaselineAligned, kMFS_BaselineAligned, nullptr, DefaultOwnerDrawRenderer,
                                DefaultOwnerDrawSurrogateGetter, nullptr, nullptr, {0, 0, 0, 0}});
  MFSMetrics& m = MFS_Node(node)->metrics;
  m = MFSMetrics{52, 0, 50, 50, 0, 1};
  return 1;
}

// Runs only the client's cleanup; the node's own block is not freed here.
void OwnerDrawNode_DisposeData(MemRef node) {
  if (const OwnerDrawDisposeProc dispose = Load(node).disposeProc) dispose(node);
}

int32_t OwnerDrawNode_ExportPlainText(MemRef node, char** cursor, const MFS_StreamOutOptions* options) {
  const MemRef surrogate = Load(node).surrogateGetter(node);
  if (!surrogate) return 0;
  const int32_t bytes = MFS_KindRow(surrogate).textExport(surrogate, cursor, options);
  MFS_DisposeSubexpression(surrogate);
  return bytes;
}

// The copy already holds the source's words and metrics when the duplicate procedure runs, so that
// procedure only has to replace what must not be shared. Its result is passed on; without one the
// result is 1.
int32_t OwnerDrawNode_DataDuplicator(MemRef copy, MemRef source) {
  AssertOwnerDraw(source, "OwnerDrawNode_DataDuplicator() called on non-OwnerDrawNode source.");
  AssertOwnerDraw(copy, "OwnerDrawNode_DataDuplicator() called on non-OwnerDrawNode dest.");
  Store(copy, Load(source));
  MFS_Node(copy)->metrics = MFS_Node(source)->metrics;
  const OwnerDrawDuplicateProc duplicate = Load(copy).duplicateProc;
  return duplicate ? duplicate(copy, source) : 1;
}

void OwnerDrawNode_DebugName(MemRef, char* buffer, int32_t capacity) {
  std::snprintf(buffer, static_cast<size_t>(capacity), "{OwnerDraw}");
}
