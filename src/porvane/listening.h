// Shouters and listeners. A Shouter is a list head carried by a record (objects, sketches,
// the application); any client may listen to it with a procedure and a datum, and the owner
// shouts numbered messages to every listener. Listeners may stop listening while a shout is
// delivered: they are only marked then, and freed once no shout walks their list.
#pragma once

#include <cstdint>

// Called with the shout's datum, the listener's own datum and the message. Message 0 with a
// null shout datum is the goodbye call every listener receives when it is stopped.
using ListenerProc = void (*)(void* shoutData, void* data, int32_t message);

struct Listener {
  Listener* next;
  void* data;
  ListenerProc proc;
  int32_t deleted;  // 1 once stopped; the block is freed by a sweep
};

struct Shouter {
  Listener* head;  // the most recent listener first; the list owns its listeners
};

constexpr int32_t kListening_Goodbye = 0;

// The application's shouter: told to stop at framework shutdown.
extern Shouter gApplicationShouter;

// A new listener at the front of the list, or null when memory is refused.
Listener* Listening_ListenToShouter(Shouter* shouter, void* data, ListenerProc proc);
// Calls every listener not marked deleted, in list order, then frees the deleted ones unless
// an outer shout still walks this list (the outermost one frees them).
void Listening_Shout(Shouter* shouter, void* shoutData, int32_t message);
// Gives the listener its goodbye call and marks it deleted; a later sweep frees it. Fatal
// for null or a foreign listener; a warning for a second stop.
void Listening_StopListeningToShouter(Shouter* shouter, Listener* listener);
// Stops every listener and frees them (after the outermost shout when one walks this list).
// Fatal when a listener is left afterwards.
void Listening_StopAllListeners(Shouter* shouter);
// Frees the deleted listeners and relinks the others in order; while a shout walks this list
// the freeing waits for the end of the outermost one.
void Listening_SweepDeletedListeners(Shouter* shouter);
