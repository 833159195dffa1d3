// The caption kind's own procedures. Its tree is measured lazily: whoever changes it marks
// it dirty, and the dimensions are recomputed from the measured root.
#include "gobjdefs/text_kind.h"

#include <algorithm>
#include <cmath>

#include "books/embedded_text.h"
#include "books/file_util.h"
#include "books/gobj_archive_info.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/generic_kind_methods.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_styles.h"
#include "mfs/gobj_mfs.h"
#include "mfs/merge_text.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_range_ops.h"
#include "mfs/mfs_soft_wrap.h"
#include "books/print_scale.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_mfs.h"
#include "porvane/ui_metrics.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kOlderFileComponentVersion = 4;
constexpr int32_t kTextColorIndex = 9;

// The sum arrives in 64 bits, so an extreme coordinate plus a wide text is limited before it is
// narrowed: 29990 + 50 becomes 30000 and does not wrap.
INT_Coord Clamp(int64_t v) { return static_cast<INT_Coord>(std::clamp<int64_t>(v, -30000, 30000)); }

// The style of a caption is measured in the sketch's port; a test without a sketch has none.
void Measure(GObj caption) {
  MetaTextData* text = MetaText_Data(caption);
  // The style is put in range before the context is built, since the context is given a pointer to
  // that same style.
  MFS_Style_ValidateRange(&text->style, 1, 0);
  OS_DrawingWindow* port = OS_MFS_GetTempOSMfsPtrFromSketch(gSketch, nullptr);
  const MFSDrawContext context = MFS_MakeDrawContext(port, &MetaText_Data(caption)->style);
  MFS_EnsureMeasured(MetaText_Data(caption)->root, &context);
  OS_SketchMFS_ReleaseTempOSMfsPtr(gSketch, nullptr, port);
}

// Answers a count of 0 with a null list, so a caption offers no choice of appearances and the
// index passed to the other procedures is ignored or handed back.
int32_t NoAppearances(GObj, const EmbeddedTextAppearance** list) {
  *list = nullptr;
  return 0;
}

// The three answers are filled in for every relation; the relation only decides whether a warning
// is logged. The counter is static, so the limit of three holds for all captions together, not for
// each.
void Dependencies(GObj caption, int32_t, int32_t* followsChanges, int32_t* mustRebuild, int32_t* notAvailable) {
  *followsChanges = 1;
  *mustRebuild = 1;
  *notAvailable = GObj_Deref(caption)->defined ? 0 : 1;
  const int32_t relation = GObj_Deref(caption)->relation;
  static int32_t sWarnings = 0;
  if (relation != CompositeText_C && relation != PeggedText_C && relation != Free_C && sWarnings < 3) {
    ++sWarnings;
    Porvane_AssertFormatted(0, 0, sWarnings,
                            "AssertLimited(%d): TextKindEmbeddedText_GetAppearanceDependencies():does this new "
                            "TextGObj embeddable fragment change by GObjConstrain?");
  }
}

// The caption's own tree; a caption whose shown values went stale is recomputed first.
MemRef CurrentAppearance(GObj caption, int32_t, int32_t* filter, int32_t* singleLine, int32_t* hasStyle,
                         MFS_Style* style, int32_t* callerOwns, int32_t) {
  // Merging code would otherwise show values that are out of date. The reconstraint is expected to
  // clear the flag, and the assertion reports a caption where it did not.
  if (MetaText_Data(caption)->appearanceStale) {
    GObj_constrain(caption, nullptr, 1);
    Porvane_Assert(!MetaText_Data(caption)->appearanceStale, 1,
                   "TextKindEmbeddedText_GetCurrentAppearance() failed to update iText when "
                   "constraintAppearanceIntentionallyOutOfDate");
  }
  *filter = 1;
  *singleLine = 0;
  *hasStyle = 1;
  *style = GObj_Deref(caption)->textStyle;
  *callerOwns = 0;
  // The live root is handed out, not a duplicate, and callerOwns is 0 to match: a caller that
  // disposed of it would leave the caption pointing at a freed tree.
  return MetaText_Data(caption)->root;
}

int32_t SameVariant(GObj, int32_t appearance) { return appearance; }

// The initialisers are positional, so their order must follow the fields of EmbeddedTextService.
const EmbeddedTextService kCaptionEmbeddedText = {NoAppearances, Dependencies, CurrentAppearance, SameVariant};

// Whether every parent's kind may stay a merged caption's parent in the older format.
bool ParentsStorableInOlderFormat(GObj caption) {
  // One parent whose kind lacks the style bit settles the answer as false. A caption with no
  // parents passes, because the loop never runs.
  WebShortType n = 0;
  const WebCell* parents = Web_GetThreadCellsAndLength(GObj_Deref(caption)->parents, &n);
  for (WebShortType i = 0; i < n; ++i)
    if (!(GObjKind_Row(GObj_Deref(parents[i])->kind).styleBits & kKindStyle_OldFormatMergeParent)) return false;
  return true;
}

}  // namespace

