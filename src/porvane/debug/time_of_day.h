// Time of day with microseconds, for the timing of action buttons and self tests.
#pragma once

#include <cstdint>

struct OS_TimeStamp {
  int32_t tv_sec;   // seconds since 1 January 1970
  int32_t tv_usec;  // microseconds
};

struct OS_TimeZone {
  int32_t tz_minuteswest;
  int32_t tz_dsttime;
};

// Either output may be null. Returns 0.
int OS_gettimeofday(OS_TimeStamp* stamp, OS_TimeZone* zone);
void Porvane_GetTimeOfDay(OS_TimeStamp* stamp);
// result = x - y, borrowing microseconds from the seconds (y is adjusted in place when
// needed); returns 1 when x is earlier than y.
int Porvane_TimevalSubtract(OS_TimeStamp* result, const OS_TimeStamp* x, OS_TimeStamp* y);
double Porvane_SecondsSince(OS_TimeStamp stamp);
