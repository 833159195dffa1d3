/*
 * Guards the calling protocol of gesture code by assertion alone, so the caller gets no result
 * back. The kind of verb decides whether a cursor pointer is demanded or objected to. Pointers are
 * only compared with null, never read.
 */
#include "sketch/gesture_conformance.h"

#include "porvane/debug/porv_assert.h"

bool GestureVerb_IsBegin(int verb) { return verb == 1 || verb == 5 || verb == 9; }

void DEBUG_GestureTracker_AssertCallerConformance(const uint32_t* mouse, uint16_t, int verb, const void*,
                                                  const int* oCursor) {
  Porvane_Assert(mouse != nullptr, 2, "DEBUG_GestureTracker_AssertCallerConformance(): no mouse.");
  // Verb 5 with a null cursor asserts at level 2; verb 6 with a cursor asserts at level 1.
  if (GestureVerb_IsBegin(verb))
    Porvane_AssertFormatted(oCursor != nullptr, 2, verb,
                            "DEBUG_GestureTracker_AssertCallerConformance(): begin verb %li without a cursor.");
  else
    Porvane_AssertFormatted(oCursor == nullptr, 1, verb,
                            "DEBUG_GestureTracker_AssertCallerConformance(): verb %li given a cursor.");
}

void DEBUG_NeedsGestureTracking_AssertCallerConformance(GObj gobj, int, const uint32_t* mouse, uint16_t, int,
                                                        const int* oCursor, const Gesture* oGesture) {
  // One joined condition, so the message cannot tell which is absent.
  Porvane_Assert(gobj != kNullMemRef && mouse != nullptr && oCursor != nullptr && oGesture != nullptr, 2,
                 "DEBUG_NeedsGestureTracking_AssertCallerConformance(): an object, mouse, cursor and gesture are "
                 "required.");
}