void CaptionTextType_UpdateGObjTextDimensions(GObj caption) {
  MetaTextData* text = MetaText_Data(caption);
  Porvane_Assert(text && text->root, 2, "CaptionTextType_UpdateGObjTextDimensions(): there is no MFS in this GObj!");
  if (!text || !text->root) return;
  // Read before measuring, which leaves the tree clean. Despite its name it is true when the tree
  // was dirty on entry, and it later decides whether a merged caption's map is bound again.
  const bool measured = MFS_Node(text->root)->metricsState != kMFSMetricsClean;
  if (measured) Measure(caption);
  const MFSMetrics& m = MFS_Node(MetaText_Data(caption)->root)->metrics;
  INT_Rect& bounds = GObj_Deref(caption)->bounds;
  // Only right and bottom move; the top left corner is the anchor. With left 100, width 50,
  // overhang 2 and a horizontal margin of 4, right becomes 100 + 50 + 2 + 8 = 160.
  bounds.right = Clamp(int64_t{bounds.left} + m.width + m.overhang + 2 * gDrawMetricCaptionHMargin);
  bounds.bottom = Clamp(int64_t{bounds.top} + m.ascent + m.descent + 2 * gDrawMetricCaptionVMargin);
  if (measured && IsCompositeTextRelation(GObj_Deref(caption)->relation) && MetaText_Data(caption)->map)
    MergeText_RemapCellsSwitchNodes(caption);
}

// Starts from the drawn style, which remains the answer when there is no tree or measuring finds
// no tokens. Otherwise the range 0 to tokenCount, the whole text, is asked for its style.
MFS_Style CaptionTextType_CommonStyle(GObj caption) {
  MFS_Style common = MetaText_Data(caption)->style;
  if (!MetaText_Data(caption)->root) return common;
  OS_DrawingWindow* port = OS_MFS_GetTempOSMfsPtrFromSketch(gSketch, nullptr);
  const MFSDrawContext context = MFS_MakeDrawContext(port, &MetaText_Data(caption)->style);
  MemRef root = MetaText_Data(caption)->root;
  // The parts are counted by measuring; a tree left to be measured later is left so again.
  const bool dirty = MFS_Node(root)->metricsState != kMFSMetricsClean;
  MFS_EnsureMeasured(root, &context);
  const int32_t tokens = MFS_Node(root)->metrics.tokenCount;
  if (tokens > 0) MFS_GetStyleFromTokenRange(&root, &context, 0, tokens, 0, &common);
  OS_SketchMFS_ReleaseTempOSMfsPtr(gSketch, nullptr, port);
  // The range call took the root by address, so whatever root it left must be stored back before
  // the tree is used again.
  MetaText_Data(caption)->root = root;
  if (dirty) MFS_MarkSubtreeMetricsDirty(root);
  return common;
}

// An object without a tree is left alone here, whereas the caption's own update treats that as
// fatal. For a script object GObj_UpdateTextDimensions returns before measuring, so its tree stays
// dirty.
void MetaTextKind_InvalidateTextDimensions(GObj gobj) {
  const MetaTextData* text = MetaText_Data(gobj);
  if (!text || !text->root) return;
  MFS_MarkSubtreeMetricsDirty(text->root);
  GObj_UpdateTextDimensions(gobj, 0);
}

void MetaTextKind_PrintRender(OS_DrawingWindow* window, GObj gobj, OutputContext*) {
  MetaTextData* text = MetaText_Data(gobj);
  if (!text || !text->root) return;
  // The printed page keeps the lines the screen shows: measured for the page's fonts, but
  // not broken again.
  MFS_MarkSubtreeMetricsDirty(text->root);
  // The switch names no tree, so it is not particular to this object. The previous setting is kept
  // and put back as soon as the measuring is done, so that other texts go on wrapping as before.
  const int32_t wrapping = StackNode_EnableSoftWrapping(0);
  MFS_Style_ValidateRange(&text->style, 1, 0);
  const MFSDrawContext context = MFS_MakeDrawContext(window, &MetaText_Data(gobj)->style);
  MFS_EnsureMeasured(MetaText_Data(gobj)->root, &context);
  StackNode_EnableSoftWrapping(wrapping);
  GObjRecord* rec = GObj_Deref(gobj);
  // Copied by value, because the record's bounds are overwritten with the page rectangle while the
  // renderer runs and must come back unchanged.
  const INT_Rect saved = rec->bounds;
  rec->bounds = Print_MapRectToPage(saved);
  GObjKind_Row(rec->kind).render(window, gobj);
  GObj_Deref(gobj)->bounds = saved;
  // The tree now holds metrics for the page's fonts. Left clean, they would be taken as valid for
  // the screen and the next update would skip measuring.
  MFS_MarkSubtreeMetricsDirty(MetaText_Data(gobj)->root);
}

