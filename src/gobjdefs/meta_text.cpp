// The text part of captions, measurements and expressions: its map, its creation, clone and
// disposal, and the decision whether a state change rebuilds the text.
//
// The map is allocated once, at creation, with the cell count its relation gives, and never
// resized: only the cells' contents change as the tree is rebuilt.
#include "gobjdefs/meta_text.h"

#include <cstring>

#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/generic_kind_methods.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/measure_archive.h"
#include "gobjdefs/measure_appearance.h"
#include "gobjdefs/text_methods.h"
#include "mfs/merge_text.h"
#include "mfs/gobj_mfs.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_switch_node.h"
#include "porvane/os/os_render.h"
#include "porvane/os/os_text.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/drawing_layers.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

namespace {

// Cell counts for free objects, whose relation row holds kMFSMapComputedByObject instead of a
// number. Eight cells give indices 0 to 7, so the inline edit frame's cell 7 is the last one that
// fits; lowering the count would put it outside the map.
constexpr int32_t kFreeUniMeasureMapCells = 8;
constexpr int32_t kFreeFunctionMapCells = 1;
constexpr int32_t kMapCellLimit = 0x7FFF;

// False without a sketch, so an object made with no current sketch still gets a map.
// AllocateMFSMap and both state-change methods share this test: an object that was given no map is
// not asked to rebuild through one either.
bool LoadingOrRecordingTool() {
  return gSketch && (gSketch->newGObjSource == kGObjSource_LoadingScript ||
                     gSketch->newGObjSource == kGObjSource_RecordingTool);
}

}  // namespace

// Measurements and expressions embed the text part in their ValueKindData, while a caption's kind
// data is the text part itself. The other functions here reach the part through this one, and
// several rely on the null to turn into a no-op for other kinds.
MetaTextData* MetaText_Data(GObj gobj) {
  switch (GObj_Deref(gobj)->kind) {
    case TextKind:
      return GObj_KindData<MetaTextData>(gobj);
    case MeasureKind:
    case ExpressionKind:
      return &Value_Data(gobj)->text;
    default:
      return nullptr;
  }
}

int AllocateMFSMap(GObj gobj) {
  MetaTextData* text = MetaText_Data(gobj);
  Porvane_Assert(text != nullptr, 2, "AllocateMFSMap() called on a GObj without text.");
  // Emptied before the first return, so that each way out, failure included, leaves a valid handle
  // for MetaTextGObj_ClearMFSMap and TextKind_preDispose.
  text->map = kEmptyThread;
  if (LoadingOrRecordingTool()) return 1;
  const GObjRecord* rec = GObj_Deref(gobj);
  // A merged caption's map has one cell of four words per reference of its tree.
  if (rec->kind == TextKind && IsCompositeTextRelation(rec->relation)) return MergeText_AllocateMap(gobj);
  int32_t cells = Constraint_Row(rec->relation).textMapSize;
  Porvane_AssertFormatted(cells != kNO_MFS_MAP, 2, rec->relation,
                          "AllocateMFSMap() passed a GObj (rel %i) that defines kNO_MFS_MAP.");
  if (cells == kNO_MFS_MAP) return 1;
  // The genus decides for a free object, and UniMeasure is tested before Function. A free
  // UniMeasure gets 8 cells, a free function 1, and a free caption 0, which ends below as success
  // without a map.
  if (cells == kMFSMapComputedByObject) {
    if (rec->relation == Free_C) {
      if (Genus_IsA(rec->genus, UniMeasure_Genus)) {
        cells = kFreeUniMeasureMapCells;
      } else if (Genus_IsA(rec->genus, Function_Genus)) {
        cells = kFreeFunctionMapCells;
      } else {
        Porvane_Assert(Genus_IsA(rec->genus, Caption_Genus), 1,
                       "AllocateMFSMap() doesn't recognize this obj; assuming no MFSMap.");
        cells = 0;
      }
    } else {
      Porvane_AssertFormatted(0, 2, rec->relation, "AllocateMFSMap() called with an unknown relation (rel %i).");
      cells = 0;
    }
  }
  if (cells <= 0) return 1;
  // Bounds the count before it is narrowed to WebShortType.
  if (cells > kMapCellLimit) cells = kMapCellLimit;
  WebThread map = kEmptyThread;
  // Allocated into a local, so a refusal returns 0 with the object's map still empty.
  if (!Web_PreallocateThread(static_cast<WebShortType>(cells), static_cast<WebShortType>(cells), &map)) return 0;
  MetaText_Data(gobj)->map = map;  // the web may have moved, never the record
  // A cell of 0 means that no node is bound, so the new cells are zeroed before anything can read
  // them as node handles.
  MetaTextGObj_ClearMFSMap(gobj);
  return 1;
}

