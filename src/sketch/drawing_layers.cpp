// Drawing-layer rings: circular doubly linked lists through prevInLayer and nextInLayer, one
// head per layer in the sketch; a single object links to itself, -1 in both links means not
// in a layer. Insertion is constant time except for the walks that place a free point among
// the riding points at the top of the point layer and an interior among the keys of layer 1;
// removal is constant time.
//
// Automatic placement looks at boxes only (kinds with placement metrics), from the newest
// object backwards, and always ends: every move of the box goes right or down by at least
// one unit, and leaving the window ends the search. Only objects of kinds with placement
// metrics can stop or anchor a place, so those of the sketch are kept in list order from
// one placement to the next, with a grid of their shown boxes: a placement reads their
// records only, not the whole list, and each place it tries looks only at the boxes near
// it (a full window tries hundreds of places, each of which would otherwise look at every
// box).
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

bool SameRect(const INT_Rect& a, const INT_Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Both boxes the right way round and the first within the second, edges included: whatever
// meets the first meets the second.
bool Inside(const INT_Rect& inner, const INT_Rect& outer) {
  return inner.left <= inner.right && inner.top <= inner.bottom && outer.left <= inner.left &&
         inner.right <= outer.right && outer.top <= inner.top && inner.bottom <= outer.bottom;
}

// What placement keeps of one sketch from one placement to the next: the listed objects of
// the kinds with placement metrics, oldest first (no others can stop or anchor a place),
// and a grid of cells over the window and a little beyond holding the shown boxes of those
// it has seen, a box reaching past the grid lying in its edge cells, so that each place
// tried looks only at the boxes near it.
//
// An object listed at the tail is appended, and the tail's removal is undone; anything else
// that changes which of them are listed or their order makes the next placement walk the
// list again, as does another sketch or another kind table. Each placement compares every
// seen object's hidden state and bounds with the grid's copy and builds the grid again when
// one differs or the window moved; objects appended since are added to it.
class KeptPlacement {
 public:
  bool KeptFor(const Sketch* sketch) const { return sketch && sketch_ == sketch && kindRows_ == gGObjKindRows; }

  void Forget(const Sketch* sketch) {
    if (sketch_ == sketch) sketch_ = nullptr;
  }

  void NoteListed(GObj gobj) {
    if (!Noting()) return;
    const GObjRecord* rec = GObj_Deref(gobj);
    if (!RowOf(rec->kind)) return;
    if (rec->nextInSketch == kNullMemRef)
      members_.push_back(gobj);
    else
      sketch_ = nullptr;
  }

  void NoteUnlisted(GObj gobj) {
    if (!Noting() || !RowOf(GObj_Deref(gobj)->kind)) return;
    if (members_.empty() || members_.back() != gobj) {
      sketch_ = nullptr;
      return;
    }
    members_.pop_back();
    if (members_.size() < seen_) gridded_ = false;
  }

  // The members of the current sketch, oldest first.
  const std::vector<GObj>& Members() {
    if (!KeptFor(gSketch)) {
      members_ = WalkMembers();
      sketch_ = gSketch;
      kindRows_ = gGObjKindRows;
      gridded_ = false;
    }
    return members_;
  }

  // Brings the grid up to the members' current boxes in the frame.
  void Refresh(const INT_Rect& frame) {
    Members();
    bool same = gridded_ && SameRect(frame, frame_);
    // A record keeps its address until it is disposed, and a member leaves before that.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; same && i < seen_; ++i) {
      if (i + kAhead < seen_) {
        __builtin_prefetch(&records_[i + kAhead]->hidden);
        __builtin_prefetch(&records_[i + kAhead]->bounds);
      }
      const GObjRecord* rec = records_[i];
      same = (rec->hidden == 0) == (shown_[i] != 0) && (!shown_[i] || SameRect(rec->bounds, boxes_[i]));
    }
    if (!same) Regrid(frame);
    for (; seen_ < members_.size(); ++seen_) Add(static_cast<uint32_t>(seen_));
  }

  // The newest shown box meeting the box, or none.
  const INT_Rect* Find(const Box& box) const {
    int64_t best = -1;
    for (auto w = wide_.rbegin(); w != wide_.rend(); ++w)
      if (Meets(box, boxes_[*w])) {
        best = *w;
        break;
      }
    const int32_t c0 = Column(box.left), c1 = Column(box.right), r0 = Row(box.top), r1 = Row(box.bottom);
    for (int32_t r = r0; r <= r1; ++r)
      for (int32_t c = c0; c <= c1; ++c) {
        const std::vector<uint32_t>& cell = cells_[static_cast<size_t>(r) * columns_ + c];
        for (auto m = cell.rbegin(); m != cell.rend() && *m > best; ++m)
          if (Meets(box, boxes_[*m])) {
            best = *m;
            break;
          }
      }
    return best < 0 ? nullptr : &boxes_[static_cast<size_t>(best)];
  }

  static std::vector<GObj> WalkMembers() {
    std::vector<GObj> members;
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (RowOf(GObj_Deref(g)->kind)) members.push_back(g);
    return members;
  }

 private:
  static constexpr int32_t kCellWidth = 64, kCellHeight = 32, kMaxCells = 512, kMaxCellsPerBox = 64;

  // Whether a change to the current sketch's list is to be noted. What is kept of it is
  // forgotten when the kind table is another one: the change could not be noted, and the
  // real table may come back.
  bool Noting() {
    if (!gSketch || sketch_ != gSketch) return false;
    if (kindRows_ == gGObjKindRows) return true;
    sketch_ = nullptr;
    return false;
  }

  void Regrid(const INT_Rect& frame) {
    frame_ = frame;
    left_ = frame.left;
    top_ = frame.top;
    columns_ = std::clamp<int32_t>((frame.right - frame.left) / kCellWidth + 3, 1, kMaxCells);
    rows_ = std::clamp<int32_t>((frame.bottom - frame.top) / kCellHeight + 3, 1, kMaxCells);
    cells_.resize(static_cast<size_t>(columns_) * rows_);
    for (std::vector<uint32_t>& cell : cells_) cell.clear();
    wide_.clear();
    records_.clear();
    boxes_.clear();
    shown_.clear();
    seen_ = 0;
    gridded_ = true;
  }

  // Reads the member's box and puts it in the cells it touches, on top. A box of a cell
  // that lies inside the new one leaves that cell: whatever meets it meets the new one,
  // which is newer. Boxes piled up in one place (a full window puts every new one at the
  // row's start) would otherwise be looked at by every place near them.
  void Add(uint32_t m) {
    const GObjRecord* rec = GObj_Deref(members_[m]);
    records_.push_back(rec);
    boxes_.push_back(rec->bounds);
    shown_.push_back(rec->hidden == 0 ? 1 : 0);
    if (rec->hidden) return;
    const INT_Rect& r = rec->bounds;
    const int32_t c0 = Column(std::min(r.left, r.right)), c1 = Column(std::max(r.left, r.right));
    const int32_t r0 = Row(std::min(r.top, r.bottom)), r1 = Row(std::max(r.top, r.bottom));
    // A box over too many cells is looked at by every place instead. A box meets even a
    // rectangle whose edges are the wrong way round when it spans the gap between them, so
    // such a rectangle lies in every cell between its edges.
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > kMaxCellsPerBox) {
      wide_.push_back(m);
      return;
    }
    for (int32_t y = r0; y <= r1; ++y)
      for (int32_t x = c0; x <= c1; ++x) {
        std::vector<uint32_t>& cell = cells_[static_cast<size_t>(y) * columns_ + x];
        while (!cell.empty() && Inside(boxes_[cell.back()], r)) cell.pop_back();
        cell.push_back(m);
      }
  }

  int32_t Column(int64_t x) const { return static_cast<int32_t>(std::clamp<int64_t>((x - left_) / kCellWidth, 0, columns_ - 1)); }
  int32_t Row(int64_t y) const { return static_cast<int32_t>(std::clamp<int64_t>((y - top_) / kCellHeight, 0, rows_ - 1)); }

  const Sketch* sketch_ = nullptr;
  const GObjKindRecord* kindRows_ = nullptr;
  std::vector<GObj> members_;
  bool gridded_ = false;
  INT_Rect frame_{};
  int32_t left_ = 0, top_ = 0, columns_ = 1, rows_ = 1;
  size_t seen_ = 0;                          // members_[0, seen_) are in the grid
  std::vector<const GObjRecord*> records_;   // their records, by member
  std::vector<INT_Rect> boxes_;              // their bounds when seen
  std::vector<uint8_t> shown_;               // 1 when not hidden then
  std::vector<std::vector<uint32_t>> cells_; // shown members touching each cell, oldest first
  std::vector<uint32_t> wide_;               // shown members over too many cells, oldest first
};

