/*
 * Swaps in a manual tick source, then restores the previous one.
 */
#include "support/fake_clock.h"

FakeClock::FakeClock(int64_t startMicroseconds) : now_(startMicroseconds) {
  previous_ = Port_SetTickSource([this] { return now_; });
}

FakeClock::~FakeClock() { Port_SetTickSource(previous_); }
