// Tool play under the mouse: starting a play, choosing each given, the target under the
// mouse with its snapping, clicks and double clicks, the status line, ending a play and the
// one undo step of a tool use.
//
// A mouse move is the hot path: it reverts and rebuilds the tentative productions and
// allocates nothing beyond the objects it makes.
#include "scripts/play.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gobjcons/auto_dash.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/point_kind.h"
#include "graphing/coord_sys.h"
#include "mfs/mfs_template_params.h"
#include "paths/path_api.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_draw.h"
#include "porvane/os/os_strings.h"
#include "porvane/porv_init.h"
#include "porvane/random.h"
#include "porvane/text/utf16char.h"
#include "scripts/script.h"
#include "scripts/script_view.h"
#include "scripts/toolbox.h"
#include "scripts/tools.h"
#include "select/gobj_hit.h"
#include "select/selection.h"
#include "sketch/drawing_layers.h"
#include "sketch/roles.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mouse.h"
#include "sketch/sketch_update.h"
#include "undo/undo.h"

// Drives a tool use as a state machine over the one shared gToolPlay record. A commence function
// resets the record, sets up the cells and the modality bit, and hands over to Play_StartToolUse,
// which chooses the first given and with it the regime. Mouse moves and clicks then switch on that
// regime: a move finds a target and rebuilds the tentative objects, a click makes them final and
// asks for the next given. When none is left, or a step fails, Play_TerminatePlayback posts the
// undo step while the cells still exist, clears the bit and only then disposes of the play.
const FundamentalTool gFundamentalToolTable[kLastFundamentalTool + 1] = {
    {0, 0}, {0, 0}, {0, 0}, {0, 0},
    {Point_Genus, 1},    // 4 point
    {Circle_Genus, 3},   // 5 compass
    {Segment_Genus, 3},  // 6 segment
    {Ray_Genus, 3},      // 7 ray
    {Line_Genus, 3},     // 8 line
    {Polygon_Genus, 8},  // 9 polygon edges only
    {Polygon_Genus, 9},  // 10 polygon with edges
    {Polygon_Genus, 4},  // 11 polygon interior only
};

// The commence functions reset this record, Play_TerminatePlayback does not reset it whole, so
// whether a play is running is told by PlayingTool_Modality and not by the fields here.
ToolPlayState gToolPlay{};

