// The worker pool. Each slot has a mutex and a condition variable over its state, work and
// completion; a worker holds its slot's mutex except while it runs a chunk, counts it done or
// waits. The caller holds the task's completion mutex for the whole dispatch, so no worker can
// count its chunk done before the caller has counted it dispatched. A worker idle past the
// time-out sets its slot to "no thread" and detaches itself; shutdown joins only the threads
// whose slots still say they have one.
#include "porvane/effcon.h"

#include <pthread.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "porvane/debug/porv_assert.h"
#include "porvane/listening.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_app.h"

enum : int32_t {
  kSlot_NoThread = 0,
  kSlot_Reserved = 1,
  kSlot_Executing = 2,
  kSlot_Idle = 3,
  kSlot_Quit = 4,
};

struct EffConCompletion {
  pthread_mutex_t mutex;
  pthread_cond_t cond;
  int32_t remaining;  // chunks dispatched and not finished
  EffConProc proc;
};

struct ProcessorThread {
  pthread_t thread;
  pthread_mutex_t mutex;
  pthread_cond_t cond;
  int32_t threadState;
  void* work;
  EffConCompletion* completion;
  char label[2];
  char taskName[kEffConNameLength];
};

std::atomic<int32_t> gProcessingResourceCount{0};

namespace {
constexpr int32_t kDefaultIdleTimeoutMs = 2000;

pthread_mutex_t gEffConCreationMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t gEffConModeMutex = PTHREAD_MUTEX_INITIALIZER;
int32_t gEffConMode = 0;
std::atomic<int32_t> gEffConUnlockErrors{0};
ProcessorThread* gProcessorThreads = nullptr;
int32_t gSlotCount = 0;
// Set by the shutdown, which destroys the two global mutexes; cleared by EffCon_Reopen.
bool gEffConClosed = false;
std::atomic<int32_t> gIdleTimeoutMs{kDefaultIdleTimeoutMs};
std::atomic<int32_t> gLiveThreads{0};

void Check(int result, const char* format) {
  if (result != 0) Porvane_AssertFormatted(0, 2, result, format);
}

void Warn(int result, const char* format) {
  if (result != 0) Porvane_AssertFormatted(0, 1, result, format);
}

void CopyName(char* destination, const char* name) {
  const size_t length = name ? strnlen(name, kEffConNameLength - 1) : 0;
  if (length) std::memcpy(destination, name, length);
  destination[length] = 0;
}

timespec Deadline(int32_t milliseconds) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const int64_t nanoseconds = static_cast<int64_t>(now.tv_nsec) + static_cast<int64_t>(milliseconds) * 1000000;
  now.tv_sec += static_cast<time_t>(nanoseconds / 1000000000);
  now.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
  return now;
}

// A finished chunk: the last one wakes the caller. Called with the slot's mutex held,
// which is let go while the completion is counted, so that no thread ever takes a
// completion mutex while it holds a slot's (the caller takes them the other way round).
void FinishChunk(ProcessorThread* slot) {
  EffConCompletion* c = slot->completion;
  pthread_mutex_unlock(&slot->mutex);
  Check(pthread_mutex_lock(&c->mutex), "pthread_mutex_lock() returned %li");
  const bool last = --c->remaining == 0;
  if (last) pthread_cond_signal(&c->cond);
  if (const int r = pthread_mutex_unlock(&c->mutex)) {
    Porvane_AssertFormatted(0, 0, r,
                            last ? "executeReservedThread() last thread: pthread_mutex_unlock() returned %li"
                                 : "executeReservedThread() non-last thread: pthread_mutex_unlock() returned %li");
    ++gEffConUnlockErrors;
  }
  Check(pthread_mutex_lock(&slot->mutex), "pthread_mutex_lock() returned %li");
  slot->completion = nullptr;
  slot->work = nullptr;
}

