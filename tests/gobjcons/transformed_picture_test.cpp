// Custom-transformed pictures: the sample grid and its spare records, the picture's colours
// on the mesh, the distortion levels that drop folded cells, the same cells from one thread
// and from the pool, the outline polylines and the hit tests of the mesh.
#include "gobjcons/transformed_picture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <utility>
#include <vector>

#include "gobjdefs/constraint_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_kind.h"
#include "gobjdefs/point_kind.h"
#include "paths/drive_chain.h"
#include "paths/path_api.h"
#include "paths/sampler_kind.h"
#include "porvane/os/os_pictures.h"
#include "sketch/sketch.h"
#include "support/kinds_fixture.h"
#include "support/picture_double.h"

namespace {

constexpr uint32_t kFill = 0xFF3366CCu;

class TransformedPictureTest : public KindsTest {
 protected:
  void TearDown() override {
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->kind == PictureKind) PictureKind_preDispose(g);
    KindsTest::TearDown();
  }
  GObj Picture(int w, int h, double tx = 0, double ty = 0) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor::fromRgba(kFill));
    return TestPicture(image, AffineTransform{1, 0, tx, 0, 1, ty});
  }
  // The image of the picture as the driver moves and the image point follows, n cells.
  GObj Transformed(GObj imagePoint, GObj driver, GObj picture, int32_t n) {
    const GObj sampler = ConstructLocusFromVitals(1, imagePoint, driver, picture, nullptr);
    EXPECT_NE(sampler, kNullMemRef);
    if (sampler && n) {
      EXPECT_EQ(Sampler_SetResolution(sampler, n), 1);
    }
    return sampler;
  }
  static const MeshCell* Cells(GObj sampler) { return GMem_Ptr<MeshCell>(Sampler_Data(sampler)->samples); }
  static std::vector<MeshCell> Copy(GObj sampler) {
    const MeshCell* c = Cells(sampler);
    return std::vector<MeshCell>(c, c + Sampler_Data(sampler)->sampleCount);
  }
  static void ExpectCorner(const MeshCell& cell, int i, int x, int y) {
    EXPECT_EQ(cell.corners[i].x, x) << "corner " << i;
    EXPECT_EQ(cell.corners[i].y, y) << "corner " << i;
  }
};

TEST_F(TransformedPictureTest, TheGridFillsTheRecordsRowAfterRowInThePicturesColour) {
  const GObj picture = Picture(200, 100);
  const GObj driver = PointAt(3, 4), centre = PointAt(0, 0);
  const GObj half = Build(DilatefR_C, {driver, centre}, {0.5});
  const GObj sampler = Transformed(half, driver, picture, 100);
  ASSERT_TRUE(GObj_Deref(sampler)->defined);

  int32_t columns = 0, rows = 0;
  ASSERT_EQ(TransformedPicture_ComputeSampleGrid(sampler, &columns, &rows), 1);
  EXPECT_EQ(columns, 14);
  EXPECT_EQ(rows, 7);
  const MeshCell* cells = Cells(sampler);
  for (int32_t i = 0; i < 98; ++i) ASSERT_EQ(cells[i].valid, 1) << i;
  EXPECT_EQ(cells[98].valid, 0);
  EXPECT_EQ(cells[99].valid, 0);
  EXPECT_EQ(cells[0].colour, kFill);
  EXPECT_EQ(cells[97].colour, kFill);
  // Row 0 lists its upper corners first, row 1 its lower ones: (0, 7.14) is (0, 7).
  ExpectCorner(cells[0], 0, 0, 0);
  ExpectCorner(cells[0], 1, 7, 0);
  ExpectCorner(cells[0], 2, 7, 7);
  ExpectCorner(cells[0], 3, 0, 7);
  ExpectCorner(cells[14], 0, 0, 14);
  ExpectCorner(cells[14], 3, 0, 7);
  // The last vertex row and column are the picture's edges, halved.
  ExpectCorner(cells[97], 2, 100, 50);
  const INT_Rect& b = GObj_Deref(sampler)->bounds;
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.right, 100);
  EXPECT_EQ(b.bottom, 50);
  EXPECT_EQ(At(driver).x, 3) << "the driver is back where it was";
  EXPECT_EQ(At(half).x, 1.5);

  // The mesh is hit inside its cells, by rectangles that meet an edge, and nowhere else.
  EXPECT_EQ(MetaPixelVector_isHit(INT_Point{50, 20}, sampler, 0, nullptr, nullptr), 1);
  EXPECT_EQ(MetaPixelVector_isHit(INT_Point{120, 20}, sampler, 0, nullptr, nullptr), 0);
  const INT_Rect across{95, 40, 110, 45}, outside{120, 60, 130, 70};
  EXPECT_EQ(MetaPixelVector_isRectHit(&across, sampler, 0, nullptr, nullptr), 1);
  EXPECT_EQ(MetaPixelVector_isRectHit(&outside, sampler, 0, nullptr, nullptr), 0);

  // A picture that lost its image leaves nothing to draw.
  TestReleasePictureImage(picture);
  GObj_constrain(sampler, nullptr, 0);
  EXPECT_FALSE(GObj_Deref(sampler)->defined);
  EXPECT_EQ(TransformedPicture_ComputeSampleGrid(sampler, &columns, &rows), 0);
}

