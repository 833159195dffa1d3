// Copies of sketch objects on the clipboard and the scripts read back: a selection goes as an
// SVG picture with one group per object and a script behind its stated supplemental size,
// a single picture object as its pixels, its PNG and its genus, and a script block from any
// program is read only when its stated sizes fit.
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QPainter>

#include <cstring>
#include <vector>

#include "app/clipboard_commands.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/kind_table.h"
#include "port/render/geometry_renderers.h"
#include "port/input/port_clipboard.h"
#include "porvane/kind_renderers.h"
#include "porvane/memory/gmem.h"
#include "scripts/paste.h"
#include "select/selection.h"
#include "support/script_fixture.h"
#include "support/test_reports.h"

namespace {

// Runs the copy and paste commands on a small sketch and inspects what reaches the system
// clipboard, format by format. SelectOnly chooses the objects, the copy command fills the
// clipboard, and the tests read its data back by the format names below. Other tests skip the
// commands and call the picture writer, the script reader or the copy service directly with
// prepared blocks. The clipboard and the list of reported assertions outlive a test, so the
// fixture empties both, and several tests take the reports themselves to check that none, or
// exactly one, was made.
const QString kScript500 = QStringLiteral("application/x-fgx500-script");
const QString kScript400 = QStringLiteral("application/x-fgx400-script");
const QString kSvg = QStringLiteral("image/svg+xml");
const QString kPng = QStringLiteral("application/x-fgx500-png-image");
const QString kPictureGenus = QStringLiteral("application/x-fgx500-picture-genus");
const QString kDrawingGenus = QStringLiteral("application/x-fgx500-drawing-genus");

// The data-bounds of the groups, in document order.
std::vector<QString> GroupBounds(const QByteArray& svg) {
  std::vector<QString> bounds;
  // The pattern needs data-bounds to be the group's first attribute, so groups without it are not
  // counted.
  const QRegularExpression group(QStringLiteral("<g data-bounds=\"([^\"]*)\""));
  for (auto it = group.globalMatch(QString::fromUtf8(svg)); it.hasNext();) bounds.push_back(it.next().captured(1));
  return bounds;
}

// Writes the numbers in the order and spacing of the data-bounds attribute, so that the two can be
// compared as text.
QString BoundsText(const INT_Rect& r) {
  return QStringLiteral("%1 %2 %3 %4").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom);
}

// Puts the sketch into the book as a page and installs the geometry renderers, and undoes both
// afterwards along with everything a copy leaves behind.
class ClipboardCopyTest : public PlaybackTest {
 protected:
  void SetUp() override {
    PlaybackTest::SetUp();
    ASSERT_EQ(Book_AddComponent(book, sketch, 1, nullptr), 0);
    // The frame decides what counts as visible: a point at (900, 900) lies outside these 400 by
    // 300 pixels and gets no picture.
    gSketch->header.windowFrame = {0, 0, 400, 300};
    QGuiApplication::clipboard()->clear();
    renderers_ = OS_GetKindRenderers();
    OS_InstallGeometryRenderers();
  }
  void TearDown() override {
    OS_InstallKindRenderers(&renderers_);
    // A test that stops halfway may leave the clipboard open, which would carry over into the next
    // one.
    if (Win_IsClipboardOpen()) Win_CloseClipboard();
    QGuiApplication::clipboard()->clear();
    // This follows the clearing, so that paste availability is worked out from the empty clipboard
    // and not from the test's data.
    MainFrm_RefreshPasteAvailability();
    Paste_RememberCopyLocation(nullptr, 0, 0);
    // The book must not go on naming the page as active once it is removed on the next line.
    book->activePage = nullptr;
    Book_RemoveComponent(book, sketch, 1, 0);
    TestReports_TakeAssertions();
    PlaybackTest::TearDown();
  }
  static void SelectOnly(std::initializer_list<GObj> objects) {
    DeselectAll();
    for (const GObj g : objects) Select(g);
  }
  OS_KindRenderers renderers_{};
  static const QMimeData* Clipboard() { return QGuiApplication::clipboard()->mimeData(); }
  // The script read from the data; its bytes, or "none".
  static std::string ReadScript(const QMimeData& data, int32_t* previous, uint8_t* bounds = nullptr) {
    uint8_t supplemental[8] = {};
    // The size starts at a value no test expects, so the check for 0 below proves that a refused
    // read really sets it.
    uint32_t size = 12345;
    // A caller's bounds buffer must hold 8 bytes, the supplemental size asked for here.
    const MemRef block = Win_GetScriptedGObjsFrom(&data, &size, bounds ? bounds : supplemental, 8, previous);
    if (!block) {
      EXPECT_EQ(size, 0u);
      return "none";
    }
    // The script is taken by its size, since it need not end in a zero byte. The block belongs to
    // the caller and is freed once its bytes are copied.
    std::string bytes(GMem_Ptr<const char>(block), size);
    GMem_DisposeHandle(block);
    return bytes;
  }
};