// Returns the listed reserved slots to idle; their workers start their idle time-out.
void releaseReservedThreads(ProcessorThread* const* slots, int32_t count, const char* lockFailure) {
  for (int32_t i = 0; i < count; ++i) {
    ProcessorThread* slot = slots[i];
    if (const int r = pthread_mutex_lock(&slot->mutex)) {
      Porvane_AssertFormatted(0, 1, r, lockFailure);
      continue;
    }
    Porvane_AssertFormatted(slot->threadState == kSlot_Reserved, 2, slot->threadState,
                            "Attempting to drop a confirmed reservation failed on state %li");
    slot->threadState = kSlot_Idle;
    pthread_mutex_unlock(&slot->mutex);
    pthread_cond_signal(&slot->cond);
  }
}

void DestroySlots(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    Warn(pthread_mutex_destroy(&gProcessorThreads[i].mutex), "dtp():pthread_mutex_destroy() returned %li");
    Warn(pthread_cond_destroy(&gProcessorThreads[i].cond), "dtp():pthread_cond_destroy() returned %li");
  }
  Porv_free(gProcessorThreads);
  gProcessorThreads = nullptr;
  gSlotCount = 0;
}

// Reserves the slot for a task under its mutex, making its thread when it has none.
bool Reserve(ProcessorThread* slot, const char* name);
}  // namespace

void* executeReservedThread(void* argument) {
  auto* slot = static_cast<ProcessorThread*>(argument);
  ++gLiveThreads;
  Check(pthread_mutex_lock(&slot->mutex), "pthread_mutex_lock() returned %li");
  for (;;) {
    while (slot->threadState == kSlot_Reserved)
      Check(pthread_cond_wait(&slot->cond, &slot->mutex), "executeReservedThread:pthread_cond_wait() returned %li");
    if (slot->threadState == kSlot_Executing) {
      EffConCompletion* c = slot->completion;
      void* work = slot->work;
      pthread_mutex_unlock(&slot->mutex);
      c->proc(work);
      Check(pthread_mutex_lock(&slot->mutex), "pthread_mutex_lock() returned %li");
      Porvane_Assert(slot->threadState == kSlot_Executing, 2,
                     "executeReservedThread() found someone changing threadState out from under Executing.");
      FinishChunk(slot);
      // The last chunk let go of the slot while it woke the caller; a shutdown may have
      // told the slot to quit meanwhile, and that must not be undone.
      if (slot->threadState == kSlot_Executing) slot->threadState = kSlot_Idle;
    }
    if (slot->threadState == kSlot_Idle) {
      const timespec deadline = Deadline(gIdleTimeoutMs.load());
      while (slot->threadState == kSlot_Idle) {
        const int r = pthread_cond_timedwait(&slot->cond, &slot->mutex, &deadline);
        if (r == ETIMEDOUT) break;
        Check(r, "pthread_cond_timedwait() returned %li");
      }
      if (slot->threadState == kSlot_Idle) {
        // Nothing came: the slot has no thread again, and nobody will join this one.
        slot->threadState = kSlot_NoThread;
        Warn(pthread_detach(pthread_self()), "pthread_detach() suicide not working (%li)");
        --gLiveThreads;
        Warn(pthread_mutex_unlock(&slot->mutex), "pthread_mutex_unlock() suicide not working (%li)");
        return nullptr;
      }
    }
    if (slot->threadState == kSlot_Reserved || slot->threadState == kSlot_Executing) continue;
    slot->threadState = kSlot_NoThread;
    --gLiveThreads;
    pthread_mutex_unlock(&slot->mutex);
    return nullptr;
  }
}

namespace {
bool Reserve(ProcessorThread* slot, const char* name) {
  if (pthread_mutex_lock(&slot->mutex) != 0) return false;
  bool reserved = false;
  if (slot->threadState == kSlot_NoThread) {
    reserved = pthread_create(&slot->thread, nullptr, executeReservedThread, slot) == 0;
  } else if (slot->threadState == kSlot_Idle) {
    // The worker stays in its timed wait; when it wakes it finds the slot reserved.
    reserved = true;
  }
  if (reserved) {
    slot->threadState = kSlot_Reserved;
    CopyName(slot->taskName, name);
  }
  pthread_mutex_unlock(&slot->mutex);
  return reserved;
}
}  // namespace

