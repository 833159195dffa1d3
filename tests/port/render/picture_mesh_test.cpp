// The mesh of a transformed picture: its strips, the painter's cells, the OpenGL back buffer
// (skipped where EGL cannot start) matching the painter, and the picture renderers' boxes.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <vector>

#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_kind.h"
#include "port/render/geometry_renderers.h"
#include "port/pictures/port_pictures.h"
#include "porvane/blob_library.h"
#include "porvane/kind_renderers.h"
#include "porvane/porv_init.h"
#include "select/selection.h"
#include "port/image_window.h"
#include "port/pictures/back_buffers.h"
#include "port/front_end/front_end_app.h"
#include "port/pictures/gl_back_buffer.h"
#include "port/render/picture_renderers.h"
#include "porvane/os/os_picture_mesh.h"
#include "support/kinds_fixture.h"
#include "support/test_reports.h"

namespace {

// A grid of columns x rows cells of side pixels at (x0, y0), corners in the order the
// sampler gives them (an odd row's lower edge first), coloured by the colour function.
template <typename Color>
std::vector<MetaPixelCell> Grid(int columns, int rows, int side, int x0, int y0, Color color) {
  std::vector<MetaPixelCell> cells;
  // Cells are stored row by row, at index r * columns + c. In a grid of 3 x 3, index 4 is
  // therefore the middle cell.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const auto p = [&](int cx, int cy) {
        return INT_Point{static_cast<INT_Coord>(x0 + cx * side), static_cast<INT_Coord>(y0 + cy * side)};
      };
      MetaPixelCell cell{1, {}, color(c, r)};
      // For row 1 with side 8 and y0 = 4, corners 0 and 1 lie at y = 20 and corners 2 and 3 at y =
      // 12, the reverse of an even row.
      const int upper = r % 2 ? r + 1 : r, lower = r % 2 ? r : r + 1;
      cell.corners[0] = p(c, upper);
      cell.corners[1] = p(c + 1, upper);
      cell.corners[2] = p(c + 1, lower);
      cell.corners[3] = p(c, lower);
      cells.push_back(cell);
    }
  return cells;
}

// Counts what the strip walker emits and checks its protocol: a strip must be closed before the
// next begins, and vertices come only between Begin and End. Positions and colours are ignored.
struct StripCount : OS_MeshStripSink {
  int strips = 0, vertices = 0;
  bool open = false;
  void Begin() override {
    EXPECT_FALSE(open);
    open = true;
    ++strips;
  }
  void Vertex(const INT_Point&, const uint32_t*) override {
    EXPECT_TRUE(open);
    ++vertices;
  }
  void End() override {
    EXPECT_TRUE(open);
    open = false;
  }
};

class PictureMeshTest : public KindsTest {
 protected:
  void TearDown() override {
    // Draw leaves the global choice as it set it, so it is undone here for the tests that follow.
    gRendererChoice = savedChoice_;
    KindsTest::TearDown();
  }
  // A sampler-kind object standing for the transformed picture, with its bounds.
  GObj Sampler(const INT_Rect& bounds) {
    const GObj gobj = FreeObject(SamplerKind, CustomTransformedPictureImage_Genus);
    GObj_Deref(gobj)->bounds = bounds;
    return gobj;
  }
  // Draws the mesh with the given renderer into a fresh white window whose update rectangle covers
  // it whole. The result is a deep copy, so images from several calls can be compared after their
  // windows are gone.
  QImage Draw(const OS_PictureMesh& mesh, int32_t choice) {
    gRendererChoice = choice;
    ImageWindow window(40, 40);
    window->updateRect = Win_Rect{0, 0, 40, 40};
    window.Begin();
    OS_Render_PictureMesh(window.get(), mesh);
    window.End();
    return window->offWorld.copy();
  }
  // Initialised while the fixture is constructed, before a test body can change the choice.
  int32_t savedChoice_ = gRendererChoice;
};

QImage Opaque(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(0xFF204080);
  return image;
}

// Neighbouring cells get different colours, so a cell drawn in the wrong place shows. Cell (0, 0)
// is 0xFFE0A020 and cell (1, 0) is 0xFF2040C0.
uint32_t Checker(int c, int r) { return (c + r) % 2 ? 0xFF2040C0u : 0xFFE0A020u; }

