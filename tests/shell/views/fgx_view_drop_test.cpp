// Pictures dropped on a sketch view: one picture over a picture object replaces its image,
// several make new pictures (the first at the drop point), Shift keeps the picture colour
// opaque, Alt keeps the pixel size, and data with nothing to count shows no copy effect.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "books/prefs.h"
#include "gobjdefs/picture_gobj.h"
#include "gobjdefs/picture_import.h"
#include "gobjdefs/picture_kind.h"
#include "gobjutil/picture_blob.h"
#include "port/input/port_clipboard.h"
#include "port/pictures/port_pictures.h"
#include "shell/views/fgx_view.h"
#include "sketch/sketch_mouse.h"
#include "support/kinds_fixture.h"
#include "support/small_metafile.h"
#include "support/view_document.h"
#include "ui/drag_n_drop.h"

namespace {

// Calls the view's drag-enter and drop handlers directly with mime data built in memory, so no
// real drag runs. Most tests paint a flat image, write it as a PNG into a temporary folder, wrap
// the path in a file URL and drop that on the view. Results are read back from the sketch's object
// list, where a new picture is expected at the tail. The fixture's document and view share the one
// sketch of the base class, and each drop follows a drag-enter at the same point.
QImage Filled(int w, int h, QRgb argb) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(argb);
  return image;
}

// PNG is lossless and also carries the dots per metre, so sizes, colours and resolution reach the
// drop unchanged; the Shift and Alt test relies on all three.
QByteArray PNGBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class ViewDropTest : public KindsTest {
 protected:
  void SetUp() override {
    KindsTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    Sketch_RegisterFrontmost();
    document = std::make_unique<ViewDocument>(sketch);
    view = std::make_unique<CFGXView>(document.get());
    // The scroll bars' thickness is added on both sides so that about 300 by 200 is left for the
    // viewport; the drop points in the tests all lie inside that area.
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view.get());
    view->resize(300 + bar, 200 + bar);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->OnInitialUpdate();
    // A page this wide keeps every drop point on it. The test of refused drops shrinks it to get a
    // point outside.
    sketch->header.windowFrame = INT_Rect{-1000, -1000, 1000, 1000};
  }
  void TearDown() override {
    DragNDrop_Terminate();
    // Pictures are released while the view and document still exist. The loop reads nextInSketch
    // after the call, so it counts on preDispose leaving the object in the list.
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch)
      if (GObj_Deref(g)->kind == PictureKind) PictureKind_preDispose(g);
    // The view was built on a raw pointer to the document, so it has to go first.
    view.reset();
    document.reset();
    KindsTest::TearDown();
  }
  // The file is closed, and its buffered bytes written out, when the QFile leaves scope, so the
  // returned path is ready to be read.
  QString Write(const QString& name, const QImage& image) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PNGBytes(image));
    return path;
  }
  static std::unique_ptr<QMimeData> Files(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& p : paths) urls.append(QUrl::fromLocalFile(p));
    data->setUrls(urls);
    return data;
  }
  // Gives both handlers the same keys and point, and returns only the drop's answer; tests that
  // check the effect shown call the handlers themselves.
  bool Drop(const QMimeData* data, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    view->OnDragEnter(data, keys, at);
    return view->OnDrop(data, keys, at);
  }
  int Pictures() const {
    int n = 0;
    for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) n += GObj_Deref(g)->kind == PictureKind;
    return n;
  }
  // Imports a 40 by 40 picture centred on the point. The handle returned is the list's tail, which
  // holds only while an import appends its object.
  GObj PictureAt(INT_Point at) {
    QImage image = Filled(40, 40, 0xFF804020);
    const DPoint p{static_cast<double>(at.x), static_cast<double>(at.y)};
    EXPECT_TRUE(PictureGObj_ImportPlatformPicture(&image, &p, kPictureDest_CentreOnPoint, 0));
    return sketch->objectListTail;
  }
  // The view packs the point into one number, x in the low 16 bits and y in the high 16:
  // 0x00500078 unpacks to x 120, y 80.
  INT_Point SketchPoint(QPoint at) const {
    const uint32_t p = view->DeviceToSketchPoint(at.x(), at.y());
    return INT_Point{static_cast<INT_Coord>(p & 0xFFFF), static_cast<INT_Coord>(p >> 16)};
  }
  QImage LastImage() const { return PortPicture_Image(PictureGObj_GetBlob(sketch->objectListTail)); }

  QTemporaryDir dir{QDir::tempPath() + "/drafton-test-viewdrop-XXXXXX"};
  std::unique_ptr<ViewDocument> document;
  std::unique_ptr<CFGXView> view;
};

