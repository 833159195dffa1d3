// Importing pictures, replacing their images, and undoing both; the resize atom.
#include "gobjdefs/picture_import.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_kind.h"
#include "gobjdefs/picture_undo.h"
#include "gobjutil/picture_blob.h"
#include "port/pictures/port_pictures.h"
#include "port/system/port_seams.h"
#include "porvane/blob_library.h"
#include "porvane/porv_init.h"
#include "select/selection.h"
#include "support/kinds_fixture.h"
#include "undo/undo.h"
#include "undo/undo_atoms.h"

namespace {

// The colour carries its alpha in the top byte: 0xFFFF0000 gives an opaque red image, 0x00000000 a
// fully clear one.
QImage Solid(int w, int h, QRgb color) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

// The import calls report success but not the new object, so the tests fetch it with LastPicture
// and then check its relation, corners, blob index and reference count. Undo runs through the
// sketch's own list with UndoRedoStep, except in the resize test, which calls the atom's handler
// directly.
class PictureImportTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    // The handler captures this, so TearDown must put the previous one back before the fixture is
    // destroyed.
    previousBeep = Port_SetBeepHandler([this] { ++beeps; });
  }
  void TearDown() override {
    Port_SetBeepHandler(previousBeep);
    // The pictures are found through the sketch's object list, so this has to come before the base
    // class tears down.
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->kind == PictureKind) PictureKind_preDispose(g);
    KindsTest::TearDown();
  }
  // The newest picture of the sketch.
  GObj LastPicture() const {
    // Walking back from the tail skips points made after the picture. A sketch without pictures
    // gives kNullMemRef.
    for (GObj g = sketch->objectListTail; g; g = GObj_Deref(g)->prevInSketch)
      if (GObj_Deref(g)->kind == PictureKind) return g;
    return kNullMemRef;
  }
  // Corners run round the picture: 0 is top-left, 1 top-right, 2 bottom-right and 3 bottom-left.
  static DPoint Corner(GObj picture, int i) { return Picture_Data(picture)->corners[i]; }
  int beeps = 0;
  Port_BeepHandler previousBeep;
};

void ExpectAt(DPoint p, double x, double y, const char* what) {
  EXPECT_NEAR(p.x, x, 1e-9) << what;
  EXPECT_NEAR(p.y, y, 1e-9) << what;
}

TEST_F(PictureImportTest, SelectedPointsPlaceTheImportedPicture) {
  QImage image = Solid(40, 20, 0xFF336699);

  // One point: centred on it at scale 1, angle 0.
  const GObj c = PointAt(100, 100);
  // With no point given, the selection decides the relation, so it must hold exactly the points
  // meant for this import.
  DeselectAll();
  Select(c);
  ASSERT_TRUE(PictureGObj_ImportPlatformPicture(&image, nullptr, ChooseBestSketchDestAndIgnorePoint_DestinationSemantics, 0));
  GObj picture = LastPicture();
  ASSERT_NE(picture, kNullMemRef);
  EXPECT_EQ(GObj_Deref(picture)->relation, PictureCenteredOnOnePoint_C);
  EXPECT_EQ(GObj_Deref(picture)->genus, ImportedPicture_Genus);
  // The image is 40 by 20, so the corner lies at 100 - 20 = 80 and 100 - 10 = 90.
  ExpectAt(Corner(picture, 0), 80, 90, "top-left");
  ExpectAt(Corner(picture, 2), 120, 110, "bottom-right");
  EXPECT_TRUE(GObj_IsSelected(picture));

  // Three points: top-left, bottom-right and bottom-left in selection order.
  const GObj p0 = PointAt(10, 10), p1 = PointAt(90, 70), p2 = PointAt(10, 70);
  // The import above left its picture selected; without this call that picture would be in the
  // selection along with the three points.
  DeselectAll();
  Select(p0);
  Select(p1);
  Select(p2);
  ASSERT_TRUE(PictureGObj_ImportPlatformPicture(&image, nullptr, ChooseBestSketchDestAndIgnorePoint_DestinationSemantics, 0));
  picture = LastPicture();
  EXPECT_EQ(GObj_Deref(picture)->relation, PictureAcrossThreePoints_C);
  // The points span 80 by 60, so the 40 by 20 image is stretched to fit them and does not keep its
  // own size.
  ExpectAt(Corner(picture, 0), 10, 10, "top-left");
  ExpectAt(Corner(picture, 2), 90, 70, "bottom-right");
  ExpectAt(Corner(picture, 3), 10, 70, "bottom-left");

  // A point given: centred there, or its top-left there; both free pictures.
  const DPoint at{300, 200};
  ASSERT_TRUE(PictureGObj_ImportPlatformPicture(&image, &at, kPictureDest_CentreOnPoint, 0));
  EXPECT_EQ(GObj_Deref(LastPicture())->relation, Free_C);
  // Half the image size is taken off the point: 300 - 20 = 280 and 200 - 10 = 190.
  ExpectAt(Corner(LastPicture(), 0), 280, 190, "centred");
  ASSERT_TRUE(PictureGObj_ImportPlatformPicture(&image, &at, kPictureDest_TopLeftAtPoint, 0));
  ExpectAt(Corner(LastPicture(), 0), 300, 200, "top-left at the point");

  // Each import is one step: undo takes the last picture away.
  const GObj last = LastPicture();
  // An argument of 1 undoes a step and 0 redoes it.
  ASSERT_EQ(UndoRedoStep(1), kUndoResult_OK);
  EXPECT_NE(LastPicture(), last);
}

