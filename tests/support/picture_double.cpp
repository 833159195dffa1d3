/*
 * Builds picture objects around an image for tests. TestPicture puts the image into the global
 * blob library and places the object; TestReleasePictureImage gives that blob reference back, so
 * the library must still exist then.
 */
#include "support/picture_double.h"

#include <gtest/gtest.h>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_kind.h"
#include "gobjutil/picture_blob.h"
#include "port/pictures/port_pictures.h"
#include "porvane/blob_library.h"
#include "porvane/porv_init.h"
#include "support/kinds_fixture.h"

GObj TestPicture(const QImage& image, const AffineTransform& placement) {
  const GObj picture = TestFreeObject(PictureKind, ImportedPicture_Genus);
  PictureBlob* blob = PortPicture_NewBlob(image);
  EXPECT_NE(blob, nullptr);
  PictureKindData* data = Picture_Data(picture);
  // The sizes are stored in 16 bits, so an image side may be at most 32767 pixels.
  data->pixelWidth = data->frameWidth = static_cast<int16_t>(image.width());
  data->pixelHeight = data->frameHeight = static_cast<int16_t>(image.height());
  data->image = BlobMgr_AddBlob(gGlobalBlobLibrary, blob, 1);
  data->imageChanges = 1;
  TestPlacePicture(picture, placement);
  return picture;
}

void TestPlacePicture(GObj picture, const AffineTransform& placement) {
  PictureKindData* data = Picture_Data(picture);
  data->transform = placement;
  // The corners and bounds follow; whether the picture exists stays the test's to say.
  const int32_t defined = GObj_Deref(picture)->defined;
  PictureGObj_UpdateCornersAndBounds(picture);
  GObj_Deref(picture)->defined = defined;
  // A placement that flattens the picture has no inverse; inverseValid then tells readers not to
  // use the inverse.
  data->inverseValid = Affine_Invert(&placement, &data->inverse);
  GObj_Deref(picture)->changeCount++;
}

void TestReleasePictureImage(GObj picture) {
  PictureKindData* data = Picture_Data(picture);
  if (data->image) BlobMgr_ReleaseBlob(gGlobalBlobLibrary, data->image);
  // Clearing the reference makes a second release do nothing.
  data->image = 0;
}