namespace {

constexpr int32_t kStatusTable = 15;
// These codes double as string indices within kStatusTable, so renumbering one means moving its
// string as well.
constexpr int32_t kStatus_Match = 0;
constexpr int32_t kStatus_Construct = 1;
constexpr int32_t kStatus_FromPoint = 2;
constexpr int32_t kStatus_FromIntersection = 3;
constexpr int32_t kStatus_FromPointOn = 4;
constexpr int32_t kStatus_To = 5;
constexpr int32_t kStatus_ToIntersection = 6;
constexpr int32_t kStatus_ToPointOn = 7;
constexpr int32_t kStatus_AtPoint = 8;
constexpr int32_t kStatus_OfIntersection = 9;
constexpr int32_t kStatus_On = 10;
constexpr int32_t kStatusTextUnits = 512;
constexpr int32_t kDeadZone = 6;          // units the mouse may move after a click without effect
constexpr int32_t kGridSnapReach = 15;    // a grid point this near (or nearer) is not taken
constexpr double kCoordinateLimit = 30000;
constexpr int32_t kPointTool = 4;
constexpr int32_t kStepName_Construct = 1;
constexpr int32_t kStepName_Show = 8;
constexpr int32_t kToolNameUnits = 255;

// The tool-play status request: the manufacturer the status line calls and the current status.
struct ToolPlayStatusRequest {
  // Its parameter is raised by one with each change of the current status, and the manufacture
  // procedure asserts that it is called with the address of exactly this member.
  StatusManufacturer manufacturer;
  ToolPlayStatus current;
};
ToolPlayStatusRequest gStatusRequest{{ToolplayStatusMessageManufactureProc, 0}, {0, kToolStatus_None, kNullMemRef}};

// Cells 0 to numGivens - 1 hold the givens, those up to numSObjs - 1 the productions, and the ones
// from numSObjs on the extra points and edges made by clicks. The pointer is fetched anew from the
// handle at each use instead of being kept in the state.
PlaybackMatch* Cells() { return GMem_Ptr<PlaybackMatch>(gToolPlay.play.matches); }

// The range test comes first, so a genus from kFirstMultiGenus on is answered with false and never
// reaches Genus_IsA.
bool IsPointGenus(int32_t genus) { return genus < kFirstMultiGenus && Genus_IsA(genus, Point_Genus); }

bool IsPoint(GObj gobj) { return gobj && GObj_Deref(gobj)->kind == PointKind; }

bool IsCustom() { return gToolPlay.tool == Script_Tool; }

DPoint LocationOf(GObj point) { return Point_Data(point)->location; }

// Rounds before it limits, so 30012.4 becomes 30000 and 17.6 becomes 18.
double Clamped(double v) { return std::clamp(std::round(v), -kCoordinateLimit, kCoordinateLimit); }

// Must run before target.first is replaced, because the highlight is taken off through the target
// that is still stored. The flag is cleared even when there was nothing to take off, so a second
// call does nothing.
void HighlightOff() {
  if (gToolPlay.highlighted && gToolPlay.target.first) RequestTargetHighlighting(&gToolPlay.target, 0);
  gToolPlay.highlighted = 0;
}

// Takes back what the current given has matched and produced tentatively; the clicks that rematch
// the given call it first, or the preview would stay beside the final objects.
void Revert() {
  revertTentativeMatches(&gToolPlay, &gToolPlay.given, &gToolPlay.target, &gToolPlay.extraCellsInUse);
}

// The point given goes to another point than the floating point, which is dropped: its
// letter goes back to the pool (the previews' too), for the point that takes its place.
void GiveBackFloatingPointLetter() {
  ToolPlayState& tp = gToolPlay;
  // The flag limits the return to once per given. A second one would wind the pool back over
  // letters that objects made since have drawn.
  if (!tp.given.floatingPointDrewLetter) return;
  tp.given.floatingPointDrewLetter = 0;
  // Both pools go back: the live one, so that the next object draws the freed letter, and the
  // saved one, so that a later return to it does not skip that letter. If the floating point had
  // drawn C, the point or production that follows gets C and not D.
  Label_CopyLabelPool(&tp.given.savedLabelPool, &tp.given.poolBeforeFloatingPoint);
  Label_CopyLabelPool(&gSketch->labelPool, &tp.given.poolBeforeFloatingPoint);
}

// Passes the current given, its preview rectangle and the rerandomize flag by address to the
// shared routine. UpdatePointTarget sets undefine when the mouse has left the view.
void Render(int undefine = 0) {
  constrainAndRenderGivenAndProductions(&gToolPlay, &gToolPlay.given, &gToolPlay.preview, undefine,
                                        &gToolPlay.rerandomize);
}

// The marked coordinate system of the current sketch when it is defined, else none.
GObj MarkedDefinedCoordSys() {
  const RoleSlot& slot = gSketch->roles[kRole_CoordSys];
  // holderOrCount is read as an object only in the marked state, so the state has to be tested
  // before the cast.
  const GObj system = slot.state == kRoleState_Marked ? static_cast<GObj>(slot.holderOrCount) : kNullMemRef;
  return system && GObj_Deref(system)->defined ? system : kNullMemRef;
}

// The script object of the current given, none for a built-in tool.
GObj CurrentGivenSObj() {
  return IsCustom() ? Script_GetSObj(gToolPlay.play.script, gToolPlay.given.cell) : kNullMemRef;
}

// The number of the current given: its place among the assumed givens, or among the others
// when the tool's first given is assumed.
int32_t CurrentGivenNumber() {
  const GivenInfo* givens = Script_GetGivens(gToolPlay.play.script);
  int32_t number = 0;
  for (int32_t i = 0; givens && i < gToolPlay.play.numGivens; ++i) {
    const bool assumed = givens[i].gobj && GObj_GetAssumedFlag(givens[i].gobj);
    const bool firstAssumed = givens[0].gobj && GObj_GetAssumedFlag(givens[0].gobj);
    const bool previousAssumed = i > 0 && givens[i - 1].gobj && GObj_GetAssumedFlag(givens[i - 1].gobj);
    // The count starts again where the assumed givens end, provided the list began with an assumed
    // one. With two assumed givens followed by two plain ones, the numbers run 1, 2, 1, 2, so the
    // fourth given is number 2. When the first given is plain the count runs straight through.
    if (firstAssumed && !assumed && previousAssumed) number = 0;
    ++number;
    // Givens are matched by SObjIndex and not by list position, since the list order and the cell
    // order may differ. The test comes after the increment, which makes the number start at 1.
    if (givens[i].gobj && GObj_Deref(givens[i].gobj)->SObjIndex == gToolPlay.given.cell) break;
  }
  return number;
}

// Chooses the next given (the result of a completed use is 203) and makes it current.
int32_t matchGivenAndProduceChildren() {
  ToolPlayState& tp = gToolPlay;
  ToolPlay_PostStatus(nullptr);
  int32_t result = 0;
  // Read before the regime is overwritten below, where it decides whether direction snapping makes
  // sense for the new given.
  const int32_t previousRegime = tp.given.regime;
  tp.given.floatingPointDrewLetter = 0;
  if (IsCustom()) {
    const GivenInfo* givens = Script_GetGivens(tp.play.script);
    int32_t entry = -1;
    // Takes the first entry in list order whose cell is still empty. Givens that were matched up
    // front, as the assumed ones may be, are thereby passed over without a click.
    for (int32_t i = 0; givens && i < tp.play.numGivens && entry < 0; ++i) {
      const int32_t at = givens[i].gobj ? GObj_Deref(givens[i].gobj)->SObjIndex : -1;
      if (at >= 0 && at < tp.play.numGivens && !Cells()[at].object) entry = i;
    }
    if (entry < 0) {
      result = kPlayResult_Complete;
      tp.target.object = kNullMemRef;
    } else {
      tp.given.cell = GObj_Deref(givens[entry].gobj)->SObjIndex;
      tp.given.genus = givens[entry].genus;
      ScriptView_ToolPlayStatusChanged(tp.play.script, entry,
                                       Genus_GetConstructionClass(tp.given.genus) != kToolMatch_Other);
    }
  } else if (tp.given.genus != 0) {
    // A built-in tool has a single given, and Play_CommenceFundamentalTool sets its genus to 0 to
    // mean not yet chosen. Arriving here with a genus set means that given is done; the points of
    // a segment or circle are collected inside it and are not givens of their own.
    result = kPlayResult_Complete;
    tp.target.object = kNullMemRef;
  } else {
    tp.given.cell = 0;
    tp.given.genus = gFundamentalToolTable[tp.tool].genus;
  }
  // Taken before a floating point exists, so that for a point given it can still be kept as the
  // pool to go back to when that point is dropped.
  Label_CopyLabelPool(&tp.given.savedLabelPool, &gSketch->labelPool);
  // Leaving here keeps firstExtraCell of the finished given, which Play_AdvanceToNextGiven still
  // follows to select the polygon's edges. Resetting it above this line would leave nothing to
  // select.
  if (result == kPlayResult_Complete) return result;

  // Drops the reference and disposes of nothing: a free point that was just confirmed stays in the
  // sketch as the given.
  tp.target.object = kNullMemRef;
  tp.preview = kEmptyRect;
  tp.given.randomSeed = Random_GetSeed("matchGivenAndProduceChildren");
  tp.snapEnabled = 0;
  tp.given.firstExtraCell = -1;
  tp.rerandomize = 1;
  const bool firstOfUse = tp.givensChosen++ == 0;
  if (IsPointGenus(tp.given.genus)) {
    // Direction snapping needs a clicked point to measure from. It stays off for the first given
    // of a use, and for a later point given it is on only when the given before it was a point
    // too, whose place is in the anchor.
    if (!firstOfUse) tp.snapEnabled = previousRegime == PointGiven_Regime;
    tp.given.regime = PointGiven_Regime;
    result = ToolPlay_ResetFloatingPoint(&tp.target, nullptr);
    if (!result) {
      ToolPlay_LabelMatchedGiven(&tp, &tp.given, tp.target.object, 0);
      // The floating point may have drawn its letter from the pool as it was made: the pool
      // the previews go back to starts after it, or the productions would be handed the
      // same letter again.
      Label_CopyLabelPool(&tp.given.poolBeforeFloatingPoint, &tp.given.savedLabelPool);
      Label_CopyLabelPool(&tp.given.savedLabelPool, &gSketch->labelPool);
      tp.given.floatingPointDrewLetter = 1;
      // The last of the three flags is 1 here and in the calls made while the mouse moves, and 0
      // in those made by ConfirmClick, which separates tentative matches from final ones.
      result = ToolPlay_MatchGivenAndProduce(&tp, tp.target.object, &tp.given, 0, 0, 1, &tp.produced);
    }
  } else if (Genus_GetConstructionClass(tp.given.genus) == kToolMatch_Other) {
    // A given of this class cannot be built from clicked points, so no floating point is made and
    // the user has to pick an object that is already there.
    tp.given.regime = ExistingGiven_Regime;
  } else {
    tp.given.regime = ConstructableGiven_Regime;
    result = ToolPlay_ResetFloatingPoint(&tp.target, nullptr);
  }
  if (result) ToolPlay_PostStatus(nullptr);
  return result;
}

// Moves on to the next given; a completed use selects what it made.
int32_t Play_AdvanceToNextGiven() {
  ToolPlayState& tp = gToolPlay;
  const int32_t result = matchGivenAndProduceChildren();
  if (result == kPlayResult_Complete) {
    if (tp.tool == PolygonEdges_Tool) {
      // The chain mixes clicked vertices with edges, so it is filtered by kind, and undefined or
      // hidden edges are left out. It ends at the given's own cell.
      for (int32_t c = tp.given.firstExtraCell; c >= 0 && c != tp.given.cell; c = Cells()[c].next) {
        const GObj g = Cells()[c].object;
        if (g && GObj_Deref(g)->kind == StraightKind && GObj_Deref(g)->defined && !GObj_Deref(g)->hidden) Select(g);
      }
    } else if (IsCustom()) {
      // What gets selected depends on the tool: a script's productions are selected together,
      // while the remaining built-in tools have their one result in cell 0.
      Playback_SelectProductions(&tp.play);
    } else if (const GObj made = Cells()[0].object) {
      Select(made);
    }
  } else if (result == 0) {
    // In this state further clicks are ignored and so are moves within the dead zone, until the
    // mouse travels far enough to choose a new target.
    tp.target.state = kTarget_Confirmed;
    SketchMouse_SetCursor(kToolPlayCursor);
  }
  return result;
}

// Ends the use after a click's result: 203 keeps everything, 202 keeps the tool.
int EndAfterClick(int32_t result) {
  // A finished use is terminated without reverting and keeps its tool. A failure reverts and goes
  // back to the first tool, except for kPlayErr_ParentsNotDistinct, which reverts but lets the
  // user try again with the same tool. The return is 1 only while the play goes on, so a
  // successful finish gives 0 as well.
  if (result)
    Play_TerminatePlayback(result != kPlayResult_Complete, 1,
                           result != kPlayResult_Complete && result != kPlayErr_ParentsNotDistinct);
  return result == 0;
}

// A click on the current target, by regime.
int32_t ConfirmClick() {
  ToolPlayState& tp = gToolPlay;
  int32_t advanced = 0;
  switch (tp.given.regime) {
    case PointGiven_Regime:
      switch (tp.target.state) {
        case kTarget_Existing: {
          // The order matters: the highlight goes while the target still names it, the preview
          // goes before the final match is made, and the letter is back in the pool before that
          // match hands letters to its productions.
          HighlightOff();
          Revert();
          GiveBackFloatingPointLetter();
          const int32_t result = ToolPlay_MatchGivenAndProduce(&tp, tp.target.first, &tp.given, 1, 0, 0, &tp.produced);
          if (result) return result;
          Render();
          return Play_AdvanceToNextGiven();
        }
        case kTarget_Free:
          // The floating point itself becomes the given, so nothing is rebuilt. The anchor takes
          // its actual place, which grid snapping may have moved away from the click.
          if (tp.target.object) tp.anchor = LocationOf(tp.target.object);
          confirmTentativeMatchesAndAdvance(&tp, &tp.given);
          return Play_AdvanceToNextGiven();
        case kTarget_Path:
        case kTarget_Intersection: {
          // Copied out before the floating point is disposed of below; without a floating point
          // the click location serves instead.
          const DPoint at = tp.target.object ? LocationOf(tp.target.object) : tp.anchor;
          HighlightOff();
          Revert();
          if (tp.target.object) {
            GObj_dispose(tp.target.object, 1, 1);
            tp.target.object = kNullMemRef;
          }
          GObj point = kNullMemRef;
          uint16_t created = 0;
          // A path target gives a point on that path, while for an intersection the relation is
          // the one the last mouse move stored in the target.
          const int32_t relation = tp.target.state == kTarget_Path ? OnPath_C : tp.target.intersectionRelation;
          // The new point takes the floating point's letter; the productions follow it.
          GiveBackFloatingPointLetter();
          int32_t result = ToolPlay_CreateTargetPoint(&tp.target, &point, relation, &created, &at);
          // The saved pool is taken again after the new point has drawn its letter, or a later
          // return to it would offer that letter a second time.
          Label_CopyLabelPool(&tp.given.savedLabelPool, &gSketch->labelPool);
          if (!result)
            result = ToolPlay_MatchGivenAndProduce(&tp, point, &tp.given, created & kConstructFlag_Existing,
                                                   created & kConstructFlag_Shown, 0, &tp.produced);
          if (result) {
            // A zero in created means that the point was newly made for this click. With either
            // flag set the point was in the sketch before, and a failed match must not delete it.
            if (point && !created) {
              // The cell is emptied before the point is disposed of, since postScriptUndoStep
              // walks the cells when the failed use is ended and would otherwise meet a dead
              // object.
              Cells()[tp.given.cell].object = kNullMemRef;
              GObj_dispose(point, 1, 1);
            }
            Sketch_InvalidateRect(&tp.preview);
            return result;
          }
          Render();
          // Uses the computed place of the point, for example the nearest position on the path, so
          // that later snapping measures from the point and not from the raw click.
          tp.anchor = LocationOf(point);
          return Play_AdvanceToNextGiven();
        }
        default:
          Porvane_Assert(0, 2, "Unknown tool state in PlayMouseClicked():PointGiven_Regime");
          return 0;
      }
    case ConstructableGiven_Regime:
      // Only an existing object that is not a point can be taken as the given directly. A click
      // anywhere else, an existing point included, supplies the first of the points from which the
      // given is built.
      if (!(tp.target.state == kTarget_Existing && !IsPoint(tp.target.first))) {
        if (tp.target.state == kTarget_Free && tp.target.object) {
          // Over empty ground UpdateConstructableTarget keeps the floating point undefined and
          // merely stores its location, so it has to be defined and computed here before it can
          // serve as a parent.
          Point_DriveGeometryTo(tp.target.object, tp.anchor.x, tp.anchor.y, 1, nullptr, 0);
          GObj_constrain(tp.target.object, nullptr, 0);
        }
        tp.given.pointsRemaining = gConstructableGivenTable[Genus_GetConstructionClass(tp.given.genus)].points;
        tp.given.regime = CollectingPoints_Regime;
        tp.given.vertices = 0;
        tp.given.firstExtraCell = -1;
        // From now on there is a first point, so directions can be snapped relative to it.
        tp.snapEnabled = 1;
        // advanced stays 0 while more points are wanted. In that case the result is 0 and the play
        // waits for the next click under CollectingPoints_Regime.
        const int32_t result = confirmPointParent(&tp, &tp.given, &tp.target, &tp.anchor, &tp.preview, &advanced);
        return result ? result : advanced ? Play_AdvanceToNextGiven() : 0;
      }
      // The given was matched directly, so the floating point has no part in it and goes before
      // the click is treated like one on an existing given.
      if (tp.target.object) {
        GObj_dispose(tp.target.object, 1, 1);
        tp.target.object = kNullMemRef;
      }
      [[fallthrough]];
    case ExistingGiven_Regime:
      Porvane_Assert(tp.target.state == kTarget_Existing, 2, "Unrecognized tool state in Play_MouseClicked()");
      HighlightOff();
      // The match made while hovering is made final as it stands, which is why this branch neither
      // reverts nor matches again.
      confirmTentativeMatchesAndAdvance(&tp, &tp.given);
      return Play_AdvanceToNextGiven();
    case CollectingPoints_Regime: {
      const int32_t result = confirmPointParent(&tp, &tp.given, &tp.target, &tp.anchor, &tp.preview, &advanced);
      return result ? result : advanced ? Play_AdvanceToNextGiven() : 0;
    }
    default:
      Porvane_Assert(0, 2, "Unknown Tool Regime in Play_MouseClicked()");
      return 0;
  }
}

// Starts a tool use: no target, the first given chosen.
int32_t Play_StartToolUse() {
  ToolPlayState& tp = gToolPlay;
  tp.target.state = kTarget_None;
  tp.clickLocation[0] = kOutsideView;
  tp.firstClickPending = 1;
  tp.produced = 0;
  tp.extraCellsInUse = 0;
  tp.given.firstExtraCell = -1;
  tp.given.vertices = 0;
  // At zero, the next given chosen counts as the first of the use and starts without snapping.
  tp.givensChosen = 0;
  SketchCurrentSketchMouseAction(kMouseAction_ToolPlayback);
  const int32_t result = matchGivenAndProduceChildren();
  // A script whose givens were all matched up front completes here without a click. It is ended
  // without reverting, so what was built from those givens is kept.
  if (result) Play_TerminatePlayback(result != kPlayResult_Complete, 1, 1);
  return result;
}

// Builds every empty production whose parents are all matched (before the first click).
// 0, or the first error; *changed when something was made or shown.
int32_t ConstructInstantiableProductions(bool* changed) {
  Porvane_Assert((gModalStates & PlayingTool_Modality) != 0, 2, "ConstructInstantiableProductions() called with no toolplay!");
  PlaybackState& play = gToolPlay.play;
  PlaybackSourceScope playing(kGObjSource_PlayingTool);
  // One ascending pass: a production can use what an earlier cell received in this same pass,
  // while a parent in a later cell would still count as unmatched.
  for (int32_t c = play.numGivens; c < play.numSObjs; ++c) {
    const GObj sobj = Script_GetSObj(play.script, c);
    if (Cells()[c].object || !sobj || ProductionHasUnmatchedParent_UTIL(&gToolPlay, sobj, 0)) continue;
    GObj made = kNullMemRef;
    if (const int32_t result = Playback_ProduceOneStep(&play, sobj, &made, 0)) return result;
    // A production that turned out to be in the sketch already needs no recomputing, so it does
    // not count as a change.
    if (Cells()[c].flags != kMatchFlag_Existed) *changed = true;
  }
  return 0;
}

// Recomputes every production, points on paths at new random places.
void Play_ConstrainProductions() {
  PlaybackState& play = gToolPlay.play;
  OS_Draw_SyncSketchWindowRect(gSketch);
  INT_Rect bounds = kEmptyRect;
  for (int32_t c = play.numGivens; c < play.numSObjs; ++c) {
    const GObj made = Cells()[c].object;
    if (!made) continue;
    // Objects that were there before the play keep their place; only points this play put on a
    // path are given a new one.
    if (GObj_Deref(made)->relation == OnPath_C && !(Cells()[c].flags & kMatchFlag_Existed))
      Playback_RerandomizePointOnPath(made);
    // With its label: a production may show its label from the start (new points, or the
    // script's own shown labels), and a label is placed only when its object is computed.
    GObj_constrain(made, &bounds, 1);
  }
  // The same rectangle is handed to all the recomputations, so the window is invalidated once for
  // the whole pass.
  Sketch_InvalidateRect(&bounds);
}

// What lies under the point for the current regime.
struct Candidate {
  // The default stands for empty ground. The branches that find something overwrite it, the
  // relation being meaningful for intersections and pathPosition for paths.
  int32_t state = kTarget_Free;
  GObj first = kNullMemRef;
  GObj second = kNullMemRef;
  int32_t relation = 0;
  DPoint location{0, 0};
  double pathPosition = 0;
};

// A path under the point gives state 2 at its nearest position, when its class can say one.
bool OnPath(GObj path, const DPoint& at, Candidate* out) {
  // Returns false before anything is written, so the caller's candidate still describes empty
  // ground and its last branch can take over.
  const PathKindProcs* row = PathAPI_RowOf(path);
  if (!row || !row->getNearestPoint) return false;
  out->state = kTarget_Path;
  out->first = path;
  row->getNearestPoint(path, &at, &out->location, &out->pathPosition, nullptr);
  return true;
}

void AtIntersection(Candidate* out) {
  out->state = kTarget_Intersection;
  // Reads what the latest hit test left behind, so no other hit test may come between that one and
  // this call.
  GObjHit_GetLastResult(&out->first, &out->second, &out->relation, &out->location);
}

void NameInStatus(ToolPlayStatus* status, int32_t code, GObj gobj) {
  status->code = code;
  status->object = gobj;
  // Without an object the genus set by the caller stays, so the message can still name the kind of
  // given that is wanted.
  if (gobj) status->genus = GObj_Deref(gobj)->genus;
}

void UpdateConstructableTarget(const Candidate& next, bool hit, ToolPlayStatus* status) {
  ToolPlayState& tp = gToolPlay;
  ToolTarget& target = tp.target;
  // Direct means that the object itself is to be the given, as opposed to a point from which the
  // given would be built.
  const bool directNext = next.state == kTarget_Existing && !IsPoint(next.first);
  const bool directOld = target.state == kTarget_Existing && target.first && !IsPoint(target.first);
  const bool differs = next.state != target.state || next.first != target.first || next.second != target.second;
  if (differs) HighlightOff();
  // Leaving a directly matched object: its productions are taken back, and the point entry of the
  // label pool returns to what it was before the match, saved below on entering.
  if (directOld && next.first != target.first) {
    Porvane_Assert(!IsPoint(Cells()[tp.given.cell].object), 2,
                   "Play_UpdateToolLocation():ConstructableGiven_Regime:revertOldProductions is set when our old Given "
                   "wasn't directly matched.");
    Revert();
    gSketch->labelPool.entry[PointKind] = tp.savedPointLabels;
    target.first = kNullMemRef;
  }
  if (directNext && next.first != target.first) {
    // Must be read before the pool is restored on the next line, since it is needed again when the
    // mouse leaves this object.
    tp.savedPointLabels = gSketch->labelPool.entry[PointKind];
    ToolPlay_RestoreLabelPool(&tp.given);
    // A match that fails may have made some productions already, so they are reverted and the
    // mouse is treated as being over no target.
    if (ToolPlay_MatchGivenAndProduce(&tp, next.first, &tp.given, 1, 0, 1, &tp.produced)) {
      Revert();
      ToolPlay_SetTarget(&target, kTarget_None, kNullMemRef, kNullMemRef, &tp.highlighted);
      NameInStatus(status, kToolStatus_None, kNullMemRef);
      return;
    }
    Render();
  } else if (directNext) {
    // Still over the same object: the match stands and only its productions are computed again.
    Render();
  }
  if (const GObj floating = target.object) {
    GObjRecord* rec = GObj_Deref(floating);
    if (next.state == kTarget_Existing || next.state == kTarget_Free) {
      // The floating point is not shown over an existing object or empty ground. Undefining it
      // only when it is defined avoids invalidating the preview at every move.
      if (rec->defined) {
        ++rec->changeCount;
        rec->defined = 0;
        Sketch_InvalidateRect(&tp.preview);
      }
      if (next.state == kTarget_Free) Point_Data(floating)->location = next.location;
    } else {
      const DPoint at = LocationOf(floating);
      // A point that is defined and has not moved is left alone, which keeps repeated moves at one
      // spot cheap.
      if (!rec->defined || at.x != next.location.x || at.y != next.location.y) {
        Point_DriveGeometryTo(floating, next.location.x, next.location.y, 1, nullptr, 0);
        Sketch_InvalidateGObj(floating);
        GObj_constrain(floating, nullptr, 0);
        // Invalidated again after the recomputation, because the point's bounds have changed and
        // its new place has to be redrawn as well as the old one.
        Sketch_InvalidateGObj(floating);
        tp.preview = GObj_Deref(floating)->bounds;
      }
    }
  }
  // Kept in the target for the click: ConfirmClick passes the target on when it makes a point on a
  // path or at an intersection.
  target.pathPosition = next.pathPosition;
  target.intersectionRelation = next.relation;
  ToolPlay_SetTarget(&target, next.state, next.first, next.second, &tp.highlighted);
  (void)hit;
}

void UpdateExistingTarget(GObj hit, ToolPlayStatus* status) {
  ToolPlayState& tp = gToolPlay;
  ToolTarget& target = tp.target;
  const bool matches = hit && Genus_IsA(GObj_Deref(hit)->genus, tp.given.genus);
  // Resting on the same object fails this test and the next one alike, so its productions are not
  // rebuilt. Once the target is cleared here, a different object that matches is taken up at once
  // below.
  if (target.first && target.first != hit) {
    HighlightOff();
    Revert();
    ToolPlay_SetTarget(&target, kTarget_None, kNullMemRef, kNullMemRef, &tp.highlighted);
  }
  if (matches && target.first != hit) {
    if (ToolPlay_MatchGivenAndProduce(&tp, hit, &tp.given, 1, 0, 1, &tp.produced)) {
      Revert();
      ToolPlay_SetTarget(&target, kTarget_None, kNullMemRef, kNullMemRef, &tp.highlighted);
    } else {
      ToolPlay_SetTarget(&target, kTarget_Existing, hit, kNullMemRef, &tp.highlighted);
      Render();
    }
  }
  NameInStatus(status, matches ? kStatus_To : kStatus_Match, hit);
}

void UpdatePointTarget(const Candidate& next, bool outside) {
  ToolPlayState& tp = gToolPlay;
  ToolTarget& target = tp.target;
  const GObj floating = target.object;
  if (!floating) return;
  GObjRecord* rec = GObj_Deref(floating);
  if (outside) {
    rec->defined = 0;
    Sketch_InvalidateRect(&tp.preview);
  }
  const DPoint at = LocationOf(floating);
  // The location is compared too, because the mouse can slide along one path without any change of
  // state or object.
  const bool changed = next.state != target.state || next.first != target.first || next.second != target.second ||
                       at.x != next.location.x || at.y != next.location.y;
  target.pathPosition = next.pathPosition;
  target.intersectionRelation = next.relation;
  if (changed) {
    Sketch_InvalidateGObj(floating);
    Point_DriveGeometryTo(floating, next.location.x, next.location.y, outside ? 0 : 1, nullptr, 0);
    const bool edgesTool = tp.tool == PolygonEdges_Tool || tp.tool == kTool_PolygonWithEdges;
    // With two or more points still to come there is nothing to preview, so only the floating
    // point is computed; with one left, the whole given follows the mouse. The tools that draw
    // polygon edges are excepted once they have a vertex, as an edge to the mouse can be shown
    // then.
    if (tp.given.regime == CollectingPoints_Regime && tp.given.pointsRemaining > 1 &&
        !(edgesTool && tp.given.vertices > 0)) {
      Sketch_InvalidateRect(&tp.preview);
      tp.preview = kEmptyRect;
      GObj_constrain(floating, nullptr, 0);
    } else {
      Render(outside ? 1 : 0);
      // Under PointGiven_Regime the floating point is the given itself and Render has dealt with
      // it. While points are collected it is only a parent and is computed separately.
      if (tp.given.regime != PointGiven_Regime) GObj_constrain(floating, nullptr, 0);
    }
    Sketch_InvalidateGObj(floating);
    INT_Rect bounds = GObj_Deref(floating)->bounds;
    if (GObj_Deref(floating)->defined) {
      // The preview rectangle is widened by the point's own bounds, so that invalidating it later
      // clears the point together with the productions.
      tp.preview.left = std::min(tp.preview.left, bounds.left);
      tp.preview.top = std::min(tp.preview.top, bounds.top);
      tp.preview.right = std::max(tp.preview.right, bounds.right);
      tp.preview.bottom = std::max(tp.preview.bottom, bounds.bottom);
    }
  }
  ToolPlay_SetTarget(&target, next.state, next.first, next.second, &tp.highlighted);
}

}  // namespace

