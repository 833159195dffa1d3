// The object list and its order keys. Keys are spaced out when they are assigned, so that
// an insertion between two neighbours almost always finds a free key between them; when it
// does not, the whole list is numbered again (linear, and rare).
#include "gobjdefs/gobj_list.h"

#include <algorithm>

#include "gobjdefs/action_kind.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/uicommnd/available_commands.h"
#include "sketch/drawing_layers.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "ui/motion.h"

namespace {

constexpr uint32_t kKeyGap = 4096;
constexpr int32_t kObjectsFamily = 12;  // the commands that depend on which objects exist

void Renumber(Sketch* sketch) {
  uint64_t count = 0;
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) ++count;
  const uint32_t gap = static_cast<uint32_t>(std::min<uint64_t>(kKeyGap, (UINT32_MAX - 1) / (count + 1)));
  uint32_t key = 0;
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) GObj_Deref(g)->listOrder = key += gap;
}

// Gives a freshly linked object a key between its neighbours'.
void AssignKey(Sketch* sketch, GObjRecord* rec) {
  const uint32_t low = rec->prevInSketch ? GObj_Deref(rec->prevInSketch)->listOrder : 0;
  if (!rec->nextInSketch) {
    if (low <= UINT32_MAX - kKeyGap) {
      rec->listOrder = low + kKeyGap;
      return;
    }
  } else {
    const uint32_t high = GObj_Deref(rec->nextInSketch)->listOrder;
    if (high > low + 1) {
      rec->listOrder = low + (high - low) / 2;
      return;
    }
  }
  Renumber(sketch);
}

// Links the record between prev and next (either may be none), fixing head and tail.
void LinkBetween(Sketch* sketch, GObj gobj, GObjRecord* rec, GObj prev, GObj next) {
  rec->prevInSketch = prev;
  rec->nextInSketch = next;
  if (prev)
    GObj_Deref(prev)->nextInSketch = gobj;
  else
    sketch->objectListHead = gobj;
  if (next)
    GObj_Deref(next)->prevInSketch = gobj;
  else
    sketch->objectListTail = gobj;
  AssignKey(sketch, rec);
}

void Unlink(Sketch* sketch, GObjRecord* rec) {
  if (rec->prevInSketch)
    GObj_Deref(rec->prevInSketch)->nextInSketch = rec->nextInSketch;
  else
    sketch->objectListHead = rec->nextInSketch;
  if (rec->nextInSketch)
    GObj_Deref(rec->nextInSketch)->prevInSketch = rec->prevInSketch;
  else
    sketch->objectListTail = rec->prevInSketch;
  rec->prevInSketch = rec->nextInSketch = kGObjUnlinked;
}

}  // namespace

void addGObjToSketch(GObj gobj, GObj after) {
  GObjRecord* rec = GObj_Deref(gobj);
  Porvane_Assert(rec->prevInSketch == kGObjUnlinked, 2, "addGObjToSketch() adding an already added GObj(prev)");
  Porvane_Assert(rec->nextInSketch == kGObjUnlinked, 2, "addGObjToSketch() adding an already added GObj(next)");
  Porvane_Assert(gSketch != nullptr, 2, "addGObjToSketch() called when no sketch is active.");
  Sketch* sketch = gSketch;
  Listening_Shout(&rec->listeners, GObj_ShoutData(gobj), kGObjMessage_Added);
  ++sketch->topologyCounter;
  Role_StatusChanged(gobj, 3);
  if (after == kAddAtTail)
    LinkBetween(sketch, gobj, rec, sketch->objectListTail, kNullMemRef);
  else if (after == kNullMemRef)
    LinkBetween(sketch, gobj, rec, kNullMemRef, sketch->objectListHead);
  else
    LinkBetween(sketch, gobj, rec, after, GObj_Deref(after)->nextInSketch);
  addGObjToDrawingLayer(gobj);
  if (rec->hidden == 1) ++sketch->numUserHiddenGObjs;
  if (gSketchIsFrontmost) UIC_MarkFamilyStale(kObjectsFamily);
}

void GObj_removeFromSketch(GObj gobj) {
  GObjRecord* rec = GObj_Deref(gobj);
  Listening_Shout(&rec->listeners, GObj_ShoutData(gobj), kGObjMessage_Removed);
  Porvane_Assert(rec->prevInSketch != kGObjUnlinked, 2, "GObj_removeFromSketch() removing aGObj not in the list(prev)");
  Porvane_Assert(rec->nextInSketch != kGObjUnlinked, 2, "GObj_removeFromSketch() removing aGObj not in the list(next)");
  Motion_ReleaseGObjFromMotion(gobj, 1, 1);
  ActionButton_PrepareForDisposal(gobj);
  Sketch* sketch = gSketch;
  ++sketch->topologyCounter;
  Unlink(sketch, rec);
  GObj_RemoveFromDrawingLayer(gobj);
  if (rec->hidden == 1) --sketch->numUserHiddenGObjs;
}

void GObj_RelinkAfter(GObj gobj, GObj after) {
  Sketch* sketch = gSketch;
  GObjRecord* rec = GObj_Deref(gobj);
  Unlink(sketch, rec);
  LinkBetween(sketch, gobj, rec, after, GObj_Deref(after)->nextInSketch);
}
