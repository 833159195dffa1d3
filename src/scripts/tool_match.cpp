// Matching givens under the mouse: the match order, the extra cells of constructable givens,
// the floating point, confirming clicked points, building givens and polygon edges, and the
// tentative matches with their confirmation and reversal.
//
// The whole preview is rebuilt on every mouse move, so these walks follow the match order
// without allocating: objects to dispose are chained through their chain links (debug lock
// 0), and cells are reused before the cells grow.
#include "scripts/tool_match.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "labels/label.h"
#include "labels/label_placement.h"
#include "paths/path_api.h"
#include "paths/path_pair.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/random.h"
#include "scripts/script.h"
#include "sketch/drawing_layers.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

namespace {

// Cells are added eight at a time, so that a run of clicked points or polygon edges does not
// resize the array for each one.
constexpr int32_t kCellGrowth = 8;
constexpr int32_t kPointLabelClass = PointKind;
constexpr int32_t kFindLabelUnits = 81;

// The pointer goes stale when addConstructableGivenParentToMatchArray() grows the cells, so code
// that may add a cell must fetch it again afterwards.
PlaybackMatch* Cells(const ToolPlayState* state) { return GMem_Ptr<PlaybackMatch>(state->play.matches); }

bool IsPoint(GObj gobj) { return gobj && GObj_Deref(gobj)->kind == PointKind; }

// The script object of a production cell, none for a given, an extra cell or a built-in tool.
GObj ProductionOf(const ToolPlayState* state, int32_t cell) {
  // Cells lie in three runs: givens, productions, extra cells. With numGivens 2, numSObjs 5 and
  // capacity 8, cells 0-1 are givens, 2-4 productions and 5-7 extra cells.
  if (!state->play.script || cell < state->play.numGivens || cell >= state->play.numSObjs) return kNullMemRef;
  return Script_GetSObj(state->play.script, cell);
}

bool IsProductionCell(const ToolPlayState* state, int32_t cell) {
  return cell >= state->play.numGivens && cell < state->play.numSObjs;
}

// Appends the cell to the order. A negative head means an empty list, and the new tail gets
// kMatchOrder_End, which also tells it apart from an unlinked cell (kMatchOrder_None).
void Link(ToolPlayState* state, int16_t* head, int16_t* tail, int32_t cell) {
  PlaybackMatch* cells = Cells(state);
  if (*head < 0)
    *head = static_cast<int16_t>(cell);
  else
    cells[*tail].next = static_cast<int16_t>(cell);
  *tail = static_cast<int16_t>(cell);
  cells[cell].next = kMatchOrder_End;
}

// The cell of the given at that entry of givensInfo, or -1.
int32_t GivenCell(const ToolPlayState* state, const GivenInfo* givens, int32_t entry) {
  // The index stored in the object counts only if the script holds that same object at that
  // position; otherwise the entry has no cell.
  const int32_t at = givens[entry].gobj ? GObj_Deref(givens[entry].gobj)->SObjIndex : -1;
  return at >= 0 && at < state->play.numGivens && Script_GetSObj(state->play.script, at) == givens[entry].gobj ? at : -1;
}

// The cell whose next is the cell, -1 when the cell is the head (or not in the order).
int32_t Predecessor(const ToolPlayState* state, int32_t cell) {
  const PlaybackMatch* cells = Cells(state);
  for (int32_t c = state->orderHead; c >= 0; c = cells[c].next)
    if (cells[c].next == cell) return c;
  return -1;
}

// Reverting one cell: a new object joins the disposal chain, an object the play showed is
// hidden again; the cell is emptied.
void RevertCell(PlaybackMatch* cell, GObj* disposals) {
  // The cell's next is left alone, so a given or production keeps its place in the match order
  // after being emptied. An object that existed and was already visible just becomes hittable
  // again.
  const GObj gobj = cell->object;
  if (gobj) {
    GObj_Deref(gobj)->hitExcluded = 0;
    if (!(cell->flags & kMatchFlag_Existed)) {
      GObj_Deref(gobj)->chainLink = *disposals;
      *disposals = gobj;
    } else if (cell->flags & kMatchFlag_Shown) {
      GObj_alterVisibilityIfChanged(gobj, 1, 0);
      Sketch_InvalidateGObj(gobj);
    }
  }
  cell->object = kNullMemRef;
  cell->flags = 0;
}

// A random place on its path for a produced point on a path, drawn without the spread rule.
void PlaceAtRandom(GObj point) {
  // Changes only the point's path data; the computed location is dropped, so the caller must
  // constrain the point afterwards to move it.
  const GObj path = GObj_GetParent(point, 0);
  const PathKindProcs* row = path ? PathAPI_RowOf(path) : nullptr;
  WebCell* data = row ? PathData_CellsOf(point, row->characteristicCells) : nullptr;
  if (!row || !row->setRandomPosition || !data) return;
  GObjRecord* rec = GObj_Deref(path);
  const int32_t defined = rec->defined;
  // The path's defined field is cleared just for the call and then put back through a fresh
  // dereference.
  rec->defined = 0;
  DPoint at{};
  row->setRandomPosition(path, 1, &gSketch->header.windowFrame, data, nullptr, &at);
  GObj_Deref(path)->defined = defined;
}

DPoint LocationOf(GObj point) { return Point_Data(point)->location; }

void DisposeFloatingPoint(ToolTarget* target) {
  if (!target->object) return;
  Sketch_InvalidateGObj(target->object);
  GObj_dispose(target->object, 1, 1);
  target->object = kNullMemRef;
}

// Whether the point is one of the given's clicked points (in the order from its first
// extra cell up to its cell).
bool IsGivenPoint(const ToolPlayState* state, const CurrentGiven* given, GObj point) {
  // Polygon edges share this stretch of the order, but they cannot equal a point, so they need no
  // test of their own. With no extra cell yet the loop does not run.
  const PlaybackMatch* cells = Cells(state);
  for (int32_t c = given->firstExtraCell; c >= 0 && c != given->cell; c = cells[c].next)
    if (cells[c].object == point) return true;
  return false;
}

}  // namespace