int allocateProcessorThreads() {
  if (gEffConClosed || pthread_mutex_lock(&gEffConCreationMutex) != 0) return 0;
  if (gProcessorThreads) {
    pthread_mutex_unlock(&gEffConCreationMutex);
    return 1;
  }
  int32_t total = OS_EffCon_NumDistinctProcessingResources() + kDEBUG_MaxiprocessExtraThreadCount;
  if (total > kMAX_POSSIBLE_PROCESSOR_THREADS) {
    Porvane_Assert(0, 1,
                   "allocateProcessorThreads() detects OS_EffCon_NumDistinctProcessingResources() is dangerously close "
                   "to kMAX_POSSIBLE_PROCESSOR_THREADS; clamping but ignoring allegedly available compute resources!");
    total = kMAX_POSSIBLE_PROCESSOR_THREADS;
  }
  gProcessorThreads = static_cast<ProcessorThread*>(
      Porv_malloc(static_cast<size_t>(total) * sizeof(ProcessorThread), "AllocateProcessorThreads()"));
  bool made = gProcessorThreads != nullptr;
  int32_t ready = 0;  // slots whose mutex and condition exist
  while (made && ready < total) {
    ProcessorThread* slot = &gProcessorThreads[ready];
    std::memset(static_cast<void*>(slot), 0, sizeof *slot);
    slot->label[0] = static_cast<char>('A' + ready);
    int r = pthread_mutex_init(&slot->mutex, nullptr);
    Check(r, "pthread_mutex_init() returned %li");
    if (r == 0) {
      r = pthread_cond_init(&slot->cond, nullptr);
      Check(r, "pthread_cond_init() returned %li");
      if (r != 0) pthread_mutex_destroy(&slot->mutex);
    }
    if (r != 0)
      made = false;
    else
      ++ready;
  }
  if (made) made = Listening_ListenToShouter(&gApplicationShouter, nullptr, deleteProcessorThreads) != nullptr;
  if (!made) {
    if (gProcessorThreads) DestroySlots(ready);
    pthread_mutex_unlock(&gEffConCreationMutex);
    return 0;
  }
  gSlotCount = total;
  gProcessingResourceCount = total - kDEBUG_MaxiprocessExtraThreadCount;
  pthread_mutex_unlock(&gEffConCreationMutex);
  return 1;
}

int32_t EffCon_PrepareTask(int32_t threadsWanted, int32_t stateSize, EffConTask* task, const char* name) {
  const bool pooled = !gEffConClosed;
  if (pooled && gProcessingResourceCount.load() == 0 && !allocateProcessorThreads()) return 0;
  EffConTask t = {};
  CopyName(t.name, name);
  int32_t searched = gProcessingResourceCount.load();
  if (pooled) {
    pthread_mutex_lock(&gEffConModeMutex);
    t.mode = gEffConMode;
    pthread_mutex_unlock(&gEffConModeMutex);
    if (t.mode == 2 || t.mode == 3) searched += kDEBUG_MaxiprocessExtraThreadCount;
    if (t.mode == 1) threadsWanted = 1;
  } else {
    threadsWanted = 1;  // after shutdown the work runs on the caller
  }
  ProcessorThread* reserved[kMAX_POSSIBLE_PROCESSOR_THREADS];
  int32_t count = 0;
  if (threadsWanted >= 2) {
    if (searched > gSlotCount) searched = gSlotCount;
    for (int32_t i = 0; i < searched && count < threadsWanted; ++i)
      if (Reserve(&gProcessorThreads[i], t.name)) reserved[count++] = &gProcessorThreads[i];
    // A task of one chunk never uses the pool.
    if (count == 1) {
      releaseReservedThreads(reserved, 1, "releaseReservedThreads():pthread_mutex_lock() returned %li");
      count = 0;
    }
  }
  t.threadCount = count >= 2 ? count : 1;
  if (count >= 2) {
    t.threadDirectory = static_cast<ProcessorThread**>(
        Porv_malloc(static_cast<size_t>(count) * sizeof(ProcessorThread*), "EffCon_PrepareTask():threadDirectory"));
    if (!t.threadDirectory) {
      releaseReservedThreads(reserved, count, "releaseReservedThreads():pthread_mutex_lock() returned %li");
      return 0;
    }
    std::memcpy(t.threadDirectory, reserved, static_cast<size_t>(count) * sizeof(ProcessorThread*));
  }
  const size_t bytes = static_cast<size_t>(t.threadCount) * static_cast<size_t>(stateSize);
  t.threadState = Porv_malloc(bytes > 0 ? bytes : 1, "EffCon_PrepareTask(): threadstate");
  if (!t.threadState) {
    if (count >= 2) releaseReservedThreads(reserved, count, "releaseReservedThreads():pthread_mutex_lock() returned %li");
    Porv_free(t.threadDirectory);
    return 0;
  }
  t.stateSize = stateSize;
  t.executed = 0;
  *task = t;
  return t.threadCount;
}