int32_t Play_CommenceFundamentalTool(int32_t tool) {
  if (Porvane_ReportIfMemoryLow()) return 100;
  Porvane_Assert(tool >= kFirstFundamentalTool && tool <= kLastFundamentalTool, 2,
                 "Play_CommenceFundamentalTool() not called with a valid drawing tool.");
  gToolPlay = ToolPlayState{};
  // The table counts all cells including the given's own, hence the subtraction: a segment's 3 are
  // one for the given and two extra.
  if (!Playback_InitializeNonScriptPlay(&gToolPlay.play, 1, 1, gFundamentalToolTable[tool].cells - 1)) return 100;
  // Builds the match order by hand, since a built-in tool does not go through
  // ComputeToolPlayMatchOrder: the list starts at cell 0 and ends there.
  Cells()[0].next = kMatchOrder_End;
  gToolPlay.tool = tool;
  gToolPlay.orderHead = 0;
  gToolPlay.given.genus = 0;
  // Set before the start, because a start that fails goes through Play_TerminatePlayback, which
  // asserts this bit.
  gModalStates |= PlayingTool_Modality;
  return Play_StartToolUse();
}

// Sets the modality bit only when the cells could be set up. After a failure, returned as 100,
// there is no play and Play_TerminatePlayback must not be called.
int32_t commenceScriptPlay(ToolPlayState* state, Sketch* script, int reserve) {
  Porvane_Assert((gModalStates & PlayingTool_Modality) == 0, 2,
                 "commenceScriptPlay() called when toolplaying is already active.");
  *state = ToolPlayState{};
  const int ok = Playback_InitializeScriptPlay(&state->play, script, reserve, 1);
  if (ok) {
    state->tool = Script_Tool;
    gModalStates |= PlayingTool_Modality;
  }
  ToolPlay_PostStatus(nullptr);
  return ok ? 0 : 100;
}