// Links each given followed by the productions it completes, so that matching a given can build
// what follows up to the next given. With givens 0 and 1, production 2 depending on 0 and
// production 3 on both, the order is 0, 2, 1, 3. Givens that already have an object come first,
// all together.
void ComputeToolPlayMatchOrder(ToolPlayState* state, int16_t* head) {
  PlaybackMatch* cells = Cells(state);
  for (int32_t c = 0; c < state->play.capacity; ++c) cells[c].next = kMatchOrder_None;
  int16_t first = kMatchOrder_End;
  int16_t tail = kMatchOrder_End;
  bool prematched = false;
  for (int32_t c = 0; c < state->play.numGivens; ++c) {
    if (!cells[c].object) continue;
    Link(state, &first, &tail, c);
    prematched = true;
  }
  const GivenInfo* givens = Script_GetGivens(state->play.script);
  const int32_t entries = givens ? state->play.numGivens : 0;
  int32_t entry = 0;
  for (bool firstPass = true; firstPass || entry < entries; firstPass = false) {
    // With prematched givens the first pass links no further given; it just collects the
    // productions that the prematched ones complete by themselves.
    if (!(prematched && firstPass)) {
      // Skips entries without a cell and givens that already hold an object, since the loop above
      // has linked those; linking one twice would corrupt the chain.
      while (entry < entries && (GivenCell(state, givens, entry) < 0 || cells[GivenCell(state, givens, entry)].object))
        ++entry;
      if (entry < entries) Link(state, &first, &tail, GivenCell(state, givens, entry++));
    }
    Porvane_Assert(first >= 0, 2,
                   "ComputeToolPlayMatchOrder() expects to have matched either automatches or first given, by this "
                   "point!");
    // One ascending sweep per given lets a production follow another one linked in the same sweep,
    // provided the parent has the lower cell number.
    for (int32_t c = state->play.numGivens; c < state->play.numSObjs; ++c) {
      if (cells[c].next != kMatchOrder_None || c == tail) continue;
      const GObj sobj = ProductionOf(state, c);
      if (sobj && !ProductionHasUnmatchedParent_UTIL(state, sobj, 1)) Link(state, &first, &tail, c);
    }
  }
  *head = first;
}

// With orderFlag a parent counts as matched once it is linked in the match order; without it, once
// its cell holds an object. The first form serves planning the order, before objects exist.
int ProductionHasUnmatchedParent_UTIL(const ToolPlayState* state, GObj sobj, int orderFlag) {
  const GObjRecord* rec = GObj_Deref(sobj);
  // Checked scripts never have these; a production that has them is simply never built.
  if (rec->relation == Free_C) {
    Porvane_Assert(0, 0, "ProductionHasUnmatchedParent_UTIL() called with Free_C alleged productionSObj.");
    return 1;
  }
  const PlaybackMatch* cells = Cells(state);
  ScriptWebScope web(state->play.script);
  WebShortType n = 0;
  const WebCell* parents = Web_GetThreadCellsAndLength(rec->parents, &n);
  if (n == 0) {
    Porvane_Assert(0, 0, "toolplay: computeMatchOrder() discovered a non-given with no parents.");
    return 1;
  }
  for (WebShortType k = 0; k < n; ++k) {
    const GObj parent = static_cast<GObj>(parents[k]);
    const int32_t at = parent ? GObj_Deref(parent)->SObjIndex : -1;
    // A parent that is not in the script's own table counts as unmatched, which keeps the
    // production out of the order.
    if (at < 0 || at >= state->play.numSObjs || Script_GetSObj(state->play.script, at) != parent) return 1;
    if (orderFlag ? cells[at].next == kMatchOrder_None : cells[at].object == kNullMemRef) return 1;
  }
  return 0;
}