TEST_F(PictureImportTest, DrawingsNeedAVisiblePixelAndTheOptionMakesThePictureColorTransparent) {
  QImage clear = Solid(10, 10, 0x00000000);
  const DPoint at{50, 50};
  const GObj before = LastPicture();
  // A refused drawing must leave no object behind, so the newest picture has to be the same as
  // before the call.
  EXPECT_FALSE(PictureGObj_ImportPlatformPicture(&clear, &at, kPictureDest_Drawing, 0));
  EXPECT_EQ(LastPicture(), before);

  QImage stroke = clear;
  // A single opaque pixel is enough for the drawing to be accepted.
  stroke.setPixel(3, 3, 0xFF000000);
  ASSERT_TRUE(PictureGObj_ImportPlatformPicture(&stroke, &at, kPictureDest_Drawing, 0));
  EXPECT_EQ(GObj_Deref(LastPicture())->genus, Drawing_Genus);

  // White is the picture colour by default: with the option, white pixels become clear.
  QImage white = Solid(4, 4, 0xFFFFFFFF);
  white.setPixel(0, 0, 0xFF102030);
  ASSERT_TRUE(PictureGObj_ImportPlatformPicture(&white, &at, kPictureDest_TopLeftAtPoint, 1));
  // The pixels are read from the stored blob, since the result of the colour option has to be in
  // what the picture keeps.
  const QImage kept = PortPicture_Image(PictureGObj_GetBlob(LastPicture()));
  EXPECT_EQ(qAlpha(kept.pixel(1, 1)), 0);
  EXPECT_EQ(kept.pixel(0, 0), 0xFF102030u);
}

TEST_F(PictureImportTest, ReplacementSharesEqualImagesAndUndoesWithItsReferences) {
  QImage red = Solid(30, 20, 0xFFFF0000), blue = Solid(16, 8, 0xFF0000FF);
  const DPoint at{40, 40};
  ASSERT_TRUE(PictureGObj_ImportPlatformPicture(&red, &at, kPictureDest_TopLeftAtPoint, 0));
  const GObj first = LastPicture();
  ASSERT_TRUE(PictureGObj_ImportPlatformPicture(&red, &at, kPictureDest_TopLeftAtPoint, 0));
  const GObj second = LastPicture();
  // The counts below follow from who holds an index: a picture showing the image holds one
  // reference, and so does an undo step that keeps the image to swap it back.
  const int32_t redIndex = Picture_Data(first)->image;
  EXPECT_EQ(Picture_Data(second)->image, redIndex);  // one library record for one image
  EXPECT_EQ(BlobMgr_GetRefCount(gGlobalBlobLibrary, redIndex), 2);

  // The same image again: a beep, no step, nothing held.
  const MemRef head = sketch->undoHead;
  EXPECT_FALSE(PictureGObj_ImportPlatformReplacementPicture(&red, first, 0));
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(sketch->undoHead, head);
  EXPECT_EQ(BlobMgr_GetRefCount(gGlobalBlobLibrary, redIndex), 2);

  // Another image replaces it; its pixel and frame size follow, and undo brings back red.
  ASSERT_TRUE(PictureGObj_ImportPlatformReplacementPicture(&blue, first, 0));
  const int32_t blueIndex = Picture_Data(first)->image;
  EXPECT_NE(blueIndex, redIndex);
  EXPECT_EQ(Picture_Data(first)->pixelWidth, 16);
  EXPECT_EQ(Picture_Data(first)->frameWidth, 16);
  EXPECT_EQ(BlobMgr_GetRefCount(gGlobalBlobLibrary, redIndex), 2);  // one of them is the step's now
  ASSERT_EQ(UndoRedoStep(1), kUndoResult_OK);
  // Undo swaps the two images: first holds red again and the step now holds blue. That is why the
  // red count returns to being held by both pictures while blue stays at 1.
  EXPECT_EQ(Picture_Data(first)->image, redIndex);
  EXPECT_EQ(Picture_Data(first)->pixelWidth, 30);
  EXPECT_EQ(Picture_Data(first)->frameWidth, 30);
  EXPECT_EQ(BlobMgr_GetRefCount(gGlobalBlobLibrary, blueIndex), 1);
  ASSERT_EQ(UndoRedoStep(0), kUndoResult_OK);
  EXPECT_EQ(Picture_Data(first)->image, blueIndex);

  // A new step drops the redo list; undoing then discarding gives back the held image.
  ASSERT_EQ(UndoRedoStep(1), kUndoResult_OK);
  // After the undo the step in the redo list is the last holder of blue, so dropping the list
  // takes the count to 0.
  Undo_DisposeRedoList(sketch);
  EXPECT_EQ(BlobMgr_GetRefCount(gGlobalBlobLibrary, blueIndex), 0);
}

