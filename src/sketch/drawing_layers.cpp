// Drawing-layer rings: circular doubly linked lists through prevInLayer and nextInLayer, one
// head per layer in the sketch. The head is drawn first; its predecessor, the tail, last.
#include "sketch/drawing_layers.h"

#include "gobjdefs/kind_table.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "sketch/sketch.h"

namespace {
constexpr int32_t kOrderedLayer = 1;
// The layer of a sampler until samplers keep their own.
constexpr int32_t kSamplerLayer = 5;
}  // namespace

int32_t GObjDrawingLayer_UTIL(GObj gobj) {
  // An iterated image takes the layer of its first parent, climbing through images of
  // images, adjusted once for the image.
  const GObjRecord* rec = GObj_Deref(gobj);
  int32_t layer = GObjKind_Row(rec->kind).drawingLayer;
  if (layer != kObjectDeterminedDrawingLayer) return layer;
  if (rec->kind == SamplerKind) return kSamplerLayer;
  Porvane_Assert(rec->kind == IterateImageKind, 2,
                 "GObjDrawingLayer_UTIL doesn't know the drawing layer of this SPECIAL_DRAWING_LAYER GObjKind.");
  GObj parent = static_cast<GObj>(Web_GetCellFromThread(rec->parents, 0));
  while (parent && GObj_Deref(parent)->kind == IterateImageKind)
    parent = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(parent)->parents, 0));
  if (!parent) return kSamplerLayer;
  layer = GObjDrawingLayer_UTIL(parent);
  OS_AdjustDrawingLayer(&layer, GObj_Deref(parent)->kind == PointKind);
  return layer;
}

int32_t GObj_GetLayerClass(GObj gobj) { return GObjDrawingLayer_UTIL(gobj) == kOrderedLayer ? 1 : 0; }

void addGObjToDrawingLayer(GObj gobj) {
  GObjRecord* rec = GObj_Deref(gobj);
  Porvane_Assert(rec->prevInLayer == kGObjUnlinked, 2, "addGObjToSketch() adding an already layered GObj(prev)");
  Porvane_Assert(rec->nextInLayer == kGObjUnlinked, 2, "addGObjToSketch() adding an already added layered GObj(next)");
  const int32_t layer = GObjDrawingLayer_UTIL(gobj);
  GObj& head = gSketch->layerHeads[layer];
  if (layer == kOrderedLayer && rec->layerOrder == kLayerOrderUnassigned)
    rec->layerOrder = head ? GObj_Deref(GObj_Deref(head)->prevInLayer)->layerOrder + 1 : 0;
  if (!head) {
    rec->prevInLayer = rec->nextInLayer = gobj;
  } else {
    GObjRecord* headRec = GObj_Deref(head);
    const GObj tail = headRec->prevInLayer;
    rec->nextInLayer = head;
    rec->prevInLayer = tail;
    GObj_Deref(tail)->nextInLayer = gobj;
    headRec->prevInLayer = gobj;
  }
  head = gobj;
}

void GObj_RemoveFromDrawingLayer(GObj gobj) {
  GObjRecord* rec = GObj_Deref(gobj);
  if (rec->prevInLayer == kGObjUnlinked || rec->nextInLayer == kGObjUnlinked) {
    Porvane_Assert(0, 1, "GObj_RemoveFromDrawingLayer() found a GObj not in a drawing layer.");
    return;
  }
  const int32_t layer = GObjDrawingLayer_UTIL(gobj);
  GObj& head = gSketch->layerHeads[layer];
  if (rec->nextInLayer == gobj) {
    head = kNullMemRef;
  } else {
    GObj_Deref(rec->prevInLayer)->nextInLayer = rec->nextInLayer;
    GObj_Deref(rec->nextInLayer)->prevInLayer = rec->prevInLayer;
    if (head == gobj) head = rec->nextInLayer;
  }
  rec->prevInLayer = rec->nextInLayer = kGObjUnlinked;
  if (gSketch->lastSelectedInLayer[layer] == gobj) gSketch->lastSelectedInLayer[layer] = kNullMemRef;
}