// Puts the object in an extra cell and splices that cell in just before the given's. Clicking P
// and then Q for given G turns G into P, G and then P, Q, G, so parents precede what is built from
// them. Returns 0, or 100 when the cells cannot grow, in which case nothing has changed.
int32_t addConstructableGivenParentToMatchArray(ToolPlayState* state, GObj gobj, uint16_t flags, int32_t givenCell,
                                                int32_t* firstExtraCell, int32_t* newCell) {
  PlaybackState& play = state->play;
  Porvane_Assert(play.capacity >= play.numSObjs + state->extraCellsInUse, 2,
                 "addConstructableGivenParentToMatchArray() finds matchArray allegedly corrupt.");
  int32_t cell = -1;
  // With numSObjs 5, three extra cells in use and capacity 8 there is no free cell: the array
  // grows to 16 and cell 8 is taken.
  if (play.numSObjs + state->extraCellsInUse >= play.capacity) {
    MemRef grown = play.matches;
    const uint32_t bytes = static_cast<uint32_t>(play.capacity + kCellGrowth) * sizeof(PlaybackMatch);
    if (!(grown ? GMem_SetHandleSize(&grown, bytes, 0) : (grown = GMem_NewHandle(bytes, 0, "Playback_Initialize():matchGObjs", 0)) != 0))
      return 100;
    // The handle is stored and the new cells are marked unlinked before capacity goes up, because
    // the search for a free cell below relies on kMatchOrder_None up to capacity.
    play.matches = grown;
    for (int32_t c = play.capacity; c < play.capacity + kCellGrowth; ++c)
      Cells(state)[c] = PlaybackMatch{kNullMemRef, 0, kMatchOrder_None};
    cell = play.capacity;
    play.capacity += kCellGrowth;
  } else {
    // A cell is free when it is not linked. Reverting a polygon edge restores that mark and lowers
    // the count, and both must stay in step for this search to succeed.
    for (int32_t c = play.numSObjs; c < play.capacity && cell < 0; ++c)
      if (Cells(state)[c].next == kMatchOrder_None) cell = c;
    Porvane_Assert(cell >= 0, 2, "Can't find a free cell despite count insisting we have one.");
  }
  ++state->extraCellsInUse;
  PlaybackMatch* cells = Cells(state);
  Porvane_Assert(cells[cell].object == kNullMemRef, 1, "Why was match pre-defined in addConstructableGivenParentToMatchArray?");
  cells[cell] = PlaybackMatch{gobj, flags, static_cast<int16_t>(givenCell)};
  // The given may be the first in the order; it then has no predecessor and the head itself must
  // move to the new cell.
  if (state->orderHead == givenCell) {
    state->orderHead = static_cast<int16_t>(cell);
  } else {
    const int32_t before = Predecessor(state, givenCell);
    if (before >= 0) cells[before].next = static_cast<int16_t>(cell);
  }
  // Set by the first addition alone. Later cells land between this one and the given, so the
  // stretch from here to the given holds all its extra cells.
  if (*firstExtraCell < 0) *firstExtraCell = cell;
  if (newCell) *newCell = cell;
  return 0;
}

// Makes a free point without parents, a point on a path with one parent, or an intersection with
// two. Returns 100 with no point on failure. On return, non-zero flags mean that an object already
// in the sketch was used instead of a new one, and callers must not dispose of it as their own.
int32_t ToolPlay_CreateTargetPoint(const ToolTarget* target, GObj* point, int32_t relation, uint16_t* flags,
                                   const DPoint* hint) {
  *point = kNullMemRef;
  *flags = 0;
  WebThread parents = kEmptyThread;
  WebThread data = kEmptyThread;
  bool ok = true;
  if (relation == OnPath_C) {
    Porvane_Assert(Path_GetPathClass(target->first) != NOT_A_PATH, 2,
                   "ToolPlay point-on-path constructor invoked with a non-path parent!");
    ok = Web_AddCellToThread(&parents, target->first) != 0;
    const PathKindProcs* row = PathAPI_RowOf(target->first);
    const WebShortType cells = row ? row->characteristicCells : 0;
    if (ok && cells > 0) {
      ok = Web_PreallocateThread(cells, cells, &data) != 0;
      if (ok) {
        WebCell* at = Web_GetThreadCells(data);
        // Zeroed first, so a path kind without getCharacteristicFromParameter still hands over
        // defined values.
        for (WebShortType i = 0; i < cells; ++i) at[i] = 0;
        if (row->getCharacteristicFromParameter) row->getCharacteristicFromParameter(target->first, target->pathPosition, at);
      }
    }
  } else if (relation != Free_C) {
    ok = Web_AddCellToThread(&parents, target->first) && Web_AddCellToThread(&parents, target->second);
    if (ok && relation == InterApproxPathStitchedPath_C) {
      // A stitched intersection needs a location to build its data from; without a hint the origin
      // is used.
      const double at[2] = {hint ? hint->x : 0.0, hint ? hint->y : 0.0};
      ok = PathPair_BuildStitchIntersectionDataThread(target->first, target->second, at, &data) != 0;
    }
  }
  if (!ok) {
    // Up to here the threads belong to this function; from the creation call below they are handed
    // over and no longer disposed of here.
    Web_DisposeThread(&parents);
    Web_DisposeThread(&data);
    return 100;
  }
  *point = GObj_CreateFromRelation(relation, nullptr, parents, data, 1, 0, flags);
  if (!*point) return 100;
  if (Sketch_GetCurrentPrefs()->labelNewPoints) Label_ShowLabel(*point, 1, nullptr, 1);
  return 0;
}