void MetaTextGObj_ClearMFSMap(GObj gobj) {
  MetaTextData* text = MetaText_Data(gobj);
  if (!text || !text->map) return;
  const GObjRecord* rec = GObj_Deref(gobj);
  // A merged caption's cells bind its references to their providers; they stay, and only
  // the appearances that must be rebuilt go.
  if (rec->kind == TextKind && IsCompositeTextRelation(rec->relation)) {
    MergeText_MarkMetaTextDependendentsStale_UTIL(gobj);
    return;
  }
  WebShortType length = 0;
  // The cells are overwritten in place and the thread keeps its length; the nodes they named still
  // belong to the tree and are not freed here.
  WebCell* cells = Web_GetThreadCellsAndLength(text->map, &length);
  for (WebShortType i = 0; i < length; ++i) cells[i] = 0;
}

MemRef MetaText_GetMapCell(GObj gobj, int32_t cell) {
  const MetaTextData* text = MetaText_Data(gobj);
  // Only a negative index is refused here, before the narrowing cast; the upper end is left to the
  // thread lookup.
  if (!text || cell < 0) return kNullMemRef;
  return static_cast<MemRef>(Web_GetCellFromThread(text->map, static_cast<WebShortType>(cell)));
}

int32_t MetaText_MapCellCount(GObj gobj) {
  const MetaTextData* text = MetaText_Data(gobj);
  if (!text) return 0;
  WebShortType length = 0;
  Web_GetThreadLength(text->map, &length);
  return length;
}

int TextKind_InitEmptyIntrinsic(TextIntrinsic* out, const MFS_Style* style, int32_t left, int32_t top) {
  MFS_Style_ValidateRange(style, 1, 0);
  *out = TextIntrinsic{};
  // When the node is refused, out has already been reset and owns nothing, so the caller has
  // nothing to release.
  out->root = MFS_NewNode(kMFSKind_Null, kNullMemRef, 0);
  if (!out->root) return 0;
  out->style = *style;
  out->left = left;
  out->top = top;
  return 1;
}

// Ownership of the tree moves in one step: before it the record owns the root, after it the object
// does. A 0 returned because the map was refused comes after that step, so the caller must not
// free the tree; MeasureKind_postAllocInit then releases only the custom name.
int TextKind_postAllocInit(GObj gobj, void* data) {
  auto* intrinsic = static_cast<TextIntrinsic*>(data);
  if (!gobj) {
    if (intrinsic && intrinsic->root) {
      MFS_DisposeSubexpression(intrinsic->root);
      intrinsic->root = kNullMemRef;
    }
    return 1;
  }
  MetaTextData* text = MetaText_Data(gobj);
  text->rebuilding = 0;
  text->appearanceStale = 0;
  text->targeted = kEmptyThread;
  TextIntrinsic empty{};
  GObjRecord* rec = GObj_Deref(gobj);
  if (!intrinsic) {
    INT_Point at{0, 0};
    GObject_GetNextDefaultPosition(&at, rec->kind);
    if (!TextKind_InitEmptyIntrinsic(&empty, &rec->textStyle, at.x, at.y)) return 0;
    intrinsic = &empty;
  } else if (gSketch && gSketch->newGObjSource == kGObjSource_PlayingTool && rec->kind == TextKind) {
    INT_Point at{0, 0};
    GObject_GetNextDefaultPosition(&at, rec->kind);
    intrinsic->left = at.x;
    intrinsic->top = at.y;
    intrinsic->style = rec->textStyle;
  }
  Porvane_Assert(intrinsic->root != kNullMemRef, 2, "TextKind_postAllocInit() called without a legal rootnode.");
  MFS_Style_ValidateRange(&intrinsic->style, 1, 0);
  text->root = intrinsic->root;
  intrinsic->root = kNullMemRef;  // the object's now
  text->style = intrinsic->style;
  const auto left = static_cast<INT_Coord>(intrinsic->left);
  const auto top = static_cast<INT_Coord>(intrinsic->top);
  // Only the position is known yet, so the rectangle has no extent: left 40 and top 25 give {40,
  // 25, 40, 25}.
  rec->bounds = INT_Rect{left, top, left, top};
  return AllocateMFSMap(gobj);
}