TEST_F(PictureMeshTest, StripsBreakAtGapsAndAtEveryRow) {
  std::vector<MetaPixelCell> row = Grid(5, 1, 4, 0, 0, Checker);
  StripCount whole;
  OS_Mesh_WalkStrips(row.data(), 5, 5, whole);
  EXPECT_EQ(whole.strips, 1);
  EXPECT_EQ(whole.vertices, 12) << "two per cell and two to close";
  // Cells 0 and 1 form one strip, cells 3 and 4 the other.
  row[2].valid = 0;
  StripCount gap;
  OS_Mesh_WalkStrips(row.data(), 5, 5, gap);
  EXPECT_EQ(gap.strips, 2) << "a missing middle cell";
  std::vector<MetaPixelCell> column = Grid(1, 4, 4, 0, 0, Checker);
  StripCount single;
  OS_Mesh_WalkStrips(column.data(), 4, 1, single);
  EXPECT_EQ(single.strips, 4) << "one column: one strip per cell";
  // Cell 2 is still missing, so cells 0 and 1 give three pairs of vertices and cell 3 alone gives
  // two pairs: 10 in total.
  row[4].valid = 0;
  StripCount endsEarly;
  OS_Mesh_WalkStrips(row.data(), 5, 5, endsEarly);
  EXPECT_EQ(endsEarly.strips, 2);
  EXPECT_EQ(endsEarly.vertices, 3 * 2 + 2 * 2) << "closed at the last present cell";
}

TEST_F(PictureMeshTest, ThePainterFillsTheCellsAndNothingOutsideTheUpdateRectangle) {
  // Three cells of side 8 from 4 reach to 28, so the missing middle cell spans 12 to 20 both ways.
  std::vector<MetaPixelCell> cells = Grid(3, 3, 8, 4, 4, Checker);
  cells[4].valid = 0;
  // The mesh is given the vector's own storage, so the vector must outlive it and not be resized.
  // The 9 is the number of cells and the 3 the cells in a row.
  const OS_PictureMesh mesh{Sampler(INT_Rect{4, 4, 28, 28}), cells.data(), 9, 3, nullptr};
  const QImage drawn = Draw(mesh, 0);
  EXPECT_EQ(drawn.pixel(6, 6), 0xFFE0A020u);
  EXPECT_EQ(drawn.pixel(14, 6), 0xFF2040C0u);
  EXPECT_EQ(drawn.pixel(14, 14), 0xFFFFFFFFu) << "the missing middle cell";
  EXPECT_EQ(drawn.pixel(34, 34), 0xFFFFFFFFu);

  gRendererChoice = 0;
  ImageWindow window(40, 40);
  // This rectangle starts at 30, past the mesh's end at 28, so the whole window has to stay white.
  window->updateRect = Win_Rect{30, 30, 40, 40};
  window.Begin();
  OS_Render_PictureMesh(window.get(), mesh);
  window.End();
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(window.Pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
}

TEST_F(PictureMeshTest, TheDirectXStandInIsNeverAvailableAndItsChoiceDrawsWithThePainter) {
  EXPECT_FALSE(DXBackBuffer_IsAvailable());
  EXPECT_FALSE(DXBackBuffer_Create());
  std::vector<MetaPixelCell> cells = Grid(3, 3, 8, 4, 4, Checker);
  const OS_PictureMesh mesh{Sampler(INT_Rect{4, 4, 28, 28}), cells.data(), 9, 3, nullptr};
  const QImage painter = Draw(mesh, 0);
  // Equality of two QImages compares their contents, so the fallback has to match the painter
  // pixel for pixel.
  EXPECT_EQ(Draw(mesh, 1), painter);
  EXPECT_EQ(gRendererChoice, 1) << "the choice itself is kept";
}

TEST_F(PictureMeshTest, OpenGLMatchesThePainterAndKeepsItsFramebufferForOneSize) {
  if (!OS_OpenGL_InitContext()) GTEST_SKIP() << "EGL cannot start here";
  // One colour (OpenGL shades between the cells' colours, the painter fills each flat), red
  // and blue apart so that a swapped read-back shows, and a missing middle cell.
  std::vector<MetaPixelCell> cells = Grid(3, 3, 8, 4, 4, [](int, int) { return 0xFF2040C0u; });
  cells[4].valid = 0;
  const OS_PictureMesh mesh{Sampler(INT_Rect{4, 4, 28, 28}), cells.data(), 9, 3, nullptr};
  const QImage painter = Draw(mesh, 0);
  // The counter runs on across tests, so only its growth is checked: a framebuffer of this size
  // may already exist, and at most one more may be made.
  const int32_t made = OS_OpenGL_Debug_FramebuffersMade();
  const QImage gl = Draw(mesh, 2);
  if (const char* out = std::getenv("DRAFTON_SAVE_PNG")) {
    painter.save(QString::fromUtf8(out) + "_painter.png");
    gl.save(QString::fromUtf8(out) + "_gl.png");
  }
  // The largest difference in a single channel over the compared pixels. Columns and rows 4, 12,
  // 20 and so on are left out as cell edges.
  int worst = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      // Pixels whose centre lies on a cell edge may fall to either side.
      if ((x - 4) % 8 == 0 || (y - 4) % 8 == 0) continue;
      const QRgb a = painter.pixel(x, y), b = gl.pixel(x, y);
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    }
  EXPECT_LE(worst, 2);
  const int32_t afterFirst = OS_OpenGL_Debug_FramebuffersMade();
  EXPECT_LE(afterFirst, made + 1);
  // The same size elsewhere reuses it.
  EXPECT_EQ(gl.pixel(8, 8), 0xFF2040C0u);
  EXPECT_EQ(gl.pixel(16, 16), 0xFFFFFFFFu) << "the missing cell";
  // The bounds move from 4..28 to 8..32 but stay 24 x 24, so no new framebuffer may be made.
  std::vector<MetaPixelCell> moved = Grid(3, 3, 8, 8, 8, Checker);
  Draw(OS_PictureMesh{Sampler(INT_Rect{8, 8, 32, 32}), moved.data(), 9, 3, nullptr}, 2);
  EXPECT_EQ(OS_OpenGL_Debug_FramebuffersMade(), afterFirst);
}

