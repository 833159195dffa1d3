// Log files. The program log is opened and closed for every entry, so that entries
// survive a crash; the table of open log files has no lock, since only the user interface
// thread opens and writes them.
#include "porvane/debug/log.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os_services.h"
#include "porvane/text/utf16char.h"
#include "porvane/text/utf8.h"

namespace {
// Slot i belongs to log file id i + 1, which leaves 0 free to mean no file.
struct LogSlot {
  bool inUse;
  FILE* file;
};
LogSlot gLogSlots[kLogMaxOpenFiles];
bool gLogSlotsCleared = false;

// Null for id 0, an id out of range or a closed file; the writers then do nothing, apart from the
// id 0 case of Log_WriteString.
FILE* FileOf(int32_t id) {
  if (id < 1 || id > kLogMaxOpenFiles || !gLogSlots[id - 1].inUse) return nullptr;
  return gLogSlots[id - 1].file;
}

// The ctime text without its newline, at most 255 characters.
void TimeText(char* out, size_t capacity) {
  const time_t now = std::time(nullptr);
  char buf[64];
  struct tm local;
  // The order matters: asctime_r may read the broken-down time only if localtime_r filled it. On
  // failure the text is empty.
  if (!localtime_r(&now, &local) || !asctime_r(&local, buf)) buf[0] = 0;
  buf[strcspn(buf, "\n")] = 0;
  std::snprintf(out, capacity, "%.255s", buf);
}
}  // namespace

int32_t Log_Open(const char* fileName, int append, int header) {
  if (!gLogSlotsCleared) {
    for (LogSlot& s : gLogSlots) s = LogSlot{false, nullptr};
    gLogSlotsCleared = true;
  }
  int slot = 0;
  while (slot < kLogMaxOpenFiles && gLogSlots[slot].inUse) ++slot;
  if (slot == kLogMaxOpenFiles) {
    Porvane_Assert(0, 2, "Too many log files are open.");
    return 0;
  }
  // Without append, an existing file of that name is emptied.
  FILE* f = OS_OpenLogFile(fileName, append ? "at" : "wt");
  if (!f) return 0;
  gLogSlots[slot] = LogSlot{true, f};
  if (header) {
    char when[256];
    TimeText(when, sizeof when);
    std::fprintf(f, "Open\t%s\t%s.\n", kPorvaneBuildId, when);
  }
  return slot + 1;
}

int32_t Log_OpenIf(int flag, const char* fileName, int append) {
  return flag ? Log_Open(fileName, append, 1) : 0;
}

// The cleared slot can be taken by the next Log_Open, so an old id may then refer to a different
// file.
void Log_CloseFile(int32_t id) {
  FILE* f = FileOf(id);
  if (!f) return;
  std::fclose(f);
  gLogSlots[id - 1] = LogSlot{false, nullptr};
}

void Log_Close(int32_t id) {
  // Goes through FileOf, not Log_WriteString, so closing id 0 prints nothing on standard error.
  if (FILE* f = FileOf(id)) std::fputs("Log Closed.\n", f);
  Log_CloseFile(id);
}

void Log_WriteString(int32_t id, const char* text) {
  if (!text) return;
  FILE* f = id == 0 ? stderr : FileOf(id);
  if (f) std::fputs(text, f);
}

// The format must hold one placeholder for a long, such as %ld; for Log_WriteFloat, one for a
// double.
void Log_WriteLong(int32_t id, long value, const char* format) {
  if (FILE* f = FileOf(id)) std::fprintf(f, format, value);
}

void Log_WriteFloat(int32_t id, double value, const char* format) {
  if (FILE* f = FileOf(id)) std::fprintf(f, format, value);
}

void Log_WriteUTF16(int32_t id, const char16_t* text) {
  if (!text) return;
  size_t units = 0;
  while (text[units]) ++units;
  if (units == 0) return;
  // A UTF-16 unit needs at most 3 bytes of UTF-8, and a surrogate pair 4 bytes for its two units.
  // With the terminator, 80 units get 241 bytes.
  const size_t capacity = units * 3 + 1;
  char* utf8 = static_cast<char*>(Porv_malloc(capacity, "Log_WriteUTF16"));
  if (!utf8) return;
  // Passing the id on means that id 0 reaches standard error here too.
  if (Porv_UTF16ToUTF8(text, units, utf8, capacity) > 0) Log_WriteString(id, utf8);
  Porv_free(utf8);
}

void Log_AppendEntry(const char* category, const char* event, const char* detail) {
  char when[256];
  TimeText(when, sizeof when);
  FILE* f = OS_OpenLogFile(OS_GetLogFileName(), "at");
  // If the program log can't be opened, the entry goes to standard error, which must not be closed
  // below.
  FILE* out = f ? f : stderr;
  std::fprintf(out, "%s\t %s\t %s\t %s\t %s\t %s\n", kPorvaneBuildId, category ? category : "", event ? event : "",
               detail ? detail : "", when, "Unknown");
  if (f) std::fclose(f);
}

void Log_AppendEntryUTF16(const char* category, const char* event, const char16_t* detail, int32_t length) {
  char text[1024];
  text[0] = 0;
  if (detail) {
    size_t units = length > 0 ? static_cast<size_t>(length) : 0;
    // Without a positive length the detail must be zero-terminated, because its end is searched
    // for.
    if (length <= 0)
      while (detail[units]) ++units;
    // Leaves the last of the 1,024 units for the terminator, which is added to the copy because a
    // detail passed with a length needn't have one.
    if (units > 1023) units = 1023;
    char16_t taken[1024];
    std::memcpy(taken, detail, units * sizeof(char16_t));
    taken[units] = 0;
    // Only 7-bit text reaches the log; a detail with other characters is left empty.
    char* out = text;
    UTF16char_convertTo7bit(&out, taken, sizeof text);
  }
  Log_AppendEntry(category, event, text);
}

// The result lies in one static buffer that the next call overwrites, so copy it to keep it. A
// null or unconvertible time gives an empty text.
const char* Log_TimeString(const time_t* t) {
  static char buf[64];
  struct tm local;
  if (!t || !localtime_r(t, &local) || !asctime_r(&local, buf)) buf[0] = 0;
  return buf;
}
