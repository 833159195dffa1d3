// Pictures read from dragged and copied data: which dropped names count, shortcuts that
// reach only local files, the order of the sources, and the clipboard's first picture with
// its genus and transparent colour.
#include "port/pictures/picture_drop.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <vector>

#include "gobjdefs/picture_import.h"
#include "gobjutil/picture_blob.h"
#include "port/input/port_clipboard.h"
#include "port/pictures/port_pictures.h"
#include "porvane/os/os_pictures.h"
#include "support/small_metafile.h"

namespace {

// A QImage made from a size starts with undefined pixels, so the fill is what gives the picture
// its contents. The format is not premultiplied, which lets tests compare colours bit for bit even
// when they are partly transparent.
QImage Filled(int w, int h, QRgb argb) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(argb);
  return image;
}

// The buffer writes straight into the local array, so the bytes are complete when save returns.
// PNG is lossless, so size and pixels survive the round trip through an importer.
QByteArray PNGBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

struct Collected {
  std::vector<QSize> sizes;
  int wanted = 100;  // pictures taken before the callback says stop
};

// The context must point at a Collected, because the cast checks nothing. The size is recorded
// before the count is compared, so the picture that ends the import is kept too: with wanted at 1
// the first call stores one size, finds 1 < 1 false and asks to stop.
bool Collect(PlatformPicturePtr picture, void* context) {
  auto* collected = static_cast<Collected*>(context);
  collected->sizes.push_back(QSize(picture->GetWidth(), picture->GetHeight()));
  return static_cast<int>(collected->sizes.size()) < collected->wanted;
}

// The test framework builds a fixture per test, so files written by one test are not seen by
// another, and names such as photo.png.url can be reused.
class PictureDropTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp skips the test body, so no test goes on to write into a directory
  // that could not be made.
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  // The file closes when the local QFile is destroyed, so the bytes are on disk before the caller
  // hands the returned full path to an importer.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // The address is stored as Latin-1, so characters outside that set would be lost. The line
  // ending is a parameter so that both CR LF and bare LF shortcuts can be made.
  QString Shortcut(const QString& name, const QString& url, const char* eol = "\r\n") {
    return Write(name, QByteArray("[InternetShortcut]") + eol + "URL=" + url.toLatin1() + eol + "IconIndex=0" + eol);
  }
  // Builds the object a file manager would hand over: a list of file URLs in the order given. The
  // paths are not checked here, so missing or broken files can be dropped as well.
  static std::unique_ptr<QMimeData> Files(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& p : paths) urls.append(QUrl::fromLocalFile(p));
    data->setUrls(urls);
    return data;
  }

  // Qt replaces the six X characters with a unique ending and removes the directory with its
  // contents when the fixture is destroyed.
  QTemporaryDir dir{QDir::tempPath() + "/drafton-test-drop-XXXXXX"};
};

TEST_F(PictureDropTest, DroppedNamesAreImagesOrShortcutsToImages) {
  // A shortcut counts by the name left once its ending is taken off: photo.png.url leaves
  // photo.png, an image, while photo.url leaves photo, which is none. Neither ending depends on
  // case, and directories in front of the name change nothing.
  const struct {
    const char* name;
    int32_t kind;
  } cases[] = {
      {"photo.png", kDroppedFile_Image},        {"/some/where/PHOTO.JPG", kDroppedFile_Image},
      {"photo.png.url", kDroppedFile_Shortcut}, {"photo.png.URL", kDroppedFile_Shortcut},
      {"photo.url", kDroppedFile_None},         {"notes.txt", kDroppedFile_None},
      {".url", kDroppedFile_None},              {"", kDroppedFile_None},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyDroppedFileName(QString::fromUtf8(c.name)), c.kind) << c.name;
}