TEST_F(ViewDropTest, OneImageOverAPictureReplacesItsImage) {
  const QPoint at(150, 100);
  const GObj target = PictureAt(SketchPoint(at));
  const auto data = Files({Write("one.png", Filled(12, 7, 0xFF00AA00))});
  EXPECT_EQ(view->OnDragEnter(data.get(), Qt::NoModifier, at), Qt::CopyAction);
  ASSERT_TRUE(view->OnDrop(data.get(), Qt::NoModifier, at));
  EXPECT_EQ(Pictures(), 1);
  // Read through the handle taken before the drop: the object is the same one, and its image went
  // from 40 by 40 to 12 by 7.
  const QImage now = PortPicture_Image(PictureGObj_GetBlob(target));
  EXPECT_EQ(now.size(), QSize(12, 7));
  EXPECT_FALSE(view->m_bDropTracking);
  EXPECT_EQ(DragNDrop_GetTargetSketch(), nullptr);
}

TEST_F(ViewDropTest, TwoImagesPlaceTheFirstAtThePointAndTheSecondElsewhere) {
  const QPoint at(120, 80);
  const auto data = Files({Write("a.png", Filled(20, 10, 0xFF0000FF)), Write("b.png", Filled(6, 6, 0xFFFF0000))});
  // Over an existing picture too: with two pictures there is no target to replace.
  const GObj existing = PictureAt(SketchPoint(at));
  ASSERT_TRUE(Drop(data.get(), at));
  EXPECT_EQ(Pictures(), 3);
  EXPECT_EQ(PortPicture_Image(PictureGObj_GetBlob(existing)).size(), QSize(40, 40));
  // List order tells the pictures apart: the existing one, then a.png, then b.png at the tail.
  const GObj first = GObj_Deref(existing)->nextInSketch;
  ASSERT_TRUE(first);
  const INT_Rect& bounds = GObj_Deref(first)->bounds;
  const INT_Point p = SketchPoint(at);
  // The centre is compared, not a corner, with 2 units of slack for rounding.
  EXPECT_NEAR((bounds.left + bounds.right) / 2.0, p.x, 2);
  EXPECT_NEAR((bounds.top + bounds.bottom) / 2.0, p.y, 2);
  EXPECT_EQ(LastImage().size(), QSize(6, 6));
}

TEST_F(ViewDropTest, ShiftKeepsThePictureColourOpaqueAndAltKeepsThePixelSize) {
  ASSERT_EQ(gPrefs.pictureColor, 0x00FFFFFFu);  // white becomes transparent unless Shift
  QImage white = Filled(40, 20, 0xFFFFFFFF);
  // 192 dots per inch: half the pixels on a 96 dpi screen.
  white.setDotsPerMeterX(7559);
  white.setDotsPerMeterY(7559);
  const auto data = Files({Write("white.png", white)});
  // Shift decides only the alpha and Alt only the size. 7559 dots per metre times 0.0254 is 192
  // per inch, so without Alt 40 by 20 shrinks by 96/192 to 20 by 10.
  const struct {
    Qt::KeyboardModifiers keys;
    int alpha;
    QSize size;
  } cases[] = {{Qt::NoModifier, 0, QSize(20, 10)},
               {Qt::ShiftModifier, 255, QSize(20, 10)},
               {Qt::AltModifier, 0, QSize(40, 20)},
               {Qt::ShiftModifier | Qt::AltModifier, 255, QSize(40, 20)}};
  // Raised before each use, giving 70, 100, 130 and 160. The spacing keeps a drop off the earlier
  // pictures, since a single image over a picture would replace it.
  int y = 40;
  for (const auto& c : cases) {
    ASSERT_TRUE(Drop(data.get(), QPoint(60, y += 30), c.keys));
    const QImage image = LastImage();
    EXPECT_EQ(image.size(), c.size) << c.keys;
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), c.alpha) << c.keys;
  }
}

