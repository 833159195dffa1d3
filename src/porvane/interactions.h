// Deferred user interactions: requests made when the user must not be interrupted (a soft
// error raised by a job at idle) wait in a first-in, first-out queue and are offered one
// per idle call. A request is identified by its procedure and datum.
#pragma once

#include <cstdint>

#include "porvane/dlist.h"

// Carries out the interaction, or with cancel set only releases the datum. Returns 1 when
// the interaction has been carried out (the request then leaves the queue).
using InteractionFunc = int32_t (*)(void* data, int32_t cancel);

struct InteractionRequest : DListNode {
  InteractionFunc interactionFunc;
  void* data;
};

// Appends the request unless the same pair is already queued. 1, or 0 when memory is
// refused. Fatal for a null procedure.
int Porvane_RequestInteraction(InteractionFunc interactionFunc, void* data);
// Offers the front request (cancel 0); it leaves the queue only when it reports that it ran,
// otherwise it is offered again at the next idle call.
void Porvane_ProcessNextInteraction();
// Removes the matching request without calling it; 1 when one was queued.
int Porvane_CancelInteraction(InteractionFunc interactionFunc, void* data);
// Calls every request with cancel 1, so that it can release its datum, and empties the queue.
void Porvane_FlushInteractions();
int Porvane_AnyInteractionPending();
int Porvane_IsInteractionRequested(InteractionFunc interactionFunc, void* data);
// The queued request of the pair, or null.
InteractionRequest* Porvane_FindInteraction(InteractionFunc interactionFunc, void* data);