TEST_F(PictureDropTest, ShortcutsReachOnlyLocalFilesAndNothingIsFetched) {
  // The target is a real, readable picture, so where a shortcut carrying its path fails below, the
  // cause is the shortcut and not the image.
  const QString image = Write("target.png", PNGBytes(Filled(7, 5, 0xFF336699)));
  const QString local = QUrl::fromLocalFile(image).toString();
  Shortcut("photo.png.url", local);
  Shortcut("unix.png.url", local, "\n");
  Shortcut("web.png.url", "http://example.invalid/photo.png");
  // Puts a host in front of the path of the image that does exist here. An import would show that
  // the host had been ignored.
  Shortcut("remote.png.url", "file://elsewhere" + image);
  // The address is good, but the section line that the Shortcut helper writes is left out, so the
  // missing section is what must make the import fail.
  Write("bad.png.url", "URL=" + local.toLatin1());

  EXPECT_NE(CreatePictureFromURL(local, true), nullptr);
  EXPECT_EQ(CreatePictureFromURL("https://example.invalid/a.png", true), nullptr);
  EXPECT_EQ(CreatePictureFromURL("not a url at all", true), nullptr);

  const struct {
    const char* file;
    bool imports;
  } cases[] = {{"photo.png.url", true}, {"unix.png.url", true}, {"web.png.url", false},
               {"remote.png.url", false}, {"bad.png.url", false}};
  for (const auto& c : cases) {
    // A fresh collector per row keeps sizes from one shortcut out of the count checked for the
    // next.
    Collected got;
    const auto data = Files({dir.filePath(c.file)});
    EXPECT_EQ(ImportPicturesFromDataObject(data.get(), Collect, &got, true), c.imports) << c.file;
    EXPECT_EQ(got.sizes.size(), c.imports ? 1u : 0u) << c.file;
    // A shortcut counts by its name: what it points at is only read at the drop.
    EXPECT_EQ(CountDroppablePictures(data.get()), 1) << c.file;
  }
}

TEST_F(PictureDropTest, DroppedFilesComeInOrderUntilTheCallbackStopsAndBadOnesAreSkipped) {
  const QString a = Write("a.png", PNGBytes(Filled(3, 2, 0xFF0000FF)));
  const QString broken = Write("broken.png", "not a picture");
  // A valid PNG under a text name: if the contents decided, a 9 x 9 picture would turn up between
  // the other two.
  const QString notes = Write("notes.txt", PNGBytes(Filled(9, 9, 0xFF00FF00)));
  const QString b = Write("b.png", PNGBytes(Filled(4, 6, 0xFFFF0000)));
  const auto data = Files({a, broken, notes, b});
  EXPECT_EQ(CountDroppablePictures(data.get()), 3);  // by name: notes.txt is no picture

  Collected all;
  // Three names count but two pictures arrive, so the count is an upper bound taken before
  // reading. The different sizes make the order visible.
  EXPECT_TRUE(ImportPicturesFromDataObject(data.get(), Collect, &all, true));
  EXPECT_EQ(all.sizes, (std::vector<QSize>{QSize(3, 2), QSize(4, 6)}));
  Collected first;
  first.wanted = 1;
  // Stopping early still returns true: the result tells that a picture was delivered, not that the
  // list was read to its end.
  EXPECT_TRUE(ImportPicturesFromDataObject(data.get(), Collect, &first, true));
  EXPECT_EQ(first.sizes, std::vector<QSize>{QSize(3, 2)});
}

TEST_F(PictureDropTest, TheProgramsPNGComesBeforeImageDataAndCountsNoneAlone) {
  OS_RegisterClipboardFormats();
  const QString pngMime = Win_ClipboardFormatMime(Win_GetClipboardFormat(kClipSlot_PNGImage));
  QMimeData png;
  png.setData(pngMime, PNGBytes(Filled(5, 5, 0xFF112233)));
  // The count is 0 although the import just below succeeds, so a zero count must not be taken as
  // proof that there is nothing to import.
  EXPECT_EQ(CountDroppablePictures(&png), 0);
  Collected got;
  EXPECT_TRUE(ImportPicturesFromDataObject(&png, Collect, &got, true));
  EXPECT_EQ(got.sizes, std::vector<QSize>{QSize(5, 5)});

  // A damaged PNG block falls through to the image data.
  QMimeData both;
  both.setData(pngMime, "damaged");
  both.setImageData(Filled(8, 3, 0xFF445566));
  EXPECT_EQ(CountDroppablePictures(&both), 1);
  Collected fallback;
  EXPECT_TRUE(ImportPicturesFromDataObject(&both, Collect, &fallback, true));
  EXPECT_EQ(fallback.sizes, std::vector<QSize>{QSize(8, 3)});

  QMimeData nothing;
  nothing.setText("no picture");
  Collected none;
  EXPECT_FALSE(ImportPicturesFromDataObject(&nothing, Collect, &none, true));
  // A null object is answered with false. The collector is shared by both calls, so its staying
  // empty shows that neither reached the callback.
  EXPECT_FALSE(ImportPicturesFromDataObject(nullptr, Collect, &none, true));
  EXPECT_TRUE(none.sizes.empty());
}

