// Errors reported to the user by number. 0 and 105 (cancelled by the user) are silent.
#pragma once

#include <cstdint>

constexpr int32_t kUserError_Memory = 100;
constexpr int32_t kUserError_Cancelled = 105;

// Shows the title and message of the code; flags 1 leaves idle processing running.
void SoftError_ReportUserError(int32_t code, int32_t flags);
