// Drawing-layer rings: circular doubly linked lists through prevInLayer and nextInLayer, one
// head per layer in the sketch; a single object links to itself, -1 in both links means not
// in a layer. Insertion is constant time except for the walks that place a free point among
// the riding points at the top of the point layer and an interior among the keys of layer 1;
// removal is constant time.
//
// Automatic placement looks at boxes only (kinds with placement metrics), from the newest
// object backwards, and always ends: every move of the box goes right or down by at least
// one unit, and leaving the window ends the search. A search takes the shown boxes into a
// grid once, newest first, so that each place it tries looks only at the boxes near it: a
// full window tries hundreds of places, each of which would otherwise walk the whole list.
#include "sketch/drawing_layers.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "paths/sampler_samples.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "sketch/sketch.h"

namespace {

constexpr int32_t kOrderedLayer = 1;
// The layer of a sampler until samplers keep their own.
constexpr int32_t kSamplerLayer = 5;

// Placement metrics of a row, in sketch units.
struct PlacementRow {
  int32_t x, y, gap, width, height;
};
constexpr PlacementRow kPlacementRows[2] = {
    {10, 5, 1, 60, 15},  // text, measurements, expressions, tables
    {10, 5, 3, 50, 15},  // buttons, pictures
};

GObj& HeadOf(int32_t layer) { return gSketch->layerHeads[layer]; }

bool IsPointOrStraight(const GObjRecord* rec) { return rec->kind == PointKind || rec->kind == StraightKind; }

// A free point, or a ray among straights.
bool IsFree(const GObjRecord* rec) {
  return rec->kind == PointKind ? rec->relation == Free_C : rec->genus == Ray_Genus;
}

// A point with a degree of freedom on its parent, or a segment among straights.
bool IsRiding(const GObjRecord* rec) {
  return rec->kind == PointKind ? (Constraint_Row(rec->relation).flags & kConstraintFlag_SemiFree) != 0
                                : rec->genus == Segment_Genus;
}

// Links the object into its ring directly after the given member.
void LinkAfter(GObj gobj, GObj after) {
  GObjRecord* rec = GObj_Deref(gobj);
  GObjRecord* prev = GObj_Deref(after);
  const GObj next = prev->nextInLayer;
  rec->prevInLayer = after;
  rec->nextInLayer = next;
  prev->nextInLayer = gobj;
  GObj_Deref(next)->prevInLayer = gobj;
}

GObj TailOf(GObj head) { return GObj_Deref(head)->prevInLayer; }

void InsertPointOrStraight(GObj gobj, int32_t layer) {
  if (GObjKind_Row(PointKind).drawingLayer == GObjKind_Row(StraightKind).drawingLayer) {
    Porvane_Assert(0, 1,
                   "Porvane recommends that you separate drawingLayers for points & straights for users selection "
                   "convenience.");
  }
  const GObjRecord* rec = GObj_Deref(gobj);
  GObj& head = HeadOf(layer);
  const bool riding = IsRiding(rec);
  if (riding && !IsFree(rec)) {
    LinkAfter(gobj, TailOf(head));  // the new tail: drawn last, hit first
    return;
  }
  if (IsFree(rec)) {
    if (IsRiding(GObj_Deref(head))) {
      LinkAfter(gobj, TailOf(head));
      head = gobj;
      return;
    }
    // Free objects lie directly below the riding ones at the top of the layer.
    GObj g = TailOf(head);
    while (g != head && IsRiding(GObj_Deref(g))) g = GObj_Deref(g)->prevInLayer;
    LinkAfter(gobj, g);
    return;
  }
  LinkAfter(gobj, TailOf(head));
  head = gobj;
}

void InsertOrdered(GObj gobj, int32_t layer) {
  GObjRecord* rec = GObj_Deref(gobj);
  GObj& head = HeadOf(layer);
  const GObj tail = TailOf(head);
  if (rec->layerOrder == kLayerOrderUnassigned) rec->layerOrder = GObj_Deref(tail)->layerOrder + 1;
  if (rec->layerOrder <= GObj_Deref(head)->layerOrder) {
    LinkAfter(gobj, tail);
    head = gobj;
    return;
  }
  if (rec->layerOrder >= GObj_Deref(tail)->layerOrder) {
    LinkAfter(gobj, tail);
    return;
  }
  GObj g = GObj_Deref(head)->nextInLayer;
  while (g != tail && GObj_Deref(g)->layerOrder <= rec->layerOrder) g = GObj_Deref(g)->nextInLayer;
  LinkAfter(gobj, GObj_Deref(g)->prevInLayer);
}

// The placement row of a kind, or none.
const PlacementRow* RowOf(int32_t kind) {
  const int32_t row = GObjKind_Row(kind).placementRow;
  return row >= 0 && row < 2 ? &kPlacementRows[row] : nullptr;
}

// A box in 32-bit coordinates, edges included like INT_Rect.
struct Box {
  int32_t left, top, right, bottom;
};

bool Meets(const Box& box, const INT_Rect& r) {
  return box.left <= r.right && r.left <= box.right && box.top <= r.bottom && r.top <= box.bottom;
}

Box BoxAt(int32_t x, int32_t y, const PlacementRow& row) { return Box{x, y, x + row.width, y + row.height}; }

// The shown boxes of the current sketch, newest first, in a grid of cells over the window
// and a little beyond; a box reaching past the grid lies in its edge cells. The box that
// stops a place is the newest that meets it, as the walk from the list's tail finds it.
class Blockers {
 public:
  explicit Blockers(const INT_Rect& frame)
      : left_(frame.left),
        top_(frame.top),
        columns_(std::clamp<int32_t>((frame.right - frame.left) / kCellWidth + 3, 1, kMaxCells)),
        rows_(std::clamp<int32_t>((frame.bottom - frame.top) / kCellHeight + 3, 1, kMaxCells)) {
    for (GObj g = gSketch->objectListTail; g; g = GObj_Deref(g)->prevInSketch) {
      const GObjRecord* rec = GObj_Deref(g);
      if (!rec->hidden && RowOf(rec->kind)) boxes_.push_back(rec->bounds);
    }
    // Counted, then filled, so that each cell's boxes lie newest first in one array.
    starts_.assign(static_cast<size_t>(columns_) * rows_ + 1, 0);
    for (uint32_t b = 0; b < boxes_.size(); ++b)
      if (!ForEachCell(boxes_[b], [&](size_t cell) { ++starts_[cell + 1]; })) wide_.push_back(b);
    for (size_t i = 1; i < starts_.size(); ++i) starts_[i] += starts_[i - 1];
    std::vector<uint32_t> next(starts_.begin(), starts_.end() - 1);
    members_.resize(starts_.back());
    for (uint32_t b = 0; b < boxes_.size(); ++b) ForEachCell(boxes_[b], [&](size_t cell) { members_[next[cell]++] = b; });
  }

