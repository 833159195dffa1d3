// Path markers. The outline is computed with the marker, so that the hit tests on every mouse
// move and the platform's drawing only read it.
#include "paths/path_marker.h"

#include <cmath>
#include <cstring>

#include "books/archive_request.h"
#include "books/print_scale.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "graphing/style_metrics.h"
#include "mfs/mfs_template_params.h"
#include "paths/path_api.h"
#include "porvane/byte_order.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/kind_renderers.h"
#include "porvane/uicommnd/available_commands.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_update.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {

constexpr uint16_t kModifierKeys = 0x123;
constexpr int32_t kStyleItemForward = 4, kStyleItemBackward = 5;
// Lies above the low byte that holds the item, so both fit in one argument: 0x102 gives the
// selected markers style 2 and leaves the defaults as they are.
constexpr int32_t kStyleItemKeepDefault = 0x100;
constexpr int32_t kFamilySelection = 1;
constexpr int32_t kCreateMarkerStep = 31, kChangeMarkerStep = 32;
// Must not be 0: the undo handler takes 0 for a step that made its marker and would remove the
// marker on undo.
constexpr uint16_t kUndoValue_Change = 1;

constexpr PathMarkerDefinition kFreshDefaults{0.0, 1, kPathMarkerStyle_Crossbar, 1, 0};
PathMarkerDefinition gDefaults = kFreshDefaults;

// What an undo step of a marker keeps.
struct PathMarkUndoRecord {
  GObj marker;
  uint16_t value;
  // The definition that the next undo or redo puts into the marker; the swap leaves the replaced
  // one here.
  PathMarkerDefinition state;
};

PathMarkUndoRecord* RecordOf(uint32_t record) { return GMem_Ptr<PathMarkUndoRecord>(record); }

void Undefine(GObj marker) { GObj_Deref(marker)->defined = 0; }

// Stored counts and styles outside their ranges would make drawing pathological.
int32_t ClampTicks(int32_t n) { return n < 1 ? 1 : n > kPathMarkerMaxTicks ? kPathMarkerMaxTicks : n; }
int32_t ClampStyle(int32_t s) { return s < 0 || s > kPathMarkerStyle_SolidArrow ? kPathMarkerStyle_Crossbar : s; }

INT_Point Pixel(double x, double y) { return INT_Point{RoundToCoord_UTIL(x), RoundToCoord_UTIL(y)}; }

// The outline and bounds from location and tangent (whose length is the signed size).
void UpdateOutline(GObj marker) {
  GObjRecord* rec = GObj_Deref(marker);
  PathMarkerData* m = GObj_RecordData<PathMarkerData>(rec);
  const float extra = static_cast<float>(m->def.numTicks - 1);
  // Both are multiples of the tangent's length: half the outline's extent along the axis, and the
  // shift of its middle from the location. A crossbar with 4 marks gets 1.2 + 0.25 * 3 = 1.95, a
  // solid arrow 1.2 + 0.5 * 3 = 2.7.
  float half = 1.2f, offset = 0.0f;
  switch (m->def.style) {
    case kPathMarkerStyle_OpenArrow:
      half = 1.2f + 0.375f * extra;
      // Arrows reach further behind the location than ahead of it: a single mark spans -1.45 to
      // 0.95 along the tangent.
      offset = -0.25f;
      break;
    case kPathMarkerStyle_HollowArrow:
    case kPathMarkerStyle_SolidArrow:
      half = 1.2f + 0.5f * extra;
      offset = -0.25f;
      break;
    default:
      half = 1.2f + 0.25f * extra;
      break;
  }
  // n is the tangent turned by a quarter with its length kept, so the width scales with the size
  // too. One crossbar mark at (100, 100) with tangent (9, 0) has opposite corners (89.2, 112.6)
  // and (110.8, 87.4) before rounding.
  const DPoint d = m->tangent, n{-d.y, d.x}, at = m->location;
  const double back = static_cast<double>(offset) - half, ahead = static_cast<double>(offset) + half;
  m->pixelLocation = Pixel(at.x, at.y);
  // The corners go round the perimeter, behind, ahead, ahead, behind, because the rectangle test
  // takes neighbours in the array as the ends of an edge.
  m->outline[0] = Pixel(at.x + back * d.x + 1.4 * n.x, at.y + back * d.y + 1.4 * n.y);
  m->outline[1] = Pixel(at.x + ahead * d.x + 1.4 * n.x, at.y + ahead * d.y + 1.4 * n.y);
  m->outline[2] = Pixel(at.x + ahead * d.x - 1.4 * n.x, at.y + ahead * d.y - 1.4 * n.y);
  m->outline[3] = Pixel(at.x + back * d.x - 1.4 * n.x, at.y + back * d.y - 1.4 * n.y);
  INT_Rect bounds{m->outline[0].x, m->outline[0].y, m->outline[0].x, m->outline[0].y};
  for (int i = 1; i < 4; ++i) {
    const INT_Rect corner{m->outline[i].x, m->outline[i].y, m->outline[i].x, m->outline[i].y};
    UnionRect_UTIL(&corner, &bounds);
    InsetRectClamped_UTIL(&bounds, -1, -1);
  }
  rec->bounds = bounds;
}

