// The stage boss: blinking objects for a while. Each sketch keeps its requests newest first
// in blinkFadeState; each request holds one state per object of its chain. An object that an
// older request still holds waits, so two blinks of one object never fight over its
// appearance; once the older request is cancelled the newer one starts its own cycle.
//
// Invariants: an active object has the managed appearance bit set and its hidden state
// saved; ending it restores that state, hides a label the blink showed, and clears the
// managed and highlight bits. The alpha byte is left at the last step's value: renderers
// read it only while the object is managed.
#include "ui/stage_boss.h"

#include "gobjdefs/gobj_create.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/debug_locks.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_ticks.h"
#include "sketch/sketch.h"
#include "sketch/sketch_idle.h"
#include "sketch/sketch_update.h"

const BlinkStep kBlinkSteps[kBlinkStepCount] = {
    {0.25, 0.05, 0}, {0.5, 0.05, 0}, {0.75, 0.05, 0}, {1.0, 0.1, 0}, {1.0, 0.25, 1},
    {0.75, 0.05, 0}, {0.5, 0.05, 0}, {0.25, 0.05, 0}, {0.0, 0.2, 0},
};

namespace {
constexpr int32_t kBlinkedOutHidden = 4;
constexpr int32_t kFirstStepShown = 5;         // a shown object first fades out
constexpr int32_t kFirstStepHiddenButton = 8;  // a hidden button starts from nothing
constexpr int32_t kFirstStepHidden = 0;        // any other hidden object fades in
constexpr int32_t kLabelShownFromState = 3;    // label states above 2 carry a name worth showing

enum : int32_t { kArg_Waiting = 0, kArg_Ended = 1, kArg_Active = 2 };

struct BlinkArg {
  GObj object;
  int32_t status;
  int32_t savedHidden;
  int32_t labelShown;  // the blink showed the label
  int32_t step;        // the next step
  OS_Tick deadline;    // when the next step is due; 0 at once
};
static_assert(sizeof(BlinkArg) == 32, "one object state takes 32 bytes");

struct TemporalRequest {
  MemRef next;
  int32_t kind;
  OS_Tick start;  // 0: step at once
  int32_t count;
  MemRef args;    // count BlinkArgs, in chain order
};

TemporalRequest* Req(MemRef request) { return GMem_Ptr<TemporalRequest>(request); }
BlinkArg* Args(const TemporalRequest* r) { return GMem_Ptr<BlinkArg>(r->args); }

void SetLabelShown(GObj gobj, int32_t shown) {
  Sketch_InvalidateGObj(gobj);
  GObj_Deref(gobj)->label.shown = shown;
  Sketch_InvalidateGObj(gobj);
}

// Whether a request older than `request` (after it in the list) holds the object.
bool HeldByOlderRequest(MemRef request, GObj gobj) {
  for (MemRef r = Req(request)->next; r; r = Req(r)->next) {
    const TemporalRequest* older = Req(r);
    const BlinkArg* args = Args(older);
    for (int32_t i = 0; i < older->count; ++i)
      if (args[i].object == gobj && args[i].status != kArg_Ended) return true;
  }
  return false;
}

void Activate(int32_t kind, BlinkArg* arg) {
  GObjRecord* rec = GObj_Deref(arg->object);
  arg->savedHidden = rec->hidden;
  arg->labelShown = 0;
  if (kind == kTemporalAppearance_BlinkHighlight) {
    const GObjFlagProc labelAllowed = GObjKind_Row(rec->kind).labelAllowed;
    if (labelAllowed && labelAllowed(arg->object) && rec->label.state >= kLabelShownFromState && !rec->label.shown) {
      SetLabelShown(arg->object, 1);
      arg->labelShown = 1;
    }
  }
  rec = GObj_Deref(arg->object);
  if (rec->hidden == 0)
    arg->step = kFirstStepShown;
  else
    arg->step = rec->kind == ActionKind ? kFirstStepHiddenButton : kFirstStepHidden;
  arg->deadline = 0;
  if (rec->appearance & Fading_GObjAppearance) {
    Porvane_Assert(false, 1, "BlinkActivation() finds an allegedly activatable object mid-fade.");
    Porvane_Assert(false, 1, "SetArgStatus:BlinkXXX_GObjAppearance() activating an already managed obj.");
  }
  rec->appearance |= Fading_GObjAppearance;
  arg->status = kArg_Active;
}

void Step(int32_t kind, BlinkArg* arg) {
  if (arg->deadline && !OS_Ticks_DeadlinePassed(arg->deadline)) return;
  const BlinkStep& step = kBlinkSteps[arg->step];
  GObj_alterVisibilityIfChanged(arg->object, step.opacity > 0 ? 0 : kBlinkedOutHidden, 0);
  GObjRecord* rec = GObj_Deref(arg->object);
  if (kind == kTemporalAppearance_BlinkHighlight) {
    if (step.highlight)
      rec->appearance |= kGObjAppearance_Targeted;
    else
      rec->appearance &= static_cast<uint8_t>(~kGObjAppearance_Targeted);
  }
  rec->alpha = static_cast<uint8_t>(static_cast<int32_t>(step.opacity * 255));
  Sketch_InvalidateGObj(arg->object);
  OS_Ticks_SetDeadline(&arg->deadline, static_cast<int32_t>(step.duration * 1000));
  arg->step = (arg->step + 1) % kBlinkStepCount;
}

void End(BlinkArg* arg) {
  GObj_alterVisibilityIfChanged(arg->object, arg->savedHidden, 0);
  if (arg->labelShown) SetLabelShown(arg->object, 0);
  GObjRecord* rec = GObj_Deref(arg->object);
  rec->appearance &= static_cast<uint8_t>(~(Fading_GObjAppearance | kGObjAppearance_Targeted));
  Sketch_InvalidateGObj(arg->object);
  arg->status = kArg_Ended;
}
}  // namespace

