// The program log's record of dialogs: each invocation, page change and outcome.
#pragma once

#include <cstdint>

constexpr int32_t kDlgLog_Invoked = 0;
constexpr int32_t kDlgLog_Page = 1;  // data: the page's title as 8-bit text
constexpr int32_t kDlgLog_Confirmed = 2;
constexpr int32_t kDlgLog_Cancelled = 3;

// Appends one line: the operation, the dialog's name by kind (-1 "Unknown") and, for a page
// change, the page's title. Kinds outside -1 to 22 warn.
void DialogDebugLog(int32_t kind, int32_t operation, const void* data);
// The name the log gives a dialog kind, or null outside -1 to 22.
const char* DialogDebugLog_KindName(int32_t kind);