int32_t Play_CommenceScriptTool(Sketch* script) {
  if (Porvane_ReportIfMemoryLow()) return 100;
  // A tool read from a document or the clipboard is played only when its records hold.
  if (script->numGivens <= 0 || Script_CheckInvariants(script)) return kScriptErr_Broken;
  if (const int32_t result = commenceScriptPlay(&gToolPlay, script, 1)) return result;
  int32_t result = 0;
  // Productions that depend on nothing but assumed givens can be built at once, so they are in the
  // sketch before the user clicks.
  if (Playback_FindAndMatchAssumedGivens(&gToolPlay.play, nullptr, 0) > 0) {
    bool changed = false;
    result = ConstructInstantiableProductions(&changed);
    if (!result && changed) Play_ConstrainProductions();
  }
  // Done even when a production failed, because the termination below walks this order to find the
  // objects that were already made.
  ComputeToolPlayMatchOrder(&gToolPlay, &gToolPlay.orderHead);
  if (result) {
    Play_TerminatePlayback(1, 1, 1);
    return result;
  }
  return Play_StartToolUse();
}

void Play_UpdateToolLocation(uint32_t packed, int32_t shift) {
  ToolPlayState& tp = gToolPlay;
  ToolPlayStatus status{tp.given.genus, kToolStatus_None, kNullMemRef};
  SketchMouse_SetCursor(kToolPlayCursor);
  const INT_Point mouse = MousePoint_Point(packed);
  const bool outside = mouse.x == kOutsideView;
  // The distance is taken per axis and the limit is included. After a click at (100, 100), a move
  // to (106, 94) is ignored and one to (107, 100) is acted on.
  if (tp.target.state == kTarget_Confirmed && std::abs(mouse.x - tp.clickLocation[0]) <= kDeadZone &&
      std::abs(mouse.y - tp.clickLocation[1]) <= kDeadZone)
    return;
  DPoint location{static_cast<double>(mouse.x), static_cast<double>(mouse.y)};
  GObj hit = kNullMemRef;
  uint8_t flags = 0;
  if (!outside) {
    // Direction snapping comes before grid snapping, so a near grid point wins over the 15 degree
    // direction.
    if (shift && tp.snapEnabled) {
      SnapDirectionTo15Degrees_UTIL(&tp.anchor, &location);
      location = DPoint{Clamped(location.x), Clamped(location.y)};
    }
    // A given that has to be an existing object takes no location from the mouse, so the grid
    // would only shift the hit test away from the pointer.
    if (tp.given.regime != ExistingGiven_Regime && gSketch->header.snapToGrid) {
      if (const GObj system = MarkedDefinedCoordSys()) {
        DPoint snapped = location;
        SnapToGrid_UTIL(&snapped, system);
        // Both axes must be less than 15 units off: a grid point 14 units away is taken, one 15
        // away in either direction is not.
        if (std::fabs(std::round(snapped.x) - location.x) < kGridSnapReach &&
            std::fabs(std::round(snapped.y) - location.y) < kGridSnapReach)
          location = snapped;
      }
    }
    const GObjHitFilter filter{nullptr, ToolPlayGObjectHitFilter, nullptr, 0, 0};
    const INT_Point at{static_cast<INT_Coord>(std::lround(location.x)), static_cast<INT_Coord>(std::lround(location.y))};
    hit = GObjectHit(at, nullptr, 1, &flags, &filter);
    // A hit on a label is dropped altogether, so the object it belongs to is not targeted through
    // its text.
    if (flags & (kSubregion_OnLabel | kSubregion_OnTickLabel)) hit = kNullMemRef;
  }

  Candidate next;
  next.location = location;
  switch (tp.given.regime) {
    case ConstructableGiven_Regime: {
      // The order of the tests decides between overlapping choices. Here an intersection goes
      // before a point, whereas the point regimes below ask for a point first.
      if (hit && (flags & kSubregion_AtIntersection)) {
        AtIntersection(&next);
        NameInStatus(&status, kStatus_FromIntersection, kNullMemRef);
      } else if (hit && ((IsCustom() && Genus_IsA(GObj_Deref(hit)->genus, tp.given.genus)) || IsPoint(hit))) {
        next.state = kTarget_Existing;
        next.first = hit;
        // An existing point gives its own location, not that of the mouse nearby.
        if (IsPoint(hit)) next.location = LocationOf(hit);
        NameInStatus(&status, IsPoint(hit) ? kStatus_FromPoint : kStatus_To, hit);
      } else if (hit && (flags & kSubregion_OnPath) && OnPath(hit, location, &next)) {
        NameInStatus(&status, kStatus_FromPointOn, hit);
      } else {
        NameInStatus(&status, kStatus_Match, kNullMemRef);
      }
      UpdateConstructableTarget(next, hit != kNullMemRef, &status);
      break;
    }
    case ExistingGiven_Regime:
      UpdateExistingTarget(hit, &status);
      break;
    case PointGiven_Regime:
    case CollectingPoints_Regime: {
      const bool pointTool = tp.tool == kPointTool;
      if (hit && IsPoint(hit)) {
        next.state = kTarget_Existing;
        next.first = hit;
        next.location = LocationOf(hit);
        NameInStatus(&status, pointTool ? kStatus_AtPoint : kStatus_To, hit);
      } else if (hit && (flags & kSubregion_AtIntersection)) {
        AtIntersection(&next);
        NameInStatus(&status, pointTool ? kStatus_OfIntersection : kStatus_ToIntersection, kNullMemRef);
      } else if (hit && (flags & kSubregion_OnPath) && OnPath(hit, location, &next)) {
        NameInStatus(&status, pointTool ? kStatus_On : kStatus_ToPointOn, hit);
      } else {
        NameInStatus(&status, tp.given.regime == PointGiven_Regime ? kStatus_Match : kToolStatus_None, kNullMemRef);
        if (hit) gSketch->lastSelectedInLayer[GObjDrawingLayer_UTIL(hit)] = hit;
      }
      UpdatePointTarget(next, outside);
      break;
    }
    default:
      Porvane_Assert(0, 2, "Unknown Tool Regime in Play_UpdateToolLocation()");
      return;
  }
  ToolPlay_PostStatus(&status);
}