void RecomputeAndShow(GObj marker) {
  GObj_reconstrainAndRedrawGObjAndDescendents(marker);
  if (GObj_Deref(marker)->hidden == 0) Select(marker);
}

// One exchange serves both undo and redo. If a marker went from 2 marks to 3 and the record holds
// 2, undo makes 2 live and keeps 3, and redo turns that round.
void SwapState(PathMarkUndoRecord* record) {
  PathMarkerDefinition& live = PathMarker_Data(record->marker)->def;
  const PathMarkerDefinition kept = record->state;
  record->state = live;
  live = kept;
}

// The parameter is in bytes 0-7, then come 16-bit count, style and direction at 8, 10 and 12; the
// last two bytes are not looked at. A stored count of 0 comes out as 1.
void ReadDefinition(const uint8_t* bytes, PathMarkerDefinition* def) {
  double t = 0;
  Archive_ConvertDoubles(&t, bytes, 1, 1);
  def->pathParam = t;
  def->numTicks = ClampTicks(LE_Get16(bytes + 8));
  def->style = ClampStyle(LE_Get16(bytes + 10));
  def->direction = LE_Get16(bytes + 12) & 1;
  def->reserved = 0;
}

}  // namespace

// Evaluates the path at the marker's parameter and derives location, axis and outline from the
// result. With no path, no procedure to evaluate it, no point at the parameter or a point that is
// not finite, the marker becomes undefined and keeps its old geometry.
void pathMarkerConstraint(GObj marker, const GObj* parents) {
  const GObj path = parents[0];
  const PathKindProcs* row = path ? PathAPI_RowOf(path) : nullptr;
  Porvane_Assert(row != nullptr, 2, "pathMarkerConstraint() called with bogus path.");
  if (!row) return Undefine(marker);
  const PathIntersectionProcs* procs = row->getIntersectionProcs ? row->getIntersectionProcs() : nullptr;
  if (!procs || !procs->calculatePointByParameterForIntersection) return Undefine(marker);
  // Evaluating may disturb the path's own state. Where the path has the procedures, that state is
  // saved before and put back after, ahead of the check that can return.
  uint8_t saved[kPathIntersectionSaveBytes] = {};
  if (procs->savePointByParameterForIntersection) procs->savePointByParameterForIntersection(path, saved);
  DPoint point{}, derivative{};
  const int exists =
      procs->calculatePointByParameterForIntersection(path, PathMarker_Data(marker)->def.pathParam, &point, &derivative);
  if (procs->restorePointByParameterForIntersection) procs->restorePointByParameterForIntersection(path, saved);
  if (!exists || !std::isfinite(point.x) || !std::isfinite(point.y)) return Undefine(marker);
  GObjRecord* rec = GObj_Deref(marker);
  PathMarkerData* m = GObj_RecordData<PathMarkerData>(rec);
  float size = 1.5f * LineWeightMetrics_Row(rec->width).penWidth + 6.0f;
  // A negative size turns the axis by half a circle, so the outline and whatever else reads the
  // tangent face backward without testing the direction themselves.
  if (PathMarker_IsDirectional(m->def.style) && m->def.direction == 0) size = -size;
  // The derivative gives just the angle; its length, the speed along the path, is dropped. A
  // derivative of (0, 0) yields angle 0.
  const double theta = std::atan2(derivative.y, derivative.x);
  m->location = point;
  m->tangent = DPoint{size * std::cos(theta), size * std::sin(theta)};
  rec->defined = 1;
  UpdateOutline(marker);
}

