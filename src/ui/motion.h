// The motion scheduler, in the least form the sketch and its objects need until motions
// exist: the per-sketch motion state, the idle tick, and the commands whose modal bits (2
// running, 4 paused) stand for the motions. No motion can be started yet.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

struct Sketch;

// The motion bookkeeping of a sketch.
struct MotionState {
  int32_t affectListStale;
  int32_t affectStamp;  // the sketch's topology counter when the affect list was built
  GObj affectList;
  MemRef motionList;    // first scheduled motion, or none
  int32_t motionFrame;
  int32_t motionsPaused;
  int32_t deferringClients;
  int32_t deferredStopRequested;
};

// Clears a new sketch's motion state (motion list empty), but its affect stamp and frame.
void Motion_InitSketchMotionState(MotionState* state);
// Advances the motions and the user drag of the current sketch by one tick; non-zero while
// any still needs time.
int32_t Motion_advance();
// Stops the current sketch's motions that depend on the object.
void Motion_ReleaseGObjFromMotion(GObj gobj, int32_t releasePosition, int32_t releaseValue);
// Moves the motion controller's modal state from the previous frontmost sketch to the new one.
void Motion_UpdateModalStateForSketch(Sketch* previous, Sketch* frontmost);
// Stops every running motion of the current sketch: clears bits 2 and 4.
void UIC_StopGlobalSketchMotions_actionProc(int32_t flags);
// Pauses (resume 0) or resumes (resume 1) the running motions: flips bit 4. Fatal without
// running motions or when they already are in the requested state.
void UIC_PauseResumeMotions_actionProc(int32_t resume);