void TextKind_DebugPrint(int32_t logFile, GObj caption) {
  Log_WriteString(logFile, "Text ");
  if (GObj_Deref(caption)->defined) {
    Log_WriteString(logFile, "[");
    Log_WriteString(logFile, "] ");
  }
}

// Starts from the plain bounds test and refines it only for an unselected, wrapped caption. There
// the lines alone decide: the empty space beside a short last line misses although it is inside
// the bounds.
int TextKind_isHit(INT_Point point, GObj caption) {
  const GObjRecord* rec = GObj_Deref(caption);
  const INT_Rect b = rec->bounds;
  const int inBounds = GenericKind_BoundsHit(point, caption);
  const MetaTextData* text = MetaText_Data(caption);
  if (rec->nextSelected != kGObjUnlinked || !text || !text->root) return inBounds;
  int32_t margin = 0, lines = 1;
  MemRef stack = kNullMemRef;
  StackNode_GetSoftWrapInfo(text->root, &margin, &lines, &stack, nullptr);
  // The line rectangles come from the last measuring and none is done here, so a dirty tree falls
  // back to the bounds.
  if (margin <= 0 || lines <= 1 || !stack || MFS_Node(text->root)->metricsState != kMFSMetricsClean) return inBounds;
  int16_t inset[2] = {0, 0};
  MetaTextGObj_GetComponentBounds(caption, inset);
  const int32_t x = point.x - (b.left + inset[0]);
  // Node rectangles are relative to the root's baseline, so the ascent is taken off as well. With
  // top 100, inset 4 and ascent 12, a point at 116 gives y = 0, and points higher up give negative
  // values.
  const int32_t y = point.y - (b.top + inset[1] + MFS_Node(text->root)->metrics.ascent);
  // A magnetism of 5 grows each line by 13 on every side: a line whose right edge is 80 is hit at
  // x = 93 but not at 94.
  const auto grow = static_cast<int32_t>(std::trunc(2 * Sketch_GetSelectionMagnetism() + 3));
  for (MemRef line = MFS_Node(stack)->firstChild; line; line = MFS_Node(line)->nextSibling) {
    INT_Rect r{};
    if (!MFS_GetNodeRectInRoot(line, &r)) continue;
    if (x >= r.left - grow && x <= r.right + grow && y >= r.top - grow && y <= r.bottom + grow) return 1;
  }
  return 0;
}

// Called in pairs round the writing of one caption, with the same state. The first call may cut
// the caption loose and keep its thread in the state; the second puts it back. Without the second
// call the caption would stay free in the sketch. A null state turns both calls into no-ops.
int32_t TextKind_StreamOutFilter(GObj caption, uint16_t, GObjArchiveInfo* info, int after, void* state) {
  auto* saved = static_cast<WebThread*>(state);
  if (!saved) return 0;
  GObjRecord* rec = GObj_Deref(caption);
  if (after) {
    // An empty thread means that the first call changed nothing, so the record must not be
    // touched.
    if (*saved == kEmptyThread) return 0;
    rec->parents = *saved;
    *saved = kEmptyThread;
    rec->relation = CompositeText_C;
    rec->genus = CompositeText_Genus;
    return 0;
  }
  *saved = kEmptyThread;
  if (!info || info->componentVersion > kOlderFileComponentVersion || rec->relation != CompositeText_C ||
      ParentsStorableInOlderFormat(caption))
    return 0;
  // The restoring call writes this genus as a constant instead of remembering the old one, so any
  // other genus would be lost.
  Porvane_Assert(rec->genus == CompositeText_Genus, 1,
                 "TextKind_StreamOutFilter() streaming an unexpected genus for mergeText. Implement cache/restore "
                 "Genus handler.");
  // Only the record changes: the parents keep the caption among their children, so putting
  // the thread back afterwards restores the merge exactly.
  *saved = rec->parents;
  rec->parents = kEmptyThread;
  rec->relation = Free_C;
  rec->genus = Caption_Genus;
  return kFileErr_PartlySaved;
}

// The assertion is checked when compiling and stops the build if the opacity bit changes value;
// the answer itself contains only the colour ability.
int32_t MetaTextKind_GetFormattingAbility_UTIL(GObj) {
  static_assert(isOpacityAdjustable_FormatAbility == 0x40, "formatting abilities changed");
  return isColorable_FormatAbility;
}

int32_t MetaTextKind_GetDefaultColorIndex(GObj) { return kTextColorIndex; }

const EmbeddedTextService* TextKind_GetEmbeddedTextProcs(GObj) { return &kCaptionEmbeddedText; }