int PathMarkerKind_PostAllocInit(GObj marker, void* data) {
  Porvane_Assert(data != nullptr, 2, "PathMarkerKind_PostAllocInit() unprepared for 'default' initializations");
  if (!marker || !data) return 1;
  PathMarkerDefinition def{};
  std::memcpy(&def, data, sizeof def);
  def.numTicks = ClampTicks(def.numTicks);
  def.style = ClampStyle(def.style);
  def.direction = def.direction ? 1 : 0;
  def.reserved = 0;
  PathMarker_Data(marker)->def = def;
  // A marker made by playing a tool takes the first bound of its path's finite domain in place of
  // the parameter it was given. Parent 0 has to be the path for this, hence the test of the
  // relation. Without getFiniteDomain the given parameter stays.
  if (gSketch && gSketch->newGObjSource == kGObjSource_PlayingTool) {
    if (GObj_Deref(marker)->relation != PathMarker_C) {
      Porvane_Assert(0, 1,
                     "PathMarkerKind_PostAllocInit() can't find relation-owned path on which our pathParameter is defined");
      return 1;
    }
    const GObj path = GObj_GetParent(marker, 0);
    const PathKindProcs* row = path ? PathAPI_RowOf(path) : nullptr;
    Porvane_Assert(row != nullptr, 2, "PathMarkerKind_PostAllocInit():parent claims to not be a path");
    if (row && row->getFiniteDomain) row->getFiniteDomain(path, &PathMarker_Data(marker)->def.pathParam, nullptr);
  }
  return 1;
}

void PathMarkerKind_DEBUG_Describe(int32_t logFile, GObj) { Log_WriteString(logFile, "Path Marker "); }

void PathMarkerKind_PrintProc(OS_DrawingWindow* window, GObj marker, OutputContext*) {
  PathMarkerData* m = PathMarker_Data(marker);
  // The page values are written into the live record for the renderer's call, so the whole kind
  // data is copied here and put back afterwards.
  const PathMarkerData saved = *m;
  const double scale = Print_GetScale();
  Print_MapPointToPage(&m->location);
  m->pixelLocation = Pixel(m->location.x, m->location.y);
  m->tangent.x *= scale;
  m->tangent.y *= scale;
  PathMarkerKind_RenderProc(window, marker);
  *PathMarker_Data(marker) = saved;
}

int PathMarkerKind_isHit(INT_Point point, GObj marker) {
  return PointInPolygon_UTIL(point, PathMarker_Data(marker)->outline, 4) ? 1 : 0;
}

int PathMarkerKind_isRectHit(const INT_Rect* rect, GObj marker) {
  const INT_Point* c = PathMarker_Data(marker)->outline;
  for (int i = 0; i < 4; ++i)
    if (SegmentIntersectsRect_UTIL(rect, c[i], c[(i + 1) % 4])) return 1;
  return 0;
}

