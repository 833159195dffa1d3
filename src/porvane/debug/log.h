// The program log "FGX_LOG.TXT" and the small table of open log files of debug dumps and
// reports. Log file ids are 1 to 5; id 0 means no file.
#pragma once

#include <cstdint>
#include <ctime>

constexpr int32_t kLogMaxOpenFiles = 5;

// Opens a log file in the user's documents folder; 0 when it cannot be opened. A sixth
// open file is fatal.
int32_t Log_Open(const char* fileName, int append, int header);
// Log_Open with the header when the flag is set, else 0.
int32_t Log_OpenIf(int flag, const char* fileName, int append);
// Writes "Log Closed." and closes; Log_CloseFile closes without it. Both ignore id 0.
void Log_Close(int32_t id);
void Log_CloseFile(int32_t id);
// Writes the text unchanged; id 0 writes to standard error.
void Log_WriteString(int32_t id, const char* text);
// Formatted numbers; id 0 writes nothing.
void Log_WriteLong(int32_t id, long value, const char* format);
void Log_WriteFloat(int32_t id, double value, const char* format);
// The text as UTF-8; nothing when the conversion yields nothing.
void Log_WriteUTF16(int32_t id, const char16_t* text);
// One line of the program log: build, category, event, detail, time, "Unknown".
void Log_AppendEntry(const char* category, const char* event, const char* detail);
// The same with a UTF-16 detail (length 0: the text's own length; at most 1,023 units).
void Log_AppendEntryUTF16(const char* category, const char* event, const char16_t* detail, int32_t length);
// The ctime text of the time, with its final newline.
const char* Log_TimeString(const time_t* t);
