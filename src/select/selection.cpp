// The selection list. The head is the newest selected object; each object's nextSelected
// names the next older one, 0 ends the list and -1 marks an object that is not selected.
// Every change of the selection counts in the sketch's selection counter, redraws the object
// (its selection marks change) and, while the sketch is frontmost, marks the commands that
// read the selection stale.
//
// Argument lists are counted in 32 bits and refused above a thread's 32,767 cells, so a huge
// selection fails cleanly instead of wrapping its 16-bit count.
#include "select/selection.h"

#include "gobjdefs/kind_table.h"
#include "gobjdefs/text_styles.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/uicommnd/available_commands.h"
#include "sketch/drawing_layers.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

namespace {

// Keeps the current sketch's selection as a list linked through the objects themselves and turns
// it into the forms other code takes: a count, a vector, a chain through chainLink or a thread of
// cells. Select pushes at the head, so walks run from newest to oldest, and the vector and the
// selection's argument list are filled in reverse to give the order of selection. ChainSelections
// and CopyWebThreadToArgList write the same chainLink field, so building one chain can overwrite
// the other. Text styling walks the selection too, and may then update the defaults.
constexpr int32_t kArgChainLock = 0;
constexpr int32_t kTextStyleFamily = 14;

void SelectionChanged() {
  if (gSketchIsFrontmost) UIC_MarkFamiliesStale(kSelectionFamilies);
}

// How many objects the list from first holds following the link, stopping as soon as there
// are more than a thread can hold.
template <typename Next>
int32_t CountList(GObj first, Next next) {
  int32_t count = 0;
  // The count can reach one more than the limit and then stops, which is enough for the caller to
  // refuse the list.
  for (GObj g = first; g && count <= kWebMaxThreadLength; g = next(g)) ++count;
  return count;
}

// The list from first, last object in cell 0: the thread behind SelectionsToArgList and
// ChainToArgList.
template <typename Next>
int ListToArgList(GObj first, Next next, WebShortType* outCount, WebThread* outThread, WebShortType spare) {
  *outThread = kEmptyThread;
  *outCount = 0;
  const int32_t count = CountList(first, next);
  // The sum is made in 32 bits. With a limit of 32,767, a list of 32,766 and one spare cell fits,
  // while two spare cells are refused. The outputs were emptied beforehand, so a refusal leaves no
  // stale thread behind.
  if (count + int32_t{spare} > kWebMaxThreadLength) return 0;
  if (count + spare == 0) return 1;
  WebThread thread = kEmptyThread;
  // Room is made for the spare cells too, but the length is set to the objects alone, so the
  // caller can add its own cells afterwards.
  if (!Web_PreallocateThread(static_cast<WebShortType>(count + spare), static_cast<WebShortType>(count), &thread))
    return 0;
  WebCell* cells = Web_GetThreadCells(thread);
  int32_t i = count;
  // Filling runs from the last cell down. After A, B and C are selected the list reads C, B, A and
  // the cells become A, B, C.
  for (GObj g = first; g && i > 0; g = next(g)) cells[--i] = g;
  *outThread = thread;
  *outCount = static_cast<WebShortType>(count);
  return 1;
}

GObj NextSelected(GObj g) { return GObj_Deref(g)->nextSelected; }
GObj NextInChain(GObj g) { return GObj_Deref(g)->chainLink; }

// Whether the object carries text that a text style reaches.
bool CarriesText(GObj gobj) {
  const GObjRecord* rec = GObj_Deref(gobj);
  const GObjKindRecord& kind = GObjKind_Row(rec->kind);
  if (kind.textType >= kTextType_Caption && kind.textType <= kTextType_Axis) return true;
  if (kind.textType != kTextType_Label) return false;
  return !(kind.labelAllowed && kind.labelAllowed(gobj)) || rec->label.shown;
}

}  // namespace

void Select(GObj gobj) {
  GObjRecord* rec = GObj_Deref(gobj);
  // Selecting twice changes nothing, not even the counter. The test must be against -1, because
  // the oldest selected object holds 0 as its link.
  if (rec->nextSelected != kGObjUnlinked) return;
  Sketch* sketch = gSketch;
  rec->nextSelected = sketch->selectionHead;
  sketch->selectionHead = gobj;
  SelectionChanged();
  Sketch_InvalidateGObj(gobj);
  ++sketch->selectionCounter;
  // Hit testing starts its walk of the layer from this object, so the next click at the same place
  // tries the ones beneath it first.
  sketch->lastSelectedInLayer[GObjDrawingLayer_UTIL(gobj)] = gobj;
}

// The previous object is the next newer one in the list, and null is right only for the head. A
// caller already walking the list can pass it and spare the search that Deselect makes. The
// layer's last selected object is left as it was.
void Deselect_WithPrev(GObj gobj, GObj previous) {
  GObjRecord* rec = GObj_Deref(gobj);
  Porvane_Assert(rec->nextSelected != kGObjUnlinked, 2, "Deselect_WithPrev() called on an unselected object");
  Sketch* sketch = gSketch;
  if (previous) {
    GObjRecord* prev = GObj_Deref(previous);
    Porvane_Assert(prev->nextSelected == gobj, 2, "Deselect_WithPrev not called with a correct iPrevSelGObj");
    prev->nextSelected = rec->nextSelected;
  } else {
    Porvane_Assert(sketch->selectionHead == gobj, 2,
                   "Deselect_WithPrev not called with a correct iPrevSelGObj - MemNil can't be right here.");
    sketch->selectionHead = rec->nextSelected;
  }
  rec->nextSelected = kGObjUnlinked;
  Sketch_InvalidateGObj(gobj);
  SelectionChanged();
  ++sketch->selectionCounter;
}

