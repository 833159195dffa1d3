// Owners of pictures and recolouring: images of a picture lead to the picture that owns the
// image, recolouring makes one new image for the owner and all its images, and copying a
// picture between objects moves one counted reference.
#include "gobjdefs/picture_color.h"

#include <gtest/gtest.h>

#include <QImage>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_kind.h"
#include "gobjutil/picture_blob.h"
#include "port/pictures/port_pictures.h"
#include "porvane/blob_library.h"
#include "porvane/porv_init.h"
#include "support/kinds_fixture.h"
#include "support/picture_double.h"

namespace {

// Both pictures of the fixture hold a reference to one blob in gGlobalBlobLibrary. The tests
// change the image through one picture, then read the indexes on both and the reference counts in
// the library. Family has to run first, as owner and image_ are kNullMemRef until then.
class PictureColorTest : public KindsTest {
 protected:
  void TearDown() override {
    // The loop reads nextInSketch after PictureKind_preDispose has run, so that call has to leave
    // the object and its link in place.
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->kind == PictureKind) PictureKind_preDispose(g);
    KindsTest::TearDown();
  }
  // A picture on a point and a translated image of it sharing its image: a red square
  // with a transparent corner.
  void Family() {
    QImage image(6, 6, QImage::Format_ARGB32);
    image.fill(0xFFFF0000);
    // Three alpha values occur: 0 at (0, 0), 0x80 at (1, 0) and 0xFF elsewhere. The recolouring
    // test reads one pixel of each.
    image.setPixel(0, 0, 0);
    image.setPixel(1, 0, 0x80FF0000);
    PictureInitData sizes{6, 6, 6, 6};
    owner = BuildWith(PictureHungOnOnePoint_C, &sizes, {PointAt(10, 10)});
    // The owner gets its image before the translation is built, so that there is an index for
    // image_ to share.
    Picture_Data(owner)->image = BlobMgr_AddBlob(gGlobalBlobLibrary, PortPicture_NewBlob(image), 0);
    image_ = BuildWith(TranslatefXfY_C, nullptr, {owner}, {50, 0});
  }
  static QImage Pixels(GObj picture) {
    return PortPicture_Image(static_cast<PictureBlob*>(BlobMgr_GetBlobData(gGlobalBlobLibrary, Picture_Data(picture)->image)));
  }
  GObj owner = kNullMemRef, image_ = kNullMemRef;
};

TEST_F(PictureColorTest, ImagesAndLociLeadToTheOwner) {
  Family();
  EXPECT_EQ(PictureUI_FindNextReplaceablePicture(image_), owner);
  EXPECT_EQ(PictureUI_FindNextReplaceablePicture(owner), owner);
  // The handle is passed in and out. The first call returns 0 and has moved step to the owner; the
  // second returns 1 and leaves it there. A result of 0 therefore does not mean that the search
  // failed.
  GObj step = image_;
  EXPECT_EQ(PictureUI_FindAvailableReplacablePictureGObj(&step), 0);
  EXPECT_EQ(step, owner) << "one step toward the owner";
  EXPECT_EQ(PictureUI_FindAvailableReplacablePictureGObj(&step), 1);
  EXPECT_EQ(PictureUI_FindNextReplaceablePicture(PointAt(0, 0)), kNullMemRef) << "a point shows no picture";
}

TEST_F(PictureColorTest, RecolouringAnImageRecoloursTheOwnerAndEveryImageOfIt) {
  Family();
  const int32_t before = Picture_Data(owner)->image;
  ASSERT_EQ(Picture_Data(image_)->image, before);
  const int32_t changes = Picture_Data(owner)->imageChanges;
  // The colour argument and QRgb order their bytes differently: 0x00FF0000 is blue here, but the
  // blue pixels read back below are 0xFF0000FF.
  ASSERT_TRUE(PictureGObj_ApplyColor(image_, 0x00FF0000));  // blue: red in the low byte
  const int32_t after = Picture_Data(owner)->image;
  EXPECT_NE(after, before);
  EXPECT_EQ(Picture_Data(image_)->image, after) << "the image follows its owner";
  // The two references are those of owner and image_.
  EXPECT_EQ(BlobMgr_GetRefCount(gGlobalBlobLibrary, after), 2);
  EXPECT_EQ(BlobMgr_GetRefCount(gGlobalBlobLibrary, before), 0) << "the old image is released";
  EXPECT_EQ(Picture_Data(owner)->imageChanges, changes + 1);
  EXPECT_EQ(GObj_Deref(owner)->color, 0x00FF0000u);
  EXPECT_EQ(GObj_Deref(image_)->color, 0x00FF0000u);
  const QImage pixels = Pixels(owner);
  EXPECT_EQ(pixels.pixel(3, 3), 0xFF0000FFu);
  EXPECT_EQ(pixels.pixel(1, 0), 0x800000FFu) << "alpha is kept";
  EXPECT_EQ(pixels.pixel(0, 0), 0u) << "transparent stays transparent";
}

TEST_F(PictureColorTest, CopyingAPictureMovesOneReference) {
  Family();
  // Only the index and the counts of this picture matter, so its pixels are left unset.
  const GObj other = TestPicture(QImage(3, 3, QImage::Format_ARGB32), AffineTransform{1, 0, 0, 0, 1, 0});
  const int32_t own = Picture_Data(other)->image, shown = Picture_Data(owner)->image;
  // The first argument receives the picture and the second supplies it.
  Picture_CopyPictureBetweenGObjs(other, owner);
  EXPECT_EQ(Picture_Data(other)->image, shown);
  // The holders are now owner, image_ and other, while the former image of other has lost its one
  // holder.
  EXPECT_EQ(BlobMgr_GetRefCount(gGlobalBlobLibrary, shown), 3);
  EXPECT_EQ(BlobMgr_GetRefCount(gGlobalBlobLibrary, own), 0);
  Picture_CopyPictureBetweenGObjs(other, owner);
  EXPECT_EQ(BlobMgr_GetRefCount(gGlobalBlobLibrary, shown), 3) << "copying the same picture again changes nothing";
}

}  // namespace