void TextKind_preDispose(GObj gobj) {
  MetaTextData* text = MetaText_Data(gobj);
  if (!text) return;
  // A clone shares nothing of its source's text; its fields are all empty.
  Web_DisposeThread(&text->map);
  text = MetaText_Data(gobj);
  WebShortType targeted = 0;
  Web_GetThreadLength(text->targeted, &targeted);
  // Whoever targets a component must take it out again through MetaText_SetComponentTargeted
  // before the object goes. The thread is freed even when the check fails.
  Porvane_Assert(targeted == 0, 1, "TextKind_preDispose() finds MFSMapCells ostensibly targeted.");
  Web_DisposeThread(&text->targeted);
  text = MetaText_Data(gobj);
  if (text->root) MFS_DisposeSubexpression(text->root);
  text->root = kNullMemRef;
}

void MetaText_preDispose(GObj gobj) { TextKind_preDispose(gobj); }

// The copy of the kind data brings the source's handles with it, so the map, targeted thread and
// root must be emptied before the clone is used or disposed; otherwise disposing it would free the
// source's text. MeasureKind_Clone does the same for the custom name.
GObj TextKind_CloneForThread(GObj gobj) {
  const GObj clone = GObj_CloneRecord(gobj);
  if (!clone) return kNullMemRef;
  const uint32_t bytes = GObjKind_Row(GObj_Deref(gobj)->kind).recordSize - kGObjHeaderBytes;
  std::memcpy(GObj_KindData<char>(clone), GObj_KindData<const char>(gobj), bytes);
  MetaTextData* text = MetaText_Data(clone);
  text->map = kEmptyThread;
  text->targeted = kEmptyThread;
  text->rebuilding = 0;
  text->root = kNullMemRef;
  return clone;
}

int MetaTextKind_MustRebuildTextOnStateChange(GObj gobj, int32_t cause) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->SObjIndex != kNotAScriptObject || LoadingOrRecordingTool()) return 0;
  const MetaTextData* text = MetaText_Data(gobj);
  if (!text || text->rebuilding) return 0;
  // The order of the genus tests matters: a MultiMeasure that is also a Function falls through to
  // the later cases, while any other rebuilds for cause 1 only.
  if (Genus_IsA(rec->genus, MultiMeasure_Genus) && !Genus_IsA(rec->genus, Function_Genus)) return cause == 1;
  // A changed parent label always rebuilds a UniMeasure. For other causes only a value named by
  // its template does: with cause 2, a template name gives 1 and a custom name gives 0.
  if (Genus_IsA(rec->genus, UniMeasure_Genus))
    return cause == 0 || (Value_IsValueKind(gobj) && nameOrigin(gobj) == kNameOrigin_Template);
  if (Genus_IsA(rec->genus, Caption_Genus)) {
    // A free caption has no parents to follow. Bound captions ignore a label change (cause 0) and
    // rebuild for the other causes.
    if (rec->relation == Free_C) return 0;
    Porvane_Assert(rec->relation == CompositeText_C || rec->relation == PeggedText_C, 1,
                   "MetaTextKind_MustRebuildTextOnStateChange() finding a bound caption it doesn't recognize. Must "
                   "we rebuild?");
    return cause != 0;
  }
  return 1;
}

// Repeats the guards of the question above, because the two are separate entries of the method
// table and a caller may use this one alone. The map is cleared before the reconstrain, so that
// the refresh finds empty cells.
void MetaTextKind_RebuildOnStateChange(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  if (rec->SObjIndex != kNotAScriptObject || LoadingOrRecordingTool()) return;
  const MetaTextData* text = MetaText_Data(gobj);
  if (!text || text->rebuilding) return;
  MetaTextGObj_ClearMFSMap(gobj);
  GObj_reconstrainAndRedraw(gobj);
}

