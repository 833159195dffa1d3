// Debug locks: a lock claimed twice, released when free, or still held at idle is a
// warning and execution goes on; a temporary role still marked at its release is fatal.
#include "porvane/debug/debug_locks.h"

#include <cstdio>

#include "porvane/debug/porv_assert.h"

namespace {
// The owner's name is cut to 127 characters and stays after the release, so it means something
// only while inUse is set.
struct DebugLock {
  bool inUse;
  char owner[128];
};
DebugLock gDebugLocks[kDebugLockCount];
AssertRoleProbe gTempRoleProbe = nullptr;

// A number out of range is fatal, which keeps it from being used to index gDebugLocks.
bool ValidLock(int32_t n) {
  Porvane_AssertFormatted(n >= 0 && n < kDebugLockCount, 2, n, "Assert_Lock: no debug lock #%li");
  return n >= 0 && n < kDebugLockCount;
}
}  // namespace

void Assert_Lock_Internal(int32_t n, const char* owner, const char* file, int line) {
  if (!ValidLock(n)) return;
  DebugLock& lock = gDebugLocks[n];
  // On a second claim the first owner's name is kept. Claims aren't counted, so a single unlock
  // frees the lock.
  if (lock.inUse) {
    char text[512];
    std::snprintf(text, sizeof text, "Lock#%i already in use [by %s] when grabbed by %s (%s:%i)", static_cast<int>(n),
                  lock.owner, owner ? owner : "", file ? file : "", line);
    Porvane_Assert(0, 1, text);
  } else {
    std::snprintf(lock.owner, sizeof lock.owner, "%s", owner ? owner : "");
  }
  lock.inUse = true;
}

void Assert_Locked_Internal(int32_t n, const char* file, int line) {
  if (!ValidLock(n) || gDebugLocks[n].inUse) return;
  char text[512];
  std::snprintf(text, sizeof text, "Lock#%i has not been previously claimed, contrary to assumption by %s:%i.",
                static_cast<int>(n), file ? file : "", line);
  Porvane_Assert(0, 1, text);
}

// Releasing a free lock warns first; if the program goes on, the rest still runs, including the
// role probe.
void Assert_Unlock_Internal(int32_t n, const char* file, int line) {
  Assert_Locked_Internal(n, file, line);
  if (!ValidLock(n)) return;
  gDebugLocks[n].inUse = false;
  // Lock 6 asks for role 25 and lock 11 for role 30. Marks must be removed before the unlock,
  // since a role still found is fatal.
  if (n >= kTempRole_Lock && gTempRoleProbe) {
    Porvane_Assert(!gTempRoleProbe(n + 19), 2, "Assert_Unlock_Internal for kTempRole_Lock found some gobjs still marked");
  }
}

void Assert_NoLocksHeld() {
  for (int32_t n = 0; n < kDebugLockCount; ++n) {
    // The locks are only reported, not released, so one that stays held warns again at the next
    // call.
    if (!gDebugLocks[n].inUse || n == 7 || n == 11) continue;
    char text[512];
    std::snprintf(text, sizeof text, "Aiee! Lock#%i has not been released by %s by the time we hit Assert_NoLocksHeld!",
                  static_cast<int>(n), gDebugLocks[n].owner);
    Porvane_Assert(0, 1, text);
  }
}

// A number out of range is simply not held; no assertion is raised.
bool Assert_IsLockHeld(int32_t n) { return n >= 0 && n < kDebugLockCount && gDebugLocks[n].inUse; }

const char* Assert_LockOwner(int32_t n) {
  return n >= 0 && n < kDebugLockCount && gDebugLocks[n].inUse ? gDebugLocks[n].owner : "";
}

void Assert_SetTempRoleProbe(AssertRoleProbe probe) { gTempRoleProbe = probe; }
