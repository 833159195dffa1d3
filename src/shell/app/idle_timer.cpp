/*
 * Matches one precise timer to the core's idle work. An idle pass runs the pump, then stops the
 * timer or picks its interval, while the timeout slot runs the pump itself only inside nested
 * loops. Both share the timer, so each may change the interval the other set.
 */
#include "shell/app/idle_timer.h"

#include <algorithm>

#include "porvane/jobs.h"
#include "porvane/os_services.h"
#include "port/front_end/front_end_app.h"
#include "port/system/port_seams.h"
#include "shell/app/fgx_app.h"
#include "sketch/sketch.h"

IdleTimerHolder::IdleTimerHolder() {
  m_timer.setTimerType(Qt::PreciseTimer);
  connect(&m_timer, &QTimer::timeout, this, &IdleTimerHolder::IdleTimerProc);
}

IdleTimerHolder::~IdleTimerHolder() { m_timer.stop(); }

void IdleTimerHolder::SetWindow(QWidget* window) {
  m_timer.stop();
  m_window = window;
}

bool IdleTimerHolder::OnIdle(bool gated) {
  bool more = OS_RunIdle(gated ? 1 : 0) != 0;
  if (!more) {
    m_timer.stop();
    return false;
  }
  int interval = kKeepAwakeMs;
  OS_Tick deadline = 0;
  if (Job_GetNextDeadline(&deadline)) {
    OS_Ticks_AddMilliseconds(&deadline, -kDeadlineLeadMs);
    if (!OS_Ticks_DeadlinePassed(deadline)) {
      // Nothing is due before then: the loop may sleep until the timer wakes it.
      more = false;
      OS_Tick now = 0;
      OS_Ticks_Now(&now);
      // Rounds up to whole milliseconds so the timer does not fire early: at 1000 ticks per
      // millisecond, 84200 ticks give 85 ms.
      const int64_t waitMs = (deadline - now + OS_Ticks_PerSecond() / 1000 - 1) / (OS_Ticks_PerSecond() / 1000);
      interval = static_cast<int>(std::clamp<int64_t>(waitMs, kKeepAwakeMs, 60000));
    }
  }
  // Starting a running timer begins its countdown anew, so an unchanged interval is left alone.
  if (!m_timer.isActive() || m_timer.interval() != interval) m_timer.start(interval);
  return more;
}

void IdleTimerHolder::Wake() {
  if (!m_timer.isActive()) m_timer.start(kAnimationMs);
}

void IdleTimerHolder::IdleTimerProc() {
  // In the outermost loop the timer only wakes the loop; the idle step follows.
  if (CFGXApp::IsOutsideNestedPumpNow()) return;
  OS_Tick now = 0;
  OS_Ticks_Now(&now);
  if (now < m_nextAnimationTick) return;
  const OS_Tick stamp = now;
  OS_Ticks_SetDeadline(&m_nextAnimationTick, kAnimationMs);
  if (m_timer.interval() != kAnimationMs) m_timer.start(kAnimationMs);
  if (m_skipAnimationTick) {
    m_skipAnimationTick = false;
    return;
  }
  bool more = true;
  if (!gIdleSuspended && gFrontmostSketch) more = OS_RunIdle(0) != 0;
  OS_Tick end = 0;
  OS_Ticks_Now(&end);
  // A pass of over 20 ms costs the next due tick, leaving the nested loop time for its own events.
  if (end - stamp > kAnimationMs * (OS_Ticks_PerSecond() / 1000)) m_skipAnimationTick = true;
  if (!more) m_timer.stop();
}
