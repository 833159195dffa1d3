// Test doubles for the reports that would block on a user: assertion reports and message
// boxes are recorded instead of shown. A test that raises a warning or a message box it
// does not take with the Take functions fails when it ends.
#pragma once

#include <string>
#include <vector>

#include "port/system/port_seams.h"

struct RecordedAssertion {
  int mayContinue;  // 1 for a warning, 0 for a fatal error
  std::string message;
};

// The reports recorded since the last take, which are then forgotten.
std::vector<RecordedAssertion> TestReports_TakeAssertions();
std::vector<Port_MessageBoxRequest> TestReports_TakeMessageBoxes();
// What a warning answers (1 go on, 0 stop); 1 until changed, reset after every test.
void TestReports_SetWarningAnswer(int answer);
// What a message box answers (1 OK or Yes, else 0); 0 until changed, reset after every test.
void TestReports_SetMessageBoxAnswer(int answer);
// Set when a test left reports untaken; the test program then exits with a failure.
extern bool gTestReportsUnclaimed;
// Set (before the tests run) by the programs that drive the whole program: each test then
// also fails on an assertion line that reached the program log during it (the severity-0
// assertions, which raise no report) and that it did not take; the few lines that ordinary
// use writes (the page reader's note on the build-string triple) are not counted.
extern bool gTestReportsWatchLog;
// The details of the assertion lines logged since the test began or the last take, which
// are then forgotten; a test takes the lines its action is meant to log.
std::vector<std::string> TestReports_TakeLoggedAssertions();
// Installs the recorders and the end-of-test check; the test main calls it.
void TestReports_Install();
// Fails the running test when the memory manager reported blocks left at its end (taking
// that report); other reports stay for the end-of-test check.
void Test_ExpectNoLeakReport();
