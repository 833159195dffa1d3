#include "support/test_reports.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {
std::vector<RecordedAssertion> gAssertions;
std::vector<Port_MessageBoxRequest> gMessageBoxes;
int gWarningAnswer = 1;
int gMessageBoxAnswer = 0;

// A report left untaken means the test raised something it did not expect. gtest cannot
// fail a test once it has ended, so the test program's exit status carries it.
struct UnclaimedReportCheck : ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo& info) override {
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
