/*
 * Reads the wall clock as seconds and microseconds and turns two such stamps into an elapsed time,
 * with Porvane_SecondsSince taking the later stamp itself.
 */
#include "porvane/debug/time_of_day.h"

#include <sys/time.h>

#include <ctime>
#include <mutex>

int OS_gettimeofday(OS_TimeStamp* stamp, OS_TimeZone* zone) {
  if (stamp) {
    struct timeval now;
    gettimeofday(&now, nullptr);
    stamp->tv_sec = static_cast<int32_t>(now.tv_sec);
    stamp->tv_usec = static_cast<int32_t>(now.tv_usec);
  }
  if (zone) {
    static std::once_flag once;
    std::call_once(once, [] { tzset(); });
    // The C library's timezone is in seconds west of UTC: 18000 becomes 300 minutes.
    zone->tz_minuteswest = static_cast<int32_t>(timezone / 60);
    zone->tz_dsttime = daylight;
  }
  return 0;
}

void Porvane_GetTimeOfDay(OS_TimeStamp* stamp) { OS_gettimeofday(stamp, nullptr); }

// Changes y while borrowing. For 5 s 200000 less 3 s 700000, y becomes 4 s -300000 and the result
// 1 s 500000. Returns 1 when the difference is negative.
int Porvane_TimevalSubtract(OS_TimeStamp* result, const OS_TimeStamp* x, OS_TimeStamp* y) {
  if (x->tv_usec < y->tv_usec) {
    const int32_t nsec = (y->tv_usec - x->tv_usec) / 1000000 + 1;
    y->tv_usec -= 1000000 * nsec;
    y->tv_sec += nsec;
  }
  if (x->tv_usec - y->tv_usec > 1000000) {
    const int32_t nsec = (x->tv_usec - y->tv_usec) / 1000000;
    y->tv_usec += 1000000 * nsec;
    y->tv_sec -= nsec;
  }
  result->tv_sec = x->tv_sec - y->tv_sec;
  result->tv_usec = x->tv_usec - y->tv_usec;
  return x->tv_sec < y->tv_sec ? 1 : 0;
}

// The stamp is passed by value, so the subtraction alters only this copy. Setting the clock back
// can make the result negative.
double Porvane_SecondsSince(OS_TimeStamp stamp) {
  OS_TimeStamp now;
  Porvane_GetTimeOfDay(&now);
  OS_TimeStamp diff;
  Porvane_TimevalSubtract(&diff, &now, &stamp);
  return diff.tv_sec + diff.tv_usec / 1000000.0;
}
