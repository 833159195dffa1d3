// Command-line reports.
#pragma once

// Records that no command-line report is running and resets the report's document counter.
void DEBUG_Reports_Initialize();
bool DEBUG_Reports_IsRunning();