TEST_F(ClipboardCopyTest, TwoObjectsGoAsAPictureAndAScriptBehindItsBounds) {
  const GObj a = PointAt(100, 100), b = PointAt(200, 150);
  SelectOnly({a, b});
  UIC_ClipboardCopy_actionProc(0);
  // An assertion reported during the copy fails the test with its own message.
  for (const auto& r : TestReports_TakeAssertions()) ADD_FAILURE() << r.message;
  const QMimeData* data = Clipboard();
  ASSERT_TRUE(data->hasFormat(kScript500) && data->hasFormat(kSvg)) << data->formats().join(u' ').toStdString();
  EXPECT_FALSE(data->hasImage()) << "a selection puts no bitmap";
  EXPECT_FALSE(data->hasFormat(kPng));

  const QByteArray script = data->data(kScript500);
  // The script proper starts after 12 bytes: 4 for the stated size and 8 for the bounds.
  ASSERT_GT(script.size(), 12);
  // The stated size is 8 with its low byte first. The length is passed explicitly because the
  // literal contains zero bytes.
  EXPECT_EQ(script.left(4), QByteArray("\x08\x00\x00\x00", 4));
  INT_Rect bounds{};
  ASSERT_EQ(Paste_DecodeCopyBounds(reinterpret_cast<const uint8_t*>(script.constData()) + 4, 8, &bounds), 0);
  EXPECT_TRUE(bounds.left <= 100 && bounds.top <= 100 && bounds.right >= 200 && bounds.bottom >= 150)
      << BoundsText(bounds).toStdString();

  // The picture shows both points over the rectangle of the copy.
  const QByteArray svg = data->data(kSvg);
  EXPECT_EQ(GroupBounds(svg).size(), 2u);
  QSvgRenderer renderer(svg);
  ASSERT_TRUE(renderer.isValid());
  const QRect box = renderer.viewBox();
  EXPECT_GT(box.width(), 100);
  EXPECT_GT(box.height(), 50);
  QImage image(box.size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    // The painter must be finished before the image's pixels are read, hence the inner block.
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(box.size())));
  }
  INT_Rect region{};
  Clip_GetCopyBounds(&region);
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
  EXPECT_GT(dark, 4);
  // The picture's origin is the top left corner of the copied region, so the point at (100, 100)
  // is found at that position less the corner.
  EXPECT_LT(qGray(image.pixel(100 - region.left, 100 - region.top)), 128) << "a point where the first one is";

  // The paste reads the script back: the two points again.
  int32_t before = 0;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) ++before;
  UIC_ClipboardPaste_actionProc(0);
  int32_t after = 0;
  for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) ++after;
  EXPECT_EQ(after, before + 2);
}

