// The job queue: one singly linked list, fixed-period jobs first (newest at the head), then
// priority jobs in decreasing priority (newest first among equals).
//
// Invariants: a job is on the list exactly when its queued flag is 1. During a tick,
// sNextJobToActivate is the job the walk visits next; Job_Dequeue moves it on when that job
// leaves, so procedures may queue and dequeue any job, their own included. The scheduler
// allocates nothing.
#include "porvane/jobs.h"

#include <cstring>

#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"

namespace {

Job* sQueueHead = nullptr;
bool sInTick = false;
Job* sNextJobToActivate = nullptr;
Job* sRunningJob = nullptr;  // the job whose procedure the tick is calling
int32_t sCompletionDepth = 0;  // runs to completion in progress

void Insert(Job* job) {
  Job** link = &sQueueHead;
  if (job->priority != 0)
    while (*link && ((*link)->priority == 0 || (*link)->priority > job->priority)) link = &(*link)->next;
  job->next = *link;
  *link = job;
}

}  // namespace

void Job_Queue(Job* job, JobProc proc, int32_t priority, const char* name) {
  Porvane_Assert(!job->queued, 2, "Job_Queue() called on an already-queued job.");
  Porvane_Assert(priority >= 0, 2, "Job_Queue() called with a negative priority.");
  job->queued = 1;
  job->proc = proc;
  job->priority = priority;
  job->period = 0;
  job->deadline = 0;
  const size_t length = name ? strnlen(name, kJobNameLength) : 0;
  std::memcpy(job->name, name ? name : "", length);
  job->name[length] = '\0';
  Insert(job);
}

void Job_QueueFixedPeriod(Job* job, JobProc proc, int32_t firstDelay, int32_t period, const char* name) {
  Job_Queue(job, proc, 0, name);
  Job_SetFixedPeriod(job, firstDelay, period);
}

void Job_SetFixedPeriod(Job* job, int32_t firstDelay, int32_t period) {
  Porvane_Assert(job->priority == 0, 2, "Job_SetFixedPeriod asked to reset a non fixed period job.");
  job->period = period;
  OS_Ticks_SetDeadline(&job->deadline, firstDelay);
  OS_JobQueueChanged();
}

void Job_Dequeue(Job* job) {
  Porvane_Assert(job->queued, 2, "Job_Dequeue() called on job that's not in queue.");
  Job** link = &sQueueHead;
  while (*link && *link != job) link = &(*link)->next;
  Porvane_Assert(*link == job, 2, "Job_Dequeue() called on job that's not in queue.");
  *link = job->next;
  job->queued = 0;
  if (job == sRunningJob) sRunningJob = nullptr;
  if (job == sNextJobToActivate) sNextJobToActivate = job->next;
  job->next = nullptr;
  if (job->priority == 0) OS_JobQueueChanged();
}

int Job_ProcessTick() {
  Porvane_Assert(!sInTick, 2, "Job_ProcessTick() is not re-entrant. Sorry!");
  Porvane_Assert(sNextJobToActivate == nullptr, 2, "Job_ProcessTick() finds sNextJobToActivate still set!");
  sInTick = true;
  int32_t level = 0;
  for (Job* job = sQueueHead; job; job = sNextJobToActivate) {
    if (job->queued && job->priority != level) {
      if (level != 0) break;  // lower priorities wait for a later tick
      level = job->priority;
    }
    sNextJobToActivate = job->next;
    if (!job->queued) continue;
    if (job->priority == 0) {
      if (!OS_Ticks_DeadlinePassed(job->deadline)) continue;
      // Reset before running, so that a slow job does not catch up by running repeatedly.
      OS_Ticks_SetDeadline(&job->deadline, job->period);
    }
    sRunningJob = job;
    const int32_t keep = job->proc(job, 0);
    if (keep == 0 && sRunningJob == job && job->queued) Job_Dequeue(job);
    sRunningJob = nullptr;
  }
  sNextJobToActivate = nullptr;
  sInTick = false;
  return sQueueHead != nullptr ? 1 : 0;
}

void Job_RunToCompletion(Job* job) {
  Porvane_Assert(job->queued, 2, "Job_RunToCompletion() called on job that's not in queue.");
  ++sCompletionDepth;
  while (job->queued && job->proc(job, 1) != 0) {
  }
  --sCompletionDepth;
  if (job->queued) Job_Dequeue(job);
}

int Job_IsRunning() { return sInTick || sCompletionDepth > 0 ? 1 : 0; }

int Job_GetNextDeadline(OS_Tick* deadline) {
  if (!sQueueHead || sQueueHead->priority != 0) return 0;
  if (deadline) {
    OS_Tick earliest = sQueueHead->deadline;
    for (const Job* job = sQueueHead; job && job->priority == 0; job = job->next)
      if (job->deadline < earliest) earliest = job->deadline;
    *deadline = earliest;
  }
  return 1;
}
