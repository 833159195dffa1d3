// A custom-transformed picture drawn by the sampler's renderers: its mesh in the picture's
// colour where the cells lie, and printed on the page through the page origin with its
// cells given back afterwards.
#include <gtest/gtest.h>

#include <QImage>

#include "books/print_scale.h"
#include "gobjcons/transformed_picture.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_kind.h"
#include "port/image_window.h"
#include "paths/drive_chain.h"
#include "paths/sampler_kind.h"
#include "port/front_end/front_end_app.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/picture_double.h"

namespace {

constexpr uint32_t kFill = 0xFF3366CCu;

class TransformedPictureRenderTest : public KindsTest {
 protected:
  void TearDown() override {
    gRendererChoice = savedChoice_;
    Print_SetPageOrigin(0);
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->kind == PictureKind) PictureKind_preDispose(g);
    KindsTest::TearDown();
  }
  int32_t savedChoice_ = gRendererChoice;
};

TEST_F(TransformedPictureRenderTest, TheMeshIsDrawnWhereItsCellsLieAndPrintedThroughThePage) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(QColor::fromRgba(kFill));
  const GObj picture = TestPicture(image, AffineTransform{1, 0, 4, 0, 1, 4});
  const GObj driver = PointAt(0, 0), centre = PointAt(0, 0);
  const GObj same = Build(DilatefR_C, {driver, centre}, {1});
  const GObj sampler = ConstructLocusFromVitals(1, same, driver, picture, nullptr);
  ASSERT_NE(sampler, kNullMemRef);
  ASSERT_EQ(Sampler_SetResolution(sampler, 16), 1);
  ASSERT_TRUE(GObj_Deref(sampler)->defined);
  gRendererChoice = 0;

  ImageWindow window(40, 40);
  window->updateRect = Win_Rect{0, 0, 40, 40};
  window.Begin();
  SamplerKind_Render(window.get(), sampler);
  window.End();
  EXPECT_EQ(window.Pixel(12, 12), kFill);
  EXPECT_EQ(window.Pixel(30, 30), 0xFFFFFFFFu);

  // The page begins 10 pixels to the left of the sketch's origin: everything moves right.
  const MeshCell before = GMem_Ptr<MeshCell>(Sampler_Data(sampler)->samples)[0];
  Print_SetPageOrigin(10);
  ImageWindow page(40, 40);
  page->updateRect = Win_Rect{0, 0, 40, 40};
  page.Begin();
  SamplerKind_CoreRender(page.get(), sampler, nullptr);
  page.End();
  EXPECT_EQ(page.Pixel(8, 12), 0xFFFFFFFFu);
  EXPECT_EQ(page.Pixel(25, 12), kFill);
  const MeshCell after = GMem_Ptr<MeshCell>(Sampler_Data(sampler)->samples)[0];
  EXPECT_EQ(after.corners[0].x, before.corners[0].x) << "the cells are the sketch's again";
  EXPECT_EQ(GObj_Deref(sampler)->bounds.left, 4);
}

}  // namespace
