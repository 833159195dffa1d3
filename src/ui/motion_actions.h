// Movement actions: the default motions that animate a list of objects, the options of an
// animate button applied to them, the roots of a new animate button, the move buttons'
// action that sends objects to their destinations so that all arrive in the same tick, and
// the speed and direction changes of the running motions that concern the selection.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/web.h"
#include "ui/motion.h"

// Result codes of a movement action besides memory (100) and the start codes of the kinds.
constexpr int32_t kMoveErr_NotAParameter = 104;
constexpr int32_t kMoveErr_PointMissing = 108;
constexpr int32_t kMoveErr_ValueMissing = 109;
constexpr int32_t kMoveErr_PointThere = 110;
constexpr int32_t kMoveErr_ValueThere = 111;
// The speed indices of move buttons.
constexpr int32_t kMoveSpeedIndex_Instant = 3;
// The undo text of an animation or a movement.
constexpr int32_t kMotionUndoText = 22;
// The relative factors of the faster and slower commands (the cube root of 2 and its inverse).
constexpr double kFasterFactor = 1.2599210498949;
constexpr double kSlowerFactor = 0.7937005259841;

// The default motions of the objects of the argument list (linked through chainLink, debug
// lock 0 held), unscheduled and linked through listLink in the order they were made: drag
// roots by their relation, the remaining points on paths, then the expressions. Takes debug
// lock 4, which the caller releases; none when nothing can move.
MotionRef Motion_AllocateDefaultArgListAnimations(GObj argList);
// Frees an unscheduled list of motions (through listLink).
void Motion_DisposeMotionList(MotionRef list);
// Re-initialises each motion of the list from the options of its root (8 cells per root).
void ApplyAnimationOptionsToMotions(MotionRef motions, WebThread roots, WebThread options);
void applyAnimateOptionToMotion_UTIL(const WebCell* options, MotionRef motion);
// The roots and default options of a new animate button over the argument list (debug lock
// 0 held); both none when nothing can move or memory fails.
void GetAnimationButtonRoots(GObj argList, WebThread* roots, WebThread* options);

// Moves each object of the pairs (object, destination) toward its destination, all arriving
// together, at the speed index (3 instant) under the button; follow makes the motions follow
// moving destinations. 0 or the last result code set.
int32_t Motion_CommenceMovementAction(WebThread pairs, int32_t speedIndex, GObj button, int32_t follow);
// The undo step and the warning after a movement action.
void finalizeJustStartedMovements(int32_t recordUndo, int32_t launched, WebThread pairs, int32_t stride,
                                  int32_t* result);

// The lowest and highest speed (1 is medium) of the motions the user interface acts on, and
// whether one of them can change its speed and direction; false when none has a speed.
bool Motion_GetObjectsMotionRootSpeedRange(int32_t selectionOnly, double range[2], int32_t* adjustable);
// Sets (relative 0: the value in user units) or multiplies (relative 1) the speeds.
void Motion_SetUserInterfaceMotionSpeed(const double* value, int32_t selectionOnly, int32_t relative);
void Motion_ReverseUserInterfaceMotions(int32_t selectionOnly);

// The press of an animate button: its default motions shaped by its options, started under
// it, and one undo step when a root is new. 0 or a result code.
int32_t AnimButton_StartMotions(GObj button);
