// Drive chains: which objects lie between a driver and a traced object, the parents thread
// of a locus, evaluations that touch only the chain and leave the driver where it was,
// mid-chain samplers that are not resampled, driving parameters, cloned chains and the
// custom-transformed point.
#include "paths/drive_chain.h"

#include <gtest/gtest.h>

#include <vector>

#include "calc/parameter.h"
#include "calc/value_kinds.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "porvane/debug/debug_locks.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

class DriveChainTest : public KindsTest {
 protected:
  // A driver on a circle, a fixed point, the segment between them and its midpoint, which
  // is traced; a bystander that depends on the driver alone.
  void SetUp() override {
    KindsTest::SetUp();
    centre = PointAt(100, 100);
    circle = Build(Circle_C, {centre, PointAt(150, 100)});
    driver = Build(OnPath_C, {circle}, {1, 0});
    fixed = PointAt(300, 100);
    segment = Build(Segment_C, {driver, fixed});
    middle = Build(Midpoint_C, {segment});
    bystander = Build(Segment_C, {driver, centre});
  }
  WebThread Chain(GObj traced, GObj from, GObj path, int32_t relation, int* failure) {
    Assert_Lock(0, "test");
    const WebThread parents = GetNewLocusParentThread(traced, from, path, failure, relation);
    Assert_Unlock(0);
    return parents;
  }
  // Moves the driver to the point, evaluates the chain, and puts the driver back.
  DPoint Evaluate(WebThread parents, GObj traced, DPoint at) {
    ++gConstrainingForNonDisplayPurposes;
    const DPoint saved = At(driver);
    Point_Data(driver)->location = at;
    constrainLocusDriveChain(parents, traced, 3);
    const DPoint result = At(traced);
    Point_Data(driver)->location = saved;
    constrainLocusDriveChain(parents, traced, 3);
    --gConstrainingForNonDisplayPurposes;
    return result;
  }

  GObj centre = kNullMemRef, circle = kNullMemRef, driver = kNullMemRef, fixed = kNullMemRef;
  GObj segment = kNullMemRef, middle = kNullMemRef, bystander = kNullMemRef;
};

TEST_F(DriveChainTest, TheChainRunsFromTheDriverToTheTracedObjectInSketchOrder) {
  int failure = -1;
  WebThread parents = Chain(middle, driver, circle, GeomLocus_C, &failure);
  EXPECT_EQ(TestCells(parents), (std::vector<GObj>{middle, circle, driver, segment, middle}));
  Web_DisposeThread(&parents);

  // The parametric form has no path cell.
  const GObj parameter = TestParameter(ScalarParameter_Genus, 0);
  parents = Chain(parameter, parameter, kNullMemRef, ParametricLocus_C, &failure);
  EXPECT_EQ(TestCells(parents), (std::vector<GObj>{parameter, parameter}));
  Web_DisposeThread(&parents);

  struct NoChain {
    const char* name;
    GObj traced, from, path;
  };
  const GObj loose = PointAt(5, 5);
  const GObj moving = Build(Circle_C, {driver, fixed});  // a path that moves with the driver
  for (const NoChain& c : {NoChain{"not a descendant", loose, driver, circle},
                           NoChain{"the path moves with the driver", middle, driver, moving}}) {
    failure = -1;
    EXPECT_EQ(Chain(c.traced, c.from, c.path, GeomLocus_C, &failure), kEmptyThread) << c.name;
    EXPECT_EQ(failure, 0) << c.name;
    EXPECT_EQ(ConstructLocusFromVitals(0, c.traced, c.from, c.path, nullptr), kNullMemRef) << c.name;
  }

  // A locus of the pair is no part of a second chain of the same pair.
  const GObj locus = ConstructLocusFromVitals(0, middle, driver, circle, nullptr);
  ASSERT_NE(locus, kNullMemRef);
  int32_t first = 0, last = 0, sample = -1;
  GetLocusDriveChainRange(locus, &first, &last, &sample);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 4);
  EXPECT_EQ(sample, 0);
  parents = Chain(middle, driver, circle, GeomLocus_C, &failure);
  EXPECT_EQ(TestCells(parents).size(), 5u);
  Web_DisposeThread(&parents);
}