MemRef StageBoss_QueueTemporalAppearance(int32_t kind, GObj first) {
  Porvane_Assert(first != kNullMemRef, 2, "StageBoss_QueueTemporalAppearance() passed no args.");
  Assert_Locked(0);
  int32_t count = 0;
  for (GObj g = first; g; g = GObj_Deref(g)->chainLink) ++count;
  const MemRef request =
      GMem_NewHandle(sizeof(TemporalRequest), kGMemFlag_Clear, "StageBoss_QueueTemporalAppearance:request", 0);
  if (!request) return kNullMemRef;
  const MemRef args = GMem_NewHandle(static_cast<uint32_t>(count * sizeof(BlinkArg)), kGMemFlag_Clear,
                                     "StageBoss_QueueTemporalAppearance:args", 0);
  if (!args) {
    GMem_DisposeHandle(request);
    return kNullMemRef;
  }
  TemporalRequest* r = Req(request);
  r->kind = kind;
  r->start = 0;
  r->count = count;
  r->args = args;
  BlinkArg* a = Args(r);
  int32_t i = 0;
  for (GObj g = first; g; g = GObj_Deref(g)->chainLink) a[i++] = BlinkArg{g, kArg_Waiting, 0, 0, 0, 0};
  r->next = gSketch->blinkFadeState;
  gSketch->blinkFadeState = request;
  Sketch_QueueIdler(gSketch);
  return request;
}

void StageBoss_CancelTemporalAppearances(MemRef request) {
  if (!request) return;
  MemRef* link = &gSketch->blinkFadeState;
  while (*link && *link != request) link = &Req(*link)->next;
  Porvane_Assert(*link == request, 2, "StageBoss_CancelTemporalAppearances() finds empty queue.");
  *link = Req(request)->next;
  TemporalRequest* r = Req(request);
  BlinkArg* args = Args(r);
  for (int32_t i = 0; i < r->count; ++i)
    if (args[i].status == kArg_Active) End(&args[i]);
  GMem_DisposeHandle(r->args);
  GMem_DisposeHandle(request);
}

int32_t StageBoss_Idle(MemRef firstRequest) {
  for (MemRef request = firstRequest; request; request = Req(request)->next) {
    TemporalRequest* r = Req(request);
    if (r->start && !OS_Ticks_DeadlinePassed(r->start)) continue;
    for (int32_t i = 0; i < r->count; ++i) {
      BlinkArg* arg = &Args(Req(request))[i];
      if (arg->status == kArg_Waiting && !HeldByOlderRequest(request, arg->object)) Activate(r->kind, arg);
      if (arg->status == kArg_Active) Step(r->kind, arg);
    }
  }
  return firstRequest != kNullMemRef;
}
