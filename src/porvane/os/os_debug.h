// Debug and report services: the assertion report, the log file's home, the status-line
// messages and key wait of the memory stress modes.
#pragma once

#include <cstdint>
#include <cstdio>

// Shows the warning or fatal report; returns 1 to go on, 0 to stop. A report that arrives
// while another is shown returns 1 at once and shows nothing.
int OS_ReportAssertion(int mayContinue, const char* message);
// The message-box form used before the program runs and after its exit began: the report is
// put on the clipboard at once; a warning asks whether to go on.
int OS_AssertionMessageBox(int mayContinue, const char* message);
// The report's heading (version, error type, description heading) into the buffer; the
// caller appends the message.
void OS_FormatAssertionReport(char16_t* buffer, int32_t capacity, int isWarning);
// Opens a file of that name in the user's documents folder with the C library's mode.
FILE* OS_OpenLogFile(const char* fileName, const char* mode);
// "FGX_LOG.TXT".
const char* OS_GetLogFileName();
// Joins message and detail (at most 255 characters) on the status line.
void OS_Debug_ShowMessage(const char* message, const char* detail);
// Waits for a key press and returns its character lower-cased.
int OS_Debug_WaitForKey();