  // The newest shown box meeting the box, or none.
  const INT_Rect* Find(const Box& box) const {
    uint32_t best = UINT32_MAX;
    for (uint32_t b : wide_)
      if (b < best && Meets(box, boxes_[b])) best = b;
    const int32_t c0 = Column(box.left), c1 = Column(box.right), r0 = Row(box.top), r1 = Row(box.bottom);
    for (int32_t r = r0; r <= r1; ++r)
      for (int32_t c = c0; c <= c1; ++c) {
        const size_t cell = static_cast<size_t>(r) * columns_ + c;
        for (uint32_t i = starts_[cell]; i < starts_[cell + 1] && members_[i] < best; ++i)
          if (Meets(box, boxes_[members_[i]])) best = members_[i];
      }
    return best == UINT32_MAX ? nullptr : &boxes_[best];
  }

 private:
  static constexpr int32_t kCellWidth = 64, kCellHeight = 32, kMaxCells = 512, kMaxCellsPerBox = 64;

  int32_t Column(int64_t x) const { return static_cast<int32_t>(std::clamp<int64_t>((x - left_) / kCellWidth, 0, columns_ - 1)); }
  int32_t Row(int64_t y) const { return static_cast<int32_t>(std::clamp<int64_t>((y - top_) / kCellHeight, 0, rows_ - 1)); }

