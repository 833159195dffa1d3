// Spatial order: the first object, the next one with and without wrapping, and the chain.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "porvane/debug/debug_locks.h"
#include "select/space_sort.h"
#include "support/kinds_fixture.h"

namespace {

// Points from left to right; a hidden point does not take part. Equal distances go to the
// object higher on the screen.
bool Eligible(GObj g, void*) { return GObj_Deref(g)->hidden == 0; }
int32_t Distance(GObj from, GObj to, void*) {
  const double x = Point_Data(to)->location.x;
  return static_cast<int32_t>(from ? std::abs(x - Point_Data(from)->location.x) : x);
}
bool Prefer(GObj, GObj candidate, GObj best, void*) {
  return Point_Data(candidate)->location.y < Point_Data(best)->location.y;
}
const SpaceSortOps kOps{Eligible, Distance, Prefer};

class SpaceSortTest : public KindsTest {
 protected:
  GObj Ask(int32_t request, GObj given = kNullMemRef) {
    SpaceSort(&kOps, nullptr, request, &given);
    return given;
  }
};

TEST_F(SpaceSortTest, TheOrderGoesToTheNearestAndWrapsOnlyWhenAsked) {
  EXPECT_EQ(Ask(kSpaceSort_First), kNullMemRef) << "nothing eligible";
  const GObj c = PointAt(30, 0), a = PointAt(10, 5), b = PointAt(20, 0), tie = PointAt(10, 0);
  GObj_alterVisibility(PointAt(15, 0), 1, 0);
  // Order: tie (10, higher), a (10), b (20), c (30).
  EXPECT_EQ(Ask(kSpaceSort_First), tie);
  EXPECT_EQ(Ask(FetchNext_SpaceSortRequest, tie), a);
  EXPECT_EQ(Ask(FetchNext_SpaceSortRequest, b), c);
  EXPECT_EQ(Ask(FetchNext_SpaceSortRequest, c), tie) << "the last wraps to the first";
  EXPECT_EQ(Ask(kSpaceSort_NextOrNone, c), kNullMemRef);
  EXPECT_EQ(Ask(kSpaceSort_NextOrNone, a), b);

  Assert_Lock(0, "test");
  const GObj first = Ask(kSpaceSort_Chain);
  std::vector<GObj> chain;
  for (GObj g = first; g; g = GObj_Deref(g)->chainLink) chain.push_back(g);
  Assert_Unlock(0);
  EXPECT_EQ(chain, (std::vector<GObj>{tie, a, b, c}));
}

TEST_F(SpaceSortTest, AskingForTheNextOfAnIneligibleObjectIsFatal) {
  PointAt(1, 1);
  const GObj hidden = PointAt(2, 2);
  GObj_alterVisibility(hidden, 1, 0);
  EXPECT_EXIT(Ask(FetchNext_SpaceSortRequest, hidden), ::testing::ExitedWithCode(1), "ineligible");
}

}  // namespace