// Puts a new free point in the target without disposing of the one there, so the caller must have
// disposed of it or handed it to a cell first. Without an anchor the point is not placed here.
int32_t ToolPlay_ResetFloatingPoint(ToolTarget* target, const DPoint* anchor) {
  uint16_t flags = 0;
  GObj point = kNullMemRef;
  if (ToolPlay_CreateTargetPoint(target, &point, Free_C, &flags, nullptr)) return 100;
  target->object = point;
  // The point follows the mouse, so it must not be found as the thing under the mouse.
  GObj_Deref(point)->hitExcluded = 1;
  if (anchor) {
    Point_DriveGeometryTo(point, anchor->x, anchor->y, 1, nullptr, 0);
    GObj_constrain(point, nullptr, 0);
    Sketch_InvalidateGObj(point);
  }
  return 0;
}

// Stores the object in the given's cell, then builds the productions that follow in the match
// order, stopping at the next given or extra cell or at the first error. Objects made before an
// error stay in their cells, where revertTentativeMatches() finds them.
int32_t ToolPlay_MatchGivenAndProduce(ToolPlayState* state, GObj gobj, CurrentGiven* given, int existed, int shown,
                                      int tentative, int32_t* produced) {
  PlaybackMatch& cell = Cells(state)[given->cell];
  cell.object = gobj;
  cell.flags = static_cast<uint16_t>((existed ? kMatchFlag_Existed : 0) | (shown ? kMatchFlag_Shown : 0));
  ToolPlay_LabelMatchedGiven(state, given, gobj, 1);
  int32_t result = 0;
  if (state->play.script) {
    PlaybackSourceScope playing(kGObjSource_PlayingTool);
    for (int32_t c = Cells(state)[given->cell].next; c >= 0 && IsProductionCell(state, c) && !result;
         c = Cells(state)[c].next) {
      GObj made = kNullMemRef;
      result = Playback_ProduceOneStep(&state->play, ProductionOf(state, c), &made, 0);
      if (result || !tentative) continue;
      // Just the objects newly made for a preview are kept from being hit and left undefined until
      // they are constrained; one that was already in the sketch keeps its state.
      if (!(Cells(state)[c].flags & (kMatchFlag_Existed | kMatchFlag_Shown))) {
        GObj_Deref(made)->hitExcluded = 1;
        GObj_Deref(made)->defined = 0;
      }
    }
  }
  // Set even after an error, because the given's cell is filled by then.
  if (produced) *produced = 1;
  return result;
}

// Carries the label of an assumed given over to an object the play made for it. An object that was
// there before keeps its own label. With restore the sketch's label pool goes back to the given's
// saved one, so that repeated previews do not use up labels.
void ToolPlay_LabelMatchedGiven(ToolPlayState* state, CurrentGiven* given, GObj gobj, int restore) {
  if (state->tool != Script_Tool) return;
  const GObj sobj = Script_GetSObj(state->play.script, given->cell);
  if (sobj && GObj_GetAssumedFlag(sobj) && !(Cells(state)[given->cell].flags & kMatchFlag_Existed) &&
      GObj_Deref(sobj)->label.state >= kLabelState_DefaultPermanent) {
    int32_t length = 0;
    const char16_t* label = LabelData_Text(&GObj_Deref(sobj)->label, &length);
    char16_t text[kFindLabelUnits + 1];
    // The label is cut to 81 units; the buffer has one more for the terminator.
    length = std::min(length, kFindLabelUnits);
    for (int32_t i = 0; i < length; ++i) text[i] = label[i];
    text[length] = 0;
    if (length > 0) {
      Label_SetUserLabelString(gobj, text, 1);
      const GObjFlagProc allowed = GObjKind_Row(GObj_Deref(gobj)->kind).labelAllowed;
      // A label that begins with a full stop is set but not shown.
      if (text[0] != u'.' && allowed && allowed(gobj)) Label_ShowLabel(gobj, 1, nullptr, 1);
    }
  }
  if (restore) ToolPlay_RestoreLabelPool(given);
}

