// Listeners: a singly linked list per shouter, walked in order by every shout.
//
// Invariant: a listener's block is freed only when no walk of its shouter is in progress.
// Every walk (a shout, or stopping all listeners) pushes a frame on a chain of frames kept
// on the stack; a sweep asked for while a frame of the same shouter is open is handed to
// that frame, and the outermost frame of the shouter does it when it closes. So nested
// shouts, and stopping listeners from inside a shout, never free a listener that an outer
// walk is about to read.
#include "porvane/listening.h"

#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"

Shouter gApplicationShouter = {nullptr};

namespace {

struct WalkFrame {
  Shouter* shouter;
  bool sweepWanted;
  WalkFrame* outer;
};

WalkFrame* sInnermostWalk = nullptr;

WalkFrame* OpenWalkOf(const Shouter* shouter) {
  for (WalkFrame* f = sInnermostWalk; f; f = f->outer)
    if (f->shouter == shouter) return f;
  return nullptr;
}

void SweepNow(Shouter* shouter) {
  Listener** link = &shouter->head;
  while (Listener* l = *link) {
    if (l->deleted) {
      *link = l->next;
      Porv_free(l);
    } else {
      link = &l->next;
    }
  }
}

// Opens a walk of the shouter on construction; closing it sweeps when the walk asked for it
// and no outer walk of the same shouter is open, else passes the request outward.
class Walk {
 public:
  explicit Walk(Shouter* shouter) : frame_{shouter, false, sInnermostWalk} { sInnermostWalk = &frame_; }
  ~Walk() {
    sInnermostWalk = frame_.outer;
    if (!frame_.sweepWanted) return;
    if (WalkFrame* outer = OpenWalkOf(frame_.shouter)) outer->sweepWanted = true;
    else SweepNow(frame_.shouter);
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  void WantSweep() { frame_.sweepWanted = true; }

 private:
  WalkFrame frame_;
};

}  // namespace

Listener* Listening_ListenToShouter(Shouter* shouter, void* data, ListenerProc proc) {
  auto* l = static_cast<Listener*>(Porv_malloc(sizeof(Listener), "Listening_ListenToShouter"));
  if (!l) return nullptr;
  l->next = shouter->head;
  l->data = data;
  l->proc = proc;
  l->deleted = 0;
  shouter->head = l;
  return l;
}

void Listening_Shout(Shouter* shouter, void* shoutData, int32_t message) {
  Walk walk(shouter);
  // A listener added meanwhile goes to the front, behind the walk; one stopped meanwhile
  // stays linked until the walk ends, so reading next after the call is safe.
  for (Listener* l = shouter->head; l; l = l->next) {
    if (!l->deleted) l->proc(shoutData, l->data, message);
    if (l->deleted) walk.WantSweep();
  }
}

void Listening_StopListeningToShouter(Shouter* shouter, Listener* listener) {
  Porvane_Assert(listener != nullptr, 2, "Listening_StopListeningToShouter() passed a NULL listener.");
  const Listener* l = shouter->head;
  while (l && l != listener) l = l->next;
  Porvane_Assert(l != nullptr, 2, "Listening_StopListeningToShouter() called with a listener not in queue.");
  if (listener->deleted) {
    Porvane_Assert(0, 1, "Listening_StopListeningToShouter() passed a listener already marked as deleted.");
    return;
  }
  // Marked first, so that a shout raised by the goodbye call itself no longer reaches it.
  listener->deleted = 1;
  if (WalkFrame* open = OpenWalkOf(shouter)) open->sweepWanted = true;
  listener->proc(nullptr, listener->data, kListening_Goodbye);
}

void Listening_StopAllListeners(Shouter* shouter) {
  const bool insideShout = OpenWalkOf(shouter) != nullptr;
  {
    Walk walk(shouter);
    for (Listener* l = shouter->head; l; l = l->next)
      if (!l->deleted) Listening_StopListeningToShouter(shouter, l);
    walk.WantSweep();
  }
  bool allGone = shouter->head == nullptr;
  if (insideShout) {  // the outer shout frees them; they must all be stopped
    allGone = true;
    for (const Listener* l = shouter->head; l; l = l->next) allGone = allGone && l->deleted;
  }
  Porvane_Assert(allGone, 2, "Listening_StopAllListeners() failed to delete all listeners; logic error.");
}

void Listening_SweepDeletedListeners(Shouter* shouter) {
  if (WalkFrame* open = OpenWalkOf(shouter)) open->sweepWanted = true;
  else SweepNow(shouter);
}
