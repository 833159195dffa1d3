// The parent-genera template check, on threads of stand-in objects whose genus is looked up
// in a small table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "porvane/web.h"
#include "support/core_fixture.h"
#include "support/test_reports.h"

namespace {

// Stand-in object n has genus sGenera[n - 1].
std::vector<int32_t> sGenera;
int32_t GenusOf(GObj gobj) { return sGenera.at(gobj - 1); }

class ParentGeneraTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    ASSERT_EQ(Web_Allocate(&web_, 256), 1);
    Web_SetActiveWeb(web_);
  }
  void TearDown() override {
    Web_DisposeActiveWeb();
    CoreTest::TearDown();
  }
  // Checks the relation against parents of these genera.
  static int Check(int32_t relation, const std::vector<int32_t>& genera) {
    sGenera = genera;
    WebThread parents = kEmptyThread;
    for (size_t i = 0; i < genera.size(); ++i) EXPECT_EQ(Web_AddCellToThread(&parents, static_cast<WebCell>(i + 1)), 1);
    const int result = Constraint_CheckParentGeneraTemplate(relation, parents, GenusOf);
    Web_DisposeThread(&parents);
    return result;
  }
  MemRef web_ = kNullMemRef;
};

TEST_F(ParentGeneraTest, ParentsThatFitTheirTemplatePass) {
  struct Case {
    int32_t relation;
    std::vector<int32_t> genera;
  };
  const Case cases[] = {
      {Free_C, {}},
      {Midpoint_C, {Segment_Genus}},
      {Polygon_C, {Point_Genus, Midpoint_Genus, Intersection_Genus}},
      {ArcAngle3PointsMeasure_C, {SimpleArc_Genus}},                            // with one parent: an arc
      {ArcLengthM_C, {Circle_Genus, Point_Genus}},                              // otherwise a circle and points
      {ArcLengthM_C, {Circle_Genus, Point_Genus, UnitPoint_Genus}},
      {RatioM_C, {Segment_Genus, Segment_Genus}},                               // two segments
      {RatioM_C, {Point_Genus, Point_Genus, Point_Genus}},                      // or points
      {TranslateVector_C, {Circle_Genus, Point_Genus, Point_Genus}},            // a union preimage, then points
      {RotatefA_C, {ImportedPicture_Genus, Point_Genus}},
      {Derivative_C, {Function_Genus, Point_Genus, Text_Genus}},                // the rest is not checked
      {GeomLocus_C, {Segment_Genus, Circle_Genus, PointOnPath_Genus, Text_Genus}},
      {IterateMap_C, {Text_Genus}},                                             // determined per object
      {ActionButton_C, {}},
      {Segment_C, {Point_Genus, Point_Genus, Point_Genus}},                     // the end code takes any further parent
      {CalculationM_C, {Point_Genus}},  // a repeated either-code lets anything through
      {CalculationM_C, {DistanceMeasure_Genus, Function_Genus, Circle_Genus}},
  };
  for (const Case& c : cases) EXPECT_EQ(Check(c.relation, c.genera), 1) << gConstraintTable[c.relation].name;
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST_F(ParentGeneraTest, AMismatchIsReportedWithItsPosition) {
  struct Case {
    int32_t relation;
    std::vector<int32_t> genera;
    std::string printed;  // "" when the template is longer than the parents
  };
  const Case cases[] = {
      {Midpoint_C, {Ray_Genus}, "(constraint=1) mismatches parent genera template. Template expected 14, found 13, in (1-based) parent position 1."},
      {ArcLengthM_C, {Circle_Genus}, "Template expected 23, found 22, in (1-based) parent position 1."},  // a circle alone
      {RatioM_C, {Segment_Genus, Point_Genus}, "Template expected 14, found 4, in (1-based) parent position 2."},
      {PeggedText_C, {Point_Genus, Point_Genus}, "Template expected 17, found 4, in (1-based) parent position 2."},
      {InterRayPolgon_C, {Segment_Genus, Polygon_Genus}, "Template expected 13, found 14"},
      {Midpoint_C, {}, ""},
      {ArcLengthM_C, {}, ""},
      {CircleRadius_C, {Point_Genus}, ""},  // a centre without its radius
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Check(c.relation, c.genera), 0) << gConstraintTable[c.relation].name;
    const std::string printed = ::testing::internal::GetCapturedStderr();
    const auto warnings = TestReports_TakeAssertions();
    ASSERT_EQ(warnings.size(), 1u) << gConstraintTable[c.relation].name;
    const std::string expected = "Constraint Parent GeneraTemplate error (constraint " + std::to_string(c.relation) + ")";
    if (c.printed.empty()) {
      EXPECT_EQ(warnings[0].message, expected + " -- template longer than parentList");
      EXPECT_EQ(printed.find("mismatches parent genera template"), std::string::npos) << printed;
    } else {
      EXPECT_EQ(warnings[0].message, expected);
      EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    }
  }
}

TEST_F(ParentGeneraTest, AMeasurementOfAnotherUnitIsAcceptedWithALogLine) {
  const std::string log = std::string(Test_PrivateFolder()) + "/Documents/FGX_LOG.TXT";
  const size_t before = Test_ReadFile(log).size();
  // A dilation by a marked ratio whose ratio is a distance.
  EXPECT_EQ(Check(DilatemR_C, {Point_Genus, Point_Genus, DistanceMeasure_Genus}), 1);
  EXPECT_NE(Test_ReadFile(log).substr(before).find("quietly accepting a bad-unit measurement"), std::string::npos);
  // A value that is no measurement at all is still refused.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Check(DilatemR_C, {Point_Genus, Point_Genus, Point_Genus}), 0);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
}

}  // namespace
