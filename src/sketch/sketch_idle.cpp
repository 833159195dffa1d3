// The idle job of a sketch and the adaptive delay. The job record sits inside the sketch's
// record with the sketch's handle beside it, so the procedure finds its sketch from the job.
#include "sketch/sketch_idle.h"

#include "books/book.h"
#include "books/prefs.h"
#include "gobjdefs/action_kind.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"
#include "sketch/sketch_mouse.h"
#include "ui/drag_n_drop.h"
#include "ui/stage_boss.h"
#include "ui/motion.h"
#include "ui/object_info.h"

namespace {
// Both steps are multiples of 15, so the falling delay lands exactly on 0. The highest value is
// 270, reached by a step of 30 from 240.
constexpr int32_t kSlowDelayStep = 30;
constexpr int32_t kFastDelayStep = 15;
constexpr int32_t kSlowDelayThreshold = 250;
constexpr int kDragAndDropAction = 9;

// The cast holds only because job is the first member of SketchIdler; this must be given no job
// that lives elsewhere.
Sketch* SketchOfJob(Job* job) {
  return GMem_Ptr<Sketch>(reinterpret_cast<SketchIdler*>(job)->sketch);
}
}  // namespace

// The division drops the remainder: speed 1 gives 32 / 4 = 8 ticks, speed 10 gives 14 / 4 = 3, and
// speed 17 gives 0, raised to 1.
int32_t Sketch_TraceFadeInterval(int32_t speed) {
  const int32_t interval = (17 - speed) * 2 / 4;
  return interval < 1 ? 1 : interval;
}

void Sketch_QueueIdler(Sketch* sketch) {
  if (sketch->idler.job.queued) return;
  Job_QueueFixedPeriod(&sketch->idler.job, SketchIdleJob_ActionProc, 0, kSketchIdlePeriod, "SketchIdler");
  OS_Ticks_SetDeadline(&sketch->idleStopwatch, kSketchIdleLateAfter);
}

void Sketch_FlushIdleJob(int32_t run) {
  if (run && gSketch && gSketch->idler.job.queued) SketchIdleJob_ActionProc(nullptr, 0);
}

int32_t SketchIdleJob_ActionProc(Job* job, int32_t runToCompletion) {
  Porvane_Assert(!runToCompletion, 1,
                 "SketchIdleJob_ActionProc() is being runToCompletion with no guarantee that pending motions complete. "
                 "Don't you want to call Motion_StopAllMotions() instead?");
  Sketch* sketch = job ? SketchOfJob(job) : gSketch;
  if (!sketch) return 0;
  const ActiveSketch active(sketch);
  ++sketch->idleTickCount;
  // The old deadline must be tested before it is set again below, or no tick would ever count as
  // late.
  if (OS_Ticks_DeadlinePassed(sketch->idleStopwatch)) gIdleSlowTickSeen = 1;
  int32_t delay = kSketchIdlePeriod;
  // With an extra delay of 30, a sketch in the background waits 63 ms for its next tick. The delay
  // is set anew on each tick, so a change takes effect from the next one.
  if (gPrefs.backgroundSlowdown && !gSketchIsFrontmost) delay += gIdleExtraDelay;
  Job_SetFixedPeriod(&sketch->idler.job, delay, kSketchIdlePeriod);
  OS_Ticks_SetDeadline(&sketch->idleStopwatch, kSketchIdleLateAfter);

  // From here on busy is only ever raised, so one activity that still needs ticks is enough for a
  // non-zero answer.
  int32_t busy = Motion_advance();
  const int32_t speed = sketch->header.prefs.traceFading;
  if (speed > 0 && !EmptyRect_UTIL(&sketch->traceExtent)) {
    // Set even on ticks that only count down, since the traces still have fading ahead. A new
    // sketch's countdown is 0, so its first such tick fades at once.
    busy = 1;
    // The interval is the number of ticks from one fade step to the next.
    if (--sketch->traceFadeCountdown <= 0) {
      OS_FadeFrontViewTraces();
      sketch->traceFadeCountdown = Sketch_TraceFadeInterval(speed);
    }
  }
  if (sketch->editSession) {
    SketchMFS_IdleTick(sketch->editSession);
    busy = 1;
  }
  if (sketch->pendingActions) {
    busy = 1;
    ActionButton_ProcessPendingPresses();
  }
  if ((sketch->balloons[0] || sketch->balloons[1]) && ObjectInfo_IdleTick()) busy = 1;
  if (SketchGetMouseAction(nullptr, false) == kDragAndDropAction && DragNDrop_IdleTick()) busy = 1;
  if (sketch->blinkFadeState && StageBoss_Idle(sketch->blinkFadeState)) busy = 1;
  // Drawing follows the steps above so that it can include what they changed, and is done only for
  // the page its book is showing.
  if (gBook && gBook->activePage == sketch) OS_Draw_UpdateDirtyRect(gSketchIsFrontmost ? 0 : 1);
  return busy;
}

int Drafton_Idle() {
  gIdleSlowTickSeen = 0;
  // A traversal that holds the chain links or the stamps across idle time is a fault.
  Assert_Lock(0, "Drafton_Idle() -- see comment");
  Assert_Unlock(0);
  Assert_Lock(1, "Drafton_Idle() -- see comment");
  Assert_Unlock(1);
  const int more = Job_ProcessTick();
  if (gIdleSlowTickSeen) {
    // The delay rises twice as fast as it falls: one slow pass takes it from 0 to 30, and two
    // on-time passes bring it back.
    if (gIdleExtraDelay < kSlowDelayThreshold) gIdleExtraDelay += kSlowDelayStep;
  } else if (gIdleExtraDelay != 0) {
    gIdleExtraDelay -= kFastDelayStep;
  }
  return more;
}
