// The animation motion kinds, rows 0 to 5 of gMotionTypeProcs: a point running along a path,
// a free object wandering in the plane, a point jumping to random places on a path, the unit
// point of a coordinate system swinging, a point or a parameter travelling to a destination,
// and a parameter changing its value. Each keeps its state in the motion record after the
// common part; the scheduler (ui/motion.h) calls the procedures below.
//
// Speeds are distances per tick of the sketch's idle job: sketch pixels for points, the
// parameter's own units for parameters. The user's speed 1 is 3 x Motion_SpeedUnit(). A tick
// of any kind allocates nothing, so that a sketch full of moving points costs no more than
// the recomputation of what they affect.
#pragma once

#include <cstdint>

#include "ui/motion.h"

// Start codes besides memory (100).
constexpr int32_t kMotionErr_PathUndefined = 102;
constexpr int32_t kMotionErr_BadParameter = 103;
constexpr int32_t kMotionErr_NothingToMove = 107;
constexpr int32_t kMotionErr_AlreadyThere = 110;

// Modes of ContinuousOnPath and Parameter motions.
constexpr int32_t kMotionMode_Loop = 0;
constexpr int32_t kMotionMode_BackAndForth = 1;
constexpr int32_t kMotionMode_OnceRound = 2;
constexpr int32_t kMotionMode_OnceAcross = 3;

// TowardDestination tracking.
constexpr int32_t kTracking_Fixed = 0;     // the destination's place is taken at the start
constexpr int32_t kTracking_Captured = 1;  // ... and has been
constexpr int32_t kTracking_Follow = 2;    // the destination is followed while it moves

// The preference the user's speeds are multiples of (pixels per tick).
double Motion_SpeedUnit();
// The speed clamped to [3.0000000000000004e-05, 30000] speed units.
double Motion_ClampSpeed(double speed);

// Type 0: a point, free or on a path, moving along a path (the domain) in a mode 0-3.
void initializeContinuousOnPathMotion(MotionRef motion, GObj path, int32_t type, int32_t mode, int32_t ascending,
                                      const double* speed);
int32_t OnPathMotion_start(MotionRef motion);
void OnPathMotion_setSpeed(MotionRef motion, const double* speed, int32_t relative);
void OnPathMotion_reverseDirection(MotionRef motion);
void OnPathMotion_reconfigure(MotionRef motion, int32_t taken);
int32_t OnPathMotion_advance(MotionRef motion);
// The root, or the path of a type 0 or type 2 motion.
int32_t Motion_dependsOnRootOrPath(MotionRef motion, GObj gobj);

// Type 1: a free transformable object wandering, kept off the window's edges; option 2 makes
// it stop after one step.
void RandomOnPlane_initialize(MotionRef motion, GObj domain, int32_t type, int32_t option, int32_t ascending,
                              const double* speed);
int32_t RandomOnPlane_start(MotionRef motion);
void RandomOnPlane_setSpeed(MotionRef motion, const double* speed, int32_t relative);
int32_t RandomOnPlane_advance(MotionRef motion);

// Type 2: a point jumping to random places on a path, once a second at the user's speed 1;
// option 2 makes it jump once.
void RandomOnPath_initialize(MotionRef motion, GObj path, int32_t type, int32_t option, int32_t ascending,
                             const double* speed);
int32_t RandomOnPath_start(MotionRef motion);
void RandomOnPath_setSpeed(MotionRef motion, const double* speed, int32_t relative);
int32_t RandomOnPath_advance(MotionRef motion);

// Type 3: a unit point whose value (its distance in pixels) swings in a window of 150.
void UnitPointMotion_initialize(MotionRef motion, GObj domain, int32_t type, int32_t option, int32_t ascending,
                                const double* speed);
int32_t UnitPointMotion_start(MotionRef motion);
void UnitPointMotion_setSpeed(MotionRef motion, const double* speed, int32_t relative);
void UnitPointMotion_reconfigure(MotionRef motion, int32_t taken);
int32_t UnitPointMotion_advance(MotionRef motion);

// Type 4: a point to a point, or a parameter to a measurement's value (the domain is the
// destination; the option its tracking, 0 or 2). Speed 0 arrives at once.
void TowardDestination_initialize(MotionRef motion, GObj destination, int32_t type, int32_t tracking,
                                  int32_t ascending, const double* speed);
int32_t TowardDestination_start(MotionRef motion);
void TowardDestination_setSpeed(MotionRef motion, const double* speed, int32_t relative);
void TowardDestination_dispose(MotionRef motion);
void TowardDestination_requestReconfigure(MotionRef motion, int32_t taken);
int32_t TowardDestination_Advance(MotionRef motion);
int32_t TowardDestination_getNextRoot(MotionRef motion, int32_t index, GObj* root, int32_t* valueRoot);
int32_t TowardDestination_motionDependsOnGObj(MotionRef motion, GObj gobj);
// Whether a point exists with its location, or a measurement with its value; fatal for
// another object.
bool Motion_MoveGObjectExists(GObj gobj);
// A point's location, or a measurement's value and 0.
void Motion_GetMoveGeom(GObj gobj, double geom[2]);

// Type 5: a parameter (an expression of kind 11) animated by its own animation settings.
void ParameterMotion_initialize(MotionRef motion, GObj domain, int32_t type, int32_t option, int32_t ascending,
                                const double* speed);
int32_t ParameterMotion_start(MotionRef motion);
void ParameterMotion_setSpeed(MotionRef motion, const double* speed, int32_t relative);
void ParameterMotion_reverseDirection(MotionRef motion);
int32_t ParameterMotion_advance(MotionRef motion);
// Configures a parameter motion, values in the sketch's units of the genus: the range, the
// rate per interval (seconds), continuous or in steps, once only, the direction (0 up, 1 down,
// 2 back and forth, 3 random, which is always in steps) and the parameter's genus.
void ParameterMotion_Configure(MotionRef motion, double low, double high, double rate, double interval,
                               int32_t continuous, int32_t once, int32_t direction, int32_t genus);

// What the movement actions and the motion controller read of a motion: the path of a path
// motion (none for other types), the mode of a ContinuousOnPath motion (0 for others), the
// speed of any animation type (a unit point's step size; 0 for a drag), and whether a
// parameter motion changes at random.
GObj OnPathMotion_GetPath(MotionRef motion);
int32_t OnPathMotion_GetMode(MotionRef motion);
double Motion_GetTypeSpeed(MotionRef motion);
bool ParameterMotion_IsRandom(MotionRef motion);
