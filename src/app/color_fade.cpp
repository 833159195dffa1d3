// Colour fades. A fade runs its own loop on the user-interface thread and drives the idle
// work itself, so the objects are copied into a block first: the idle work may reuse their
// chain links, which are rebuilt from the block at the end.
#include "app/color_fade.h"

#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_books.h"
#include "porvane/os_services.h"
#include "sketch/sketch.h"
#include "sketch/sketch_idle.h"
#include "sketch/sketch_update.h"

namespace {
constexpr int32_t kFadeLevels = 20;
constexpr int32_t kFadeMilliseconds = 500;
constexpr int32_t kSlowFadeMilliseconds = 1000;

void WakeIfTracing(void*, Sketch* sketch) {
  if (sketch && !EmptyRect_UTIL(&sketch->traceExtent)) Sketch_QueueIdler(sketch);
}
}  // namespace

void Color_FadeGObjs(GObj first, int32_t transition, int32_t fast) {
  int32_t count = 0;
  for (GObj g = first; g; g = GObj_Deref(g)->chainLink) ++count;
  const MemRef block =
      GMem_NewHandle(static_cast<uint32_t>((count + 1) * sizeof(GObj)), 0, "Color_FadeGObjs() backing store", 0);
  if (!block) return;
  {
    GObj* objects = GMem_Ptr<GObj>(block);
    int32_t i = 0;
    for (GObj g = first; g; g = GObj_Deref(g)->chainLink) objects[i++] = g;
    objects[count] = kNullMemRef;
  }
  for (int32_t i = 0; i < count; ++i) {
    GObjRecord* rec = GObj_Deref(GMem_Ptr<GObj>(block)[i]);
    // A second fade of one object would clear its bit while the first still runs.
    Porvane_Assert(!(rec->appearance & kGObjAppearance_MidFade), 1,
                   "Color_FadeGObjs() came across a GObj already in mid-fade. See source comment.");
    rec->appearance |= kGObjAppearance_MidFade;
  }

  int32_t level = 1, step = 1;
  switch (transition) {
    case kFade_Out:
    case kFade_SlowOut: break;
    case kFade_OutFromHalf: level = 10; break;
    case kFade_InFromHalf: level = 10, step = -1; break;
    case kFade_In: level = kFadeLevels, step = -1; break;
    default: Porvane_Assert(0, 1, "Color_FadeGObjs(): Unknown transition"); break;
  }
  const int32_t duration = transition == kFade_SlowOut ? kSlowFadeMilliseconds : kFadeMilliseconds;
  int32_t tick = duration / kFadeLevels;
  if (fast) tick /= 2;

  for (;;) {
    OS_Tick deadline;
    OS_Ticks_SetDeadline(&deadline, tick);
    OS_Render_SetFadeLevel(level);
    if (fast)
      Sketch_FlushIdleJob(0);
    else
      Drafton_Idle();
    for (int32_t i = 0; i < count; ++i) Sketch_InvalidateGObj(GMem_Ptr<GObj>(block)[i]);
    OS_Draw_UpdateDirtyRect(1);
    OS_SleepMilliseconds(0);
    const int32_t direction = step > 0 ? 1 : -1;
    if (OS_Ticks_DeadlinePassed(deadline)) {
      step += direction;  // behind time: bigger steps catch up
    } else {
      while (!OS_Ticks_DeadlinePassed(deadline)) OS_SleepMilliseconds(1);
      if (step * direction > 1) step -= direction;
    }
    level += step;
    if (level > kFadeLevels || level <= 0) break;
  }

  const GObj* objects = GMem_Ptr<GObj>(block);
  for (int32_t i = 0; i < count; ++i) {
    GObjRecord* rec = GObj_Deref(objects[i]);
    rec->chainLink = objects[i + 1];
    Sketch_InvalidateGObj(objects[i]);
    rec->appearance &= static_cast<uint8_t>(~kGObjAppearance_MidFade);
  }
  GMem_DisposeHandle(block);
}

void Color_WakeTracingSketches() { OS_ForEachOpenBook(WakeIfTracing, nullptr); }