// Lets the target be recomputed when something other than the mouse has changed; shift counts as
// released.
void Play_UpdateToolLocationAtLastMouse() { Play_UpdateToolLocation(SketchMouse_State().mouseAt, 0); }

int Play_MouseClicked(uint32_t point, int32_t suppressDeselect, int32_t snap) {
  ToolPlayState& tp = gToolPlay;
  if (tp.firstClickPending) {
    // The old selection is kept until the first click, so starting a tool and giving it up unused
    // does not lose it. The flag is used up even when the click finds no target.
    tp.firstClickPending = 0;
    if (!suppressDeselect) DeselectAll();
  }
  if (tp.target.state == kTarget_Confirmed || tp.target.state == kTarget_None) return 1;
  const INT_Point at = MousePoint_Point(point);
  tp.clickLocation[0] = at.x;
  tp.clickLocation[1] = at.y;
  DPoint clicked{static_cast<double>(at.x), static_cast<double>(at.y)};
  // Measured from the previous anchor, so it has to come before the anchor is replaced on the next
  // line. ConfirmClick may replace it once more with the location of the point it made.
  if (snap && tp.snapEnabled) SnapDirectionTo15Degrees_UTIL(&tp.anchor, &clicked);
  tp.anchor = clicked;
  return EndAfterClick(ConfirmClick());
}