// One fixed 16-byte form serves whatever versions are passed in. Reading and writing lower
// bytesRemaining by 16 on success and leave it as it was when fewer than 16 bytes remain.
int32_t PathMarker_ReadWriteArchive(int32_t mode, void* address, int32_t* sizeInOut, const ArchiveVersionInfo*,
                                    uint8_t* bytes, int32_t* bytesRemaining, const ArchiveVersionInfo*) {
  switch (mode) {
    case kArchiveRW_Size:
      *sizeInOut = kPathMarkerArchiveBytes;
      return 0;
    case kArchiveRW_Read: {
      // A record that is too short still hands the caller a definition in range, one crossbar at
      // parameter 0.5, along with the error.
      PathMarkerDefinition def{0.5, 1, kPathMarkerStyle_Crossbar, 0, 0};
      if (*bytesRemaining < kPathMarkerArchiveBytes) {
        std::memcpy(address, &def, sizeof def);
        return kArchiveErr_Malformed;
      }
      ReadDefinition(bytes, &def);
      *bytesRemaining -= kPathMarkerArchiveBytes;
      std::memcpy(address, &def, sizeof def);
      return 0;
    }
    case kArchiveRW_Write: {
      if (*bytesRemaining < kPathMarkerArchiveBytes) return kArchiveErr_PartlySaved;
      PathMarkerDefinition def{};
      std::memcpy(&def, address, sizeof def);
      Archive_ConvertDoubles(bytes, &def.pathParam, 1, 0);
      LE_Put16(bytes + 8, static_cast<uint16_t>(def.numTicks));
      LE_Put16(bytes + 10, static_cast<uint16_t>(def.style));
      LE_Put16(bytes + 12, def.direction ? 1 : 0);
      LE_Put16(bytes + 14, 0);
      *bytesRemaining -= kPathMarkerArchiveBytes;
      return 0;
    }
    default:
      Porvane_Assert(0, 2, "Unknown request type in PathMarker_ReadWriteArchive");
      return 0;
  }
}

// 16 archived bytes stand for the 24 of the definition, which follows the object header. The
// computed fields are left out, since pathMarkerConstraint works them out again.
int32_t PathMarker_NGArchive(ArchiveRequest* request, GObj) {
  return ArchiveNGFixedReadWriteUtil(request, PathMarker_ReadWriteArchive, kPathMarkerArchiveBytes,
                                     static_cast<int32_t>(sizeof(PathMarkerDefinition)),
                                     static_cast<int32_t>(kGObjHeaderBytes));
}

bool PathMarker_IsDirectional(int32_t style) { return style != kPathMarkerStyle_Crossbar; }

// The parameters are compared exactly, without a tolerance. Two crossbars that differ in direction
// alone match, as direction has no effect on them.
int PathMarker_MatchesDefinition(GObj existing, void* requested) {
  if (!requested || !existing || GObj_Deref(existing)->kind != PathMarkerKind) return 0;
  PathMarkerDefinition want{};
  std::memcpy(&want, requested, sizeof want);
  const PathMarkerDefinition& have = PathMarker_Data(existing)->def;
  if (have.pathParam != want.pathParam || have.numTicks != want.numTicks || have.style != want.style) return 0;
  return !PathMarker_IsDirectional(have.style) || have.direction == want.direction ? 1 : 0;
}

void PathMarker_ReverseDirection(MemRef kindData) {
  if (!kindData || GMem_GetHandleSize(kindData) < sizeof(PathMarkerDefinition)) return;
  auto* def = GMem_Ptr<PathMarkerDefinition>(kindData);
  def->pathParam = 1 - def->pathParam;
  if (PathMarker_IsDirectional(def->style)) def->direction = def->direction ? 0 : 1;
}

PathMarkerStyle PathMarker_GetStyle(GObj marker) {
  const PathMarkerDefinition& def = PathMarker_Data(marker)->def;
  return PathMarkerStyle{def.style, def.direction};
}

PathMarkerDefinition PathMarker_GetDefaults() { return gDefaults; }
void PathMarker_ResetDefaultMarkCount() { gDefaults.numTicks = 1; }
void PathMarker_DEBUG_ResetDefaults() { gDefaults = kFreshDefaults; }

