// Matching the givens of a tool played under the mouse (scripts/play.h), one at a time: every
// position under the mouse is tried at once, the given matched tentatively and everything
// that depends on it built, so the user sees the result before clicking. A click confirms
// the tentative matches, moving elsewhere reverts them. The points from which a segment, ray,
// line, circle or polygon given is built fill extra cells after the script's own.
//
// The cells are linked into one match order: the pre-matched givens and what they allow to
// build, then each given in givensInfo order with its extra cells just before it and the
// productions it completes after it. A tentative object carries hitExcluded, so the hit
// test looks through it; reverting disposes what did not exist before and puts the random
// seed and the label pool back, so a preview consumes neither random numbers nor labels.
#pragma once

#include <cstdint>

#include "labels/label_pool.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/geometry/int_rect.h"
#include "scripts/playback.h"
#include "scripts/tools.h"

// Regimes of the current given.
constexpr int32_t PointGiven_Regime = 0;          // the given is a point
constexpr int32_t ConstructableGiven_Regime = 1;  // built from clicked points, or an existing object of its genus
constexpr int32_t CollectingPoints_Regime = 2;    // its first point has been clicked
constexpr int32_t ExistingGiven_Regime = 3;       // it must be an existing object

// States of the target under the mouse.
constexpr int32_t kTarget_Confirmed = 0;  // a click was just handled and the mouse has not moved away
constexpr int32_t kTarget_Existing = 1;   // an existing object that can be matched
constexpr int32_t kTarget_Path = 2;       // a point on the path would be made
constexpr int32_t kTarget_Intersection = 3;
constexpr int32_t kTarget_Free = 4;  // empty space
constexpr int32_t kTarget_None = 5;

struct CurrentGiven {
  int32_t cell;
  int32_t genus;  // 0 before the first given of a built-in tool is chosen
  int32_t pointsRemaining;
  int32_t regime;
  int32_t firstExtraCell;  // -1 when none
  int32_t vertices;        // points clicked for a polygon given
  uint32_t randomSeed;     // the shared generator's seed when the given became current
  LabelPool savedLabelPool;
  // A point given: the pool before the floating point drew its letter, which goes back to
  // the pool when another point takes the given.
  LabelPool poolBeforeFloatingPoint;
  int32_t floatingPointDrewLetter;  // poolBeforeFloatingPoint holds what to give back
};

struct ToolTarget {
  GObj object;  // the floating point, or the point just made for the target
  int32_t state;
  GObj first;
  GObj second;  // of an intersection
  double pathPosition;
  int32_t intersectionRelation;
};

struct ToolPlayState {
  PlaybackState play;
  int32_t tool;
  int32_t extraCellsInUse;
  int16_t orderHead;
  CurrentGiven given;
  ToolTarget target;
  int16_t clickLocation[2];  // x -32768 when none
  DPoint anchor;             // the last confirmed point, centre of the 15-degree snap
  INT_Rect preview;          // what the tentative objects last drew
  LabelPoolEntry savedPointLabels;
  int32_t firstClickPending;
  int32_t snapEnabled;
  int32_t produced;
  int32_t highlighted;   // the target's objects carry the highlight
  int32_t rerandomize;   // points on paths of the current given still take a random place
  int32_t givensChosen;  // givens of this use made current so far
};

// Links the cells into the match order and stores its first cell.
void ComputeToolPlayMatchOrder(ToolPlayState* state, int16_t* head);
// 1 when a parent of the production is not matched (orderFlag 0: its cell is empty) or not
// in the order yet (orderFlag 1); also for a parent at no cell.
int ProductionHasUnmatchedParent_UTIL(const ToolPlayState* state, GObj sobj, int orderFlag);
// Puts a point or edge from which the given is built into a free extra cell (growing the
// cells by 8 when all are in use), linked just before the given's cell; the given's first
// extra cell when it had none. 0, or 100.
int32_t addConstructableGivenParentToMatchArray(ToolPlayState* state, GObj gobj, uint16_t flags, int32_t givenCell,
                                                int32_t* firstExtraCell, int32_t* newCell);
// Makes a point of the relation on the target's objects (none for Free_C; the path for
// OnPath_C at the target's path position; the two objects of an intersection) into *point,
// possibly an identical existing one (*flags as object creation gives them). 0, or 100.
int32_t ToolPlay_CreateTargetPoint(const ToolTarget* target, GObj* point, int32_t relation, uint16_t* flags,
                                   const DPoint* hint);
// A new tentative floating point as the target's object, at the anchor when given. 0 or 100.
int32_t ToolPlay_ResetFloatingPoint(ToolTarget* target, const DPoint* anchor);
// Matches the object to the given's cell and produces the productions that follow it in the
// match order (tentative ones undefined until constrained). 0 or a playback error.
int32_t ToolPlay_MatchGivenAndProduce(ToolPlayState* state, GObj gobj, CurrentGiven* given, int existed, int shown,
                                      int tentative, int32_t* produced);
// Gives a supplied assumed given the label its tool expects (custom tools only); with restore
// the sketch's label pool goes back to the given's saved copy.
void ToolPlay_LabelMatchedGiven(ToolPlayState* state, CurrentGiven* given, GObj gobj, int restore);
void ToolPlay_RestoreLabelPool(const CurrentGiven* given);
// Confirms the clicked target as a point of the constructable given, building the given (and
// a polygon's edges) when it is complete. 0, 100 or 202; *advanced when the given is done.
int32_t confirmPointParent(ToolPlayState* state, CurrentGiven* given, ToolTarget* target, DPoint* anchor,
                           INT_Rect* preview, int32_t* advanced);
// Builds the constructable given (and with edges the polygon's edges) from its clicked points
// and the last point. 0, 100 or 202.
int32_t ToolPlay_ConstructGiven(ToolPlayState* state, CurrentGiven* given, int edges, int build, int32_t parentCount,
                                int32_t pointsToCollect, GObj lastPoint, int tentative, INT_Rect* preview);
// The edges of the polygon through the points (a thread of the current web); new edges go
// into extra cells as tentative.
void ToolPlay_BuildPolygonEdges(ToolPlayState* state, CurrentGiven* given, WebThread points);
// Clears the tentative flag of the given's objects and of the productions it completes.
void confirmTentativeMatchesAndAdvance(ToolPlayState* state, CurrentGiven* given);
// Recomputes the given's objects and productions (the given only made undefined with
// undefine) and redraws the old and the new preview.
void constrainAndRenderGivenAndProductions(ToolPlayState* state, CurrentGiven* given, INT_Rect* preview, int undefine,
                                           int32_t* rerandomize);
// Takes back the tentative matches of the given: its tentative edges, its cell and the cells
// it completes; restores the random seed and the label pool.
void revertTentativeMatches(ToolPlayState* state, CurrentGiven* given, ToolTarget* target, int32_t* extraCellsInUse);
// Highlights the target's objects (or takes the highlight off, which makes the first the last
// selected object of its layer).
void RequestTargetHighlighting(const ToolTarget* target, int on);
// Stores the target and highlights it; 1 when it changed.
int ToolPlay_SetTarget(ToolTarget* target, int32_t state, GObj first, GObj second, int32_t* highlighted);