TEST_F(DriveChainTest, AnEvaluationTouchesOnlyTheChainAndLeavesTheDriverAsItWas) {
  int failure = 0;
  WebThread parents = Chain(middle, driver, circle, GeomLocus_C, &failure);
  const int32_t bystanderCount = GObj_Deref(bystander)->changeCount;
  GObj_Deref(driver)->defined = 1;
  const DPoint at = Evaluate(parents, middle, DPoint{100, 50});
  EXPECT_DOUBLE_EQ(at.x, 200);
  EXPECT_DOUBLE_EQ(at.y, 75);
  EXPECT_DOUBLE_EQ(At(driver).x, 150) << "the driver is back";
  EXPECT_DOUBLE_EQ(At(middle).x, 225) << "and the chain shows the real construction";
  EXPECT_EQ(GObj_Deref(driver)->defined, 1);
  EXPECT_EQ(GObj_Deref(bystander)->changeCount, bystanderCount) << "not in the chain";
  Web_DisposeThread(&parents);

  // Evaluating for display is a contract breach the chain reports and survives.
  parents = Chain(middle, driver, circle, GeomLocus_C, &failure);
  constrainLocusDriveChain(parents, middle, 3);
  EXPECT_EQ(TestReports_TakeAssertions().size(), 1u);
  Web_DisposeThread(&parents);
}

TEST_F(DriveChainTest, AMidChainSamplerIsResampledOnlyWhenItsSamplesAreRead) {
  // A sampler in the chain and what stands on it, wired by hand: a point on it, or a value
  // that reads its samples.
  const GObj sampler = FreeObject(SamplerKind, PointLocus_Genus);
  GObj_Deref(sampler)->relation = GeomLocus_C;
  GObj_Deref(sampler)->parents = TestThread({fixed});
  struct Case {
    int32_t relation;
    int answer;
  };
  for (const Case c : {Case{OnPath_C, 1}, Case{ValueOfPointOnPathM_C, 0}}) {
    const GObj reader = FreeObject(PointKind, Point_Genus);
    GObj_Deref(reader)->relation = c.relation;
    GObj_Deref(reader)->parents = TestThread({sampler});
    const WebThread cells = TestThread({reader, sampler, reader});
    GObj_Deref(sampler)->defined = 0;
    EXPECT_EQ(shortCircuitMidDriveChainSamplerEvaluation_UTIL(Web_GetThreadCells(cells) + 1, reader), c.answer)
        << c.relation;
    EXPECT_EQ(GObj_Deref(sampler)->defined, c.answer) << "follows its parents when skipped";
    WebThread t = cells;
    Web_DisposeThread(&t);
    Web_DisposeThread(&GObj_Deref(reader)->parents);
  }
  Web_DisposeThread(&GObj_Deref(sampler)->parents);
}

TEST_F(DriveChainTest, ADrivingParameterIsRestoredWithItsFlags) {
  const GObj parameter = TestParameter(ScalarParameter_Genus, 3);
  Value_Data(parameter)->valueDefined = 0;
  GObj_Deref(parameter)->defined = 0;
  DriverParamState state{};
  DriverParam_SaveState(parameter, &state, 1);
  EXPECT_EQ(GObj_Deref(parameter)->defined, 1);
  EXPECT_EQ(Value_Data(parameter)->valueDefined, 1);
  Value_Data(parameter)->value = 9;
  DriverParam_RestoreState(&state);
  EXPECT_EQ(Value_Data(parameter)->value, 3);
  EXPECT_EQ(Value_Data(parameter)->valueDefined, 0);
  EXPECT_EQ(GObj_Deref(parameter)->defined, 0);
}