  // Visits the cells that every box meeting r touches: a box meets even a rectangle whose
  // edges are the wrong way round when it spans the gap between them. False, visiting
  // nothing, for a rectangle over too many cells; such boxes are tried at every place.
  template <typename Visit>
  bool ForEachCell(const INT_Rect& r, Visit&& visit) const {
    const int32_t c0 = Column(std::min(r.left, r.right)), c1 = Column(std::max(r.left, r.right));
    const int32_t r0 = Row(std::min(r.top, r.bottom)), r1 = Row(std::max(r.top, r.bottom));
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > kMaxCellsPerBox) return false;
    for (int32_t y = r0; y <= r1; ++y)
      for (int32_t x = c0; x <= c1; ++x) visit(static_cast<size_t>(y) * columns_ + x);
    return true;
  }

  const int32_t left_, top_, columns_, rows_;
  std::vector<INT_Rect> boxes_;
  std::vector<uint32_t> wide_;
  std::vector<uint32_t> starts_;
  std::vector<uint32_t> members_;
};

bool Fit(int32_t* x, int32_t* y, const PlacementRow& row, const INT_Rect& frame, const Blockers& blockers) {
  // A window narrower than five units still moves the box one unit a column.
  const int32_t column = std::max<int32_t>(1, (frame.right - frame.left) / 5);
  for (;;) {
    Box box = BoxAt(*x, *y, row);
    if (box.bottom > frame.bottom) {
      *x += column;
      *y = frame.top + row.y;
      if (*x + row.width > frame.right) return false;
      continue;
    }
    const INT_Rect* blocker = blockers.Find(box);
    if (!blocker) return true;
    *x = std::max<int32_t>(*x, blocker->left);
    *y = blocker->bottom + row.gap;
  }
}

INT_Point Clamped(int32_t x, int32_t y) {
  return INT_Point{static_cast<INT_Coord>(std::clamp<int32_t>(x, kCoordMin, kCoordMax)),
                   static_cast<INT_Coord>(std::clamp<int32_t>(y, kCoordMin, kCoordMax))};
}

}  // namespace

int32_t GObjDrawingLayer_UTIL(GObj gobj) {
  // An iterated image takes the layer of its first parent, climbing through images of
  // images, adjusted once for the image.
  const GObjRecord* rec = GObj_Deref(gobj);
  int32_t layer = GObjKind_Row(rec->kind).drawingLayer;
  if (layer != kObjectDeterminedDrawingLayer) return layer;
  if (rec->kind == SamplerKind) {
    // Each sampler's own, from what it samples.
    const int32_t own = Sampler_Data(gobj)->drawingLayer;
    return own >= 0 && own < kSketchLayerCount ? own : kSamplerLayer;
  }
  Porvane_Assert(rec->kind == IterateImageKind, 2,
                 "GObjDrawingLayer_UTIL doesn't know the drawing layer of this SPECIAL_DRAWING_LAYER GObjKind.");
  GObj parent = GObj_GetParent(gobj, 0);
  while (parent && GObj_Deref(parent)->kind == IterateImageKind) parent = GObj_GetParent(parent, 0);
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
  GObj& head = HeadOf(layer);
  if (!head) {
    if (layer == kOrderedLayer && rec->layerOrder == kLayerOrderUnassigned) rec->layerOrder = 0;
    rec->prevInLayer = rec->nextInLayer = gobj;
    head = gobj;
  } else if (IsPointOrStraight(rec)) {
    InsertPointOrStraight(gobj, layer);
  } else if (layer == kOrderedLayer) {
    InsertOrdered(gobj, layer);
  } else {
    LinkAfter(gobj, TailOf(head));
    head = gobj;
  }
}