void EffCon_ExecuteTask(EffConTask* task, EffConProc proc) {
  Porvane_Assert(task->threadCount > 0, 2, "EffCon_ExecuteTask() called on a threadless task.");
  if (task->threadCount == 1) {
    proc(task->threadState);
    task->executed = 1;
    return;
  }
  EffConCompletion c;
  Check(pthread_mutex_init(&c.mutex, nullptr), "pthread_mutex_init() returned %li");
  Check(pthread_cond_init(&c.cond, nullptr), "pthread_cond_init() returned %li");
  c.remaining = 0;
  c.proc = proc;
  Check(pthread_mutex_lock(&c.mutex), "pthread_mutex_lock() returned %li");
  for (int32_t i = 0; i < task->threadCount; ++i) {
    ProcessorThread* slot = task->threadDirectory[i];
    void* state = EffCon_ChunkState(task, i);
    Check(pthread_mutex_lock(&slot->mutex), "EffCon_ExecuteTask() failed to create a thread.");
    Porvane_Assert(slot->threadState == kSlot_Reserved, 2, "Executing an unreserved thread!");
    if (task->mode == 2) {
      // The chunk runs here; the reserved thread only goes back to idle.
      proc(state);
      slot->threadState = kSlot_Idle;
      pthread_mutex_unlock(&slot->mutex);
      pthread_cond_signal(&slot->cond);
      continue;
    }
    slot->completion = &c;
    slot->work = state;
    slot->threadState = kSlot_Executing;
    pthread_mutex_unlock(&slot->mutex);
    pthread_cond_signal(&slot->cond);
    ++c.remaining;
  }
  while (c.remaining != 0) Check(pthread_cond_wait(&c.cond, &c.mutex), "pthread_cond_wait() returned %li");
  Check(pthread_mutex_unlock(&c.mutex), "EffCon_ExecuteTask(): pthread_mutex_unlock() returned %li");
  Check(pthread_cond_destroy(&c.cond), "pthread_cond_destroy() returned %li");
  Check(pthread_mutex_destroy(&c.mutex), "pthread_mutex_destroy() returned %li");
  task->executed = 1;
}

void EffCon_DisposeTask(EffConTask* task) {
  Porvane_Assert(task->threadCount > 0, 2, "EffCon_DisposeTask() called on a threadless task.");
  if (!task->executed && task->threadDirectory)
    releaseReservedThreads(task->threadDirectory, task->threadCount,
                           "EffCon_DisposeTask():pthread_mutex_lock() returned %li");
  Porv_free(task->threadDirectory);
  Porv_free(task->threadState);
  task->threadDirectory = nullptr;
  task->threadState = nullptr;
  task->threadCount = 0;
}