TEST_F(DriveChainTest, AClonedChainIsEvaluatedWithoutTouchingTheRealOne) {
  const GObj locus = ConstructLocusFromVitals(0, middle, driver, circle, nullptr);
  ASSERT_NE(locus, kNullMemRef);
  ASSERT_TRUE(Locus_CanCloneDriveChain(locus));
  const std::vector<GObj> segmentChildren = TestCells(GObj_Deref(segment)->children);
  WebThread cloned = Locus_CloneDriveChain(locus);
  ASSERT_NE(cloned, kEmptyThread);
  const std::vector<GObj> cells = TestCells(cloned);
  ASSERT_EQ(cells.size(), 5u);
  EXPECT_EQ(cells[1], circle) << "outside the chain the cells are the real ones";
  EXPECT_EQ(cells[0], cells[4]);
  for (int i = 2; i <= 4; ++i) EXPECT_TRUE(GObj_Deref(cells[i])->isClone) << i;
  EXPECT_EQ(TestCells(GObj_Deref(cells[3])->parents), (std::vector<GObj>{cells[2], fixed})) << "clones name clones";
  EXPECT_EQ(TestCells(GObj_Deref(cells[4])->parents), std::vector<GObj>{cells[3]});
  EXPECT_EQ(GObj_Deref(cells[2])->data, GObj_Deref(driver)->data) << "the data thread is shared";

  ++gConstrainingForNonDisplayPurposes;
  Point_Data(cells[2])->location = DPoint{100, 50};
  constrainLocusDriveChain(cloned, cells[0], 3);
  --gConstrainingForNonDisplayPurposes;
  EXPECT_DOUBLE_EQ(At(cells[4]).x, 200);
  EXPECT_DOUBLE_EQ(At(middle).x, 225) << "the real chain is untouched";

  DisposeClonedDriveChain(&cloned, locus);
  EXPECT_EQ(cloned, kEmptyThread);
  EXPECT_EQ(TestCells(GObj_Deref(segment)->children), segmentChildren);
  EXPECT_EQ(TestCells(GObj_Deref(middle)->parents), std::vector<GObj>{segment});
  GObj_constrain(middle, nullptr, 0);
  EXPECT_DOUBLE_EQ(At(middle).x, 225);
}

TEST_F(DriveChainTest, AChainThroughAKindWithoutClonesIsRefusedWithOneWarning) {
  const GObj triangle = Build(Polygon_C, {driver, fixed, centre});
  const WebThread parents = TestThread({triangle, circle, driver, triangle});
  EXPECT_EQ(CanCloneDriveChainForMultiThreadEvaluation(parents, 2, 3), 0);
  EXPECT_EQ(CanCloneDriveChainForMultiThreadEvaluation(parents, 2, 3), 0);
  // The warning comes at the first refusal since start-up, which may have been another test's.
  EXPECT_LE(TestReports_TakeAssertions().size(), 1u);
  EXPECT_EQ(CanCloneDriveChainForMultiThreadEvaluation(parents, 2, 2), 1);
  WebThread t = parents;
  Web_DisposeThread(&t);
}

TEST_F(DriveChainTest, ACustomTransformedPointIsTheImageOfItsPreImage) {
  // The transformation from the free point to the midpoint of it and a fixed point halves
  // the distance to the fixed point.
  const GObj free = PointAt(0, 0), anchor = PointAt(100, 0);
  const GObj half = Build(Midpoint_C, {Build(Segment_C, {free, anchor})});
  const GObj preImage = PointAt(60, 40);
  const GObj image = ConstructLocusFromVitals(1, half, free, preImage, nullptr);
  ASSERT_NE(image, kNullMemRef);
  EXPECT_EQ(GObj_Deref(image)->relation, CustomTransformedPoint_C);
  EXPECT_TRUE(GObj_Deref(image)->defined);
  EXPECT_DOUBLE_EQ(At(image).x, 80);
  EXPECT_DOUBLE_EQ(At(image).y, 20);
  EXPECT_EQ(At(free).x, 0) << "the driver is back";
  EXPECT_EQ(At(half).x, 50);

  Move(preImage, 20, 0);
  EXPECT_DOUBLE_EQ(At(image).x, 60);
  GObj_Deref(preImage)->defined = 0;
  GObj_constrain(image, nullptr, 0);
  EXPECT_FALSE(GObj_Deref(image)->defined);
}

}  // namespace
