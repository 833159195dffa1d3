/*
 * Runs one process-wide picking session and, apart from it, one flash of a single object. Mouse
 * positions go through GObjectHit, whose filter asks the client's eligibility procedure; the
 * outcome goes to Track, which moves the session's highlight and reports the change. Clicks settle
 * the tracked object first and then call the chosen or the other-click procedure.
 * BackTrack_Commence has to come first, since the calls that track, click or change the session
 * assert an active one. Session and flash both remember what they switched on themselves, and undo
 * just that.
 */
#include "ui/back_track.h"

#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/meta_text.h"
#include "labels/label_placement.h"
#include "mfs/merge_text.h"
#include "porvane/debug/porv_assert.h"
#include "select/gobj_hit.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

namespace {

// Every callback may be null, and each call site tests for that. The found fields carry results
// out of HitFilter, whose return value can only accept or refuse.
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
  GObj trackedCaption = kNullMemRef;
  int32_t trackedComponent = -1;
  // What the hit filter found during the last mouse position.
  GObj lastIneligible = kNullMemRef;
  GObj foundProvider = kNullMemRef;
  int32_t foundComponent = -1;
  GObj lastReportedIneligible = kNullMemRef;
  // The tracked object whose highlight this session set, so that it clears only its own.
  GObj highlighted = kNullMemRef;
  // The caption (and component) this session shows highlighted.
  GObj highlightedCaption = kNullMemRef;
  int32_t highlightedComponent = -1;
};

BackTrackSession gSession;

// The flags record changes really made, so that ending the flash leaves alone a label or highlight
// that was there before.
struct FlashState {
  GObj gobj = kNullMemRef;
  Sketch* sketch = nullptr;
  int32_t hidden = 0;
  bool shownLabel = false;
  bool setHighlight = false;
};

FlashState gFlash;

constexpr uint8_t kSubregion_AnyLabel = kSubregion_OnLabel | kSubregion_OnTickLabel;

void RequireSession(const char* message) { Porvane_Assert(gSession.active, 2, message); }

// Moves the session's highlight to the new object (unless something else already shows it
// highlighted) and a caption's framed component to the new caption, telling the tracking
// procedure when asked.
void Track(GObj gobj, GObj caption, int32_t component, bool tell) {
  const GObj previous = gSession.tracked;
  if (previous == gobj && caption == gSession.trackedCaption && component == gSession.trackedComponent) return;
  if (gSession.highlighted) {
    GObj_Deref(gSession.highlighted)->appearance &= static_cast<uint8_t>(~kGObjAppearance_Targeted);
    Sketch_InvalidateGObj(gSession.highlighted);
    gSession.highlighted = kNullMemRef;
  }
  if (gSession.highlightedCaption) {
    MetaText_SetComponentTargeted(gSession.highlightedCaption, gSession.highlightedComponent, false);
    gSession.highlightedCaption = kNullMemRef;
    gSession.highlightedComponent = -1;
  }
  // An object that is targeted already gets no entry in highlighted, so leaving it later does not
  // switch off a highlight set elsewhere.
  if (gobj && !(GObj_Deref(gobj)->appearance & kGObjAppearance_Targeted)) {
    GObj_Deref(gobj)->appearance |= kGObjAppearance_Targeted;
    gSession.highlighted = gobj;
    Sketch_InvalidateGObj(gobj);
  }
  // A caption that frames components of its own already (a reference under the text
  // tool's mouse) is left to show those.
  if (caption && MetaText_TargetedComponentCount(caption) == 0) {
    MetaText_SetComponentTargeted(caption, component, true);
    gSession.highlightedCaption = caption;
    gSession.highlightedComponent = component;
  }
  // Stored before the callback runs, so a callback that asks BackTrack_TrackedObject gets the new
  // object.
  gSession.tracked = gobj;
  gSession.trackedCaption = caption;
  gSession.trackedComponent = caption ? component : -1;
  if (tell && gSession.trackChanged) gSession.trackChanged(previous, gobj, gSession.context, gSession.data);
}

bool Eligible(GObj gobj) { return gobj && gSession.eligible && gSession.eligible(gobj, gSession.context, gSession.data); }

