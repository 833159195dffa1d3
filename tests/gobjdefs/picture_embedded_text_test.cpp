// A picture referenced from a caption: its two appearances, the picture token's size from
// the running font, and the name that stands for it in markup.
#include <gtest/gtest.h>

#include <QImage>

#include "books/embedded_text.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_kind.h"
#include "mfs/mfs_context.h"
#include "mfs/mfs_duplicate.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_owner_draw.h"
#include "port/pictures/port_pictures.h"
#include "porvane/blob_library.h"
#include "porvane/os/os_mfs.h"
#include "porvane/porv_init.h"
#include "support/kinds_fixture.h"

namespace {

// The picture is put together by hand from FreeObject, sizes, blob and transform, without an
// import. The test then asks its embedded text service for nodes and measures one of them.
// TearDown knows just the picture in picture_, so a test should call Picture once.
class PictureEmbeddedTextTest : public KindsTest {
 protected:
  void TearDown() override {
    if (picture_) PictureKind_preDispose(picture_);
    KindsTest::TearDown();
  }
  GObj Picture(int width, int height) {
    picture_ = FreeObject(PictureKind, ImportedPicture_Genus);
    PictureKindData* d = Picture_Data(picture_);
    // The size fields are 16 bits wide, so the arguments must fit int16_t. Frame and pixel size
    // are equal, which gives a picture at its natural size.
    d->frameWidth = d->pixelWidth = static_cast<int16_t>(width);
    d->frameHeight = d->pixelHeight = static_cast<int16_t>(height);
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(0xFF0000FF);
    d->image = BlobMgr_AddBlob(gGlobalBlobLibrary, PortPicture_NewBlob(image), 0);
    PictureGObj_SetTransformFromRect(picture_, 0, 0, width, height);
    return picture_;
  }
  GObj picture_ = kNullMemRef;
};

TEST_F(PictureEmbeddedTextTest, ThePictureTokenIsOneAndAHalfLinesHighInTheImagesProportions) {
  const GObj picture = Picture(80, 20);
  const EmbeddedTextService* service = GObj_GetEmbeddedTextService(picture);
  ASSERT_NE(service, nullptr);
  const EmbeddedTextAppearance* list = nullptr;
  ASSERT_EQ(service->GetAppearances(picture, &list), 2);
  EXPECT_EQ(list[0].appearance, 17);
  EXPECT_EQ(list[1].appearance, 11);
  // Neither 0 nor 5 is in the list of appearances; each is mapped to one that is.
  EXPECT_EQ(service->SimplifyToKnownVariant(picture, 0), 17);
  EXPECT_EQ(service->SimplifyToKnownVariant(picture, 5), 11);
  // The first and last values start as the opposite of what is expected, so the call has to write
  // them to pass.
  int32_t follows = 0, rebuild = 0, unavailable = 1;
  service->GetAppearanceDependencies(picture, 17, &follows, &rebuild, &unavailable);
  EXPECT_EQ((std::vector<int>{follows, rebuild, unavailable}), (std::vector<int>{1, 0, 0}));

  int32_t filter = 0, single = 0, styled = 0, owns = 0;
  MFS_Style style{};
  const MemRef node = service->GetCurrentAppearance(picture, 17, &filter, &single, &styled, &style, &owns, 0);
  ASSERT_NE(node, kNullMemRef);
  EXPECT_EQ(MFS_Node(node)->kind, kMFSKind_OwnerDraw);
  // A value of 1 leaves the node with the caller, which is why the test disposes of it below.
  EXPECT_EQ(owns, 1);

  OS_DrawingWindow* port = OS_MFS_GetTempOSMfsPtrFromSketch(sketch, nullptr);
  MFSDrawContext context = MFS_MakeDrawContext(port, nullptr);
  // The size is set before measuring, because the token takes its height from the font in the
  // context.
  context.style.attr[kMFSStyle_Size] = 24;
  MFS_EnsureMeasured(node, &context);
  int32_t ascent = 0, descent = 0, leading = 0;
  MFS_OS_BeginMeasuring(&context);
  MFS_OS_RealizeFontStyle(&context);
  MFS_OS_GetFontMetrics(&context, &ascent, &descent, &leading);
  MFS_OS_EndMeasuring(&context);
  OS_SketchMFS_ReleaseTempOSMfsPtr(sketch, nullptr, port);
  const MFSMetrics& m = MFS_Node(node)->metrics;
  // With ascent 18, descent 5 and leading 1 the sum is 24, so the height is 36, the width about
  // 144 and the ascent 18 + 9 = 27. Small fonts stop at 20.
  const int32_t height = std::max(static_cast<int32_t>(1.5 * (ascent + descent + leading)), 20);
  EXPECT_EQ(m.ascent + m.descent, height);
  // One unit of rounding in the height becomes four in the width, hence the tolerance.
  EXPECT_NEAR(m.width, 4 * height, 4);  // the image is four times as wide as high
  // This puts the middle of the token half the font's ascent above the baseline.
  EXPECT_EQ(m.ascent, height / 2 + ascent / 2);

  // A copy keeps its own name; in markup the token stands as the picture's name.
  const MemRef copy = MFS_DuplicateSubexpressionOrNil(node);
  ASSERT_NE(copy, kNullMemRef);
  // The original goes first, so the name read from the copy cannot be one it borrows from the
  // original.
  MFS_DisposeSubexpression(node);
  EXPECT_NE(OwnerDraw_GetClientWord(copy, 2), 0);
  MFS_DisposeSubexpression(copy);

  const MemRef name = service->GetCurrentAppearance(picture, 11, &filter, &single, &styled, &style, &owns, 0);
  ASSERT_NE(name, kNullMemRef);
  EXPECT_NE(MFS_Node(name)->kind, kMFSKind_OwnerDraw);
  MFS_DisposeSubexpression(name);
}

}  // namespace
