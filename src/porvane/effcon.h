// EffCon, the worker pool: one piece of work run in parallel chunks on POSIX threads. The
// caller asks for a number of threads, gets at most that many, fills one state block per
// chunk, executes (the call returns when every chunk is done) and disposes the task.
// Threads are made on demand, reused while work keeps coming, and end by themselves after
// an idle time-out; at shutdown the pool ends every remaining thread. Only the user
// interface thread prepares, executes and disposes tasks; chunk procedures must not touch
// user-interface state, draw random numbers or allocate from the memory manager.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int32_t kMAX_POSSIBLE_PROCESSOR_THREADS = 512;
constexpr int32_t kDEBUG_MaxiprocessExtraThreadCount = 64;
constexpr int32_t kEffConNameLength = 256;

struct ProcessorThread;

// One chunk: the procedure gets the address of its chunk's state.
using EffConProc = void (*)(void* state);

struct EffConTask {
  int32_t threadCount;                // chunks and threads delivered; 0 after disposal
  int32_t stateSize;                  // bytes of one chunk state
  ProcessorThread** threadDirectory;  // the reserved slots in slot order; none for one thread
  void* threadState;                  // threadCount contiguous chunk states, uninitialised
  int32_t executed;
  int32_t mode;  // the debug mode when the task was prepared
  char name[kEffConNameLength];
};

// The number of processors the pool was made for (at most 448); 0 while there is no pool.
extern std::atomic<int32_t> gProcessingResourceCount;

// Prepares a task of up to threadsWanted chunks of stateSize bytes each; the number of
// chunks delivered (at least 1), or 0 when the pool cannot be made or memory runs out (the
// task must then be neither executed nor disposed). A task of one chunk reserves no
// thread; after shutdown every task has one chunk and runs on the caller.
int32_t EffCon_PrepareTask(int32_t threadsWanted, int32_t stateSize, EffConTask* task, const char* name);
// The address of chunk i's state.
inline void* EffCon_ChunkState(const EffConTask* task, int32_t i) {
  return static_cast<char*>(task->threadState) + static_cast<size_t>(i) * static_cast<size_t>(task->stateSize);
}
// Runs the procedure on every chunk state in parallel and returns when all have returned.
void EffCon_ExecuteTask(EffConTask* task, EffConProc proc);
// Releases the reservations of an unexecuted task and frees its states; once after every
// successful prepare.
void EffCon_DisposeTask(EffConTask* task);
// Makes the pool on first use; whether it exists.
int allocateProcessorThreads();
// The application shouter's goodbye listener: ends every worker, frees the pool and
// destroys the pool's locks. Later tasks run on the caller.
void deleteProcessorThreads(void* shoutData, void* data, int32_t message);
// 0 normal; 1 every task on the caller; 2 and 3 may use the extra slots, 2 running every
// chunk on the caller. Fatal when the pool's slots leave no room for the extra ones.
void EffCon_SetDebugMode(int32_t mode);
// A new framework start may make a pool again after an earlier shutdown (Porv_initialize).
void EffCon_Reopen();

// Test seams: the idle time-out in milliseconds (0 restores 2 seconds), the pool's slots,
// a slot's state (0 no thread, 1 reserved, 2 executing, 3 idle, 4 told to quit) and the
// pool threads alive now.
void EffCon_Debug_SetIdleTimeout(int32_t milliseconds);
int32_t EffCon_Debug_SlotCount();
int32_t EffCon_Debug_SlotState(int32_t slot);
int32_t EffCon_Debug_LiveThreads();