TEST_F(PictureDropTest, ImagesBeyondTheSideLimitAreNoPicture) {
  // One pixel too wide and one pixel high: the image stays tiny in memory, so it is the side that
  // is refused and not the area. The second half puts the long side upright and sends it as image
  // data, so both sides and both sources are covered.
  const QString wide = Write("wide.png", PNGBytes(Filled(kMaxPictureSide + 1, 1, 0xFF000000)));
  Collected got;
  const auto data = Files({wide});
  EXPECT_FALSE(ImportPicturesFromDataObject(data.get(), Collect, &got, true));
  QMimeData image;
  image.setImageData(Filled(1, kMaxPictureSide + 1, 0xFF000000));
  EXPECT_FALSE(ImportPicturesFromDataObject(&image, Collect, &got, true));
  EXPECT_TRUE(got.sizes.empty());
}

TEST_F(PictureDropTest, TheClipboardsFirstPictureComesWithItsGenusAndTransparentColour) {
  OS_RegisterClipboardFormats();
  QImage white = Filled(4, 3, 0xFFFFFFFF);
  // One dark pixel among white ones shows both outcomes of the transparent colour: white loses its
  // opacity and this pixel keeps its exact value.
  white.setPixel(0, 0, 0xFF102030);
  auto* data = new QMimeData;
  data->setData(Win_ClipboardFormatMime(Win_GetClipboardFormat(kClipSlot_PNGImage)), PNGBytes(white));
  data->setData(Win_ClipboardFormatMime(Win_GetClipboardFormat(kClipSlot_DrawingGenus)), "");
  // The clipboard takes ownership of the object, which is why it is made with new and not deleted
  // here.
  QGuiApplication::clipboard()->setMimeData(data);

  PictureBlob blob{};
  int32_t width = 0, height = 0, genus = 0;
  const OS_Color whiteColor = 0x00FFFFFF;
  // The checks below read the blob, so a failed import has to end the test here.
  ASSERT_TRUE(Picture_ImportFromDataObject(nullptr, &blob, &width, &height, &whiteColor, &genus));
  EXPECT_EQ(width, 4);
  EXPECT_EQ(height, 3);
  EXPECT_EQ(genus, kPictureGenus_Drawing);
  const QImage kept = PortPicture_Image(&blob);
  EXPECT_EQ(qAlpha(kept.pixel(2, 2)), 0);
  EXPECT_EQ(kept.pixel(0, 0), 0xFF102030u);
  OS_Picture_Dispose(&blob);

  QGuiApplication::clipboard()->setText("no picture");
  // The genus still holds the drawing value from the first import, so this shows that it is reset
  // even when no picture is found. It also shows that a null transparent colour is accepted.
  EXPECT_FALSE(Picture_ImportFromDataObject(nullptr, &blob, &width, &height, nullptr, &genus));
  EXPECT_EQ(genus, kPictureGenus_Picture);

  // Another program's metafile pastes as a picture of it.
  const std::vector<uint8_t> emf = TestSmallMetafile();
  auto* metafile = new QMimeData;
  metafile->setData(QStringLiteral("image/x-emf"),
                    QByteArray(reinterpret_cast<const char*>(emf.data()), static_cast<qsizetype>(emf.size())));
  QGuiApplication::clipboard()->setMimeData(metafile);
  // The byte array holds its own copy of the metafile. The size depends on the resolution in use,
  // so it is checked only for being positive.
  ASSERT_TRUE(Picture_ImportFromDataObject(nullptr, &blob, &width, &height, nullptr, &genus));
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  OS_Picture_Dispose(&blob);
}

}  // namespace