TEST_F(PictureImportTest, PasteTargetsLeadToTheOwningPicture) {
  QImage red = Solid(30, 20, 0xFFFF0000);
  const DPoint at{100, 100};
  ASSERT_TRUE(PictureGObj_ImportPlatformPicture(&red, &at, kPictureDest_TopLeftAtPoint, 0));
  const GObj picture = LastPicture();
  GObj object = kNullMemRef, target = kNullMemRef;
  // The picture covers 100 to 130 across and 100 to 120 down, so (120, 110) lies inside it.
  const INT_Point inside{120, 110};
  EXPECT_TRUE(PictureUI_FindPasteTargetPicture(&inside, &object, &target));
  EXPECT_EQ(target, picture);
  const INT_Point outside{500, 500};
  EXPECT_FALSE(PictureUI_FindPasteTargetPicture(&outside, &object, &target));

  // A point under the mouse is no target; without a point the only selected object is.
  const GObj p = PointAt(300, 300);
  const INT_Point onPoint{300, 300};
  EXPECT_FALSE(PictureUI_FindPasteTargetPicture(&onPoint, &object, &target));
  DeselectAll();
  Select(picture);
  EXPECT_TRUE(PictureUI_FindPasteTargetPicture(nullptr, &object, &target));
  // With a second object selected there is no single selected object to take, so the search fails
  // although one of the two is a picture.
  Select(p);
  EXPECT_FALSE(PictureUI_FindPasteTargetPicture(nullptr, &object, &target));
}

TEST_F(PictureImportTest, ResizeAtomsExchangeThePlacementOfEachRelation) {
  QImage red = Solid(30, 20, 0xFFFF0000);
  const DPoint at{100, 100};
  ASSERT_TRUE(PictureGObj_ImportPlatformPicture(&red, &at, kPictureDest_TopLeftAtPoint, 0));
  const GObj picture = LastPicture();
  uint8_t atom[kPictureResizeAtomBytes];
  // The atom has to be written before the resize, as it records the placement to go back to.
  PictureUndo_WriteResizeAtom(atom, picture);
  PictureGObj_SetTransformFromRect(picture, 0, 0, 60, 40);
  // The handler exchanges the atom's contents with the picture's present placement. The same call
  // on the same bytes therefore undoes the first time and redoes the second.
  ASSERT_EQ(PictureGObj_UndoRedoResize(sizeof atom, atom), kUndoResult_OK);
  // The old corner is 100 + 30 = 130 and 100 + 20 = 120.
  ExpectAt(Corner(picture, 2), 130, 120, "undone");
  ASSERT_EQ(PictureGObj_UndoRedoResize(sizeof atom, atom), kUndoResult_OK);
  ExpectAt(Corner(picture, 2), 60, 40, "redone");

  // Hung on a point: the frame size.
  const GObj p = PointAt(10, 10);
  PictureInitData sizes{30, 20, 30, 20};
  const GObj hung = BuildWith(PictureHungOnOnePoint_C, &sizes, {p});
  PictureUndo_WriteResizeAtom(atom, hung);
  // Changing the field does not move the corners by itself; GObj_constrain works them out from the
  // new frame size.
  Picture_Data(hung)->frameWidth = 50;
  GObj_constrain(hung, nullptr, 0);
  ASSERT_EQ(PictureGObj_UndoRedoResize(sizeof atom, atom), kUndoResult_OK);
  EXPECT_EQ(Picture_Data(hung)->frameWidth, 30);
  // The point stays at (10, 10), so the corner returns to 10 + 30 = 40 and 10 + 20 = 30. No
  // constrain call stands between, so the handler has to place the picture again itself.
  ExpectAt(Corner(hung, 2), 40, 30, "frame restored");
}

}  // namespace
