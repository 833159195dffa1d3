// Picture pixels: opaque and transparent pixels told apart on the worker pool, the mouse's
// pixel hit test, the pixel helpers, and the built-in pictures loaded once.
#include "gobjutil/picture_pixels.h"

#include <gtest/gtest.h>

#include <QImage>

#include "books/prefs.h"
#include "gobjutil/picture_blob.h"
#include "gobjutil/picture_resources.h"
#include "port/pictures/port_pictures.h"
#include "porvane/blob_library.h"
#include "porvane/os/os_app.h"
#include "porvane/porv_init.h"
#include "support/kinds_fixture.h"

namespace {

using PicturePixelsTest = KindsTest;

struct Blob {
  explicit Blob(const QImage& image) : blob(PortPicture_NewBlob(image)) {}
  ~Blob() { PictureGObj_DisposePlatformPicture(blob); }
  Blob(const Blob&) = delete;
  Blob& operator=(const Blob&) = delete;
  PictureBlob* blob;
};

QImage Filled(int w, int h, uint32_t pixel) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(pixel);
  return image;
}

TEST_F(PicturePixelsTest, PixelsAreClassifiedInChunksThatCoverEveryRow) {
  const auto with = [](QImage image, int x, int y, uint32_t pixel) {
    image.setPixel(x, y, pixel);
    return image;
  };
  const struct {
    const char* what;
    QImage image;
    int32_t opaque, transparent;
  } cases[] = {
      {"transparent", Filled(40, 30, 0x00000000), 0, 1},
      {"opaque", Filled(40, 30, 0xFF102030), 1, 0},
      {"alpha 0x7F is opaque", Filled(3, 3, 0x7F000000), 1, 0},
      {"alpha 0x7E is not", Filled(3, 3, 0x7EFFFFFF), 0, 1},
      {"one row", with(Filled(500, 1, 0), 499, 0, 0xFF000000), 1, 1},
      // Wide and tall: many chunks; the one opaque pixel sits in the last row of the last.
      {"last row of the last chunk", with(Filled(300, 1000, 0), 299, 999, 0xFF000000), 1, 1},
  };
  for (const auto& c : cases) {
    Blob b(c.image);
    int32_t opaque = -1, transparent = -1;
    PictureBlob_CodifyPixels(b.blob, &opaque, &transparent);
    EXPECT_EQ(opaque, c.opaque) << c.what;
    EXPECT_EQ(transparent, c.transparent) << c.what;
  }
  PictureBlob empty{};
  int32_t opaque = -1, transparent = -1;
  PictureBlob_CodifyPixels(&empty, &opaque, &transparent);
  EXPECT_EQ(opaque + transparent, 0) << "no pixels to lock";
}

TEST_F(PicturePixelsTest, TheMouseHitsPixelsOfAlpha0x10OrMoreWithinTheMagnetism) {
  // A 20 x 20 image, transparent but for an opaque pixel at (10, 10) and one of alpha 0x0F
  // at (3, 3), placed at (100, 100) in the sketch.
  QImage image = Filled(20, 20, 0);
  image.setPixel(10, 10, 0x10FF0000);
  image.setPixel(3, 3, 0x0FFF0000);
  Blob b(image);
  AffineTransform inverse{1, 0, -100, 0, 1, -100};
  gPrefs.selectionMagnetism = 3;
  const struct {
    INT_Point at;
    int hit;
  } cases[] = {{{110, 110}, 1}, {{111, 109}, 1}, {{109, 111}, 1},     {{112, 110}, 0},
               {{103, 103}, 0}, {{50, 50}, 0},   {{-30000, 30000}, 0}};
  for (const auto& c : cases) EXPECT_EQ(PictureKind_isHit(c.at, b.blob, &inverse), c.hit) << c.at.x << "," << c.at.y;
  gPrefs.selectionMagnetism = 0;
  EXPECT_EQ(PictureKind_isHit(INT_Point{110, 110}, b.blob, &inverse), 1) << "without magnetism the point itself";
  EXPECT_EQ(PictureKind_isHit(INT_Point{111, 110}, b.blob, &inverse), 0);
  EXPECT_EQ(PictureKind_isHit(INT_Point{110, 110}, nullptr, &inverse), 0);
}

