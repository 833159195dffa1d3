// A drag run as a motion (type 6): a client that is not the mouse (the arrow keys, a
// button) drags objects by telling the motion where the point it drags is now; the motion
// moves the roots on the sketch's tick by the movement since the tick before. Its client
// names it by an owner id.
#pragma once

#include <cstdint>

#include "porvane/web.h"
#include "ui/motion.h"

// Starts a drag motion of the thread's objects from the origin (two doubles); value is kept
// with the motion. The thread's ownership passes; on failure it is disposed, *outMotion is
// none and the result is the error (100 memory, 141 an axis label that cannot be dragged).
int32_t Motion_CommenceUserDragMotion(WebThread objects, const double* origin, int32_t value, int32_t ownerId,
                                      MotionRef* outMotion);
// The point the drag motion is at now (two doubles). Fatal for a motion that is not the
// owner's drag motion.
void Motion_UpdateDragMotion(MotionRef motion, int32_t ownerId, const double* point);
// Stops the owner's drag motion.
void Motion_StopUserDragMotion(MotionRef motion, int32_t ownerId);

// The type's procedures (row 6 of gMotionTypeProcs).
void UserDrag_initialize(MotionRef motion, GObj domain, int32_t type, int32_t option, int32_t ascending,
                         const double* speed);
int32_t UserDrag_start(MotionRef motion);
void UserDrag_dispose(MotionRef motion);
void UserDrag_reconfigure(MotionRef motion, int32_t taken);
int32_t UserDrag_advance(MotionRef motion);
int32_t UserDrag_getNextRoot(MotionRef motion, int32_t index, GObj* root, int32_t* valueRoot);
int32_t UserDrag_motionDependsOnGObj(MotionRef motion, GObj gobj);