TEST_F(TransformedPictureTest, FoldedCellsAreDroppedUnlessTheLimitIsOff) {
  // The driver's x over 100 dilates it about the origin: x goes to x * x / 100, which folds
  // the picture at x = 0, the middle of its second column.
  const GObj picture = Picture(40, 10, -15, 0);
  const GObj driver = PointAt(1, 1), origin = PointAt(0, 0), vertex = PointAt(0, 0), unit = PointAt(100, 0);
  const GObj folded = Build(Dilate3R_C, {driver, origin, vertex, unit, driver});
  const GObj sampler = Transformed(folded, driver, picture, 4);
  int32_t columns = 0, rows = 0;
  ASSERT_EQ(TransformedPicture_ComputeSampleGrid(sampler, &columns, &rows), 1);
  ASSERT_EQ(columns, 4);
  ASSERT_EQ(rows, 1);
  EXPECT_EQ(TransformedPicture_GetUserDistortionLimit(sampler), 2) << "new images limit at 0.6";

  struct Case {
    int32_t level;
    int valid[4];
  } const cases[] = {{0, {0, 0, 0, 0}}, {1, {1, 0, 1, 1}}, {2, {1, 0, 1, 1}}, {3, {1, 1, 1, 1}}};
  for (const Case& c : cases) {
    TransformedPicture_SetUserDistortionLimit(sampler, c.level);
    EXPECT_EQ(TransformedPicture_GetUserDistortionLimit(sampler), c.level);
    GObj_constrain(sampler, nullptr, 0);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(Cells(sampler)[j].valid, c.valid[j]) << "level " << c.level << " cell " << j;
  }

  // Stored limits read back as the nearest level at or above them.
  for (const auto& [stored, level] : {std::pair{0.0005, 0}, std::pair{0.2, 1}, std::pair{0.3, 2}, std::pair{0.0, 3}}) {
    PathData_Put(Web_GetThreadCells(GObj_Deref(sampler)->data), 0, stored);
    EXPECT_EQ(TransformedPicture_GetUserDistortionLimit(sampler), level) << stored;
  }
}

TEST_F(TransformedPictureTest, ThePoolGivesTheCellsOneThreadGives) {
  const GObj picture = Picture(64, 64, 10, 20);
  const GObj driver = PointAt(0, 0), centre = PointAt(30, 30);
  const GObj image = Build(DilatefR_C, {driver, centre}, {1.5});
  // 4096 cells make four chunks once the colours are known.
  const GObj sampler = Transformed(image, driver, picture, 4096);
  ASSERT_TRUE(GObj_Deref(sampler)->defined);
  ASSERT_EQ(Locus_CanCloneDriveChain(sampler), 1);
  const std::vector<MeshCell> once = Copy(sampler);
  const INT_Rect bounds = GObj_Deref(sampler)->bounds;

  // A drag elsewhere reuses the colours and spreads the vertices over the pool.
  Move(centre, 40, 30);
  EXPECT_TRUE(GObj_Deref(sampler)->defined);
  EXPECT_EQ(Cells(sampler)[0].colour, kFill);
  EXPECT_NE(Cells(sampler)[0].corners[0].x, once[0].corners[0].x);
  Move(centre, 30, 30);
  const std::vector<MeshCell> pooled = Copy(sampler);
  ASSERT_EQ(pooled.size(), once.size());
  for (size_t i = 0; i < once.size(); ++i)
    ASSERT_EQ(std::memcmp(&once[i], &pooled[i], sizeof(MeshCell)), 0) << "cell " << i;
  EXPECT_TRUE(EqualRect_UTIL(&bounds, &GObj_Deref(sampler)->bounds));
  EXPECT_EQ(At(driver).x, 0);
}

