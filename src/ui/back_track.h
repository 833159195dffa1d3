// Picking objects in the sketch while a dialog is open: the dialog's controller opens one
// session for as long as its dialog runs, and a click on an object that the dialog accepts
// hands the object to the controller, which fills the field that the context names.
//
// This is the session's bookkeeping and the click path; pointing with the mouse (hit
// testing, hover highlighting, captions' live references) comes with the sketch's dialog
// mouse hook, which calls BackTrack_ClickObject with the object under the click.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"

// (object, context, client data) -> 1 when the dialog accepts the object now.
using BackTrackEligibilityProc = int32_t (*)(GObj gobj, int32_t context, void* data);
// (object under the mouse that is not accepted, context, client data).
using BackTrackIneligibleProc = void (*)(GObj gobj, int32_t context, void* data);
// (previously tracked object, newly tracked object, context, client data) -> a result.
using BackTrackChangedProc = int32_t (*)(GObj previous, GObj current, int32_t context, void* data);
// (tracked object, caption holding the tracked component or none, context, client data, out).
using BackTrackChosenProc = void (*)(GObj gobj, GObj caption, int32_t context, void* data, int32_t* out);

// Starts the session; a second session while one runs is fatal. Components start disabled.
void BackTrack_Commence(BackTrackEligibilityProc eligible, BackTrackIneligibleProc ineligibleHover,
                        BackTrackChangedProc trackChanged, BackTrackChosenProc chosen, BackTrackChosenProc otherClick,
                        int32_t context, void* data);
// Whether live references inside captions may be picked.
void BackTrack_SetGlimTextComponentEnabling(int32_t enabled);
// The dialog moved the field that a click fills.
void BackTrack_ChangeContext(int32_t context);
int32_t BackTrack_GetContext();
// Un-tracks the current object (the mouse left the sketch).
void BackTrack_SuspendCurrentTracking();
// Ends the session without telling the tracking-change procedure.
void BackTrack_Terminate();
// Whether a session runs.
int BackTrack_IsActive();
// Whether live references inside captions may be picked in this session.
int BackTrack_ComponentsEnabled();
// The object now tracked, or none.
GObj BackTrack_TrackedObject();

// A click on the object (none: on empty sketch): an accepted object is tracked and handed
// to the chosen procedure; otherwise the other-click procedure, when there is one, gets it.
// Returns whether the click was handled; *out receives what the procedure reports.
int BackTrack_ClickObject(GObj gobj, int32_t* out);