MFS_Style* MetaTextGObj_GetTextStyle(GObj gobj) {
  MetaTextData* text = MetaText_Data(gobj);
  return text ? &text->style : nullptr;
}

int32_t MetaTextGObj_StreamOutText(GObj gobj, void* out, MFS_StreamOutOptions* options) {
  const MetaTextData* text = MetaText_Data(gobj);
  const MemRef shown = text ? text->root : kNullMemRef;
  int32_t count = shown ? MFS_StreamOut(shown, out, options) : 0;
  // A value's archive writes its own name, not the text shown, which holds only a laid-out
  // copy of it (a style with no text of its own is dropped there): the stored name is
  // streamed too, so that every font the archive writes is met.
  const MemRef stored = GObj_Deref(gobj)->kind == TextKind ? kNullMemRef : MeasureKind_StoredName(gobj);
  if (stored) {
    auto* at = static_cast<unsigned char*>(out);
    // The count is in characters but out is addressed in bytes: after 10 characters the stored
    // name starts at byte 20 in UTF-16, or when no options are given, and at byte 10 otherwise. A
    // buffer sized by a counting pass must use the same options, since the total covers both
    // trees.
    const int32_t width = !options || options->encoding == kTextEncoding_UTF16 ? 2 : 1;
    count += MFS_StreamOut(stored, at ? at + static_cast<size_t>(count) * width : nullptr, options);
  }
  return count;
}

void MetaTextGObj_SetTextStyle(GObj gobj, const MFS_Style* style) {
  MetaTextData* text = MetaText_Data(gobj);
  if (!text) return;
  text->style = *style;
  // The style is held twice, in the text part and in the record, and both must change together.
  // The tree's metrics depend on it, so they are marked dirty; until they are measured again the
  // component search below finds nothing in the tree.
  GObj_Deref(gobj)->textStyle = *style;
  if (text->root) MFS_MarkSubtreeMetricsDirty(text->root);
}

// The initialisers are positional and must follow the member order of MetaTextMethods.
const MetaTextMethods gMetaTextMethods = {MetaTextKind_MustRebuildTextOnStateChange, MetaTextKind_RebuildOnStateChange,
                                          MetaTextGObj_GetTextStyle, MetaTextGObj_StreamOutText,
                                          MetaTextGObj_SetTextStyle};

// Searches depth first. The rectangle starts in the target's own coordinates, and each return adds
// the offset of the child just left: a hit in a child at (10, 0) whose parent sits at (5, 3) moves
// it by (15, 3). The offset of e itself is not added.
MemRef findCaseWithinExpressionOrItsVisibleSwitchNodes(MemRef e, MemRef target, INT_Rect* rect) {
  Porvane_Assert(MFS_Node(target)->parent == kNullMemRef, 2,
                 "findCaseWithinExpressionOrItsVisibleSwitchNodes() should be passed a rooted expression to find");
  if (!e || MFS_Node(e)->metricsState != kMFSMetricsClean) return kNullMemRef;
  if (e == target) return e;
  if (MFS_Node(e)->kind == kMFSKind_Switch) {
    const MemRef shown = SwitchNode_GetVisibleCase(e, nullptr);
    // A hit inside the visible case is reported as the switch node, and the offsets met within the
    // case go to this scratch rectangle, so only those from the switch upward reach the caller's.
    INT_Rect ignored{};
    if (shown && findCaseWithinExpressionOrItsVisibleSwitchNodes(shown, target, &ignored)) return e;
  }
  for (MemRef child = MFS_Node(e)->firstChild; child; child = MFS_Node(child)->nextSibling) {
    const MemRef found = findCaseWithinExpressionOrItsVisibleSwitchNodes(child, target, rect);
    if (found) {
      OffsetRect_UTIL(rect, MFS_Node(child)->offsetX, MFS_Node(child)->offsetY);
      return found;
    }
  }
  return kNullMemRef;
}