// outParam keeps its value when the object is no path or has no getNearestPoint, so callers put a
// usable parameter there beforehand.
void PathMark_HandlePathClick(GObj path, const INT_Coord point[2], double* outParam) {
  const PathKindProcs* row = path ? PathAPI_RowOf(path) : nullptr;
  Porvane_Assert(row != nullptr, 2, "PathMark_HandlePathClick() passed a non-path click.");
  if (!row || !row->getNearestPoint) return;
  const DPoint click{static_cast<double>(point[0]), static_cast<double>(point[1])};
  DPoint nearest{};
  row->getNearestPoint(path, &click, &nearest, outParam, nullptr);
}

// The defaults supply count, style and direction, and the click the parameter. The selection is
// emptied after the marker exists, so a failed creation does not reach that step.
GObj PathMarkTool_ConstructOnPath(GObj path, uint32_t click, uint16_t flags) {
  WebThread parents = kEmptyThread;
  if (!Web_AddCellToThread(&parents, path)) return kNullMemRef;
  PathMarkerDefinition def = gDefaults;
  const INT_Point at = MousePoint_Point(click);
  const INT_Coord point[2] = {at.x, at.y};
  PathMark_HandlePathClick(path, point, &def.pathParam);
  uint16_t created = 0;
  const GObj marker = GObj_CreateFromRelation(PathMarker_C, &def, parents, kEmptyThread, 1, 0, &created);
  if (!marker) return kNullMemRef;
  letUndoPathmarkStateConfig(marker, created, nullptr, 0);
  if (!(flags & kMouseMod_Extend)) DeselectAll();
  GObj_reconstrainAndRedrawGObjAndDescendents(marker);
  Select(marker);
  return marker;
}

void PathMarker_CycleMarkCount(GObj marker, uint32_t, uint16_t flags) {
  // A copy, because the live definition is replaced through the step: its redo swaps this one in
  // and leaves the old count in the record for undo.
  PathMarkerDefinition next = PathMarker_Data(marker)->def;
  next.numTicks = next.numTicks >= kPathMarkerMaxTicks ? 1 : next.numTicks + 1;
  if (!(flags & kModifierKeys)) gDefaults.numTicks = next.numTicks;
  // The step carries the change: without a step nothing changes.
  letUndoPathmarkStateConfig(marker, kUndoValue_Change, &next, 1);
}

void PathMarkUI_PathMarkerDragHandler(GObj marker, uint32_t point, uint16_t, int32_t action) {
  switch (action) {
    case MOUSE_DOWN_verb:
      // Recorded before the first move, so one undo takes the whole slide back to where it began.
      letUndoPathmarkStateConfig(marker, kUndoValue_Change, nullptr, 0);
      return;
    case MOUSE_DRAG_verb: {
      const INT_Point at = MousePoint_Point(point);
      const INT_Coord xy[2] = {at.x, at.y};
      double t = PathMarker_Data(marker)->def.pathParam;
      PathMark_HandlePathClick(GObj_GetParent(marker, 0), xy, &t);
      if (t != PathMarker_Data(marker)->def.pathParam) {
        PathMarker_Data(marker)->def.pathParam = t;
        GObj_reconstrainAndRedrawGObjAndDescendents(marker);
      }
      return;
    }
    case MOUSE_UP_verb:
    case CANCEL_verb:
      return;
    default:
      Porvane_Assert(0, 1, "PathMarkUI_PathMarkerDragHandler() not expecting other iActions.");
  }
}

// Given no state, the record takes the definition as it is now, so such a call has to come before
// the change. Given a state and perform, the record brings the new definition and the redo swaps
// it in. The handler frees the block when the step is disposed of.
int letUndoPathmarkStateConfig(GObj marker, uint16_t value, const PathMarkerDefinition* state, int perform) {
  const MemRef block = GMem_NewHandle(sizeof(PathMarkUndoRecord), kGMemFlag_Clear,
                                      "letUndoPathmarkStateConfig():PathMarkUndoEvent", 0);
  if (!block) return 0;
  PathMarkUndoRecord* record = RecordOf(block);
  record->marker = marker;
  record->value = value;
  record->state = state ? *state : PathMarker_Data(marker)->def;
  return Undo_AddLightweightOwnerStep(block, PathMarker_UndoRedoMessageHandler, perform ? 1 : 0) ? 1 : 0;
}