void deleteProcessorThreads(void*, void*, int32_t message) {
  if (gEffConClosed) return;
  // Only the goodbye ends the pool: another shout must not take the threads away.
  Porvane_Assert(message == kListening_Goodbye, 1, "deleteProcessorThreads() sent an unrecognized message.");
  if (message != kListening_Goodbye) return;
  pthread_mutex_lock(&gEffConCreationMutex);
  Porvane_Assert(gEffConUnlockErrors.load() == 0, 1, "deleteProcessorThreads() notices that there have been pthread_unlock errors.");
  for (int32_t i = 0; i < gSlotCount; ++i) {
    ProcessorThread* slot = &gProcessorThreads[i];
    if (pthread_mutex_lock(&slot->mutex) != 0) continue;
    // A worker that timed out has detached itself and cleared its state: only the slots
    // that still say they have a thread have one to join.
    if (slot->threadState == kSlot_NoThread) {
      pthread_mutex_unlock(&slot->mutex);
      continue;
    }
    // A worker that has just woken the caller for the last chunk may still say it is
    // executing; it sees the quit as soon as it takes its slot back.
    Porvane_Assert(slot->threadState == kSlot_Idle || slot->threadState == kSlot_Executing, 1,
                   "Encountering an activeThread which is NOT in the big sleep during shutdown. Danger!!! Who's "
                   "orphaned this, and what state does it hold?");
    slot->threadState = kSlot_Quit;
    Warn(pthread_cond_signal(&slot->cond), "dtp():pthread_cond_signal() returned %li");
    pthread_mutex_unlock(&slot->mutex);
    Warn(pthread_join(slot->thread, nullptr), "dtp():pthread_join() returned %li");
    Porvane_Assert(slot->threadState == kSlot_NoThread, 1, "thread quit without clearing its state!");
  }
  if (gProcessorThreads) DestroySlots(gSlotCount);
  gProcessingResourceCount = 0;
  pthread_mutex_unlock(&gEffConCreationMutex);
  pthread_mutex_destroy(&gEffConCreationMutex);
  pthread_mutex_destroy(&gEffConModeMutex);
  gEffConClosed = true;
}

void EffCon_SetDebugMode(int32_t mode) {
  Porvane_Assert(gProcessingResourceCount.load() + kDEBUG_MaxiprocessExtraThreadCount < kMAX_POSSIBLE_PROCESSOR_THREADS,
                 2,
                 "EffCon implementation invariant violation: increase kMAX_POSSIBLE_PROCESSOR_THREADS or decrease "
                 "kDEBUG_MaxiprocessExtraThreadCount.");
  if (gEffConClosed) return;
  pthread_mutex_lock(&gEffConModeMutex);
  gEffConMode = mode;
  pthread_mutex_unlock(&gEffConModeMutex);
}

void EffCon_Reopen() {
  if (!gEffConClosed) return;
  pthread_mutex_init(&gEffConCreationMutex, nullptr);
  pthread_mutex_init(&gEffConModeMutex, nullptr);
  gEffConMode = 0;
  gEffConUnlockErrors = 0;
  gEffConClosed = false;
}

void EffCon_Debug_SetIdleTimeout(int32_t milliseconds) {
  gIdleTimeoutMs = milliseconds > 0 ? milliseconds : kDefaultIdleTimeoutMs;
}

int32_t EffCon_Debug_SlotCount() { return gSlotCount; }

int32_t EffCon_Debug_SlotState(int32_t slot) {
  if (slot < 0 || slot >= gSlotCount) return -1;
  ProcessorThread* s = &gProcessorThreads[slot];
  pthread_mutex_lock(&s->mutex);
  const int32_t state = s->threadState;
  pthread_mutex_unlock(&s->mutex);
  return state;
}

int32_t EffCon_Debug_LiveThreads() { return gLiveThreads.load(); }