TEST_F(ClipboardCopyTest, ThreeObjectsGiveThreeGroupsInDrawingOrderAndTheScreenNone) {
  const GObj p[3] = {PointAt(40, 40), PointAt(120, 60), PointAt(90, 160)};
  // The selection order differs on purpose from the order of creation, which is the order the
  // groups are expected in below.
  SelectOnly({p[2], p[0], p[1]});
  const INT_Rect rect{0, 0, 300, 200};
  const QByteArray svg = OS_MakeClipboardEMF(&rect, QString());
  ASSERT_FALSE(svg.isEmpty());
  const std::vector<QString> groups = GroupBounds(svg);
  ASSERT_EQ(groups.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(groups[i], BoundsText(GObj_Deref(p[i])->bounds)) << i;
  // 300 / 96 inches times 25.4 is 79.375 mm, written with two decimals.
  EXPECT_TRUE(svg.contains("width=\"79.38mm\"")) << "300 pixels at 96 dpi";
  // A group's ids stay its own when two fragments number theirs alike.
  EXPECT_EQ(svg.count("<svg"), 1);
  // The fragment's file, when asked for, holds the same document.
  const QString path = QDir::temp().filePath(QStringLiteral("drafton-test-clip-%1.svg").arg(QCoreApplication::applicationPid()));
  EXPECT_EQ(OS_MakeClipboardEMF(&rect, path), svg);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), svg);
  file.remove();
}

TEST_F(ClipboardCopyTest, ASelectionOutsideTheWindowGoesAsAScriptWithoutAPicture) {
  SelectOnly({PointAt(900, 900)});
  UIC_ClipboardCopy_actionProc(0);
  const QMimeData* data = Clipboard();
  EXPECT_TRUE(data->hasFormat(kScript500));
  EXPECT_FALSE(data->hasFormat(kSvg));
  EXPECT_TRUE(TestReports_TakeAssertions().empty());
}

TEST_F(ClipboardCopyTest, ASinglePictureGoesAsItsImagePngAndOneGenus) {
  QImage red(12, 8, QImage::Format_ARGB32);
  red.fill(QColor(255, 0, 0, 128));
  QGuiApplication::clipboard()->setImage(red);
  // The image was put on the clipboard behind the program's back, so paste availability is
  // refreshed before the paste command runs.
  MainFrm_RefreshPasteAvailability();
  UIC_ClipboardPaste_actionProc(0);
  const GObj picture = gSketch->objectListHead;
  ASSERT_TRUE(picture && GObj_Deref(picture)->kind == PictureKind);
  SelectOnly({picture});

  struct Case {
    int32_t genus;
    const char* expected;  // the genus format, or none
  };
  const Case cases[] = {{ImportedPicture_Genus, "application/x-fgx500-picture-genus"},
                        {Drawing_Genus, "application/x-fgx500-drawing-genus"},
                        {88, nullptr}};  // the abstract genus of pictures and geometry
  for (const Case& c : cases) {
    // The same picture serves all three cases, with only the genus in its record changed between
    // the copies.
    GObj_Deref(picture)->genus = c.genus;
    UIC_ClipboardCopy_actionProc(0);
    // Each copy replaces the clipboard's data, so the pointer is fetched anew and not kept from
    // the case before.
    const QMimeData* data = Clipboard();
    ASSERT_TRUE(data->hasImage()) << c.genus;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    EXPECT_FALSE(image.hasAlphaChannel()) << "flattened";
    // Alpha 128 leaves 127 of 255 for the white behind it: red stays 255, green and blue become
    // 127.
    EXPECT_EQ(QColor(image.pixel(6, 4)), QColor(255, 127, 127)) << "half red over white";
    QImage png;
    ASSERT_TRUE(png.loadFromData(data->data(kPng), "PNG"));
    EXPECT_EQ(png.size(), QSize(12, 8));
    EXPECT_EQ(qAlpha(png.pixel(6, 4)), 128) << "the PNG keeps the alpha";
    // Both genus formats are counted, so a copy that offered the right one together with the other
    // would fail too.
    int genusFormats = 0;
    for (const QString& f : {kPictureGenus, kDrawingGenus}) genusFormats += data->hasFormat(f);
    EXPECT_EQ(genusFormats, c.expected ? 1 : 0) << c.genus;
    if (c.expected) {
      EXPECT_EQ(data->data(QString::fromLatin1(c.expected)).size(), 3);
    }
    EXPECT_FALSE(data->hasFormat(kScript500) || data->hasFormat(kSvg));
  }
  // The loop ends with the abstract genus in the record; the picture gets a concrete one back
  // before the teardown handles it.
  GObj_Deref(picture)->genus = ImportedPicture_Genus;
}