void PathMarker_UndoRedoMessageHandler(uint32_t block, int32_t message, TemplateParameter* params) {
  PathMarkUndoRecord* record = RecordOf(block);
  const GObj marker = record->marker;
  const bool created = record->value == 0;
  switch (message) {
    case kUndoOwner_DisposeInRedoList:
      // The construction was undone: the marker is out of the sketch and nobody else holds it.
      if (created) GObj_dispose(marker, 0, 1);
      GMem_DisposeHandle(block);
      return;
    case kUndoOwner_DisposeInUndoList:
      GMem_DisposeHandle(block);
      return;
    case kUndoOwner_Undo:
      SwapState(record);
      if (created) {
        GObj_constrain(marker, nullptr, 0);
        RemoveGObjFromSketch(marker, kUndoState_CreationUndone);
        return;
      }
      // Visibility is set first, because RecomputeAndShow selects the marker just when it is not
      // hidden. Redo passes the opposite value.
      if (record->value & kConstructFlag_Shown) GObj_alterVisibility(marker, 1, 0);
      RecomputeAndShow(marker);
      return;
    case kUndoOwner_Redo:
      // The marker has to be back in the sketch before it is recomputed and selected.
      if (created) RestoreGObjToSketch(marker);
      if (!created && (record->value & kConstructFlag_Shown)) GObj_alterVisibility(marker, 0, 0);
      SwapState(RecordOf(block));
      RecomputeAndShow(marker);
      return;
    case kUndoOwner_Name:
      if (params)
        params[0] = TemplateParameter{kParam_StringTable, kUndoStepTable, created ? kCreateMarkerStep : kChangeMarkerStep,
                                      nullptr};
      return;
    default:
      Porvane_Assert(0, 1, "pathmarkers:undoRedoMessageHandler():unexpected message");
  }
}

// Each marker that really changes gets an undo step of its own. Those that already have the wanted
// style or direction are passed over, as are crossbars when a direction is chosen.
void PathMarker_SetStyleOrDirection(int32_t item) {
  if (!gSketch) return;
  const int32_t choice = item & 0xFF;
  const bool keepDefault = (item & kStyleItemKeepDefault) != 0;
  if (choice < 0 || choice > kStyleItemBackward) return;
  bool changed = false;
  // nextSelected is read after the body has run, so the body must not unlink the marker from the
  // selection.
  for (GObj g = gSketch->selectionHead; g && g != kGObjUnlinked; g = GObj_Deref(g)->nextSelected) {
    if (GObj_Deref(g)->kind != PathMarkerKind) continue;
    PathMarkerDefinition& def = PathMarker_Data(g)->def;
    if (choice < kStyleItemForward) {
      if (def.style == choice) continue;
      letUndoPathmarkStateConfig(g, kUndoValue_Change, nullptr, 0);
      PathMarker_Data(g)->def.style = choice;
    } else {
      const int32_t direction = choice == kStyleItemForward ? 1 : 0;
      if (!PathMarker_IsDirectional(def.style) || def.direction == direction) continue;
      letUndoPathmarkStateConfig(g, kUndoValue_Change, nullptr, 0);
      PathMarker_Data(g)->def.direction = direction;
    }
    // Invalidated while the bounds still describe the old look; the recomputation below replaces
    // them.
    Sketch_InvalidateGObj(g);
    GObj_reconstrainAndRedrawGObjAndDescendents(g);
    changed = true;
  }
  if (!keepDefault) {
    if (choice < kStyleItemForward)
      gDefaults.style = choice;
    else
      gDefaults.direction = choice == kStyleItemForward ? 1 : 0;
  }
  if (changed) UIC_MarkFamilyStale(kFamilySelection);
}

// The width affects more than the stroke: pathMarkerConstraint derives the mark's size from it.
int32_t PathMarkerKind_GetFormattingAbilities_UTIL(GObj) { return isColorable_FormatAbility | isWidthAdjustable_FormatAbility; }
