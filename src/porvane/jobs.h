// The job scheduler: the core's cooperative multitasking. Work that goes on over time is a
// Job on one global queue, run in small steps by Job_ProcessTick from the idle loop. Jobs
// are queued, run and dequeued on the user interface thread only.
#pragma once

#include <cstdint>

#include "porvane/os/os_ticks.h"

struct Job;

// The job's action: returns non-zero to stay queued, 0 when it is finished.
using JobProc = int32_t (*)(Job* job, int32_t runToCompletion);

constexpr int32_t kJobNameLength = 30;

// Owned by its client, usually as the first member of a larger record; it must stay valid
// while it is queued.
struct Job {
  Job* next;
  JobProc proc;
  int32_t priority;  // 0 a fixed-period job; higher numbers run first
  int32_t period;    // milliseconds, for a fixed-period job
  OS_Tick deadline;  // when a fixed-period job is next due; 0 means at once
  int32_t queued;    // 1 while the job is on the queue
  char name[kJobNameLength + 1];
};

// Queues an idle job: fixed-period jobs (priority 0) go to the head, a priority job before
// the first queued job of equal or lower priority. Fatal when already queued.
void Job_Queue(Job* job, JobProc proc, int32_t priority, const char* name);
// Job_Queue with priority 0, then Job_SetFixedPeriod.
void Job_QueueFixedPeriod(Job* job, JobProc proc, int32_t firstDelay, int32_t period, const char* name);
// A fixed-period job's period (ms); it is next due after firstDelay ms (0: at once). Fatal
// for a priority job.
void Job_SetFixedPeriod(Job* job, int32_t firstDelay, int32_t period);
// Takes a queued job off the queue (fatal when it is not queued); a tick in progress skips it.
void Job_Dequeue(Job* job);
// Runs every due fixed-period job and every job of the highest priority present, each once.
// 1 while any job is still queued, else 0. Fatal when called from inside a tick.
int Job_ProcessTick();
// Calls the queued job's procedure with runToCompletion 1 until it is finished, then
// dequeues it.
void Job_RunToCompletion(Job* job);
// 1 while a tick or a run to completion is calling a job's procedure.
int Job_IsRunning();
// 1 when the queue's first job has a fixed period; then *deadline (when given) receives the
// earliest deadline of the fixed-period jobs. 0 for an empty queue or priority jobs only.
int Job_GetNextDeadline(OS_Tick* deadline);