TEST_F(ClipboardCopyTest, ScriptBlocksAreReadOnlyWhenTheirStatedSizesFit) {
  const QByteArray bounds("\x01\x00\x02\x00\x03\x00\x04\x00", 8);
  const QByteArray header("\x08\x00\x00\x00", 4);
  {
    QMimeData both;
    // With both formats present the 500 one wins and previous is 0; the 400 one alone is still
    // read, with previous set to 1.
    both.setData(kScript500, header + bounds + "new");
    both.setData(kScript400, header + bounds + "old");
    int32_t previous = -1;
    uint8_t read[8] = {};
    EXPECT_EQ(ReadScript(both, &previous, read), "new");
    EXPECT_EQ(previous, 0);
    EXPECT_EQ(std::memcmp(read, bounds.constData(), 8), 0);
    QMimeData old;
    old.setData(kScript400, header + bounds + "old");
    EXPECT_EQ(ReadScript(old, &previous), "old");
    EXPECT_EQ(previous, 1);
  }
  struct Case {
    QByteArray bytes;
    bool warns;
  };
  // Blocks that are merely too short are refused silently. A stated size other than the 8 bytes
  // asked for, whether 4 or 0xFFFFFFF8 (-8 as a signed number), is refused with one report.
  const Case refused[] = {
      {QByteArray(), false},
      {QByteArray("\x08\x00", 2), false},
      {header, false},
      {header + bounds.left(7), false},
      {header + bounds, false},  // no script behind the bounds
      {QByteArray("\xF8\xFF\xFF\xFF", 4) + bounds + "x", true},
      {QByteArray("\x04\x00\x00\x00", 4) + bounds + "x", true},
  };
  for (const Case& c : refused) {
    QMimeData data;
    data.setData(kScript500, c.bytes);
    int32_t previous = -1;
    EXPECT_EQ(ReadScript(data, &previous), "none") << c.bytes.toHex().toStdString();
    const auto reports = TestReports_TakeAssertions();
    EXPECT_EQ(reports.size(), c.warns ? 1u : 0u) << c.bytes.toHex().toStdString();
  }
  // An empty notation block is no notation.
  QMimeData notation;
  notation.setData(QStringLiteral("application/x-fgx400-mfs"), QByteArray());
  MemRef block = kNullMemRef;
  int32_t size = -1, encoding = 0;
  // The format is present but holds no bytes, and the call must answer 101 and leave no block to
  // free.
  EXPECT_EQ(Win_GetClipboardDataFrom(&notation, kClipData_Notation, &block, &size, &encoding), 101);
  EXPECT_EQ(block, kNullMemRef);
}

TEST_F(ClipboardCopyTest, NotationGivenToACopyGoesAsItsExactBytes) {
  // The block holds exactly the five characters with no closing zero, so the stated length alone
  // tells where the notation ends.
  const MemRef notation = GMem_NewHandle(5, 0, "test", 0);
  std::memcpy(GMem_Deref(notation), "<T>ab", 5);
  const MemRef script = GMem_NewHandle(3, 0, "test", 0);
  std::memcpy(GMem_Deref(script), "xyz", 3);
  const uint8_t bounds[8] = {1, 0, 2, 0, 3, 0, 4, 0};
  OS_ClipboardCopySketch(0, nullptr, kNullMemRef, nullptr, notation, 5, script, 3, bounds, 8);
  const QMimeData* data = Clipboard();
  EXPECT_EQ(data->data(QStringLiteral("application/x-fgx400-mfs")), QByteArray("<T>ab"));
  // The service puts the 4-byte size in front itself: 4 + 8 bytes of bounds + 3 of script make 15.
  EXPECT_EQ(data->data(kScript500), QByteArray("\x08\x00\x00\x00\x01\x00\x02\x00\x03\x00\x04\x00xyz", 15));
  // The blocks were the service's to free: the fixture's leak check sees none left.
}

}  // namespace