int Play_HandleDoubleClick() {
  ToolPlayState& tp = gToolPlay;
  if (!(gModalStates & PlayingTool_Modality) || tp.given.genus != Polygon_Genus) return 0;
  // A polygon with fewer than two vertices cannot be closed, so the use is given up, with the tool
  // kept for another try.
  if (tp.given.vertices < 2) {
    Play_TerminatePlayback(1, 1, 0);
    return 1;
  }
  // The double click is presented as a click on the polygon's first vertex, which is in the first
  // extra cell, so closing the polygon takes the same path as clicking that vertex.
  const int32_t first = tp.given.firstExtraCell;
  const GObj vertex = first >= 0 ? Cells()[first].object : kNullMemRef;
  if (!IsPoint(vertex)) return 0;
  if (tp.target.state >= kTarget_Existing && tp.target.state <= kTarget_Intersection) HighlightOff();
  tp.highlighted = 0;
  tp.target.state = kTarget_Existing;
  tp.target.first = vertex;
  tp.target.second = kNullMemRef;
  // The outcome is not passed on: the double click counts as handled whether or not the play has
  // ended.
  EndAfterClick(ConfirmClick());
  return 1;
}

void Play_TerminatePlayback(int32_t revert, int32_t endMouseAction, int32_t resetTool) {
  Porvane_Assert((gModalStates & PlayingTool_Modality) != 0, 2, "Play_TerminatePlayback() called with no script playing.");
  ToolPlayState& tp = gToolPlay;
  // Has to precede the undo step, which may dispose of the objects the highlight refers to.
  if (revert && tp.target.first && tp.target.state != kTarget_None) HighlightOff();
  postScriptUndoStep(&tp, revert);
  // A use given up while a point given waits drops its floating point, and with it the
  // letter that point drew.
  if (revert) GiveBackFloatingPointLetter();
  if (endMouseAction) SketchCurrentSketchMouseAction(kMouseAction_None);
  ToolPlay_PostStatus(nullptr);
  // The script view is told while the script pointer is still set; it is cleared at the very end.
  if (IsCustom()) ScriptView_ToolPlayStatusChanged(tp.play.script, -1, 0);
  gModalStates &= static_cast<uint16_t>(~PlayingTool_Modality);
  if (resetTool) Toolbox_SelectFirstFundamentalTool();
  Playback_Dispose(&tp.play, revert ? 0 : 1);
  tp.play.script = nullptr;
}