// The first argument is the destination: here the saved pool overwrites the sketch's, while the
// calls with the arguments swapped save it.
void ToolPlay_RestoreLabelPool(const CurrentGiven* given) { Label_CopyLabelPool(&gSketch->labelPool, &given->savedLabelPool); }

// Turns the current target into a clicked point of the given, then either finishes the given or
// sets up the floating point and preview for the next click. Returns 0 or an error code; *advanced
// becomes 1 when the given is complete.
int32_t confirmPointParent(ToolPlayState* state, CurrentGiven* given, ToolTarget* target, DPoint* anchor,
                           INT_Rect* preview, int32_t* advanced) {
  *advanced = 0;
  const int32_t cls = Genus_GetConstructionClass(given->genus);
  int32_t need = gConstructableGivenTable[cls].points;
  const bool polygon = given->genus == Polygon_Genus;
  const bool edges = polygon && (state->tool == PolygonEdges_Tool || state->tool == kTool_PolygonWithEdges);
  if (polygon) ++given->vertices;
  --given->pointsRemaining;
  bool last = given->pointsRemaining <= 0;
  if (polygon && last) {
    // A polygon is closed by clicking a vertex again, never by the count.
    const LabelPoolEntry pointLabels = gSketch->labelPool.entry[kPointLabelClass];
    // The revert winds back the whole label pool, so the point entry is carried around it;
    // otherwise labels already given to points would be handed out again.
    revertTentativeMatches(state, given, target, &state->extraCellsInUse);
    gSketch->labelPool.entry[kPointLabelClass] = pointLabels;
    last = false;
    given->pointsRemaining = 1;
    // The vertices clicked so far plus the floating one: after three clicks the next preview has
    // four parents.
    need = given->vertices + 1;
  } else if (edges) {
    // Saving first makes the pool restore inside the revert keep the present labels.
    Label_CopyLabelPool(&given->savedLabelPool, &gSketch->labelPool);
    revertTentativeMatches(state, given, target, &state->extraCellsInUse);
  }

  bool ready = false;
  bool closed = false;
  GObj confirmed = kNullMemRef;
  uint16_t confirmedFlags = 0;
  const auto settle = [&] {
    if (last) {
      // The tentative given is built on the floating point, so it has to go before that point is
      // disposed of; it is built again below on the confirmed one.
      revertTentativeMatches(state, given, target, &state->extraCellsInUse);
      ready = true;
    } else {
      ToolPlay_RestoreLabelPool(given);
    }
    DisposeFloatingPoint(target);
  };
  switch (target->state) {
    case kTarget_Existing:
      // A closing click was counted as a vertex too. With need set to vertices + 1 above, clicking
      // a vertex again after three points gives vertices 4 and need 5, and taking off 2 leaves the
      // three real vertices.
      if (polygon && given->vertices > 1 && IsGivenPoint(state, given, target->first)) {
        closed = true;
        need -= 2;
        given->pointsRemaining = 0;
        last = true;
      }
      settle();
      confirmed = target->first;
      if (state->highlighted) RequestTargetHighlighting(target, 0);
      state->highlighted = 0;
      confirmedFlags = kMatchFlag_Existed;
      break;
    case kTarget_Free:
      // The floating point itself becomes the clicked point. What the preview built on it stays
      // valid, so the last click needs no revert and no rebuild here.
      confirmed = target->object;
      break;
    case kTarget_Path:
    case kTarget_Intersection: {
      // Read before settle() disposes of the floating point; it tells a stitched intersection
      // where to form.
      const DPoint at = target->object ? LocationOf(target->object) : DPoint{0, 0};
      if (state->highlighted) RequestTargetHighlighting(target, 0);
      state->highlighted = 0;
      settle();
      uint16_t created = 0;
      const int32_t relation = target->state == kTarget_Path ? OnPath_C : target->intersectionRelation;
      if (ToolPlay_CreateTargetPoint(target, &confirmed, relation, &created, &at)) return 100;
      GObj_constrain(confirmed, nullptr, 0);
      Sketch_InvalidateGObj(confirmed);
      confirmedFlags = created ? static_cast<uint16_t>(kMatchFlag_Existed | (created & kMatchFlag_Shown)) : 0;
      break;
    }
    default:
      Porvane_Assert(0, 2, "confirmPointParent() found an unknown toolstate.");
      return 0;
  }
  if (!confirmed) return 100;
  // A closing vertex already has its cell, so adding it again would put the same point in the
  // order twice.
  if (!closed) {
    GObj_Deref(confirmed)->hitExcluded = 0;
    if (addConstructableGivenParentToMatchArray(state, confirmed, confirmedFlags, given->cell, &given->firstExtraCell,
                                                nullptr))
      return 100;
    // The cell now holds the point; leaving it in the target would let DisposeFloatingPoint()
    // destroy a confirmed point.
    if (target->object == confirmed) target->object = kNullMemRef;  // no longer floating
    *anchor = LocationOf(confirmed);
    // Saved before the next floating point is made, so that later reverts keep this point's label
    // and give back just those of the preview.
    Label_CopyLabelPool(&given->savedLabelPool, &gSketch->labelPool);
  }
  if (!last) {
    // With one click to go, the floating point can stand in for the missing point and the whole
    // given can be previewed.
    if (given->pointsRemaining == 1) ready = true;
    const DPoint at = LocationOf(confirmed);
    if (ToolPlay_ResetFloatingPoint(target, polygon && given->pointsRemaining == 1 ? &at : nullptr)) return 100;
  }
  // PolygonEdges_Tool makes edges without an interior, so its given cell stays empty, which the
  // walks below have to accept.
  const bool build = ready && state->tool != PolygonEdges_Tool;
  if (build || edges) {
    // Before the given is ready just two points are collected, the first clicked one and the
    // floating one, which makes a single edge.
    const int32_t result = ToolPlay_ConstructGiven(state, given, edges, build, need, ready ? need : 2,
                                                   last ? kNullMemRef : target->object, !last, preview);
    if (result) return result;
  }
  if (last) {
    confirmTentativeMatchesAndAdvance(state, given);
    *advanced = 1;
  }
  target->state = kTarget_Confirmed;
  return 0;
}

