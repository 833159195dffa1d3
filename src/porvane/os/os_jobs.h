// Services of the platform layer for the job scheduler.
#pragma once

// Told when a fixed-period job's period changes or a fixed-period job leaves the queue.
void OS_JobQueueChanged();
