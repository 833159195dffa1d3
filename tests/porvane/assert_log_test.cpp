/*
 * Exercises the debug log, assertion reports, numbered debug locks and time stamp subtraction. Log
 * cases write an entry, read the last line of the log file back and split it into fields.
 * Assertion and lock cases take the recorded reports, and taking them empties the record, so each
 * check sees only what was raised since the last one. Calls that end the process run inside
 * EXPECT_EXIT, in a child process.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "porvane/debug/debug_locks.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/debug/time_of_day.h"
#include "port/system/port_seams.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

std::string LogPath() { return std::string(Test_PrivateFolder()) + "/Documents/FGX_LOG.TXT"; }

// Gives an empty string when the file has no lines; a newline at the very end does not count as
// one more line.
std::string LastLogLine() {
  std::istringstream in(Test_ReadFile(LogPath()));
  std::string line, last;
  while (std::getline(in, line)) last = line;
  return last;
}

// The separator is a tab and a space, hence the step of 2. Empty fields are kept: "a\t \t b" gives
// "a", "" and "b".
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t at; (at = line.find("\t ", start)) != std::string::npos; start = at + 2) fields.push_back(line.substr(start, at - start));
  fields.push_back(line.substr(start));
  return fields;
}

TEST(LogTest, EntryHasSixFieldsEvenWithAnEmptyDetail) {
  Log_AppendEntry("App", "Start", "");
  const auto fields = Fields(LastLogLine());
  // An ASSERT, since the indexing below would run past a shorter vector.
  ASSERT_EQ(fields.size(), 6u);
  EXPECT_EQ(fields[0], "FGX5_w_3062(dev)N");
  EXPECT_EQ(fields[1], "App");
  EXPECT_EQ(fields[2], "Start");
  EXPECT_EQ(fields[3], "");
  // The " +" before the day accepts a one-digit day padded with a second space.
  EXPECT_TRUE(::testing::internal::RE::PartialMatch(fields[4], "^[A-Z][a-z]{2} [A-Z][a-z]{2} +[0-9]+ [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}$"))
      << fields[4];
  EXPECT_EQ(fields[5], "Unknown");
}

TEST(LogTest, UTF16DetailIsCutAt1023Units) {
  const std::u16string detail(2000, u'x');
  Log_AppendEntryUTF16("Test", "Long", detail.c_str(), 0);
  EXPECT_EQ(Fields(LastLogLine())[3], std::string(1023, 'x'));
}

TEST(LogTest, FreedIdsAreReusedAndASixthOpenFileIsFatal) {
  int32_t ids[5];
  for (int i = 0; i < 5; ++i) {
    ids[i] = Log_Open(("log" + std::to_string(i) + ".txt").c_str(), 0, 1);
    EXPECT_EQ(ids[i], i + 1);
  }
  // The sixth open happens in the child process, so the five files here stay open and their ids
  // stay taken.
  EXPECT_EXIT(Log_Open("sixth.txt", 0, 0), ::testing::ExitedWithCode(1), "Too many log files are open.");
  // ids[2] holds id 3, the only one free afterwards, so the next open must return 3.
  Log_Close(ids[2]);
  EXPECT_EQ(Log_Open("again.txt", 0, 0), 3);
  Log_Close(3);
  // Index 2 is left out because id 3 has already been closed.
  for (int i : {0, 1, 3, 4}) Log_Close(ids[i]);

  const std::string text = Test_ReadFile(std::string(Test_PrivateFolder()) + "/Documents/log0.txt");
  // rfind with position 0 tests for a prefix.
  EXPECT_EQ(text.rfind("Open\tFGX5_w_3062(dev)N\t", 0), 0u) << text;
  EXPECT_NE(text.find(".\nLog Closed.\n"), std::string::npos) << text;
}

TEST(AssertTest, SeverityDecidesBetweenLogWarningAndExit) {
  // The first argument is the condition: when it is non-zero nothing is reported, even at severity
  // 2.
  Porvane_Assert(1, 2, "never reported");
  EXPECT_TRUE(TestReports_TakeAssertions().empty());

  Porvane_Assert(0, 0, "just a log line");
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
  EXPECT_EQ(Fields(LastLogLine())[2], "Log");
  EXPECT_EQ(Fields(LastLogLine())[3], "just a log line");

  // Severity 1 is logged and reported, and the call returns because the recorded answer lets the
  // program continue.
  Porvane_Assert(0, 1, "a warning");
  const auto warnings = TestReports_TakeAssertions();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].mayContinue, 1);
  EXPECT_EQ(Fields(LastLogLine())[2], "Warning");

  EXPECT_EXIT(Porvane_Assert(0, 2, "fatal"), ::testing::ExitedWithCode(1), "Fatal Assertion Error:\nfatal");
  // The answer is changed inside the child process, so the tests that follow keep the usual one.
  EXPECT_EXIT(
      {
        TestReports_SetWarningAnswer(0);
        Porvane_Assert(0, 1, "declined");
      },
      ::testing::ExitedWithCode(1), "declined");
  EXPECT_EXIT(Porvane_AssertFailedAt("x > 0", "file.cpp", 12), ::testing::ExitedWithCode(1),
              "Assertion \\(x > 0\\) failed in \"file.cpp\" on line 12");
}

TEST(AssertTest, StandardOutputReceivesTheReportWhenRedirected) {
  Porvane_SetAssertOutput(0);
  ::testing::internal::CaptureStdout();
  Porvane_Assert(0, 1, "to stdout");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Assert Warning: to stdout\n");
  // EXPECT_EXIT matches against standard error, while this report goes to standard output, so the
  // pattern is empty.
  EXPECT_EXIT(Porvane_Assert(0, 2, "gone"), ::testing::ExitedWithCode(1), "");
  // Undoes the redirection for later tests. The empty record below shows that the redirected
  // warning bypassed the handler.
  Porvane_SetAssertOutput(-1);
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST(AssertTest, ASecondReportWhileOneIsShownPassesSilently) {
  int shown = 0;
  // Setting a handler returns the previous one. It has to be put back before the test ends,
  // because the lambda refers to the local counter.
  const Port_AssertionHandler recorder = Port_SetAssertionHandler([&](int, const std::string&) {
    ++shown;
    Porvane_Assert(0, 1, "nested");  // raised from inside the shown report
    return 1;
  });
  Porvane_Assert(0, 1, "outer");
  Port_SetAssertionHandler(recorder);
  EXPECT_EQ(shown, 1);
}

TEST(DebugLockTest, ClaimingTwiceWarnsAndKeepsTheFirstOwner) {
  Assert_Lock(4, "first");
  Assert_Lock(4, "second");
  auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message.rfind("Lock#4 already in use [by first] when grabbed by second (", 0), 0u);
  EXPECT_STREQ(Assert_LockOwner(4), "first");
  Assert_Unlock(4);
  // The first unlock released the lock, so this one finds it unclaimed and warns.
  Assert_Unlock(4);
  reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].message.find("has not been previously claimed"), std::string::npos);
}

TEST(DebugLockTest, NoLocksHeldIgnoresLocksSevenAndEleven) {
  for (int n : {3, 7, 11}) Assert_Lock(n, "holder");
  Assert_NoLocksHeld();
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "Aiee! Lock#3 has not been released by holder by the time we hit Assert_NoLocksHeld!");
  // Locks outlive the test, so they are released here, including the two that were not reported.
  for (int n : {3, 7, 11}) Assert_Unlock(n);
}

TEST(TimeOfDayTest, SubtractionBorrowsMicroseconds) {
  struct Case {
    OS_TimeStamp x, y, expected;
    int earlier;
  };
  // In the first case 100 - 200 microseconds is negative, so a second is borrowed: 1000100 - 200 =
  // 999900, and 5 - 1 - 3 = 1. The last column is the return value, 1 when x is earlier than y.
  const Case cases[] = {
      {{5, 100}, {3, 200}, {1, 999900}, 0},
      {{3, 0}, {5, 0}, {-2, 0}, 1},
      {{7, 500}, {7, 500}, {0, 0}, 0},
  };
  // Copied, so the call gets writable operands and the table stays as it is.
  for (Case c : cases) {
    OS_TimeStamp result;
    EXPECT_EQ(Porvane_TimevalSubtract(&result, &c.x, &c.y), c.earlier);
    EXPECT_EQ(result.tv_sec, c.expected.tv_sec);
    EXPECT_EQ(result.tv_usec, c.expected.tv_usec);
  }
  OS_TimeStamp now;
  Porvane_GetTimeOfDay(&now);
  EXPECT_GE(Porvane_SecondsSince(now), 0.0);
}

}  // namespace
