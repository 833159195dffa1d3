// Text objects as notation: copies of embedded text through its markup, the drawing of a
// text object's notation inside its bounds, and the plain-text form of symbol codes.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_style_node.h"
#include "mfs/mfs_symbol_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_mfs.h"
#include "porvane/os/os_strings.h"
#include "porvane/text/utf16char.h"
#include "porvane/ui_metrics.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kTextEncodingUTF16 = 8;
constexpr int32_t kSymbolNamesTable = 20;
constexpr int32_t kSymbolTextsTable = 26;
// Entries come in pairs, a code and then its text, so the table has room for 32 symbols.
constexpr int32_t kSymbolTableEntries = 64;
// Callers of GObjMFS_FindSymbolText must supply a buffer of at least this many units.
constexpr int32_t kSymbolTextUnits = 256;

// Writes style nodes that set a font or a size without them, so that a copy takes the style
// of the text it is placed in. The node being written again is left to the writer.
MemRef gFilteredNode = kNullMemRef;

// A hook for the markup writer: 0 leaves the node to the writer, 1 means it was written here, with
// *count set and the position moved on.
int32_t DropFontsAndSizes(MemRef node, unsigned char** position, int32_t* count, MFS_StreamOutOptions* options) {
  // Writing the same node again below calls this hook once more; without the first test that would
  // recurse without end.
  if (node == gFilteredNode || MFS_Node(node)->kind != kMFSKind_Style) return 0;
  const MFS_Style* style = StyleNode_GetStyle(node);
  const int16_t font = style->attr[kMFSStyle_Font], size = style->attr[kMFSStyle_Size];
  if (!font && !size) return 0;
  MFS_Style* editable = const_cast<MFS_Style*>(style);
  // The live node is changed for the time of the writing and put back afterwards, so the source
  // text keeps its font and size.
  editable->attr[kMFSStyle_Font] = 0;
  editable->attr[kMFSStyle_Size] = 0;
  // Style nodes can be nested, so the outer node is remembered and restored once the inner one is
  // written.
  const MemRef outer = gFilteredNode;
  gFilteredNode = node;
  *count = MFS_StreamOut(node, position ? *position : nullptr, options);
  gFilteredNode = outer;
  // The style is looked up again instead of reusing a pointer from before the nested write.
  editable = const_cast<MFS_Style*>(StyleNode_GetStyle(node));
  editable->attr[kMFSStyle_Font] = font;
  editable->attr[kMFSStyle_Size] = size;
  // The count is in UTF-16 units and the position in bytes, so 10 units move it by 20. In the
  // counting pass there may be no position to move.
  if (position) *position += static_cast<size_t>(*count) * sizeof(char16_t);
  return 1;
}

}  // namespace

// Copies by writing the tree as markup and reading that back. The caller owns the copy; null means
// an empty source or a failure.
MemRef GetEmbeddedTextCopy(MemRef root, int filter, int singleLine) {
  if (!root) return kNullMemRef;
  MFS_StreamOutOptions out = {nullptr, filter ? DropFontsAndSizes : nullptr,
                              static_cast<uint16_t>(kMFS_VisibleSwitchCaseOnly |
                                                    (singleLine ? kMFS_ConvertVerticalsToHorizontals : 0)),
                              kTextEncodingUTF16};
  // The first pass only counts. The second must use the same options, or the block would not fit
  // the markup.
  const int32_t count = MFS_StreamOut(root, nullptr, &out);
  if (count <= 0) return kNullMemRef;
  const MemRef block =
      GMem_NewHandle(static_cast<uint32_t>(count + 1) * sizeof(char16_t), 0, "GetEmbeddedTextCopy markup", 0);
  if (!block) return kNullMemRef;
  MemRef copy = kNullMemRef;
  {
    GMem_LockScope lock(block);
    char16_t* units = GMem_Ptr<char16_t>(block);
    const int32_t written = MFS_StreamOut(root, units, &out);
    // The block holds count + 1 units, so the smaller of the two counts keeps the terminator
    // inside it.
    units[std::min(written, count)] = 0;
    MFS_StreamInOptions in = {nullptr, nullptr, kTextEncodingUTF16, 0, 0};
    const int32_t result = MFS_StreamIn(&copy, units, &in);
    Porvane_Assert(result != kMFSStream_Warning && result != kMFSStream_SyntaxError, 1,
                   "mfs streaming is broken: just streamed out some MFS and failed to stream it back in.");
    // A failed read can leave part of a tree behind, which is disposed so that the caller never
    // gets half a copy.
    if (result > kMFSStream_Warning && copy) {
      MFS_DisposeSubexpression(copy);
      copy = kNullMemRef;
    }
  }
  GMem_DisposeHandle(block);
  return copy;
}

