#include "gobjdefs/picture_kind.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <vector>

#include "support/kinds_fixture.h"
#include "support/picture_double.h"

namespace {

using PictureSampleTest = KindsTest;

struct Columns {
  int ok;
  int32_t count = 0;
  std::vector<double> values;
  std::vector<int32_t> defined;
  double left = 0, width = 0;
};

Columns Sample(GObj picture, int32_t capacity) {
  Columns c;
  c.values.assign(capacity, -1);
  c.defined.assign(capacity, 7);
  c.ok = PictureGObj_SampleTopOutline(picture, 0, capacity, &c.count, c.values.data(), c.defined.data(), &c.left,
                                      &c.width);
  return c;
}

// A 40 x 20 image, transparent but for a column block from x 10 to 19 whose top row is y 5
// and a single pixel at (30, 12) of alpha 127 (opaque enough); (35, 2) has alpha 126.
QImage Image() {
  QImage image(40, 20, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int x = 10; x < 20; x++)
    for (int y = 5; y < 20; y++) image.setPixel(x, y, 0xFF000000u);
  image.setPixel(30, 12, 0x7F102030u);
  image.setPixel(35, 2, 0x7E102030u);
  return image;
}

TEST_F(PictureSampleTest, EachColumnTakesTheTopmostOpaquePixel) {
  const GObj picture = TestPicture(Image(), AffineTransform{1, 0, 100, 0, 1, 50});
  const Columns c = Sample(picture, 512);
  ASSERT_EQ(c.ok, 1);
  EXPECT_EQ(c.count, 40);  // one column per sketch pixel of the extent
  EXPECT_EQ(c.left, 100);
  EXPECT_EQ(c.width, 1);
  for (int32_t i = 0; i < 40; i++) {
    const bool block = i >= 10 && i < 20;
    EXPECT_EQ(c.defined[i], block || i == 30 ? 1 : 0) << i;
    if (block) {
      EXPECT_EQ(c.values[i], 55.5) << i;
    }
  }
  EXPECT_EQ(c.values[30], 62.5);

  // Fewer columns than pixels: each column holds the topmost of its pixels; flags past the
  // capacity are not touched, flags up to it are cleared.
  const Columns few = Sample(picture, 4);
  ASSERT_EQ(few.ok, 1);
  EXPECT_EQ(few.count, 4);
  EXPECT_EQ(few.width, 10);
  EXPECT_EQ(few.defined, (std::vector<int32_t>{0, 1, 0, 1}));
  EXPECT_EQ(few.values[3], 62.5);
  TestReleasePictureImage(picture);
}

TEST_F(PictureSampleTest, AFlippedPictureIsReadInSketchCoordinates) {
  // Mirrored left to right and scaled 2 vertically: the block lands at sketch x 20..30.
  const GObj picture = TestPicture(Image(), AffineTransform{-1, 0, 40, 0, 2, 0});
  const Columns c = Sample(picture, 512);
  ASSERT_EQ(c.ok, 1);
  EXPECT_EQ(c.left, 0);
  EXPECT_EQ(c.defined[25], 1);
  EXPECT_EQ(c.values[25], 11);
  EXPECT_EQ(c.defined[9], 1);  // the single pixel at image x 30
  EXPECT_EQ(c.defined[5], 0);  // alpha 126 is transparent
  TestReleasePictureImage(picture);
}

TEST_F(PictureSampleTest, PicturesThatCannotBeReadFail) {
  const GObj picture = TestPicture(Image(), AffineTransform{1, 0, 0, 0, 1, 0});
  GObj_Deref(picture)->defined = 0;
  Columns c = Sample(picture, 8);
  EXPECT_EQ(c.ok, 0);
  EXPECT_EQ(c.defined, std::vector<int32_t>(8, 0));
  GObj_Deref(picture)->defined = 1;

  // Buckets follow the pixel columns, not the sketch extent: 40 columns squeezed into 1.6
  // sketch pixels still fill the 8 buckets asked for.
  TestPlacePicture(picture, AffineTransform{0.04, 0, 0, 0, 1, 0});
  c = Sample(picture, 8);
  EXPECT_EQ(c.ok, 1);
  EXPECT_EQ(c.count, 8);
  EXPECT_DOUBLE_EQ(c.width, 0.2);
  TestPlacePicture(picture, AffineTransform{1, 0, 0, 0, 1, 0});
  EXPECT_EQ(Sample(picture, 1).count, 1) << "a limit of one bucket is kept";
  EXPECT_EQ(Sample(picture, 0).ok, 0);

  TestReleasePictureImage(picture);
  EXPECT_EQ(Sample(picture, 8).ok, 0);

  // Less than two pixel widths across: no samples.
  QImage narrow(1, 5, QImage::Format_ARGB32);
  narrow.fill(0xFF000000u);
  const GObj thin = TestPicture(narrow, AffineTransform{1.5, 0, 0, 0, 1, 0});
  EXPECT_EQ(Sample(thin, 8).ok, 0);
  TestReleasePictureImage(thin);
}

}  // namespace
