// The animation of a marked role: its frames 50 ms apart with their rings growing to the peak
// and back, the radius of an angle by three points, and what one frame draws.
#include <gtest/gtest.h>

#include <vector>

#include "gobjdefs/constraint_table.h"
#include "port/image_window.h"
#include "port/render/port_drawing_effects.h"
#include "sketch/roles.h"
#include "support/fake_clock.h"
#include "support/kinds_fixture.h"

namespace {

struct Frame {
  int32_t frame;
  int32_t rings;
  OS_Tick began;
  int32_t radius;
  bool empty;
};

class OSRolesTest : public KindsTest {
 protected:
  // Marks the object in the role with its animation; the frames it showed.
  std::vector<Frame> Animate(int32_t role, GObj gobj) {
    std::vector<Frame> frames;
    const Port_RoleAnimationSink previous =
        Port_SetRoleAnimationSink([this, &frames](const MarkedTransformEffect& e, OS_Tick began) {
          frames.push_back(Frame{e.frame, MarkedTransform_RingCount(&e), began, e.radius, EmptyRect_UTIL(&e.bounds) != 0});
          clock_.AdvanceMilliseconds(50);  // the frame's time passes while it shows
        });
    Role_MarkObject(role, gobj, kNullMemRef, 1);
    Port_SetRoleAnimationSink(previous);
    return frames;
  }
  static std::vector<int32_t> Rings(const std::vector<Frame>& frames) {
    std::vector<int32_t> rings;
    for (const Frame& f : frames) rings.push_back(f.rings);
    return rings;
  }

  FakeClock clock_;
};

TEST_F(OSRolesTest, AMarkedCentreShowsTenFramesFiftyMillisecondsApartAndADistanceSix) {
  const std::vector<Frame> centre = Animate(kRole_Center, PointAt(100, 100));
  ASSERT_EQ(centre.size(), 10u);
  EXPECT_EQ(Rings(centre), (std::vector<int32_t>{1, 2, 3, 4, 5, 5, 4, 3, 2, 1}));
  for (size_t i = 1; i < centre.size(); ++i) EXPECT_EQ(centre[i].began - centre[i - 1].began, 50000) << i;
  EXPECT_FALSE(centre[0].empty);

  const GObj distance = Build(DistanceM_C, {PointAt(10, 10), PointAt(60, 10)});
  const std::vector<Frame> measured = Animate(kRole_FirstDistance, distance);
  EXPECT_EQ(Rings(measured), (std::vector<int32_t>{1, 2, 3, 3, 2, 1}));
}

TEST_F(OSRolesTest, AnAngleByThreePointsSweepsAtTheFirstPointsDistanceWhenTheLastIsTooNear) {
  const GObj vertex = PointAt(300, 300);
  Role_MarkObject(kRole_AngleFirstPoint, PointAt(700, 300), kNullMemRef, 0);  // 400 away
  Role_MarkObject(kRole_AngleVertex, vertex, kNullMemRef, 0);
  const std::vector<Frame> frames = Animate(kRole_AngleLastPoint, PointAt(300, 310));  // 10 away
  ASSERT_EQ(frames.size(), 10u);
  EXPECT_EQ(frames[0].radius, 225) << "held to 225 pixels";
  EXPECT_FALSE(frames[0].empty);
}

TEST_F(OSRolesTest, AFrameInvertsItsRingsAroundTheMarkedShape) {
  for (const int32_t role : {kRole_Center, kRole_FirstDistance}) {
    MarkedTransformEffect e{};
    e.role = role;
    e.frameCount = 10;
    e.peakFrame = 5;
    e.frame = 8;  // three rings on the way down
    e.shapeA = INT_Rect{40, 40, 60, 60};
    e.bounds = INT_Rect{20, 20, 80, 80};
    ImageWindow image(100, 100);
    image.Begin();
    MarkedTransformParam_DrawEffectFrame(&e.header, nullptr, image.get());
    image.End();
    std::vector<int> inverted;
    for (int x = 0; x < 40; ++x)
      if (image.Ink(x, 50) == 255) inverted.push_back(x);
    EXPECT_EQ(inverted, (std::vector<int>{28, 32, 36})) << role;
    // Ellipses for a centre leave the corners of their square clear; rectangles do not.
    EXPECT_EQ(image.Ink(36, 36) == 255, role != kRole_Center) << role;
  }
}

}  // namespace