// Collects the clicked points in click order, with the floating point last if there is one, then
// makes the edges and the given as asked. For pointsToCollect 3 with a floating point, two clicked
// points are taken. Returns 0, 100 or kPlayErr_ParentsNotDistinct.
int32_t ToolPlay_ConstructGiven(ToolPlayState* state, CurrentGiven* given, int edges, int build, int32_t parentCount,
                                int32_t pointsToCollect, GObj lastPoint, int tentative, INT_Rect* preview) {
  const int32_t want = pointsToCollect - (lastPoint ? 1 : 0);
  WebThread points = kEmptyThread;
  if (!Web_PreallocateThread(static_cast<WebShortType>(std::max(pointsToCollect, 2)), 0, &points)) return 100;
  WebShortType taken = 0;
  for (int32_t c = given->firstExtraCell; c >= 0 && c != given->cell && taken < want; c = Cells(state)[c].next) {
    const GObj g = Cells(state)[c].object;
    // Edges lie among the points in this stretch and are passed over without counting.
    if (IsPoint(g) && !Web_AddCellToThread(&points, g)) break;
    if (IsPoint(g)) ++taken;
  }
  if (lastPoint && !Web_AddCellToThread(&points, lastPoint)) {
    Web_DisposeThread(&points);
    return 100;
  }
  // Edges go in ahead of the given's cell, so they are made even when the given itself then fails
  // its parent check.
  if (edges) ToolPlay_BuildPolygonEdges(state, given, points);
  int32_t result = 0;
  if (build) {
    const int32_t relation = gConstructableGivenTable[Genus_GetConstructionClass(given->genus)].relation;
    WebShortType count = 0;
    const WebCell* cells = Web_GetThreadCellsAndLength(points, &count);
    const int32_t parents = std::min<int32_t>(parentCount, count);
    WebThread thread = kEmptyThread;
    if (parents < 1 || !Constraint_CheckParentUniqueness(relation, cells, parents)) {
      result = kPlayErr_ParentsNotDistinct;
    } else if (!Web_PreallocateThread(static_cast<WebShortType>(parents), static_cast<WebShortType>(parents), &thread)) {
      result = 100;
    } else {
      // The cells are fetched again because preallocating the other thread may have moved them.
      // The points thread stays ours and is disposed of below; the copy goes to the new object.
      std::copy(Web_GetThreadCells(points), Web_GetThreadCells(points) + parents, Web_GetThreadCells(thread));
      // A polygon built again for every preview draws the same random numbers (its colour).
      if (given->genus == Polygon_Genus) Random_SetSeed("ToolPlay_ConstructGiven", given->randomSeed);
      uint16_t flags = 0;
      const GObj made = GObj_CreateFromRelation(relation, nullptr, thread, kEmptyThread, 1, 0, &flags);
      if (!made) {
        result = 100;
      } else {
        result = ToolPlay_MatchGivenAndProduce(state, made, given, flags & kConstructFlag_Existing,
                                               flags & kConstructFlag_Shown, tentative, &state->produced);
        GObj_Deref(made)->hitExcluded = tentative;
        int32_t rerandomize = 0;
        if (!result) constrainAndRenderGivenAndProductions(state, given, preview, 0, &rerandomize);
      }
    }
  }
  Web_DisposeThread(&points);
  return result;
}

