// The sketch's idle job, "SketchIdler", and the application's idle entry. The job runs every
// 33 ms while anything in the sketch needs ticks (motions, drags, trace fading, notation
// editing, queued button presses, balloons, effects). A sketch that is not frontmost is
// slowed by the adaptive extra delay while the background-slowdown preference is on: the
// delay rises by 30 ms after a scheduler pass that saw a late tick (one more than 100 ms
// after the one before) while it is below 250, and falls by 15 ms after an on-time pass.
#pragma once

#include <cstdint>

#include "porvane/jobs.h"

struct Sketch;

// Queues the sketch's idle job unless it is queued: due at once, then every 33 ms.
void Sketch_QueueIdler(Sketch* sketch);
// With run set and the current sketch's idle job queued, runs one idle tick now.
void Sketch_FlushIdleJob(int32_t run);
// One idle tick of the job's sketch (the current sketch's for a null job); non-zero while
// the sketch still needs ticks.
int32_t SketchIdleJob_ActionProc(Job* job, int32_t runToCompletion);
// The application's idle entry: one pass of the job scheduler, then the adaptive delay is
// adapted. Whether any job remains queued.
int Drafton_Idle();
// Idle ticks between trace fade steps at a fade speed: max(1, (17 - speed) x 2 / 4).
int32_t Sketch_TraceFadeInterval(int32_t speed);
