// The deferred-interaction queue: one DList of requests in Porv_malloc blocks.
//
// Invariant: the request being offered (sOffered) is never freed under its own call. A
// cancel or a flush that reaches it only unlinks it, and the offer frees it when the call
// returns. An idle call made from inside an offer offers nothing, so one request is never
// shown twice at once.
#include "porvane/interactions.h"

#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"

namespace {

DList sQueue = {nullptr, nullptr};
InteractionRequest* sOffered = nullptr;
bool sOfferedUnlinked = false;

InteractionRequest* AsRequest(DListNode* node) { return static_cast<InteractionRequest*>(node); }

// Unlinks the request and frees it, or leaves the freeing to the offer in progress.
void Discard(InteractionRequest* request) {
  DList_RemoveNode(&sQueue, request);
  if (request == sOffered) sOfferedUnlinked = true;
  else Porv_free(request);
}

}  // namespace

InteractionRequest* Porvane_FindInteraction(InteractionFunc interactionFunc, void* data) {
  for (DListNode* n = DList_Front(&sQueue); n; n = n->next)
    if (AsRequest(n)->interactionFunc == interactionFunc && AsRequest(n)->data == data) return AsRequest(n);
  return nullptr;
}

int Porvane_RequestInteraction(InteractionFunc interactionFunc, void* data) {
  Porvane_Assert(interactionFunc != nullptr, 2, "Porvane_RequestInteraction received NULL interactionFunc!");
  if (Porvane_FindInteraction(interactionFunc, data)) return 1;
  auto* request = static_cast<InteractionRequest*>(Porv_malloc(sizeof(InteractionRequest), "Porvane_RequestInteraction"));
  if (!request) return 0;
  request->interactionFunc = interactionFunc;
  request->data = data;
  DList_PushBack(&sQueue, request);
  return 1;
}

void Porvane_ProcessNextInteraction() {
  if (sOffered || DList_IsEmpty(&sQueue)) return;
  InteractionRequest* request = AsRequest(DList_Front(&sQueue));
  sOffered = request;
  sOfferedUnlinked = false;
  const int32_t ran = request->interactionFunc(request->data, 0);
  sOffered = nullptr;
  if (sOfferedUnlinked) {
    Porv_free(request);
  } else if (ran == 1) {
    DList_RemoveNode(&sQueue, request);
    Porv_free(request);
  }
}

int Porvane_CancelInteraction(InteractionFunc interactionFunc, void* data) {
  InteractionRequest* request = Porvane_FindInteraction(interactionFunc, data);
  if (!request) return 0;
  Discard(request);
  return 1;
}

void Porvane_FlushInteractions() {
  while (!DList_IsEmpty(&sQueue)) {
    InteractionRequest* request = AsRequest(DList_Front(&sQueue));
    if (request == sOffered) {  // it is running: it releases its datum itself
      Discard(request);
      continue;
    }
    DList_PopFront(&sQueue);
    request->interactionFunc(request->data, 1);
    Porv_free(request);
  }
}

int Porvane_AnyInteractionPending() { return DList_IsEmpty(&sQueue) ? 0 : 1; }

int Porvane_IsInteractionRequested(InteractionFunc interactionFunc, void* data) {
  return Porvane_FindInteraction(interactionFunc, data) ? 1 : 0;
}
