// The caption atoms. The atom words are the caption's own fields at the time of the swap:
// an atom in the undo list holds the state before the change, one in the redo list the
// state after it.
#include "gobjdefs/caption_undo.h"

#include "gobjdefs/caption_editing.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/generic_kind_methods.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/gobj_list.h"
#include "gobjdefs/meta_text.h"
#include "gobjdefs/text_kind.h"
#include "gobjdefs/text_styles.h"
#include "mfs/merge_text.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_soft_wrap.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch_update.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {

// The words lie four bytes apart, so the last one ends at byte 20, which is kCaptionTextAtomBytes;
// a word added here has to raise that size too.
enum : uint32_t { kAtCaption = 0, kAtRoot = 4, kAtParents = 8, kAtMap = 12, kAtShift = 16 };

// The low byte comes first, and the cast to int16_t restores the sign: a left of -2, stored as FE
// FF, reads back as -2 and not as 65534.
int16_t Get16(const uint8_t* at) { return static_cast<int16_t>(at[0] | at[1] << 8); }
void Put16(uint8_t* at, int32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

// The last of the caption's parents in the object list, or none.
GObj LastParent(GObj caption) {
  // One pass keeps the latest parent found so far and replaces it only when the next one is listed
  // later. A caption without parents yields none.
  WebShortType n = 0;
  const WebCell* parents = Web_GetThreadCellsAndLength(GObj_Deref(caption)->parents, &n);
  GObj last = kNullMemRef;
  for (WebShortType i = 0; i < n; ++i)
    if (!last || GObj_ListsBefore(GObj_Deref(last), GObj_Deref(parents[i]))) last = parents[i];
  return last;
}

}  // namespace

// Stores the references themselves, not copies. The atom then holds the tree and both threads,
// until CaptionTextAtom_Perform trades them for the caption's own or CaptionTextAtom_Dispose frees
// them.
void CaptionUndo_WriteTextAtom(uint8_t* data, GObj caption, MemRef root, WebThread parents, WebThread map,
                               int32_t shift) {
  Undo_PutWord(data + kAtCaption, caption);
  Undo_PutWord(data + kAtRoot, root);
  Undo_PutWord(data + kAtParents, parents);
  Undo_PutWord(data + kAtMap, map);
  Undo_PutWord(data + kAtShift, static_cast<uint32_t>(shift));
}

void CaptionUndo_WriteResizeAtom(uint8_t* data, GObj caption, int32_t left, int32_t top, int32_t width) {
  Undo_PutWord(data, caption);
  Put16(data + 4, left);
  Put16(data + 6, top);
  Undo_PutWord(data + 8, static_cast<uint32_t>(width));
}