// Joins neighbouring points and closes the ring: three points give edges 0-1, 1-2 and 2-0. An edge
// that cannot be made is skipped without reporting an error.
void ToolPlay_BuildPolygonEdges(ToolPlayState* state, CurrentGiven* given, WebThread points) {
  WebShortType count = 0;
  Web_GetThreadLength(points, &count);
  if (count < 2) return;  // one point has no edge
  // With two points the closing edge would repeat the first one.
  const int32_t edges = count == 2 ? 1 : count;
  for (int32_t i = 0; i < edges; ++i) {
    const GObj a = static_cast<GObj>(Web_GetCellFromThread(points, static_cast<WebShortType>(i)));
    const GObj b = static_cast<GObj>(Web_GetCellFromThread(points, static_cast<WebShortType>((i + 1) % count)));
    if (a == b) continue;
    WebThread parents = kEmptyThread;
    if (!Web_AddCellToThread(&parents, a) || !Web_AddCellToThread(&parents, b)) {
      Web_DisposeThread(&parents);
      continue;
    }
    uint16_t flags = 0;
    const GObj edge = GObj_CreateFromRelation(Segment_C, nullptr, parents, kEmptyThread, 1, 0, &flags);
    if (!edge) continue;
    GObj_constrain(edge, nullptr, 0);
    // An edge the preview made or showed is the play's to take back; an edge that was there
    // already stays out of the cells.
    if (flags == kConstructFlag_Existing) continue;
    if (addConstructableGivenParentToMatchArray(state, edge, flags, given->cell, &given->firstExtraCell, nullptr)) {
      // Without a cell nothing would ever take the edge back, so a new one is disposed of at once;
      // one that was already in the sketch is left there.
      if (!flags) GObj_dispose(edge, 1, 1);
      continue;
    }
    GObj_Deref(edge)->hitExcluded = 1;
  }
}

// Makes the given's objects hittable, from its first extra cell through its productions. Nothing
// is rebuilt: the preview's objects become the final ones.
void confirmTentativeMatchesAndAdvance(ToolPlayState* state, CurrentGiven* given) {
  const PlaybackMatch* cells = Cells(state);
  bool pastGiven = false;
  for (int32_t c = given->firstExtraCell >= 0 ? given->firstExtraCell : given->cell; c >= 0; c = cells[c].next) {
    // Past the given, the first cell that is not a production belongs to a later given and is
    // still open.
    if (pastGiven && !IsProductionCell(state, c)) break;
    if (c == given->cell) {
      pastGiven = true;
      if (!cells[c].object) {
        Porvane_Assert(state->tool == PolygonEdges_Tool, 1,
                       "confirmTentativeMatchesAndAdvance() called with no given but not in Given PolygonInterior "
                       "suppression for PolygonEdges_Tool -- why no Given?");
        break;
      }
    }
    if (cells[c].object) GObj_Deref(cells[c].object)->hitExcluded = 0;
  }
}

// Recomputes the given's extra cells, the given and its productions in match order, so parents are
// up to date before their children. With undefine the given is marked undefined instead, and its
// productions are constrained against that.
void constrainAndRenderGivenAndProductions(ToolPlayState* state, CurrentGiven* given, INT_Rect* preview, int undefine,
                                           int32_t* rerandomize) {
  INT_Rect bounds = kEmptyRect;
  const PlaybackMatch* cells = Cells(state);
  bool pastGiven = false;
  for (int32_t c = given->firstExtraCell >= 0 ? given->firstExtraCell : given->cell; c >= 0; c = cells[c].next) {
    if (pastGiven && !IsProductionCell(state, c)) break;
    const GObj gobj = cells[c].object;
    if (c == given->cell) {
      pastGiven = true;
      if (!gobj) {
        Porvane_Assert(state->tool == PolygonEdges_Tool || state->tool == kTool_PolygonWithEdges, 1,
                       "constrainAndRenderGivenAndProductions() called with no given but not PolygonEdges (which "
                       "encounters edges before, or instead of, Given Interior production) -- why no Given?");
        break;
      }
      if (undefine)
        GObj_Deref(gobj)->defined = 0;
      else
        GObj_constrain(gobj, &bounds, 1);
      continue;
    }
    if (!gobj) continue;
    // Applies just to points on paths that the play made; moving one that was already there would
    // change the user's own sketch.
    if (pastGiven && *rerandomize && GObj_Deref(gobj)->relation == OnPath_C && !(cells[c].flags & kMatchFlag_Existed))
      PlaceAtRandom(gobj);
    // Productions carry their labels along, so that a shown one sits beside its object.
    GObj_constrain(gobj, &bounds, 1);
  }
  *rerandomize = 0;
  // The old area is redrawn as well as the new one, or the previous preview would stay on screen.
  Sketch_InvalidateRect(preview);
  Sketch_InvalidateRect(&bounds);
  *preview = bounds;
}

