// Template instantiation and reflow. A template's parameters are handed over to the tree:
// each is used at most once, and whatever the template leaves is disposed here, so the
// caller never owns a parameter after the call.
#include "mfs/mfs_template_reflow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_reintegrate.h"
#include "mfs/mfs_soft_wrap.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os_services.h"

namespace {
// A parameter is named by one capital letter, so 'A' to 'Z' allow 26.
constexpr int32_t kMaxStaticParameters = 26;
}  // namespace

int32_t InstantiateTemplate_StaticParameterInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent,
                                                        MFS_StreamInOptions* options) {
  *node = kNullMemRef;
  if (length != 1) return kMFSStream_SyntaxError;
  // The cast works because the stream options are the first member of MFSStaticParameterOptions
  // and share its address. This internalizer must therefore be given no other kind of options.
  auto* o = reinterpret_cast<MFSStaticParameterOptions*>(options);
  int32_t letter;
  if (options->encoding == kTextEncoding_UTF16) {
    char16_t unit;
    std::memcpy(&unit, text, sizeof unit);
    letter = unit;
  } else {
    letter = *static_cast<const unsigned char*>(text);
  }
  const int32_t index = letter - 'A';
  if (index < 0 || index >= o->count) {
    Porvane_Assert(0, 1, "InstantiateTemplate_StaticParameterInternalizer() referencing unknown parameter.");
    return kMFSStream_SyntaxError;
  }
  if (const MemRef given = o->parameters[index]) {
    // Clearing the entry records that the tree now owns the subtree. A second use of the same
    // letter then gets a null node, and the final loop of
    // UtilMFS_InstantiateTemplateWithStaticParameters cannot dispose a subtree that is in use.
    o->parameters[index] = kNullMemRef;
    if (parent) {
      MFS_AddNewChild(parent, given);
      MFS_MarkNeedsReintegration(parent);
      MFS_MarkNodeMetricsDirty_UTIL(parent);
    }
    *node = given;
  } else {
    Porvane_Assert(0, 1,
                   "InstantiateTemplate_StaticParameterInternalizer() consuming a previously-consumed parameter -- "
                   "returning Empty.");
    *node = MFS_NewNode(kMFSKind_Null, parent, 0);
  }
  return *node ? kMFSStream_OK : kMFSStream_NoMemory;
}

MemRef UtilMFS_InstantiateTemplateWithStaticParameters(const void* text, int32_t encoding, MemRef* parameters,
                                                       int32_t count) {
  Porvane_Assert(count <= kMaxStaticParameters, 1,
                 "UtilMFS_InstantiateTemplateWithStaticParameters() called with ridiculous # of static params.");
  MFSStaticParameterOptions options = {
      {InstantiateTemplate_StaticParameterInternalizer, nullptr, encoding, 0, 0}, parameters, count};
  MemRef tree = kNullMemRef;
  if (MFS_StreamIn(&tree, text, &options.options) != kMFSStream_OK) {
    // Parameters already hung in the partial tree go with it; their entries are clear, so the loop
    // below deals with just the untaken ones.
    MFS_DisposeSubexpression(tree);
    tree = kNullMemRef;
  }
  for (int32_t i = 0; i < count; ++i) {
    MFS_DisposeSubexpression(parameters[i]);
    parameters[i] = kNullMemRef;
  }
  return tree;
}

int UtilMFS_ReflowToMaximumMargin(MemRef* root, const MFSDrawContext* context, int32_t margin) {
  if (margin == 0) {
    Porvane_Assert(0, 1, "UtilMFS_ReflowToMaximumMargin() should not be called with zero margin; resetting to 1.");
    margin = 1;
  }
  // The wrap has to be measured before reintegration, which may hand back a different root.
  // Trimming changes the margin, so the tree is measured once more before the result is read.
  StackNode_SetSoftWrap(root, margin, 1);
  MFS_EnsureMeasured(*root, context);
  *root = MFS_ReintegrateNode(*root, &context->style);
  StackExpression_TrimMarginSlop(root, context, 0);
  MFS_EnsureMeasured(*root, context);
  int32_t trimmed = 0;
  StackNode_GetSoftWrapInfo(*root, &trimmed, nullptr, nullptr, nullptr);
  return trimmed > 0 && trimmed < margin ? 1 : 0;
}

void UtilMFS_ReflowtoIdealRectangle(MemRef* root, const MFSDrawContext* context) {
  MFS_EnsureMeasured(*root, context);
  const MFSMetrics& m = MFS_Node(*root)->metrics;
  // The area of a long text overflows 32 bits.
  const int64_t area = static_cast<int64_t>(m.ascent + m.descent) * m.width;
  const double ratio = m.tokenCount > 400 ? 4 : 5;
  // With height h and width ratio * h, the area is ratio * h * h, so h is the root of area /
  // ratio. An area of 50000 with ratio 5 gives h = 100 and a margin of 500; the 0.5 rounds to the
  // nearest unit. The limit on the next line keeps the conversion to 32 bits defined.
  const double width = ratio * std::sqrt(static_cast<double>(area) / ratio) + 0.5;
  const auto margin = static_cast<int32_t>(std::min(width, 2147483647.0));
  UtilMFS_ReflowToMaximumMargin(root, context, margin);
  // The node is looked up again through *root because the reflow may have replaced the root that m
  // refers to.
  Porvane_Assert(MFS_Node(*root)->metricsState == kMFSMetricsClean, 1,
                 "UtilMFS_ReflowtoIdealRectangle:UtilMFS_ReflowToMaximumMargin() is not returning clean contrary to "
                 "API promise; thus our own promise is broken");
}

MemRef UtilMFS_FindTerminalAtPoint(MemRef node, int16_t x, int16_t y, INT_Point point) {
  return MFS_FindNodeAtPoint(node, x, y, point);
}