// Exchanges each field instead of just assigning it, so a second call with the same data brings
// the earlier state back. The parents go before the map, because they settle the relation that the
// map step tests.
int32_t CaptionTextAtom_Perform(uint8_t* data) {
  const GObj caption = Undo_GetWord(data + kAtCaption);
  MetaTextData* text = MetaText_Data(caption);
  if (!text) return kUndoResult_OK;
  const MemRef root = Undo_GetWord(data + kAtRoot);
  Undo_PutWord(data + kAtRoot, text->root);
  text->root = root;
  // Done while the bounds still give the old place, which the shift below moves.
  Sketch_InvalidateGObj(caption);

  const auto shift = static_cast<int32_t>(Undo_GetWord(data + kAtShift));
  GObjRecord* rec = GObj_Deref(caption);
  rec->bounds.left = static_cast<INT_Coord>(rec->bounds.left + shift);
  rec->bounds.right = static_cast<INT_Coord>(rec->bounds.right + shift);
  // The way back is the opposite move: a shift of 12 is left in the atom as -12.
  Undo_PutWord(data + kAtShift, static_cast<uint32_t>(-shift));

  // The parents change as a whole: the caption leaves the old ones' children and joins the
  // new ones', which the atom then keeps.
  const WebThread parents = Undo_GetWord(data + kAtParents);
  GObj_DetachFromParents(caption);
  Undo_PutWord(data + kAtParents, GObj_Deref(caption)->parents);
  // The old thread has just gone into the atom; clearing the field keeps the caption from holding
  // it as well.
  GObj_Deref(caption)->parents = kEmptyThread;
  if (parents != kEmptyThread) {
    GObj_Deref(caption)->parents = parents;
    if (!GObj_ReattachToParents(caption)) return kUndoResult_Memory;
    // Relation and genus follow from the thread alone: with parents the caption is composite,
    // without them free.
    GObj_Deref(caption)->relation = CompositeText_C;
    GObj_Deref(caption)->genus = CompositeText_Genus;
    // Moved only when its last parent is listed after it, so the caption ends up behind all its
    // parents.
    if (const GObj last = LastParent(caption); last && GObj_ListsBefore(GObj_Deref(caption), GObj_Deref(last)))
      GObj_RelinkAfter(caption, last);
  } else {
    GObj_Deref(caption)->relation = Free_C;
    GObj_Deref(caption)->genus = Caption_Genus;
  }

  const WebThread map = Undo_GetWord(data + kAtMap);
  Undo_PutWord(data + kAtMap, MetaText_Data(caption)->map);
  MetaText_Data(caption)->map = map;
  if (map && IsCompositeTextRelation(GObj_Deref(caption)->relation)) MergeText_RefreshMappedAppearances(caption, 0);

  const MemRef now = MetaText_Data(caption)->root;
  // A tree that waited in the atom may still count as clean with old measurements, so it is marked
  // dirty before the dimensions are updated.
  if (now && MFS_Node(now)->metricsState == kMFSMetricsClean) MFS_MarkSubtreeMetricsDirty(now);
  if (now) CaptionTextType_UpdateGObjTextDimensions(caption);
  GObj_reconstrainAndRedrawGObjAndDescendents(caption);
  return kUndoResult_OK;
}

// Frees whatever the atom holds now, which after a perform is the replaced state and not what the
// caption shows. The words in the data are left as they were, so they must not be used afterwards.
void CaptionTextAtom_Dispose(const uint8_t* data) {
  const MemRef root = Undo_GetWord(data + kAtRoot);
  if (root) MFS_DisposeSubexpression(root);
  WebThread parents = Undo_GetWord(data + kAtParents);
  WebThread map = Undo_GetWord(data + kAtMap);
  Web_DisposeThread(&parents);
  Web_DisposeThread(&map);
}

int32_t CaptionResizeAtom_Perform(uint32_t size, uint8_t* data) {
  if (size < kCaptionResizeAtomBytes) return kUndoResult_OK;
  const GObj caption = Undo_GetWord(data);
  MetaTextData* text = MetaText_Data(caption);
  if (!text || !text->root) return kUndoResult_OK;
  Sketch_InvalidateGObj(caption);
  INT_Rect& b = GObj_Deref(caption)->bounds;
  const int32_t left = Get16(data + 4), top = Get16(data + 6);
  const auto width = static_cast<int32_t>(Undo_GetWord(data + 8));
  // Overwrites the same twelve bytes with the present state, so the new left, top and width have
  // to be read before it.
  CaptionUndo_WriteResizeAtom(data, caption, b.left, b.top, Caption_GetWrapWidth(caption));
  // The frame moves without changing size here: bounds of 10 to 110 with a new left of 30 become
  // 30 to 130.
  const int32_t w = b.right - b.left, h = b.bottom - b.top;
  b = INT_Rect{static_cast<INT_Coord>(left), static_cast<INT_Coord>(top), static_cast<INT_Coord>(left + w),
               static_cast<INT_Coord>(top + h)};
  MemRef root = MetaText_Data(caption)->root;
  // The call gets the root's address and may change it, hence the write back on the next line.
  StackNode_SetSoftWrap(&root, width, 1);
  MetaText_Data(caption)->root = root;
  MetaTextKind_InvalidateTextDimensions(caption);
  Sketch_InvalidateGObj(caption);
  return kUndoResult_OK;
}