void Deselect(GObj gobj) {
  Porvane_Assert(GObj_Deref(gobj)->nextSelected != kGObjUnlinked, 2, "Deselect() called on an unselected object");
  GObj previous = kNullMemRef;
  for (GObj g = gSketch->selectionHead; g != gobj; g = GObj_Deref(g)->nextSelected) {
    // Reaching the end means the object is marked as selected but is not in the current sketch's
    // list. The check comes before the next link is read through a null object.
    Porvane_Assert(g != kNullMemRef, 2, "Deselect() called on an unselected object.");
    previous = g;
  }
  Deselect_WithPrev(gobj, previous);
}

void DeselectAll() {
  Sketch* sketch = gSketch;
  if (!sketch || !sketch->selectionHead) return;
  SelectionChanged();
  // Clearing the selection counts as one change, however many objects it held.
  ++sketch->selectionCounter;
  for (GObj g = sketch->selectionHead; g;) {
    GObjRecord* rec = GObj_Deref(g);
    // The link is saved first because the next line overwrites it with the unselected mark.
    const GObj next = rec->nextSelected;
    rec->nextSelected = kGObjUnlinked;
    Sketch_InvalidateGObj(g);
    g = next;
  }
  sketch->selectionHead = kNullMemRef;
  // With these cleared, the next hit test begins each layer from its top again.
  for (GObj& last : sketch->lastSelectedInLayer) last = kNullMemRef;
}

int32_t Selection_Count() {
  int32_t count = 0;
  if (gSketch)
    for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) ++count;
  return count;
}

std::vector<GObj> SelectedOldestFirst() {
  std::vector<GObj> selected;
  if (gSketch)
    for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) selected.push_back(g);
  return {selected.rbegin(), selected.rend()};
}

// ---- argument lists

GObj ChainSelections() {
  Assert_Locked(kArgChainLock);
  const GObj head = gSketch->selectionHead;
  // The links are copied, so the chain can still be walked after objects are deselected. It runs
  // from newest to oldest.
  for (GObj g = head; g; g = GObj_Deref(g)->nextSelected) GObj_Deref(g)->chainLink = GObj_Deref(g)->nextSelected;
  return head;
}

int SelectionsToArgList(WebShortType* outCount, WebThread* outThread, WebShortType spare) {
  return ListToArgList(gSketch->selectionHead, NextSelected, outCount, outThread, spare);
}

// The chain is reversed on the way: its first object ends up in the last cell.
int ChainToArgList(GObj first, WebShortType* outCount, WebThread* outThread, WebShortType spare) {
  return ListToArgList(first, NextInChain, outCount, outThread, spare);
}

GObj CopyWebThreadToArgList(WebThread thread) {
  Assert_Locked(kArgChainLock);
  WebShortType count = 0;
  const WebCell* cells = Web_GetThreadCellsAndLength(thread, &count);
  if (count == 0) return kNullMemRef;
  // A repeated object has only one link to hold. For the cells A, B, A the last step would set A's
  // link to null and the chain would end after A, losing B. The check compares each pair, so its
  // cost grows with the square of the length.
  for (WebShortType i = 0; i < count; ++i)
    for (WebShortType j = i + 1; j < count; ++j)
      Porvane_Assert(cells[i] != cells[j], 2,
                     "CopyWebThreadToArgList() called on non-unique parent thread. Revise caller's assumptions of "
                     "uniqueness and therefore threadability!");
  for (WebShortType i = 0; i < count; ++i)
    GObj_Deref(static_cast<GObj>(cells[i]))->chainLink = i + 1 < count ? static_cast<GObj>(cells[i + 1]) : kNullMemRef;
  return static_cast<GObj>(cells[0]);
}

// ---- text styles

void Sketch_ApplyTextStyleToSelections(const MFS_Style* style, int32_t relativeSize, int keepDefaults) {
  Porvane_Assert(!(relativeSize && style->attr[kMFSStyle_Size] != 0), 2,
                 "Sketch_ApplyTextStyleToSelections() called w/both an absolute & relative fontSize.");
  // Here 0 means no size seen yet and -1 means the sizes differ. With a relative change, results
  // of 14 and 14 leave 14, and a following 18 turns it to -1, where it stays. With an absolute
  // size it does not become positive, so the second pass is skipped.
  int32_t commonSize = 0;
  for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) {
    if (!CarriesText(g)) continue;
    GObj_ApplyTextStyle(g, style, relativeSize);
    if (keepDefaults) continue;
    const GObjRecord* rec = GObj_Deref(g);
    TextType_DynamicStyleHasChanged(GObjKind_Row(rec->kind).textType, style);
    // Read after the style is applied, so this is the resulting size and not the old one.
    const int32_t size = rec->textStyle.attr[kMFSStyle_Size];
    if (relativeSize && commonSize == 0)
      commonSize = size;
    else if (size != commonSize)
      commonSize = -1;
  }
  if (commonSize > 0) {
    for (GObj g = gSketch->selectionHead; g; g = GObj_Deref(g)->nextSelected) {
      const int32_t type = GObjKind_Row(GObj_Deref(g)->kind).textType;
      if (type < kTextType_Label || type > kTextType_Axis) continue;
      MFS_Style defaults;
      // Starts from the type's present defaults and replaces the size alone, so the other
      // attributes are passed on unchanged.
      TextType_GetStyle(&defaults, type, gSketch);
      defaults.attr[kMFSStyle_Size] = static_cast<int16_t>(commonSize);
      TextType_DynamicStyleHasChanged(type, &defaults);
    }
  }
  UIC_MarkFamilyStale(kTextStyleFamily);
}