// The hit test's filter: a live reference of a caption whose object the dialog accepts, or
// an accepted object; the first refused object is remembered for the ineligible hover.
int HitFilter(GObj candidate, INT_Point point, int32_t) {
  // A reference inside a caption is tried before the caption itself, so the referenced object wins
  // where both would be accepted.
  if (gSession.componentsEnabled) {
    GObj provider = kNullMemRef;
    int32_t component = -1;
    if (isInTrackableMergedTextComponent(candidate, point, &provider, &component) && Eligible(provider)) {
      // The hit test returns the candidate, here the caption, so the referenced object has to
      // travel through the session.
      gSession.foundProvider = provider;
      gSession.foundComponent = component;
      return 1;
    }
  }
  if (Eligible(candidate)) return 1;
  if (!gSession.lastIneligible) gSession.lastIneligible = candidate;
  return 0;
}

INT_Point PointOf(uint32_t mouse) {
  // The low half is x and the high half is y, both signed: 0xFFFF0005 gives x 5 and y -1, so
  // points left of or above the origin survive.
  return INT_Point{static_cast<int16_t>(mouse & 0xFFFF), static_cast<int16_t>(mouse >> 16)};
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
  // Dropped before the switch, since a tracked component might not be pickable under the new
  // setting; the next mouse position tracks afresh.
  BackTrack_SuspendCurrentTracking();
  gSession.componentsEnabled = enabled ? 1 : 0;
}

void BackTrack_ChangeContext(int32_t context) {
  RequireSession("BackTrack_ChangeContext() called with no session BackTrack_Commenced().");
  if (context == gSession.context) return;
  const GObj was = gSession.tracked;
  const GObj wasCaption = gSession.trackedCaption;
  const int32_t wasComponent = gSession.trackedComponent;
  // The callback sees two steps. With A tracked and the context going from 1 to 2, it first hears
  // A to none under context 1, then, if A is accepted under 2, none to A under context 2.
  BackTrack_SuspendCurrentTracking();
  gSession.context = context;
  // An object refused for the old context is reported again if it is refused for the new one.
  gSession.lastReportedIneligible = kNullMemRef;
  if (was && Eligible(was)) Track(was, wasCaption, wasComponent, true);
}

int32_t BackTrack_GetContext() { return gSession.context; }

void BackTrack_SuspendCurrentTracking() {
  RequireSession("BackTrack_SuspendCurrentTracking() called with no session BackTrack_Commenced().");
  Track(kNullMemRef, kNullMemRef, -1, true);
}

void BackTrack_Terminate() {
  RequireSession("BackTrack_Terminate() called with no session BackTrack_Commenced().");
  gSession.trackChanged = nullptr;
  // The highlight is taken off before the reset, which forgets the object and component it was set
  // on.
  Track(kNullMemRef, kNullMemRef, -1, false);
  gSession = BackTrackSession{};
}

int BackTrack_IsActive() { return gSession.active ? 1 : 0; }
int BackTrack_ComponentsEnabled() { return gSession.componentsEnabled; }
GObj BackTrack_TrackedObject() { return gSession.tracked; }

