// The core's half of a web request that runs on its own POSIX thread. The platform's
// download object embeds the request, runs the transfer on the request's thread and writes
// the received bytes into the request's growable block; the user interface thread polls the
// state, collects the result or cancels. The state only ever rises, under the mutex: the
// transfer thread writes the result without the lock and only then raises the state, and
// the user interface thread reads the result only after it saw a final state.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "porvane/memory/gmem.h"

constexpr int32_t kHTTPState_Running = 0;
constexpr int32_t kHTTPState_Finished = 1;
constexpr int32_t kHTTPState_Failed = 2;
constexpr int32_t kHTTPState_Cancelled = 3;

struct HTTP_Result {
  int32_t state;      // 1 when handed over after success
  MemRef data;        // the received bytes, or none
  int32_t capacity;   // bytes allocated in data
  int32_t size;       // bytes received
  int32_t httpStatus; // the server's status, when the platform could read it
  int32_t errorStatus;
};

struct HTTP_PthreadRequest {
  char16_t* url;  // owned copy
  int32_t connectTimeout;
  pthread_mutex_t mutex;
  pthread_t thread;
  int32_t state;
  HTTP_Result result;
  int32_t markPermanent;
  int32_t threadStarted;  // the thread exists and has not been joined
};

using HTTP_ThreadProc = void* (*)(void* argument);

// Makes the request ready: 1, or 0 when the URL cannot be copied (fatal when the mutex
// cannot be made).
int HTTP_Pthread_Init(const char16_t* url, int32_t connectTimeout, HTTP_PthreadRequest* request,
                      int32_t markPermanent);
// 1 when the transfer thread was created.
int HTTP_Pthread_Start(HTTP_PthreadRequest* request, HTTP_ThreadProc proc, void* argument);
// Transfer thread: where n more bytes can be written (the caller then adds n to size), or
// none when memory runs out or the block would pass 2^31 - 1 bytes. Asks that fit the room
// already allocated allocate nothing; the block grows geometrically (it may move).
uint8_t* HTTP_Pthread_GetWriteBuffer(HTTP_PthreadRequest* request, int32_t n);
// The state becomes the larger of the old and the given one (0 only reads it); answers the
// state after the call, 2 when the mutex cannot be locked.
int32_t HTTP_Pthread_SetState(HTTP_PthreadRequest* request, int32_t state);
int32_t HTTP_Pthread_GetState(HTTP_PthreadRequest* request);
// 0 while running; otherwise 1 after handing over the result and joining the thread. After
// success the received bytes belong to the caller; after a failure or a cancel they are
// freed and the error is the recorded one, else 408 for a server's 404 and 404 otherwise.
int HTTP_Pthread_GetResult(HTTP_PthreadRequest* request, HTTP_Result* result);
// Cancels, joins the thread and frees the bytes not handed over.
void HTTP_Pthread_Dispose(HTTP_PthreadRequest* request);
// Frees the URL copy and the mutex: the last call on a request.
void HTTP_Pthread_Free(HTTP_PthreadRequest* request);