TEST_F(ViewDropTest, DataWithNothingToCountShowsNoCopyAndDropsNothing) {
  OS_RegisterClipboardFormats();
  QMimeData png;
  // Bare PNG bytes under the clipboard format's name, with no file URL, are not counted as
  // something to drop.
  png.setData(Win_ClipboardFormatMime(Win_GetClipboardFormat(kClipSlot_PNGImage)), PNGBytes(Filled(5, 5, 0xFF000000)));
  EXPECT_EQ(view->OnDragEnter(&png, Qt::NoModifier, QPoint(50, 50)), Qt::IgnoreAction);
  EXPECT_FALSE(view->OnDrop(&png, Qt::NoModifier, QPoint(50, 50)));
  QMimeData text;
  text.setText("nothing");
  EXPECT_FALSE(Drop(&text, QPoint(50, 50)));
  EXPECT_EQ(Pictures(), 0);

  // Outside the page the effect is none and the drop is refused.
  const auto data = Files({Write("c.png", Filled(4, 4, 0xFF00FF00))});
  // Only the page changes here; a PNG file like this one is accepted in the other tests, so the
  // refusal comes from the point lying outside.
  sketch->header.windowFrame = INT_Rect{0, 0, 10, 10};
  EXPECT_EQ(view->OnDragEnter(data.get(), Qt::NoModifier, QPoint(250, 150)), Qt::IgnoreAction);
  EXPECT_FALSE(view->OnDrop(data.get(), Qt::NoModifier, QPoint(250, 150)));
  EXPECT_EQ(Pictures(), 0);
}

TEST_F(ViewDropTest, AnImageDroppedOnAnObjectThatIsNoPictureMakesANewPicture) {
  const QPoint at(200, 120);
  const INT_Point p = SketchPoint(at);
  // The ends lie 50 to either side, so the segment's midpoint is exactly the drop point.
  const GObj a = PointAt(p.x - 50, p.y), b = PointAt(p.x + 50, p.y);
  Build(Segment_C, {a, b});
  const auto data = Files({Write("d.png", Filled(8, 8, 0xFF0000FF))});
  ASSERT_TRUE(Drop(data.get(), at));
  EXPECT_EQ(Pictures(), 1);
}

// A metafile or a vector drawing handed over by another program becomes a picture of its
// frame; with Alt the metafile keeps its own pixels.
TEST_F(ViewDropTest, AMetafileOrAVectorDrawingDropsAsAPicture) {
  const std::vector<uint8_t> emf = TestSmallMetafile();
  const QByteArray metafile(reinterpret_cast<const char*>(emf.data()), static_cast<qsizetype>(emf.size()));
  const QByteArray drawing = "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='12'>"
                             "<rect x='4' y='3' width='8' height='6' fill='black'/></svg>";
  struct Case {
    const char* mime;
    QByteArray bytes;
    Qt::KeyboardModifiers keys;
    QSize size;
  };
  const Case cases[] = {
      {"image/x-emf", metafile, Qt::AltModifier, QSize(20, 10)},
      {"image/emf", metafile, Qt::AltModifier, QSize(20, 10)},
      {"image/svg+xml", drawing, Qt::NoModifier, QSize(16, 12)},
  };
  int y = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mime);
    QMimeData data;
    data.setData(QString::fromLatin1(c.mime), c.bytes);
    const QPoint at(100, y += 40);
    EXPECT_EQ(view->OnDragEnter(&data, c.keys, at), Qt::CopyAction);
    // Shift is added for the drop alone, to keep white opaque; otherwise the background check at
    // (1, 1) would meet transparent pixels.
    ASSERT_TRUE(view->OnDrop(&data, c.keys | Qt::ShiftModifier, at));
    const QImage image = LastImage();
    EXPECT_EQ(image.size(), c.size);
    // For the vector drawing the centre is (8, 6), inside the black rectangle that spans 4 to 12
    // across and 3 to 9 down, while (1, 1) lies outside it.
    EXPECT_EQ(image.pixel(c.size.width() / 2, c.size.height() / 2), 0xFF000000u) << "the drawing";
    EXPECT_EQ(image.pixel(1, 1), 0xFFFFFFFFu) << "on white";
  }
  EXPECT_EQ(Pictures(), 3);

  // Damaged metafile bytes make nothing.
  QMimeData damaged;
  // Keeps at most the first 100 bytes, so the data still starts as a metafile but breaks off.
  damaged.setData(QStringLiteral("image/x-emf"), metafile.left(100));
  EXPECT_FALSE(Drop(&damaged, QPoint(100, 40)));
  EXPECT_EQ(Pictures(), 3);
}

}  // namespace