void GObj_RemoveFromDrawingLayer(GObj gobj) {
  GObjRecord* rec = GObj_Deref(gobj);
  if (rec->prevInLayer == kGObjUnlinked || rec->nextInLayer == kGObjUnlinked) {
    Porvane_Assert(0, 1, "GObj_RemoveFromDrawingLayer() found a GObj not in a drawing layer.");
    return;
  }
  const int32_t layer = GObjDrawingLayer_UTIL(gobj);
  GObj& head = HeadOf(layer);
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

void GObj_ReassignDrawingLayer(GObj gobj) {
  GObj_RemoveFromDrawingLayer(gobj);
  addGObjToDrawingLayer(gobj);
}

int DEBUG_ValidateDrawingLayers() {
  Log_WriteString(0, "Validating drawing layers:\n");
  if (!gSketch) return 1;
  int valid = 1;
  int32_t listed = 0;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    ++listed;
    const int32_t layer = GObjDrawingLayer_UTIL(g);
    bool found = false;
    if (const GObj head = HeadOf(layer)) {
      GObj member = head;
      do {
        found = member == g;
        member = GObj_Deref(member)->nextInLayer;
      } while (!found && member != head);
    }
    if (!found) {
      char text[128];
      std::snprintf(text, sizeof text, "GObj '%s' found in master list not on appropriate drawing layer (%i).\n",
                    "KLOOGE", static_cast<int>(layer));
      Log_WriteString(0, text);
      valid = 0;
    }
  }
  int32_t layered = 0;
  for (int32_t layer = 0; layer < kSketchLayerCount; ++layer) {
    const GObj head = HeadOf(layer);
    if (!head) continue;
    GObj member = head;
    do {
      ++layered;
      member = GObj_Deref(member)->nextInLayer;
    } while (member != head && layered <= listed);
  }
  if (layered != listed) {
    char text[128];
    std::snprintf(text, sizeof text,
                  "There are %i more GObjs assigned to drawing layers than there are in the master gobjList!\n",
                  static_cast<int>(layered - listed));
    Log_WriteString(0, text);
    return 0;
  }
  return valid;
}

void GObject_GetNextDefaultPosition(INT_Point* out, int32_t kind) {
  const PlacementRow* row = RowOf(kind);
  const INT_Rect& frame = gSketch->header.windowFrame;
  if (!row) {
    Porvane_Assert(0, 1, "GObject_GetNextDefaultPosition() called for a GObj with no autoplacement metrics");
    *out = Clamped(frame.left, frame.top);
    return;
  }
  int32_t x = row->x, y = row->y;
  const bool shown = OS_Draw_SyncSketchWindowRect(gSketch);
  const Blockers blockers(frame);
  if (shown) {
    for (GObj g = gSketch->objectListTail; g; g = GObj_Deref(g)->prevInSketch) {
      const GObjRecord* rec = GObj_Deref(g);
      if (RowOf(rec->kind) != row || rec->hidden || !rec->defined || !RectsIntersect_UTIL(&rec->bounds, &frame) ||
          (Constraint_Row(rec->relation).flags & kConstraintFlag_NeverPlacementAnchor))
        continue;
      int32_t fx = rec->bounds.left, fy = rec->bounds.bottom + row->gap;
      if (Fit(&fx, &fy, *row, frame, blockers)) {
        *out = Clamped(fx, fy);
        return;
      }
      break;
    }
  }
  int32_t fx = frame.left + x, fy = frame.top + y;
  if (Fit(&fx, &fy, *row, frame, blockers)) {
    *out = Clamped(fx, fy);
    return;
  }
  *out = Clamped(frame.left + x, frame.top + y);
}

void GetDrawingLayerStatistics(int32_t layer, DrawingLayerStatistics* stats) {
  *stats = DrawingLayerStatistics{0, 0, 0, 0, 0, 0};
  // Only layer 1 keeps its ring sorted by layer order; another layer's orders mean nothing.
  if (layer != 1) {
    Porvane_Assert(0, 2, "GetDrawingLayerStatistics() called on an unordered layer!");
    return;
  }
  const GObj head = gSketch && layer >= 0 && layer < kSketchLayerCount ? gSketch->layerHeads[layer] : kNullMemRef;
  if (!head) return;
  GObj g = head;
  do {
    const GObjRecord* rec = GObj_Deref(g);
    if (rec->defined && rec->hidden == 0) {
      const bool selected = rec->nextSelected != kGObjUnlinked;
      int32_t& count = selected ? stats->selected : stats->unselected;
      int32_t& low = selected ? stats->minSelected : stats->minUnselected;
      int32_t& high = selected ? stats->maxSelected : stats->maxUnselected;
      if (count++ == 0) low = high = rec->layerOrder;
      low = rec->layerOrder < low ? rec->layerOrder : low;
      high = rec->layerOrder > high ? rec->layerOrder : high;
    }
    g = rec->nextInLayer;
  } while (g != head && g != kGObjUnlinked && g);
}
