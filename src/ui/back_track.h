// Picking objects in the sketch while a dialog is open: the dialog's controller opens one
// session for as long as its dialog runs, and a click on an object that the dialog accepts
// hands the object to the controller, which fills the field that the context names.
//
// The front end's dialog mouse hook feeds the session with mouse positions and clicks: the
// object under the mouse that the dialog would accept is highlighted (an object that was
// highlighted already keeps its highlight when the session leaves it), and a live reference
// inside a caption may be pointed at when the dialog allows it.
//
// BackFlash_IndicateGObj is a second, simpler service: it shows and highlights one object
// for as long as a menu item or a link that names it points at it.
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

// The mouse is at the point: what the dialog accepts under it is tracked; an object it
// refuses is told once to the ineligible hover. Returns whether an object is tracked.
int BackTrack_MouseAt(uint32_t mouse);
// A click at the point: the tracked object (with the caption of a tracked component) goes
// to the chosen procedure, else the other-click procedure gets the refused object. Returns
// whether the click was handled.
int BackTrack_MouseClick(uint32_t mouse, int32_t* out);
// The caption whose component is tracked, and the component (-1 when none).
GObj BackTrack_TrackedCaption(int32_t* component);

// Shows and highlights the object (none: only ends the flash of the last one), hiding it
// and clearing the highlight again when the flash moves on.
void BackFlash_IndicateGObj(GObj gobj);

// A click on the object (none: on empty sketch): an accepted object is tracked and handed
// to the chosen procedure; otherwise the other-click procedure, when there is one, gets it.
// Returns whether the click was handled; *out receives what the procedure reports.
int BackTrack_ClickObject(GObj gobj, int32_t* out);