struct Polylines {
  std::vector<std::vector<std::pair<float, float>>> lines;
  static void Take(int32_t verb, void* context, float x, float y, int32_t count) {
    auto* p = static_cast<Polylines*>(context);
    if (verb == 0) p->lines.push_back({{x, y}});
    if (verb == 1) {
      p->lines.back().push_back({x, y});
      EXPECT_EQ(static_cast<int32_t>(p->lines.back().size()), count);
    }
    if (verb == 2) {
      EXPECT_EQ(static_cast<int32_t>(p->lines.back().size()), count);
    }
  }
};

TEST_F(TransformedPictureTest, OutlinesFollowTheGridAndBreakAtMissingCells) {
  // One column of ten rows: the outline, the middle and quarter rows, no inner columns.
  const GObj picture = Picture(1, 10);
  const GObj driver = PointAt(0, 0), centre = PointAt(0, 0);
  const GObj image = Build(DilatefR_C, {driver, centre}, {10});
  const GObj sampler = Transformed(image, driver, picture, 10);
  int32_t columns = 0, rows = 0;
  ASSERT_EQ(TransformedPicture_ComputeSampleGrid(sampler, &columns, &rows), 1);
  ASSERT_EQ(columns, 1);
  ASSERT_EQ(rows, 10);

  Polylines outline;
  TransformedPicture_SampleDistortionRows(sampler, Polylines::Take, &outline, 0);
  ASSERT_EQ(outline.lines.size(), 4u);
  EXPECT_EQ(outline.lines[0], (std::vector<std::pair<float, float>>{{0, 0}, {10, 0}}));
  EXPECT_EQ(outline.lines[1], (std::vector<std::pair<float, float>>{{0, 100}, {10, 100}}));
  EXPECT_EQ(outline.lines[2].size(), 11u);
  EXPECT_EQ(outline.lines[3].back(), (std::pair<float, float>{10, 100}));

  Polylines full;
  TransformedPicture_SampleDistortionRows(sampler, Polylines::Take, &full, 1);
  ASSERT_EQ(full.lines.size(), 7u);
  EXPECT_EQ(full.lines[2][0], (std::pair<float, float>{0, 45}));  // row 4, halfway down
  EXPECT_EQ(full.lines[3][0], (std::pair<float, float>{0, 22.5f}));  // row 2 at a quarter
  EXPECT_EQ(full.lines[4][0], (std::pair<float, float>{0, 67.5f}));  // row 6 at three quarters

  // A missing cell breaks the column outlines in two.
  GMem_Ptr<MeshCell>(Sampler_Data(sampler)->samples)[5].valid = 0;
  Polylines broken;
  TransformedPicture_SampleDistortionRows(sampler, Polylines::Take, &broken, 0);
  ASSERT_EQ(broken.lines.size(), 6u);
  EXPECT_EQ(broken.lines[2].size(), 6u);
  EXPECT_EQ(broken.lines[3].size(), 5u);
}

TEST_F(TransformedPictureTest, PixelsBlendByTheirAlphaAndClampAtTheEdges) {
  QImage image(2, 2, QImage::Format_ARGB32);
  image.setPixel(0, 0, 0xFF0000FFu);
  image.setPixel(1, 0, 0x00000000u);
  image.setPixel(0, 1, 0x00000000u);
  image.setPixel(1, 1, 0xFFFF0000u);
  const GObj picture = TestPicture(image, AffineTransform{1, 0, 0, 0, 1, 0});
  OS_PictureSampler s;
  ASSERT_EQ(OS_Picture_CreateSampler(PictureGObj_GetBlob(picture), &s), 1);
  uint32_t argb = 0;
  // Halfway between the opaque blue and red pixels the colour is their even blend.
  OS_Picture_BeginSampleRow(&s, 0.5);
  OS_Picture_SampleBilinear(&s, 0.5, &argb);
  EXPECT_EQ(argb, 0xFF7F007Fu);
  // Past the last row and column: the last pixel, counted twice.
  OS_Picture_BeginSampleRow(&s, 7);
  OS_Picture_SampleBilinear(&s, 9, &argb);
  EXPECT_EQ(argb, 0xFFFF0000u);
  OS_Picture_BeginSampleRow(&s, -3);
  OS_Picture_SampleBilinear(&s, 1, &argb);
  EXPECT_EQ(argb >> 24, 0u) << "two transparent pixels give the background, transparent";
  OS_Picture_DisposeSampler(&s);
}

}  // namespace