// Takes back a preview but keeps the clicked points. If the order is point 5, edge 6, given 0,
// production 2, it becomes 5, 0, 2: cell 6 is free again, while 0 and 2 are empty but still
// linked.
void revertTentativeMatches(ToolPlayState* state, CurrentGiven* given, ToolTarget* target, int32_t* extraCellsInUse) {
  Assert_Lock(0, "revertTentativeMatches()");
  PlaybackMatch* cells = Cells(state);
  const int32_t start = given->firstExtraCell >= 0 ? given->firstExtraCell : given->cell;
  // If the first extra cell were not a point it would be freed below, and firstExtraCell would
  // name an unlinked cell.
  if (given->firstExtraCell >= 0)
    Porvane_Assert(IsPoint(cells[given->firstExtraCell].object), 2,
                   "revertTentativeMatches() found first CGS was not a point, and hence scheduled for reversion. See "
                   "comment");
  GObj disposals = kNullMemRef;
  int32_t previous = start == state->orderHead ? -1 : Predecessor(state, start);
  bool pastGiven = false;
  for (int32_t c = start; c >= 0;) {
    // Read first, since freeing an extra cell overwrites its next.
    const int32_t next = cells[c].next;
    if (!pastGiven && c != given->cell) {
      if (IsPoint(cells[c].object)) {
        previous = c;  // a clicked point stays
      } else {
        if (previous < 0)
          state->orderHead = static_cast<int16_t>(next);
        else
          cells[previous].next = static_cast<int16_t>(next);
        cells[c].next = kMatchOrder_None;
        --*extraCellsInUse;
        RevertCell(&cells[c], &disposals);
      }
    } else {
      if (c == given->cell)
        pastGiven = true;
      else if (!IsProductionCell(state, c))
        break;
      RevertCell(&cells[c], &disposals);
      previous = c;
    }
    c = next;
  }
  // Productions are chained after their parents, so the chain starts with the children.
  while (disposals) {
    const GObj gobj = disposals;
    // The link is read before the object that holds it is disposed of.
    disposals = GObj_Deref(gobj)->chainLink;
    // The derivatives list must drop the object before it goes, or it would keep a reference to a
    // disposed one.
    if (state->play.derivatives && Web_FindCellInThread(state->play.derivatives, gobj) >= 0)
      Web_RemoveCellFromThread(state->play.derivatives, gobj, 1);
    Sketch_InvalidateGObj(gobj);
    if (target->object == gobj) target->object = kNullMemRef;
    GObj_dispose(gobj, 1, 1);
  }
  Assert_Unlock(0);
  // The next preview then starts from the same random numbers and labels, so colours and names do
  // not change with every mouse move.
  Random_SetSeed("revertTentativeMatches", given->randomSeed);
  ToolPlay_RestoreLabelPool(given);
}

// Marks or unmarks one or two target objects; the second may be none, as for a path target.
// Turning the mark off also records the first as the last selected in its drawing layer.
void RequestTargetHighlighting(const ToolTarget* target, int on) {
  if (!target->first) {
    Porvane_Assert(0, 1, "RequestTargetHighlighting() called with no targets");
    return;
  }
  for (GObj g : {target->first, target->second}) {
    if (!g) continue;
    GObjRecord* rec = GObj_Deref(g);
    if (on)
      rec->appearance |= kGObjAppearance_Targeted;
    else
      rec->appearance &= static_cast<uint8_t>(~kGObjAppearance_Targeted);
    Sketch_InvalidateGObj(g);
  }
  if (!on) gSketch->lastSelectedInLayer[GObjDrawingLayer_UTIL(target->first)] = target->first;
}

// Returns 0 when state and objects are unchanged, which avoids redrawing on every move. The path
// position is not compared, so sliding along the same path counts as no change.
int ToolPlay_SetTarget(ToolTarget* target, int32_t state, GObj first, GObj second, int32_t* highlighted) {
  if (target->state == state && target->first == first && target->second == second) return 0;
  // The old highlight has to go while the target still names the old objects; after the
  // assignments below they could no longer be reached.
  if (*highlighted && target->first) RequestTargetHighlighting(target, 0);
  *highlighted = 0;
  target->state = state;
  target->first = first;
  target->second = second;
  if (first) {
    RequestTargetHighlighting(target, 1);
    *highlighted = 1;
  }
  return 1;
}
