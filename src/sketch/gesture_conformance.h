// Entry checks of the gesture-tracker protocol, made by every tracker and every
// needs-gesture-tracking procedure before it does anything: they catch a dispatcher that
// hands a cursor out-parameter to the wrong verbs or leaves out an argument.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

struct Gesture;

// Whether the verb begins a gesture in one of the three verb families (1, 5, 9).
bool GestureVerb_IsBegin(int verb);

// A begin verb without a cursor out-parameter, or a missing mouse, is fatal; a cursor
// out-parameter on any other verb is a warning.
void DEBUG_GestureTracker_AssertCallerConformance(const uint32_t* mouse, uint16_t modifiers, int verb,
                                                  const void* state, const int* oCursor);
// The object, the mouse, the cursor and the gesture out-parameters must all be given (fatal).
void DEBUG_NeedsGestureTracking_AssertCallerConformance(GObj gobj, int situation, const uint32_t* mouse,
                                                        uint16_t modifiers, int context, const int* oCursor,
                                                        const Gesture* oGesture);