int BackTrack_ClickObject(GObj gobj, int32_t* out) {
  RequireSession("BackTrack_MouseClick() called with no session BackTrack_Commenced().");
  const bool accepted = Eligible(gobj);
  // A refused or null object also ends the current tracking, so the session leaves no highlight on
  // an earlier object.
  Track(accepted ? gobj : kNullMemRef, kNullMemRef, -1, true);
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

int BackTrack_MouseAt(uint32_t mouse) {
  RequireSession("BackTrack_MouseAt() called with no session BackTrack_Commenced().");
  // HitFilter only fills these in, so the results of the previous position have to be wiped before
  // each hit test.
  gSession.lastIneligible = kNullMemRef;
  gSession.foundProvider = kNullMemRef;
  gSession.foundComponent = -1;
  GObjHitFilter filter = {};
  filter.postFilter = HitFilter;
  uint8_t subregion = 0;
  const GObj hit = GObjectHit(PointOf(mouse), nullptr, 1, &subregion, &filter);
  GObj tracked = kNullMemRef, caption = kNullMemRef;
  int32_t component = -1;
  if (hit && gSession.foundProvider) {
    tracked = gSession.foundProvider;
    caption = hit;
    component = gSession.foundComponent;
  } else if (hit && !(subregion & kSubregion_AnyLabel)) {
    // A hit on a label or tick label tracks nothing, even though the filter accepted the object.
    tracked = hit;
  }
  if (tracked != gSession.tracked || caption != gSession.trackedCaption) {
    Track(tracked, caption, component, true);
    // Any change of tracking forgets the last report: a refused R is reported once, stays silent
    // while the mouse remains on it, and is reported again after a visit to an accepted A.
    gSession.lastReportedIneligible = kNullMemRef;
  }
  // A move from a refused object to empty sketch also counts as a difference, so the procedure is
  // then called with a null object and can clear what it showed.
  if (!gSession.tracked && gSession.ineligibleHover && gSession.lastIneligible != gSession.lastReportedIneligible) {
    gSession.lastReportedIneligible = gSession.lastIneligible;
    gSession.ineligibleHover(gSession.lastIneligible, gSession.context, gSession.data);
  }
  return gSession.tracked ? 1 : 0;
}

int BackTrack_MouseClick(uint32_t mouse, int32_t* out) {
  RequireSession("BackTrack_MouseClick() called with no session BackTrack_Commenced().");
  // Tracking is redone at the click point, so the click does not depend on an earlier mouse move,
  // and lastIneligible below belongs to this very point.
  if (BackTrack_MouseAt(mouse)) {
    if (gSession.chosen)
      gSession.chosen(gSession.tracked, gSession.trackedCaption, gSession.context, gSession.data, out);
    return 1;
  }
  if (gSession.otherClick) {
    gSession.otherClick(gSession.lastIneligible, kNullMemRef, gSession.context, gSession.data, out);
    return 1;
  }
  return 0;
}

GObj BackTrack_TrackedCaption(int32_t* component) {
  if (component) *component = gSession.trackedCaption ? gSession.trackedComponent : -1;
  return gSession.trackedCaption;
}

namespace {

// Undoes what the flash did to its object, in the object's own sketch.
void EndFlash() {
  const GObj gobj = gFlash.gobj;
  // A page switch while a link named the object: it is put back in the sketch it belongs to.
  Sketch* previous = nullptr;
  const bool elsewhere = gFlash.sketch && gFlash.sketch != gSketch;
  if (elsewhere) Sketch_activate(gFlash.sketch, &previous);
  // The flash alters nothing while sobjCount is above zero, so its end tests the count too.
  if (gSketch && gSketch->sobjCount <= 0) {
    if (gFlash.shownLabel) Label_ShowLabel(gobj, 0, nullptr, 1);
    Sketch_InvalidateGObj(gobj);
    if (GObj_Deref(gobj)->hidden != gFlash.hidden) GObj_alterVisibility(gobj, gFlash.hidden, 0);
    if (gFlash.setHighlight) GObj_Deref(gobj)->appearance &= static_cast<uint8_t>(~kGObjAppearance_Targeted);
  }
  if (elsewhere) Sketch_activate(previous, nullptr);
  gFlash = FlashState{};
}

}  // namespace

void BackFlash_IndicateGObj(GObj gobj) {
  if (gobj == gFlash.gobj) return;
  if (gFlash.gobj) EndFlash();
  if (!gobj) return;
  gFlash.gobj = gobj;
  gFlash.sketch = gSketch;
  GObjRecord* rec = GObj_Deref(gobj);
  // Read before anything is changed, because EndFlash restores this value.
  gFlash.hidden = rec->hidden;
  if (gSketch && gSketch->sobjCount > 0) return;
  const GObjKindRecord& kind = GObjKind_Row(rec->kind);
  if (rec->label.state >= 3 && !rec->label.shown && kind.labelAllowed && kind.labelAllowed(gobj)) {
    Label_ShowLabel(gobj, 1, nullptr, 1);
    gFlash.shownLabel = true;
  }
  if (GObj_Deref(gobj)->hidden) GObj_alterVisibility(gobj, 0, 0);
  Sketch_InvalidateGObj(gobj);
  rec = GObj_Deref(gobj);
  // If the picking session has targeted the object already, setHighlight stays false and that
  // highlight outlives the flash.
  if (!(rec->appearance & kGObjAppearance_Targeted)) {
    rec->appearance |= kGObjAppearance_Targeted;
    gFlash.setHighlight = true;
  }
}