// Goes from the node's rectangle in its own tree, to that tree's place in the shown text, to the
// sketch. On 0 the rectangle may already have been overwritten, so callers must not use it.
int MetaTextGObj_GetComponentRect(GObj gobj, int32_t mapIndex, INT_Rect* rect) {
  const MetaTextData* text = MetaText_Data(gobj);
  if (!text || !GObj_Deref(gobj)->defined || !text->root) return 0;
  const MemRef node = MetaText_GetMapCell(gobj, mapIndex);
  if (mapIndex >= MetaText_MapCellCount(gobj) || !node || !MFS_GetNodeRectInRoot(node, rect)) return 0;
  // A mapped node can belong to a switch case, which is a tree of its own, so the climb ends at
  // the parentless node that the search demands as its target.
  MemRef tree = node;
  while (MFS_Node(tree)->parent) tree = MFS_Node(tree)->parent;
  if (!findCaseWithinExpressionOrItsVisibleSwitchNodes(text->root, tree, rect)) return 0;
  int16_t inset[2] = {0, 0};
  MetaTextGObj_GetComponentBounds(gobj, inset);
  const INT_Rect b = GObj_Deref(gobj)->bounds;
  // Node rectangles are relative to the baseline, hence the ascent. With bounds top 100, inset 2
  // and ascent 12, a component from -12 to 3 lands at 102 to 117.
  OffsetRect_UTIL(rect, b.left + inset[0], b.top + inset[1] + MFS_Node(MetaText_Data(gobj)->root)->metrics.ascent);
  return 1;
}

int MetaTextGObj_MouseInInlineEditFrame(GObj gobj, INT_Point point, int32_t* outPart) {
  const int32_t kind = GObj_Deref(gobj)->kind;
  Porvane_Assert(kind == TextKind || kind == MeasureKind || kind == ExpressionKind, 2,
                 "MetaTextGObj_MouseInInlineEditFrame() called on non-MetaTextKind.");
  // Only a parameter whose value is edited in place has a frame: its value component.
  if (kind != ExpressionKind || !IsActualParameter(gobj) || !Param_IsContentEditable(gobj)) return 0;
  INT_Rect frame{};
  // An undefined or unmeasured parameter has no frame rectangle and so is never hit; outPart is
  // left untouched on each 0.
  if (!MetaTextGObj_GetComponentRect(gobj, kUnivalueOptionalInlineEditFrame_MFSMapCell, &frame)) return 0;
  if (point.x < frame.left || point.x > frame.right || point.y < frame.top || point.y > frame.bottom) return 0;
  if (outPart) *outPart = kUnivalueOptionalInlineEditFrame_MFSMapCell;
  return 1;
}

// The object must be one of the three text kinds, as its text part is used unchecked. A component
// is listed at most once, so a second call with on changes nothing and a single removal is enough.
void MetaText_SetComponentTargeted(GObj text, int32_t component, bool on) {
  WebShortType n = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(MetaText_Data(text)->targeted, &n);
  bool listed = false;
  for (WebShortType i = 0; i < n; ++i) listed |= static_cast<int32_t>(cells[i]) == component;
  WebThread targeted = MetaText_Data(text)->targeted;
  // Adding may change the handle, so it works on a copy that is stored only on success; if memory
  // is refused, the old list stays and the component is not framed.
  if (on && !listed && Web_AddCellToThread(&targeted, static_cast<WebCell>(component)))
    MetaText_Data(text)->targeted = targeted;
  if (!on && listed) Web_RemoveCellFromThread(targeted, static_cast<WebCell>(component), 1);
  Sketch_InvalidateGObj(text);
}

int32_t MetaText_TargetedComponentCount(GObj text) {
  WebShortType n = 0;
  Web_GetThreadLength(MetaText_Data(text)->targeted, &n);
  return n;
}

void MetaTextGObj_RenderComponentFrames(OS_DrawingWindow* window, GObj gobj) {
  const MetaTextData* text = MetaText_Data(gobj);
  if (!text) return;
  WebShortType n = 0;
  Web_GetThreadLength(text->targeted, &n);
  for (WebShortType i = 0; i < n; ++i) {
    const auto component = static_cast<int32_t>(Web_GetCellFromThread(MetaText_Data(gobj)->targeted, i));
    INT_Rect rect{};
    // A targeted component that is not shown at the moment is skipped but stays listed, so its
    // frame returns once it has a rectangle again.
    if (MetaTextGObj_GetComponentRect(gobj, component, &rect)) OS_Render_Rect(window, gobj, &rect, 0, 0);
  }
}
