// Feedback for long operations: after half a second the wait cursor and a status text, after
// a second a progress dialog, with Cancel when the operation can stop. Every update call lets
// the user interface breathe and tells the operation whether to go on.
#pragma once

#include <cstdint>

#include "porvane/memory/gmem.h"

// Texts of OS string table 19, by message index.
constexpr int32_t kUserDelay_Differentiating = 0;
constexpr int32_t kUserDelay_Opening = 1;
constexpr int32_t kUserDelay_Saving = 2;
constexpr int32_t kUserDelay_Copying = 3;
constexpr int32_t kUserDelay_PreparingTools = 4;
constexpr int32_t kUserDelay_Downloading = 5;
constexpr int32_t kUserDelay_ContactingServer = 6;

// Starts tracking: the text is entry (messageIndex & 0xFFFF) of table 19; a progress maximum of
// 0 or less shows no bar; cancellable offers Cancel. *tracker is none when memory is refused,
// which the other calls accept.
void OS_CommenceUserDelayTracking(int32_t messageIndex, int32_t progressMaximum, int32_t cancellable, MemRef* tracker);
// 0 once the user cancelled, else 1.
int OS_UpdateUserDelayTracking(int32_t progress, MemRef tracker);
// Puts the cursor and status line back, closes the dialog and frees the tracker.
void OS_FinishUserDelayTracking(MemRef tracker);