// Writes two values, the horizontal inset first and the vertical one second.
void MetaTextGObj_GetComponentBounds(GObj gobj, int16_t* inset) {
  const bool caption = GObj_Deref(gobj)->kind == TextKind;
  inset[0] = caption ? gDrawMetricCaptionHMargin : gDrawMetricTextFrameHMargin;
  inset[1] = caption ? gDrawMetricCaptionVMargin : gDrawMetricTextFrameVMargin;
}

void GObj_MFS_RenderTextGObj(OS_DrawingWindow* window, GObj gobj, float scale, const INT_Rect* clip) {
  MetaTextData* text = MetaText_Data(gobj);
  if (!text || !text->root) return;
  Porvane_Assert(MFS_Node(text->root)->metricsState == kMFSMetricsClean, 1, "GObj_MFS_RenderTextGObj with dirty metrics");
  if (text->targeted != kEmptyThread) MetaTextGObj_RenderComponentFrames(window, gobj);
  int16_t inset[2];
  MetaTextGObj_GetComponentBounds(gobj, inset);
  OS_DrawingWindow* port = OS_MFS_GetTempOSMfsPtrFromSketch(gSketch, window);
  MFSDrawContext context = MFS_MakeDrawContext(port, &text->style);
  context.scale = scale;
  // Has to come before the ascent is read below, since that is a result of measuring.
  MFS_EnsureMeasured(text->root, &context);
  const GObjRecord* rec = GObj_Deref(gobj);
  context.penX = Label_ClampCoordinate(int64_t{rec->bounds.left} + inset[0]);
  // The pen stands on the baseline: top 100, inset 4 and ascent 12 give 116. The sum is made in 64
  // bits so that it cannot overflow before it is clamped.
  context.penY = Label_ClampCoordinate(int64_t{rec->bounds.top} + inset[1] + MFS_Node(text->root)->metrics.ascent);
  MFS_Render(text->root, &context, clip);
  OS_SketchMFS_ReleaseTempOSMfsPtr(gSketch, window, port);
}

// Returns 1 when the code is listed. Otherwise it returns 0 and still fills the buffer with a
// fallback text.
int GObjMFS_FindSymbolText(int32_t code, int spelled, char16_t* text) {
  const int32_t table = spelled ? kSymbolNamesTable : kSymbolTextsTable;
  char16_t wanted[16];
  char decimal[16];
  const int32_t digits = std::snprintf(decimal, sizeof decimal, "%d", static_cast<int>(code));
  // The loop runs through digits itself, so the terminating zero is copied too.
  for (int32_t i = 0; i <= digits; ++i) wanted[i] = static_cast<char16_t>(decimal[i]);
  for (int32_t entry = 0; entry + 1 < kSymbolTableEntries; entry += 2) {
    char16_t name[16];
    if (!OS_GetStringAsUTF16(table, static_cast<uint16_t>(entry), name, 16)) name[0] = 0;
    // Whole codes are compared: 1120 is no 112.
    const bool last = name[0] == 0;
    if (last || UTF16char_strcmp(name, wanted) == 0) {
      // An empty or missing code ends the list, and the text paired with it serves as the fallback
      // for unlisted codes.
      if (!OS_GetStringAsUTF16(table, static_cast<uint16_t>(entry + 1), text, kSymbolTextUnits)) text[0] = 0;
      return last ? 0 : 1;
    }
  }
  // Reached only when all 32 pairs are filled and none matches.
  text[0] = u'?';
  text[1] = 0;
  return 0;
}

int32_t GObjMFS_SymbolToText(int32_t code, int spelled, char** cursor) { return MFS_SymbolToText(code, spelled, cursor); }
