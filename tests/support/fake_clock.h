// A clock that moves only when the test says so; installed for its lifetime.
#pragma once

#include <cstdint>

#include "port/system/port_seams.h"

class FakeClock {
 public:
  explicit FakeClock(int64_t startMicroseconds = 1000000000);
  ~FakeClock();
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  void AdvanceMilliseconds(int64_t ms) { now_ += ms * 1000; }
  void AdvanceMicroseconds(int64_t us) { now_ += us; }
  int64_t Now() const { return now_; }

 private:
  int64_t now_;
  Port_TickSource previous_;
};