// Returns none when no script or another script is being played, and also for a cell that has no
// object yet, so callers have to expect an empty result during a play.
GObj ToolPlay_GetSObjMatch(const Sketch* script, int32_t index) {
  if (!gToolPlay.play.script) {
    Porvane_Assert(0, 1,
                   "ToolPlay_GetSObjMatch() unexpectedly called when no script is active. Is this intentional? See "
                   "comment.");
    return kNullMemRef;
  }
  if (gToolPlay.play.script != script) {
    Porvane_Assert(0, 1,
                   "ToolPlay_GetSObjMatch() unexpectedly called when some other script is active. Is this "
                   "intentional? See comment.");
    return kNullMemRef;
  }
  Porvane_Assert(index >= 0 && index < gToolPlay.play.numSObjs, 2, "ToolPlay_GetSObjMatch() called with a SObjIndex out of range.");
  return Cells()[index].object;
}

int ToolPlayGObjectHitFilter(GObj gobj, INT_Point point, int32_t) {
  const int32_t genus = GObj_Deref(gobj)->genus;
  // Kept as a separate call so that the cheaper tests of kind and genus can settle the answer
  // before the subregions are worked out.
  const auto onPathOrIntersection = [&] {
    return (GObjectHit_DetermineOnGObjSubregions(gobj, point, nullptr, nullptr, 0) &
            (kSubregion_OnPath | kSubregion_AtIntersection)) != 0;
  };
  switch (gToolPlay.given.regime) {
    case ConstructableGiven_Regime:
      return IsPoint(gobj) || Genus_IsA(genus, gToolPlay.given.genus) || onPathOrIntersection();
    case ExistingGiven_Regime:
      return Genus_IsA(genus, gToolPlay.given.genus);
    case PointGiven_Regime:
    case CollectingPoints_Regime:
      return IsPoint(gobj) || onPathOrIntersection();
    default:
      Porvane_Assert(0, 2, "Unknown Tool Regime in ToolPlayGObjectHitFilter()");
      return IsPoint(gobj) || onPathOrIntersection();
  }
}

void ToolplayStatusMessageManufactureProc(MemRef* text, const StatusManufacturer* record) {
  Porvane_Assert(record == &gStatusRequest.manufacturer, 2,
                 "ToolplayStatusMessageManufactureProc() called with a pointer to the incorrect StatusRequest.");
  *text = GMem_NewHandle(2 * kStatusTextUnits, kGMemFlag_Clear, "ToolPlay:ToolplayStatusMessageManufactureProc", 0);
  if (!*text) return;
  const ToolPlayStatus& status = gStatusRequest.current;
  char16_t form[kStatusTextUnits] = {};
  OS_GetStringAsUTF16(kStatusTable, static_cast<uint16_t>(status.code), form, kStatusTextUnits);
  // By default the message names a genus. Only when a script's given is being asked for do the two
  // parameters become that given's name and number.
  TemplateParameter params[2] = {{kParam_GenusName, status.genus, 0, nullptr}, {kParam_Integer, 0, 0, nullptr}};
  const GObj sobj = status.code == kStatus_Match ? CurrentGivenSObj() : kNullMemRef;
  if (sobj) {
    params[0] = TemplateParameter{kParam_GObjName, static_cast<int32_t>(sobj), 0, nullptr};
    params[1].value = CurrentGivenNumber();
    // The given belongs to the script and not to the sketch being drawn in, so the script is made
    // active while the name is put into the text.
    const ActiveSketch active(gToolPlay.play.script);
    UTF16_SubstituteParametersByArray(form, GMem_Ptr<char16_t>(*text), params, 2, kStatusTextUnits);
  } else {
    UTF16_SubstituteParametersByArray(form, GMem_Ptr<char16_t>(*text), params, 2, kStatusTextUnits);
  }
}