KeptPlacement gKept;

bool Fit(int32_t* x, int32_t* y, const PlacementRow& row, const INT_Rect& frame, const KeptPlacement& blockers) {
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

namespace {

void PlaceWith(KeptPlacement& kept, INT_Point* out, int32_t kind) {
  const PlacementRow* row = RowOf(kind);
  const INT_Rect& frame = gSketch->header.windowFrame;
  if (!row) {
    Porvane_Assert(0, 1, "GObject_GetNextDefaultPosition() called for a GObj with no autoplacement metrics");
    *out = Clamped(frame.left, frame.top);
    return;
  }
  int32_t x = row->x, y = row->y;
  const bool shown = OS_Draw_SyncSketchWindowRect(gSketch);
  kept.Refresh(frame);
  const KeptPlacement& blockers = kept;
  const std::vector<GObj>& members = kept.Members();
  if (shown) {
    for (auto g = members.rbegin(); g != members.rend(); ++g) {
      const GObjRecord* rec = GObj_Deref(*g);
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

}  // namespace

void GObject_GetNextDefaultPosition(INT_Point* out, int32_t kind) { PlaceWith(gKept, out, kind); }

void DEBUG_GetFreshDefaultPosition(INT_Point* out, int32_t kind) {
  KeptPlacement fresh;
  PlaceWith(fresh, out, kind);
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

void DrawingLayers_NoteListed(GObj gobj) { gKept.NoteListed(gobj); }

void DrawingLayers_NoteUnlisted(GObj gobj) { gKept.NoteUnlisted(gobj); }

void DrawingLayers_ForgetSketch(const Sketch* sketch) { gKept.Forget(sketch); }

int DEBUG_ValidatePlacementMembers() {
  return !gKept.KeptFor(gSketch) || gKept.Members() == KeptPlacement::WalkMembers() ? 1 : 0;
}
