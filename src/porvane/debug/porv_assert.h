// Contracts of the core. Severity 0 only logs, 2 is fatal (the program exits with code 1),
// any other value is a warning after which the program goes on unless the user declines.
#pragma once

#include <cstdint>

constexpr char kPorvaneBuildId[] = "FGX5_w_3062(dev)N";

// Raises the report; returns only when the program goes on.
void Porvane_AssertFailed(int32_t severity, const char* message);

// Nothing when the condition holds; messages begin with the function's name.
inline void Porvane_Assert(int condition, int32_t severity, const char* message) {
  if (!condition) Porvane_AssertFailed(severity, message);
}
// Formats the value with a format holding one long placeholder, then reports as above.
void Porvane_AssertFormatted(int condition, int32_t severity, long value, const char* format);
// Always fatal: "Assertion (expr) failed in "file" on line n".
[[noreturn]] void Porvane_AssertFailedAt(const char* expression, const char* file, int line);

#define PORV_CHECK(expr) ((expr) ? (void)0 : Porvane_AssertFailedAt(#expr, __FILE__, __LINE__))

// Where warnings and fatal errors go: -1 the interactive report, 0 standard output,
// 1 standard error, any other value the log file of that id.
int32_t Porvane_GetAssertOutput();
void Porvane_SetAssertOutput(int32_t value);
