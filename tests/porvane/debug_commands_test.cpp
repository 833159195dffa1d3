// The debug checks: the order check and the sketch log it writes, the validation's output,
// and the appearance of the transform-tool commands.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "developer_tools.h"
#include "gobjdefs/gobj_list.h"
#include "labels/label.h"
#include "porvane/debug/debug_commands.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"
#include "undo/undo.h"

namespace {

std::string SketchLogPath() { return std::string(Test_PrivateFolder()) + "/Documents/sketch.txt"; }

class DebugCommandsTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    std::remove(SketchLogPath().c_str());
  }
  GObj Named(GObj g, const char16_t* name) {
    EXPECT_EQ(Label_SetUserLabelString(g, name, 0), 0);
    return g;
  }
  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(DebugCommandsTest, AnEmptyOrOrderedSketchPassesAndWritesNothing) {
  EXPECT_EQ(DEBUG_CheckSketchOrder(), 1);
  const GObj a = PointAt(0, 0), b = PointAt(10, 0);
  Build(Segment_C, {a, b});
  const uint32_t stamps = gSketch->stampCounter;
  EXPECT_EQ(DEBUG_CheckSketchOrder(), 1);
  EXPECT_EQ(gSketch->stampCounter, stamps + 1) << "one fresh stamp";
  EXPECT_FALSE(std::fopen(SketchLogPath().c_str(), "r"));
}

TEST_F(DebugCommandsTest, AChildBeforeItsParentIsLoggedAndWarnedOnce) {
  const GObj a = Named(PointAt(0, 0), u"A"), b = Named(PointAt(10, 0), u"B");
  const GObj s = Named(Build(Segment_C, {a, b}), u"s");
  GObj_RelinkAfter(s, a);  // s now comes before its parent B
  EXPECT_EQ(DEBUG_CheckSketchOrder(), 0);
  const auto reports = TestReports_TakeAssertions();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].message, "The gobj list is in an invalid order. See sketch.txt for details.");

  const std::string log = Test_ReadFile(SketchLogPath());
  EXPECT_EQ(log.rfind("Open\t", 0), 0u) << "the log header comes first";
  EXPECT_NE(log.find("Segment s  Parents (A,  UNMARKED PARENT->>B)  Children () \n"), std::string::npos) << log;
  EXPECT_NE(log.find(" B  Parents ()  Children (  MARKED CHILD->>s) \n"), std::string::npos) << log;
  EXPECT_EQ(Count(log, "UNMARKED PARENT"), 1u);
  EXPECT_EQ(Count(log, "MARKED CHILD"), 1u);
  EXPECT_NE(log.find("Log Closed.\n"), std::string::npos);

  // Registering an undo step checks the order too, in the developers' form: the walk of the
  // whole list on every step is theirs, not the user's.
  std::remove(SketchLogPath().c_str());
  UndoStepSpec spec{UndoCreatedGObjsAtom, 0, 0, nullptr};
  ASSERT_EQ(UndoAddStepForGObj(&spec, s, 0), 0);
  if (DRAFTON_DEVELOPER_TOOLS) {
    EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
    EXPECT_NE(Test_ReadFile(SketchLogPath()).find("UNMARKED PARENT"), std::string::npos);
  } else {
    EXPECT_TRUE(TestReports_TakeAssertions().empty());
    EXPECT_FALSE(std::fopen(SketchLogPath().c_str(), "r"));
  }
  GObj_RelinkAfter(s, b);  // the sketch is disposed in list order
}

TEST_F(DebugCommandsTest, ValidationWritesItsTwoLines) {
  Build(Segment_C, {PointAt(0, 0), PointAt(10, 0)});
  testing::internal::CaptureStdout();
  DEBUG_ValidateInternalStructures();
  const std::string out = testing::internal::GetCapturedStdout();
  // The streams self test announces the one warning it provokes, and nothing else warns.
  EXPECT_EQ(TestReports_TakeAssertions().size(), 2u);
  EXPECT_EQ(out.rfind("Validating Internal Structures:\n", 0), 0u) << out;
  EXPECT_NE(out.find("Validation complete.\n"), std::string::npos) << out;
}

TEST_F(DebugCommandsTest, TransformToolCommandsShowTheirTextAndRunAction88WithTheirParam) {
  for (int16_t param = 0; param < 3; ++param) {
    uint16_t text = 0, check = 9, action = 0;
    int32_t argument = -1;
    EXPECT_EQ(DEBUG_TransformToolCommand_appProc(155, param, &text, &check, &action, &argument), 1);
    EXPECT_EQ(text, 297 + param);
    EXPECT_EQ(check, 0);
    EXPECT_EQ(action, 88);
    EXPECT_EQ(argument, param);
  }
}

}  // namespace
