#include "ui/back_track.h"

#include "porvane/debug/porv_assert.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

namespace {

struct BackTrackSession {
  bool active = false;
  BackTrackEligibilityProc eligible = nullptr;
  BackTrackIneligibleProc ineligibleHover = nullptr;
  BackTrackChangedProc trackChanged = nullptr;
  BackTrackChosenProc chosen = nullptr;
  BackTrackChosenProc otherClick = nullptr;
  int32_t context = 0;
  void* data = nullptr;
  int32_t componentsEnabled = 0;
  GObj tracked = kNullMemRef;
  // The tracked object whose highlight this session set, so that it clears only its own.
  GObj highlighted = kNullMemRef;
};

BackTrackSession gSession;

void RequireSession(const char* message) { Porvane_Assert(gSession.active, 2, message); }

// Highlights the new object (unless something else already does) and tells the tracking
// procedure when asked.
void Track(GObj gobj, bool tell) {
  const GObj previous = gSession.tracked;
  if (previous == gobj) return;
  if (gSession.highlighted) {
    GObj_Deref(gSession.highlighted)->appearance &= static_cast<uint8_t>(~kGObjAppearance_Targeted);
    Sketch_InvalidateGObj(gSession.highlighted);
    gSession.highlighted = kNullMemRef;
  }
  if (gobj && !(GObj_Deref(gobj)->appearance & kGObjAppearance_Targeted)) {
    GObj_Deref(gobj)->appearance |= kGObjAppearance_Targeted;
    gSession.highlighted = gobj;
    Sketch_InvalidateGObj(gobj);
  }
  gSession.tracked = gobj;
  if (tell && gSession.trackChanged) gSession.trackChanged(previous, gobj, gSession.context, gSession.data);
}

}  // namespace

void BackTrack_Commence(BackTrackEligibilityProc eligible, BackTrackIneligibleProc ineligibleHover,
                        BackTrackChangedProc trackChanged, BackTrackChosenProc chosen, BackTrackChosenProc otherClick,
                        int32_t context, void* data) {
  Porvane_Assert(!gSession.active, 2, "BackTrack_Commence() called while a tracking session is already active.");
  Porvane_Assert(gSession.tracked == kNullMemRef, 2,
                 "BackTrack_Commence() called with curTrackGObj non-nil. Since the commenced protocol passed, suspect "
                 "that Backtracking itself is probably defective.");
  Porvane_Assert(gSketch == gFrontmostSketch, 1, "Alert: BackTrack_Commence() uses gSketch, which is not currently frontmost");
  gSession = BackTrackSession{};
  gSession.active = true;
  gSession.eligible = eligible;
  gSession.ineligibleHover = ineligibleHover;
  gSession.trackChanged = trackChanged;
  gSession.chosen = chosen;
  gSession.otherClick = otherClick;
  gSession.context = context;
  gSession.data = data;
}

void BackTrack_SetGlimTextComponentEnabling(int32_t enabled) {
  RequireSession("BackTrack_SetGlimTextComponentEnabling() called with no session BackTrack_Commenced().");
  BackTrack_SuspendCurrentTracking();
  gSession.componentsEnabled = enabled ? 1 : 0;
}

void BackTrack_ChangeContext(int32_t context) {
  RequireSession("BackTrack_ChangeContext() called with no session BackTrack_Commenced().");
  if (context == gSession.context) return;
  const GObj was = gSession.tracked;
  BackTrack_SuspendCurrentTracking();
  gSession.context = context;
  if (was && gSession.eligible && gSession.eligible(was, context, gSession.data)) Track(was, true);
}

int32_t BackTrack_GetContext() { return gSession.context; }

void BackTrack_SuspendCurrentTracking() {
  RequireSession("BackTrack_SuspendCurrentTracking() called with no session BackTrack_Commenced().");
  Track(kNullMemRef, true);
}

void BackTrack_Terminate() {
  RequireSession("BackTrack_Terminate() called with no session BackTrack_Commenced().");
  gSession.trackChanged = nullptr;
  Track(kNullMemRef, false);
  gSession = BackTrackSession{};
}

int BackTrack_IsActive() { return gSession.active ? 1 : 0; }
int BackTrack_ComponentsEnabled() { return gSession.componentsEnabled; }
GObj BackTrack_TrackedObject() { return gSession.tracked; }

int BackTrack_ClickObject(GObj gobj, int32_t* out) {
  RequireSession("BackTrack_MouseClick() called with no session BackTrack_Commenced().");
  const bool accepted = gobj && gSession.eligible && gSession.eligible(gobj, gSession.context, gSession.data);
  Track(accepted ? gobj : kNullMemRef, true);
  if (accepted && gSession.chosen) {
    gSession.chosen(gobj, kNullMemRef, gSession.context, gSession.data, out);
    return 1;
  }
  if (!accepted && gSession.otherClick) {
    gSession.otherClick(gobj, kNullMemRef, gSession.context, gSession.data, out);
    return 1;
  }
  return 0;
}
