// The twelve numbered debug locks: assertions about the nesting of traversals and marks,
// not thread locks. Locks 6 to 11 guard the temporary object roles 25 to 30.
#pragma once

#include <cstdint>

constexpr int32_t kDebugLockCount = 12;
constexpr int32_t kTempRole_Lock = 6;  // lock n guards temporary role n + 19

void Assert_Lock_Internal(int32_t n, const char* owner, const char* file, int line);
void Assert_Unlock_Internal(int32_t n, const char* file, int line);
void Assert_Locked_Internal(int32_t n, const char* file, int line);
// A warning for every lock still held, but locks 7 and 11.
void Assert_NoLocksHeld();
bool Assert_IsLockHeld(int32_t n);
const char* Assert_LockOwner(int32_t n);

// The sketch layer answers whether any object of the current sketch carries a role; until
// it installs its probe, no object does.
using AssertRoleProbe = int (*)(int32_t role);
void Assert_SetTempRoleProbe(AssertRoleProbe probe);

#define Assert_Lock(n, owner) Assert_Lock_Internal((n), (owner), __FILE__, __LINE__)
#define Assert_Unlock(n) Assert_Unlock_Internal((n), __FILE__, __LINE__)
#define Assert_Locked(n) Assert_Locked_Internal((n), __FILE__, __LINE__)
