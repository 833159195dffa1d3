// The monotonic tick clock of the scheduler, motions and time-outs. A tick value of 0 is
// "no deadline", which has always passed.
#pragma once

#include <cstdint>

using OS_Tick = int64_t;

void OS_Ticks_Now(OS_Tick* tick);
// Moves the tick by the milliseconds (negative moves it into the past); returns it.
OS_Tick OS_Ticks_AddMilliseconds(OS_Tick* tick, int32_t milliseconds);
// Now plus the milliseconds; 0 milliseconds stores 0.
void OS_Ticks_SetDeadline(OS_Tick* tick, int32_t milliseconds);
int OS_Ticks_DeadlinePassed(OS_Tick deadline);
// Ticks in one second.
int64_t OS_Ticks_PerSecond();
void OS_SleepMilliseconds(int64_t milliseconds);
