// Ticks are microseconds of the monotonic clock: one tick mode, no wrap.
#include <chrono>
#include <thread>

#include "porvane/os_services.h"
#include "port/front_end/front_end_app.h"
#include "port/system/port_state.h"

namespace {
constexpr int64_t kTicksPerSecond = 1000000;
}


void OS_Ticks_Now(OS_Tick* tick) {
  // A set tick source replaces the clock for deadlines too, since they read the time through here.
  if (const Port_TickSource& source = Port_State().ticks) {
    *tick = source();
    return;
  }
  *tick = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
              .count();
}

OS_Tick OS_Ticks_AddMilliseconds(OS_Tick* tick, int32_t milliseconds) {
  *tick += static_cast<int64_t>(milliseconds) * (kTicksPerSecond / 1000);
  return *tick;
}

// Zero milliseconds stores 0, which OS_Ticks_DeadlinePassed takes as passed whatever the clock
// says. Other waits become an absolute tick: 250 ms set at tick 1000000 gives 1250000, and it has
// passed from that very tick on.
void OS_Ticks_SetDeadline(OS_Tick* tick, int32_t milliseconds) {
  if (milliseconds == 0) {
    *tick = 0;
    return;
  }
  OS_Ticks_Now(tick);
  OS_Ticks_AddMilliseconds(tick, milliseconds);
}

int OS_Ticks_DeadlinePassed(OS_Tick deadline) {
  if (deadline == 0) return 1;
  OS_Tick now;
  OS_Ticks_Now(&now);
  return deadline <= now ? 1 : 0;
}

int64_t OS_Ticks_PerSecond() { return kTicksPerSecond; }

// This waits in real time, even when a tick source is set.
void OS_SleepMilliseconds(int64_t milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
