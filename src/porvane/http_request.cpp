// Threaded web requests. The thread is joined exactly once, by whichever of collecting the
// result and disposing comes first; nothing is freed before the join.
#include "porvane/http_request.h"

#include <algorithm>
#include <cstring>

#include "porvane/debug/porv_assert.h"
#include "porvane/text/utf16char.h"

namespace {

// Runs a web transfer on its own thread and passes the received block to one owner.
// HTTP_Pthread_Init must succeed before HTTP_Pthread_Start; the thread then fills the block
// through HTTP_Pthread_GetWriteBuffer while the other side polls the state. HTTP_Pthread_Free
// comes last, because it destroys the mutex that the state calls lock.
constexpr int64_t kLargestBlock = 0x7FFFFFFF;
constexpr int32_t kNotFound = 404;
constexpr int32_t kTimedOut = 408;

// The flag makes a second call do nothing, since POSIX leaves joining a thread twice undefined;
// disposing after collecting relies on this.
void Join(HTTP_PthreadRequest* request) {
  if (!request->threadStarted) return;
  pthread_join(request->thread, nullptr);
  request->threadStarted = 0;
}

void FreeData(HTTP_PthreadRequest* request) {
  if (request->result.data) GMem_DisposeHandle(request->result.data);
  request->result.data = kNullMemRef;
  request->result.capacity = 0;
  request->result.size = 0;
}

}  // namespace

int HTTP_Pthread_Init(const char16_t* url, int32_t connectTimeout, HTTP_PthreadRequest* request,
                      int32_t markPermanent) {
  // Zeroing clears threadStarted too, so disposing a request that was never started joins nothing.
  std::memset(request, 0, sizeof *request);
  request->url = UTF16char_strdup(url);
  if (!request->url) return 0;
  Porv_MarkPermanent(request->url);
  request->markPermanent = markPermanent;
  request->connectTimeout = connectTimeout;
  request->state = kHTTPState_Running;
  const int failed = pthread_mutex_init(&request->mutex, nullptr);
  Porvane_AssertFormatted(failed == 0, 2, failed, "pthread_mutex_init() returned %li");
  return 1;
}

int HTTP_Pthread_Start(HTTP_PthreadRequest* request, HTTP_ThreadProc proc, void* argument) {
  // A failed create leaves the state at running, so only this 0 tells the caller that no thread
  // will finish the request.
  if (pthread_create(&request->thread, nullptr, proc, argument) != 0) return 0;
  request->threadStarted = 1;
  return 1;
}

uint8_t* HTTP_Pthread_GetWriteBuffer(HTTP_PthreadRequest* request, int32_t n) {
  HTTP_Result& r = request->result;
  if (n < 0) return nullptr;
  // Summed in 64 bits, because size + n can overflow an int32_t before the limit is tested.
  const int64_t needed = static_cast<int64_t>(r.size) + n;
  if (needed > kLargestBlock) return nullptr;
  if (!r.data) {
    r.data = GMem_NewHandle(static_cast<uint32_t>(std::max<int64_t>(needed, 1)), 0, "HTTP_Pthread_GetWriteBuffer", 0);
    if (!r.data) return nullptr;
    GMem_MarkPermanent(r.data);
    r.capacity = static_cast<int32_t>(needed);
  } else if (needed > r.capacity) {
    // Doubling keeps a long download linear; growth by n alone copies the block each time.
    const int64_t grown = std::min(std::max(needed, 2 * static_cast<int64_t>(r.capacity)), kLargestBlock);
    // With 900 of 1000 bytes used, asking for 200 needs 1100 and grows the block to 2000.
    if (!GMem_SetHandleSize(&r.data, static_cast<uint32_t>(grown), 0)) return nullptr;
    r.capacity = static_cast<int32_t>(grown);
  }
  return GMem_Ptr<uint8_t>(r.data) + r.size;
}

int32_t HTTP_Pthread_SetState(HTTP_PthreadRequest* request, int32_t state) {
  if (pthread_mutex_lock(&request->mutex) != 0) return kHTTPState_Failed;
  // The maximum keeps a cancel final: a thread that reports finished (1) after a cancel (3) gets 3
  // back.
  request->state = std::max(request->state, state);
  const int32_t now = request->state;
  pthread_mutex_unlock(&request->mutex);
  return now;
}

// Running is 0, the lowest state, so the maximum changes nothing and this is a read under the
// lock.
int32_t HTTP_Pthread_GetState(HTTP_PthreadRequest* request) { return HTTP_Pthread_SetState(request, kHTTPState_Running); }

int HTTP_Pthread_GetResult(HTTP_PthreadRequest* request, HTTP_Result* result) {
  const int32_t state = HTTP_Pthread_GetState(request);
  if (state == kHTTPState_Running) return 0;
  // A thread that reports a final state may still be on its way out: join it before the
  // result is read or freed.
  Join(request);
  if (state == kHTTPState_Finished) {
    *result = request->result;
    result->state = kHTTPState_Finished;
    result->errorStatus = 0;
    // Ownership moves to the caller here; otherwise HTTP_Pthread_Dispose would free the block a
    // second time.
    request->result.data = kNullMemRef;
  } else {
    const HTTP_Result& r = request->result;
    result->httpStatus = r.httpStatus;
    // With no recorded error, a status of 404 becomes 408, while 500 or 0 becomes 404.
    result->errorStatus = r.errorStatus ? r.errorStatus : r.httpStatus == kNotFound ? kTimedOut : kNotFound;
    result->data = kNullMemRef;
    result->capacity = 0;
    result->size = 0;
    FreeData(request);
  }
  return 1;
}

void HTTP_Pthread_Dispose(HTTP_PthreadRequest* request) {
  // Cancelling comes before the join so that the thread can see it while it still runs; the bytes
  // are freed only once the thread can no longer write them.
  HTTP_Pthread_SetState(request, kHTTPState_Cancelled);
  Join(request);
  FreeData(request);
}

void HTTP_Pthread_Free(HTTP_PthreadRequest* request) {
  if (request->url) Porv_free(request->url);
  request->url = nullptr;
  pthread_mutex_destroy(&request->mutex);
}