TEST_F(PictureMeshTest, AMissingPictureShowsARedBoxWithItsDiagonals) {
  const GObj picture = FreeObject(PictureKind, ImportedPicture_Genus);
  PictureKindData* data = Picture_Data(picture);
  // With this square, (20, 5) is on the top side and (12, 12) on the diagonal from corner 0 to
  // corner 2. At y = 12 the diagonals pass x = 12 and x = 28, which leaves (20, 12) clear.
  const DPoint corners[4] = {{5, 5}, {35, 5}, {35, 35}, {5, 35}};
  std::copy(std::begin(corners), std::end(corners), data->corners);
  ImageWindow window(40, 40);
  window.Begin();
  OS_Render_PictureImage(window.get(), picture, nullptr);
  window.End();
  // The white ground also has a red of 255, so the outline is only proved together with the low
  // green below.
  EXPECT_EQ(qRed(window.Pixel(20, 5)), 255);
  EXPECT_LT(qGreen(window.Pixel(20, 5)), 128) << "the outline is red";
  EXPECT_LT(qGreen(window.Pixel(12, 12)), 128) << "a diagonal";
  EXPECT_EQ(window.Pixel(20, 12), 0xFFFFFFFFu) << "inside: the background";
}

// A free picture drawn through its kind's slots: the image through its placement, and when
// selected its frame with the four corner handles, the dragged one larger.
TEST_F(PictureMeshTest, APictureDrawsThroughItsSlotsWithItsHandlesWhenSelected) {
  // The installed renderers are global. They are kept here and put back at the end of the test.
  const OS_KindRenderers previous = OS_GetKindRenderers();
  OS_InstallGeometryRenderers();
  const GObj picture = FreeObject(PictureKind, ImportedPicture_Genus);
  PictureKindData* data = Picture_Data(picture);
  data->pixelWidth = data->frameWidth = 20;
  data->pixelHeight = data->frameHeight = 20;
  Picture_Data(picture)->image = BlobMgr_AddBlob(gGlobalBlobLibrary, PortPicture_NewBlob(Opaque(20, 20)), 0);
  // A 20 x 20 image in a 20 x 20 rectangle is drawn unscaled, so its flat colour can be compared
  // exactly.
  PictureGObj_SetTransformFromRect(picture, 10, 10, 30, 30);
  GObj_Deref(picture)->defined = 1;
  GObj_Deref(picture)->arrowSelectable = 1;
  Select(picture);
  // Bit 2 marks handle 2, the corner at (30, 30), as the one being dragged.
  Picture_Data(picture)->trackedHandles = 1u << 2;
  const GObjKindRecord& row = GObjKind_Row(PictureKind);
  ImageWindow window(40, 40);
  window.Begin();
  row.render(window.get(), picture);
  // Drawn after the image, because the handles' white filling has to cover the picture's corners.
  row.selectionRender(window.get(), picture);
  window.End();
  if (const char* out = std::getenv("DRAFTON_SAVE_PNG")) window->offWorld.save(QString::fromUtf8(out) + "_picture.png");
  EXPECT_EQ(window.Pixel(20, 20), qRgb(0x20, 0x40, 0x80)) << "the image";
  // Corner handles of side 7 (twice the pen) and, dragged, 10.75, filled with the ground.
  EXPECT_EQ(window.Pixel(10, 10), qRgb(255, 255, 255)) << "inside handle 0";
  // Half of 7 puts the plain outline near 10 + 3.5 = 13.5. Half of 10.75 puts the dragged one near
  // 30 + 5.4 = 35.4, hence the samples at 14 and 36.
  EXPECT_NE(window.Pixel(14, 14), qRgb(255, 255, 255)) << "handle 0's outline";
  EXPECT_EQ(window.Pixel(33, 33), qRgb(255, 255, 255)) << "inside the dragged handle 2";
  EXPECT_NE(window.Pixel(36, 36), qRgb(255, 255, 255)) << "its outline, beyond a plain handle's";
  EXPECT_EQ(window.Pixel(36, 4), qRgb(255, 255, 255)) << "handle 1 is not that large";
  Deselect(picture);
  PictureKind_preDispose(picture);
  OS_InstallKindRenderers(&previous);
}

}  // namespace
