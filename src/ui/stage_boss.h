// Temporal appearances: objects made to blink for a while (a caption's live reference under
// a press makes the object it names blink until the release). A caller queues a request for
// a chain of objects, the sketch's idle job steps every request, and the caller cancels it,
// which gives each object back its hidden state, label and highlight.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/memory/gmem.h"

// Request kinds.
constexpr int32_t kTemporalAppearance_Blink = 0;           // opacity only
constexpr int32_t kTemporalAppearance_BlinkHighlight = 1;  // with the highlight and the label shown

// The steps of a blink, run in a cycle.
struct BlinkStep {
  double opacity;   // 0..1
  double duration;  // seconds
  int32_t highlight;
};
constexpr int32_t kBlinkStepCount = 9;
extern const BlinkStep kBlinkSteps[kBlinkStepCount];

// Queues a request of the kind for the chain that starts at first (through chainLink; debug
// lock 0 held) at the head of the current sketch's list, every object waiting, and queues
// the sketch's idle job. None when memory is refused (nothing is queued). Fatal without an
// object.
MemRef StageBoss_QueueTemporalAppearance(int32_t kind, GObj first);
// Unlinks the request (none does nothing) from the current sketch's list, ends its active
// objects and frees it. Fatal when the list does not hold it.
void StageBoss_CancelTemporalAppearances(MemRef request);
// Steps the requests of the list that starts at firstRequest (the current sketch's);
// whether more idle time is wanted (while any request is queued).
int32_t StageBoss_Idle(MemRef firstRequest);