void ToolPlay_PostStatus(const ToolPlayStatus* status) {
  ToolPlayStatus& current = gStatusRequest.current;
  if (!status || status->code == kToolStatus_None) {
    if (current.code == kToolStatus_None) return;
    current = ToolPlayStatus{0, kToolStatus_None, kNullMemRef};
    ++gStatusRequest.manufacturer.parameter;
    Status_NotifyChanged(0);
    return;
  }
  ToolPlayStatus next = *status;
  // Changed before the comparison below. If the stored code were Construct and the incoming one
  // still Match, each mouse move would look like a new status and be posted again.
  if (next.code == kStatus_Match && gToolPlay.tool != Script_Tool && gToolPlay.tool != kTool_Custom)
    next.code = kStatus_Construct;
  if (next.genus == current.genus && next.code == current.code && next.object == current.object) return;
  current = next;
  ++gStatusRequest.manufacturer.parameter;
  Status_SetManufacturer(&gStatusRequest.manufacturer, 0);
}

const ToolPlayStatus& ToolPlay_GetStatus() { return gStatusRequest.current; }

// Gathers what the play made or showed into one undo step. Even a use that is given up can leave a
// step, as reverting takes back the tentative matches while confirmed objects remain and have to
// be undoable.
void postScriptUndoStep(ToolPlayState* state, int revert) {
  if (!state->play.matches) return;  // the play never got its cells
  if (revert) {
    revertTentativeMatches(state, &state->given, &state->target, &state->extraCellsInUse);
    if (state->target.object) {
      Sketch_InvalidateGObj(state->target.object);
      GObj_dispose(state->target.object, 1, 1);
      state->target.object = kNullMemRef;
    }
  }
  Assert_Lock(0, "postScriptUndoStep()");
  Assert_Lock(1, "postScriptUndoStep()");
  // A fresh stamp marks the objects already put in a chain, so one that sits in two cells is
  // counted and linked once.
  const uint32_t stamp = Sketch_NextStamp();
  PlaybackMatch* cells = GMem_Ptr<PlaybackMatch>(state->play.matches);
  GObj created = kNullMemRef, shown = kNullMemRef, unused = kNullMemRef;
  int32_t createdCount = 0, shownCount = 0;
  // Follows the match order and puts each object at the front of its chain, so the chains run in
  // reverse. An object has one chainLink and can therefore be in only one of them.
  for (int32_t c = state->orderHead; c >= 0; c = cells[c].next) {
    const GObj gobj = cells[c].object;
    if (!gobj) continue;
    if (revert && c >= state->play.numSObjs) {
      // A clicked point or an edge that nothing built from is not kept.
      bool used = false;
      WebShortType n = 0;
      const WebCell* children = Web_GetThreadCellsAndLength(GObj_Deref(gobj)->children, &n);
      // Used means that one of the object's children sits in a cell of this same play; children
      // made elsewhere do not count.
      for (WebShortType k = 0; k < n && !used; ++k)
        for (int32_t d = state->orderHead; d >= 0 && !used; d = cells[d].next)
          used = cells[d].object == static_cast<GObj>(children[k]);
      if (!used) {
        // A point clicked twice sits in two cells; it goes once.
        if (!(cells[c].flags & kMatchFlag_Existed) && GObj_Deref(gobj)->stamp != stamp) {
          GObj_Deref(gobj)->stamp = stamp;
          Sketch_InvalidateGObj(gobj);
          GObj_Deref(gobj)->chainLink = unused;
          unused = gobj;
        } else if (cells[c].flags & kMatchFlag_Shown) {
          // The object was in the sketch before and this play merely showed it, so it is hidden
          // again and not disposed of.
          GObj_alterVisibilityIfChanged(gobj, 1, 0);
        }
        continue;
      }
    }
    if (cells[c].flags & kMatchFlag_Shown) {
      GObj_Deref(gobj)->chainLink = shown;
      shown = gobj;
      ++shownCount;
    } else if (!(cells[c].flags & kMatchFlag_Existed) && GObj_Deref(gobj)->stamp != stamp) {
      GObj_Deref(gobj)->stamp = stamp;
      GObj_Deref(gobj)->chainLink = created;
      created = gobj;
      ++createdCount;
    }
  }
  Assert_Unlock(1);
  while (unused) {
    const GObj gobj = unused;
    // The link is read before the object that holds it is disposed of.
    unused = GObj_Deref(gobj)->chainLink;
    GObj_dispose(gobj, 1, 1);
  }
  if (createdCount + shownCount > 0) {
    // Named as a construction as soon as anything was created, and as showing only when the use
    // did nothing but make hidden objects visible.
    UndoStepSpec spec{createdCount ? kStepName_Construct : kStepName_Show, kUndoNoGenera, 0, nullptr};
    char16_t label[kToolNameUnits + 1] = {};
    if (state->tool == Script_Tool) {
      const char16_t* name = state->play.script ? Sketch_GetName(state->play.script) : nullptr;
      if (name)
        UTF16char_strlcpy(label, name, kToolNameUnits + 1);
      else
        OS_GetStringAsUTF16(3, 1, label, kToolNameUnits + 1);
      spec.label = label;
    } else if (state->tool == PolygonEdges_Tool) {
      // There are two entries for each genus. The edges tool takes the odd one and the other
      // built-in tools the even one: a genus of 5 would give 9 here and 8 below.
      spec.generaIndex = 2 * (Segment_Genus - 1) + 1;
    } else {
      int32_t genus = gFundamentalToolTable[state->tool].genus;
      // The table holds only the general polygon genus, so the name is taken from the actual genus
      // of the polygon that was made.
      if (genus == Polygon_Genus) {
        const GObj polygon = cells[0].object;
        if (polygon && GObj_Deref(polygon)->kind == PolygonKind)
          genus = GObj_Deref(polygon)->genus;
        else
          Porvane_Assert(0, 1, "postScriptUndoStep() can't find the polygon we thought we created!");
      }
      spec.generaIndex = 2 * (genus - 1);
    }
    // The reserved size has to agree with the atoms written below, at 4 bytes an object. Three
    // created and one shown make two atoms, with payloads of 12 and 4 bytes before Undo_Checksize.
    const int32_t atoms = (createdCount ? 1 : 0) + (shownCount ? 1 : 0);
    const uint32_t bytes = (createdCount ? Undo_Checksize(4 * static_cast<uint32_t>(createdCount)) : 0) +
                           (shownCount ? Undo_Checksize(4 * static_cast<uint32_t>(shownCount)) : 0);
    uint8_t* cursor = nullptr;
    // When the step cannot be allocated, the objects stay in the sketch without an undo entry, and
    // the dashing is skipped too.
    if (const MemRef step = UndoAllocateStep(&spec, atoms, bytes, &cursor)) {
      if (createdCount) Undo_WriteGObjChainAtom(&cursor, createdCount, created, UndoCreatedGObjsAtom);
      if (shownCount) Undo_WriteGObjChainAtom(&cursor, shownCount, shown, UndoShownGObjsAtom);
      UndoRegisterAllocatedStep(step, 0);
      if (createdCount) AutoDash_DashOrHidePotentialCollinearRelatives(created);
    }
  }
  Assert_Unlock(0);
}
