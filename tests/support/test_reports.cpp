#include "support/test_reports.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "support/core_fixture.h"

namespace {
// Severity-0 assertions only write this line; warnings and fatal errors reach the recorder
// below as well, and are claimed there.
constexpr char kAssertEntry[] = "\t Assert\t Log\t ";

std::string LogPath() { return std::string(Test_PrivateFolder()) + "/Documents/FGX_LOG.TXT"; }

// How much of the program log was read: lines before it belong to earlier tests or takes.
size_t gLogRead = 0;

// Lines the file format asks for in ordinary use, left out of the check: every page the
// program writes carries its build string in a triple that the page reader reads past with
// this note, so each book opened writes it.
constexpr const char* kOrdinaryLogLines[] = {
    "skfile: FYI:ReadSketchOptionalTriples found an unknown optional skippable triple.",
};

bool IsOrdinary(const std::string& detail) {
  for (const char* line : kOrdinaryLogLines)
    if (detail == line) return true;
  return false;
}

// The details of the assertion lines added to the log since the last read.
std::vector<std::string> ReadNewLogAssertions() {
  const std::string log = Test_ReadFile(LogPath());
  if (log.size() < gLogRead) gLogRead = 0;  // the log was removed and begun again
  std::vector<std::string> lines;
  size_t at = gLogRead;
  while (at < log.size()) {
    size_t end = log.find('\n', at);
    if (end == std::string::npos) break;  // a line still being written is read next time
    const std::string line = log.substr(at, end - at);
    at = end + 1;
    const size_t mark = line.find(kAssertEntry);
    if (mark == std::string::npos) continue;
    // Build, category, event, detail, time, origin: the detail is wanted.
    std::string detail = line.substr(mark + sizeof kAssertEntry - 1);
    if (const size_t detailEnd = detail.find("\t "); detailEnd != std::string::npos) detail.resize(detailEnd);
    if (!IsOrdinary(detail)) lines.push_back(detail);
  }
  gLogRead = at;
  return lines;
}

std::vector<RecordedAssertion> gAssertions;
std::vector<Port_MessageBoxRequest> gMessageBoxes;
int gWarningAnswer = 1;
int gMessageBoxAnswer = 0;

// A report left untaken means the test raised something it did not expect. gtest cannot
// fail a test once it has ended, so the test program's exit status carries it.
struct UnclaimedReportCheck : ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    if (gTestReportsWatchLog) ReadNewLogAssertions();  // what earlier tests logged is theirs
  }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    if (gTestReportsWatchLog)
      for (const std::string& line : ReadNewLogAssertions()) {
        std::fprintf(stderr, "%s.%s left an unexpected assertion line in the log: %s\n", info.test_suite_name(),
                     info.name(), line.c_str());
        gTestReportsUnclaimed = true;
      }
    for (const RecordedAssertion& a : gAssertions) {
      std::fprintf(stderr, "%s.%s left an unexpected %s report: %s\n", info.test_suite_name(), info.name(),
                   a.mayContinue ? "warning" : "fatal", a.message.c_str());
      gTestReportsUnclaimed = true;
    }
    for (const Port_MessageBoxRequest& m : gMessageBoxes) {
      std::fprintf(stderr, "%s.%s left an unexpected message box (%zu characters)\n", info.test_suite_name(),
                   info.name(), m.message.size());
      gTestReportsUnclaimed = true;
    }
    gAssertions.clear();
    gMessageBoxes.clear();
    gWarningAnswer = 1;
    gMessageBoxAnswer = 0;
  }
};
}  // namespace

bool gTestReportsUnclaimed = false;
bool gTestReportsWatchLog = false;

std::vector<std::string> TestReports_TakeLoggedAssertions() { return ReadNewLogAssertions(); }

std::vector<RecordedAssertion> TestReports_TakeAssertions() { return std::exchange(gAssertions, {}); }

std::vector<Port_MessageBoxRequest> TestReports_TakeMessageBoxes() { return std::exchange(gMessageBoxes, {}); }

void TestReports_SetWarningAnswer(int answer) { gWarningAnswer = answer; }

void TestReports_SetMessageBoxAnswer(int answer) { gMessageBoxAnswer = answer; }

void TestReports_Install() {
  Port_SetAssertionHandler([](int mayContinue, const std::string& message) {
    gAssertions.push_back(RecordedAssertion{mayContinue, message});
    return mayContinue ? gWarningAnswer : 0;
  });
  Port_SetMessageBoxHandler([](const Port_MessageBoxRequest& request) {
    gMessageBoxes.push_back(request);
    return gMessageBoxAnswer;
  });
  ::testing::UnitTest::GetInstance()->listeners().Append(new UnclaimedReportCheck);
}

void Test_ExpectNoLeakReport() {
  static const std::string kLeakReport = "gMem terminating with outstanding allocations";
  bool leaked = false;
  std::vector<RecordedAssertion> kept;
  for (RecordedAssertion& a : gAssertions) {
    if (a.message == kLeakReport)
      leaked = true;
    else
      kept.push_back(std::move(a));
  }
  gAssertions = std::move(kept);
  if (!leaked) return;
  // The blocks are named in the log, one line each, after the run's last stop entry.
  const std::string log = Test_ReadFile(std::string(Test_PrivateFolder()) + "/Documents/FGX_LOG.TXT");
  const size_t stop = log.rfind("\t App\t Stop\t ");
  std::istringstream lines(log.substr(stop == std::string::npos ? 0 : stop));
  std::string line, blocks;
  while (std::getline(lines, line))
    if (line.find("\t MemOrphan\t ") != std::string::npos) blocks += "\n  " + line;
  ADD_FAILURE() << "the memory manager reported blocks left at quit:" << blocks;
}
