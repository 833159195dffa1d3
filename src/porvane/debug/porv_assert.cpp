// Porvane_Assert: a log line for severity 0; warnings and fatal errors go to the report
// the output setting names. A fatal error always ends the program with exit code 1 once
// it has been reported (in the fuzz build, with a crash), and no clean-up of the framework
// runs.
#include "porvane/debug/porv_assert.h"

#include <cstdio>
#include <cstdlib>

#include "porvane/debug/log.h"
#include "porvane/os_services.h"

namespace {
int32_t gAssertOutput = -1;

[[noreturn]] void ExitFatally() {
  std::fflush(nullptr);
#ifdef DRAFTON_FUZZ_BUILD
  // An exit would skip the fuzzer's own exit hook and lose the input that led here; a
  // crash is what it records, with the input saved and its statistics printed.
  __builtin_trap();
#else
  std::_Exit(1);
#endif
}
}  // namespace

void Porvane_AssertFailed(int32_t severity, const char* message) {
  if (!message) message = "";
  if (severity == 0) {
    Log_AppendEntry("Assert", "Log", message);
    return;
  }
  const bool fatal = severity == 2;
  if (gAssertOutput == -1) {
    Log_AppendEntry("Assert", fatal ? "Fatal" : "Warning", message);
    const int goOn = OS_ReportAssertion(fatal ? 0 : 1, message);
    if (fatal || !goOn) ExitFatally();
    return;
  }
  if (gAssertOutput == 0 || gAssertOutput == 1) {
    std::fprintf(gAssertOutput == 0 ? stdout : stderr, "Assert %s: %s\n", fatal ? "Fatal" : "Warning", message);
  } else {
    Log_WriteString(gAssertOutput, fatal ? "Assert Fatal:" : "Assert Warning:");
    Log_WriteString(gAssertOutput, message);
  }
  if (fatal) ExitFatally();
}

void Porvane_AssertFormatted(int condition, int32_t severity, long value, const char* format) {
  if (condition) return;
  char text[1024];
  std::snprintf(text, sizeof text, format, value);
  Porvane_AssertFailed(severity, text);
}

void Porvane_AssertFailedAt(const char* expression, const char* file, int line) {
  char text[1024];
  std::snprintf(text, sizeof text, "Assertion (%s) failed in \"%s\" on line %d", expression, file, line);
  Porvane_AssertFailed(2, text);
  ExitFatally();
}

int32_t Porvane_GetAssertOutput() { return gAssertOutput; }
void Porvane_SetAssertOutput(int32_t value) { gAssertOutput = value; }
