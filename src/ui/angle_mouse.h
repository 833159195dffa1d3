// Marking an angle by dragging: from a point where at least two straight directions meet
// (the drag chooses the two legs around the mouse direction), or from a straight across
// another straight that meets it. While the mouse moves a feedback arc shows the angle that
// would be marked; on release the three defining points are found or made as potential
// objects and an angle marker is constructed on them.
#pragma once

#include <cstdint>

#include "gobjcons/multi_object_construction.h"
#include "gobjdefs/gobj.h"
#include "porvane/geometry/geom_types.h"
#include "porvane/geometry/int_rect.h"
#include "ui/drawing_effects.h"

// One direction emanating from a point: its angle (atan2, sketch frame), its host (a straight
// or a polygon) and which way along the host: for straights 0 along its direction and 1
// against it, for polygon edges the signed vertex step.
struct AngleRay {
  double angle;
  GObj host;
  int32_t direction;
};

constexpr int32_t kAngleMouse_StraightDrag = 0;
constexpr int32_t kAngleMouse_VertexDrag = 1;

// The state of one drag; the drawing effect comes first so that the effect is the state.
struct AngleMouseState {
  DrawingEffect effect;
  int32_t valid;  // an angle is shown now
  double searchRadius, searchLow, searchHigh;  // the widened search arc; radius 0 when none
  INT_Rect feedbackRect;  // last invalidated
  GObj follower;          // its targeted look follows the feedback; none
  int32_t directionWanted, direction, reversed;
  DPoint vertexLocation;
  double feedbackRadius;
  AngleRay leg1, leg2;
  int32_t mode;  // kAngleMouse_*
  GObj startPoint;
  GObj startStraight;
  double startParam;
  // A straight drag.
  GObj vertexOnStraight;  // the vertex found on the start straight itself
  int32_t leftStraight;
  int32_t side;
  DPoint lastMouse;
  int32_t sideChanges;
  double crossingParam;
};

// Whether an angle can be dragged from the object (hit at the mouse when one is given): a
// point with two rays at it (mode 1), or a straight meeting another shown straight where that
// one has a ray (mode 0).
bool AngleMouse_IsEligible(GObj gobj, const INT_Point* mouse, int32_t* outMode);
// The rays of the straight at the point on it (at most two); their count.
int32_t AngleMouse_StraightRaysAt(GObj straight, const DPoint& at, AngleRay rays[2]);
// The rays at the point of every shown straight through it and every shown polygon with a
// vertex there, at most capacity of them; their count.
int32_t AngleMouse_RaysAtPoint(const DPoint& at, AngleRay* rays, int32_t capacity);

// Starts a drag from an eligible object: the new state, its feedback effect queued on the
// current sketch; with follow the object's targeted look shows while no angle is shown.
// False (and no state) when the object is not eligible or memory is refused.
bool AngleMouse_CommenceDragTrackingAngle(AngleMouseState** outState, GObj gobj, uint32_t mouse, int follow);
// Follows the mouse: recomputes the legs and invalidates the old and new feedback; whether
// an angle is shown now.
bool AngleMouse_UpdateTracking(AngleMouseState* state, uint32_t mouse, uint16_t modifiers);
// Ends the drag: the feedback is taken away and the state freed.
void AngleMouse_EndTracking(AngleMouseState* state);
// Constructs the angle marker of the shown angle into the potential objects (none when no
// angle is shown or anything fails, and then everything added since is rolled back). Ends
// the tracking in every case. True when the marker was made.
bool AngleMouse_ConstructAngleMarker(AngleMouseState* state, PotentialObjsSpec* potential, GObj* outMarker);

// The three points of the angle two meeting straights form (the command that replaces two
// selected rays or segments by a three-point angle), found or made as potential objects.
bool AngleMouse_ResolveAngleFromTwoStraights(PotentialObjsSpec* potential, GObj s, GObj t, GObj* outA, GObj* outB,
                                             GObj* outC);

// Resolution steps, shared with the live-reference insertion of captions.
GObj ResolveCommonVertexOfTwoMeetingStraights(GObj s, GObj t, PotentialObjsSpec* potential, int inner);
GObj ResolveBestThroughPointOnLeg(GObj vertex, const DPoint& vertexLocation, GObj excluded, const AngleRay& leg,
                                  PotentialObjsSpec* potential, int inner);
GObj GetDirectedAdjacentVertexOnPolygon(GObj polygon, int32_t step, int show, PotentialObjsSpec* potential);