TEST_F(PicturePixelsTest, PixelHelpers) {
  uint32_t pixel = 0x80FF4000;
  PicturePixel_Premultiply(&pixel);
  EXPECT_EQ(pixel, 0x80802000u);  // (128 x 255 + 127) / 255 = 128, (128 x 64 + 127) / 255 = 32

  EXPECT_EQ(PicturePixel_ColorDistance(0xFF102030, 0xFF102030, 0), 0.0f);
  // Faint pixels count less: the same channel difference at alpha 0x10 is far smaller.
  EXPECT_GT(PicturePixel_ColorDistance(0xFF000000, 0xFF640000, 0), 40.0f);
  EXPECT_LT(PicturePixel_ColorDistance(0x10000000, 0x10640000, 0), 7.0f);
  // Unpremultiplied, a half-transparent premultiplied red is the same red.
  EXPECT_LT(PicturePixel_ColorDistance(0x80800000, 0xFFFF0000, 1), 1.0f);

  // One colour with antialiased fringes; a second colour; nothing at all.
  uint32_t single[6] = {0, 0xFF0000C0, 0x800000C0, 0x200000C0, 0, 0xFF0000C0};
  uint32_t color = 0;
  EXPECT_EQ(PicturePixels_FindSingleColor(single, 3, 2, 12, 0, &color), 1);
  EXPECT_EQ(color, 0xFF0000C0u);
  uint32_t two[4] = {0xFF0000C0, 0xFFC00000, 0, 0};
  EXPECT_EQ(PicturePixels_FindSingleColor(two, 2, 2, 8, 0, &color), 0);
  uint32_t none[4] = {};
  EXPECT_EQ(PicturePixels_FindSingleColor(none, 2, 2, 8, 0, &color), 0);

  // Recolouring keeps alpha and zero pixels; a padded row stride is honoured.
  uint32_t rows[6] = {0x80123456, 0, 0xDEADBEEF, 0xFF000000, 0x40ABCDEF, 0xDEADBEEF};
  PicturePixels_Recolor(rows, 2, 2, 12, 0, 0x00FF8000);
  EXPECT_EQ(rows[0], 0x80FF8000u);
  EXPECT_EQ(rows[1], 0u);
  EXPECT_EQ(rows[2], 0xDEADBEEFu) << "padding is not a pixel";
  EXPECT_EQ(rows[3], 0xFFFF8000u);
  EXPECT_EQ(rows[4], 0x40FF8000u);
  PicturePixels_Recolor(rows, 1, 1, 4, 1, 0x00FF8000);
  EXPECT_EQ(rows[0], 0x80804000u) << "and premultiplied when asked";
}

TEST_F(PicturePixelsTest, BuiltInPicturesLoadOnceAndGoAtShutdown) {
  const char* names[] = {"rdb_sketch", "rdb_doc", "rdb_folder", "param_flick_up", "param_flick_down"};
  for (int32_t id = 0; id < kNumPicResID; ++id) {
    EXPECT_STREQ(PicRes_GetResourceName(id), names[id]);
    const PictureBlob* blob = OS_PictureRes_LoadResource(id);
    ASSERT_NE(blob, nullptr) << names[id];
    EXPECT_EQ(blob->width, 16);
    EXPECT_EQ(blob->height, 16);
  }
  const int32_t index = gPicResCache[kPicRes_FlickUp];
  const PictureBlob* first = OS_PictureRes_LoadResource(kPicRes_FlickUp);
  EXPECT_EQ(OS_PictureRes_LoadResource(kPicRes_FlickUp), first);
  EXPECT_EQ(gPicResCache[kPicRes_FlickUp], index);
  EXPECT_EQ(BlobMgr_GetRefCount(gGlobalBlobLibrary, index), 1) << "loaded once";
  int32_t opaque = 0, transparent = 0;
  PictureBlob_CodifyPixels(const_cast<PictureBlob*>(first), &opaque, &transparent);
  EXPECT_EQ(opaque + transparent, 2) << "an arrow on a transparent ground";

  OS_PictureRes_ReleaseCachedResources();
  for (const int32_t slot : gPicResCache) EXPECT_EQ(slot, 0);
  EXPECT_EQ(BlobMgr_GetRefCount(gGlobalBlobLibrary, index), 0);
}

}  // namespace
