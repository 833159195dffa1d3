// Pictures from dragged and copied data. The data may come from any program, so each source
// is read defensively: a shortcut file is read only up to a small bound, a file or a block
// that yields no picture is skipped and the next one is tried, and the decoders' own size
// limits hold for every image.
#include "port/pictures/picture_drop.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include "port/input/port_clipboard.h"

namespace {

// A shortcut is a few lines of text; anything longer is not one.
constexpr qint64 kLargestShortcut = 64 * 1024;

QString PNGImageMime() {
  OS_RegisterClipboardFormats();
  return Win_ClipboardFormatMime(Win_GetClipboardFormat(kClipSlot_PNGImage));
}

// The URL of a shortcut's contents: the text after "[InternetShortcut]" and "URL=" on the
// next line, up to the end of that line; each byte is one character. Empty when the
// contents are no shortcut.
QString ShortcutURL(const QByteArray& contents) {
  static const QByteArray kHeader = "[InternetShortcut]";
  if (!contents.startsWith(kHeader)) return {};
  qsizetype at = kHeader.size();
  if (contents.mid(at, 2) == "\r\n")
    at += 2;
  else if (contents.mid(at, 1) == "\n")
    at += 1;
  else
    return {};
  if (contents.mid(at, 4) != "URL=") return {};
  at += 4;
  qsizetype end = at;
  while (end < contents.size() && contents[end] != '\r' && contents[end] != '\n') ++end;
  return QString::fromLatin1(contents.constData() + at, end - at);
}

PlatformPicturePtr PictureFromShortcutFile(const QString& path, bool usePixelSize) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > kLargestShortcut) return nullptr;
  const QString url = ShortcutURL(file.read(kLargestShortcut));
  return url.isEmpty() ? nullptr : CreatePictureFromURL(url, usePixelSize);
}

// The forms in which other programs hand over an enhanced metafile.
const QStringList& MetafileMimes() {
  static const QStringList kMimes = {QStringLiteral("image/emf"), QStringLiteral("image/x-emf"),
                                     QStringLiteral("application/x-qt-windows-mime;value=\"Enhanced Metafile\"")};
  return kMimes;
}

// The data's metafile, or its vector drawing in the form this platform puts vector pictures
// on the clipboard: the format a picture of either is read from; empty when it has neither.
QString VectorPictureMime(const QMimeData* data) {
  for (const QString& mime : MetafileMimes())
    if (data->hasFormat(mime)) return mime;
  const QString drawing = Win_ClipboardFormatMime(kCF_ENHMETAFILE);
  return data->hasFormat(drawing) ? drawing : QString();
}

// The local files among the data's URLs, in order.
QStringList DroppedFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) files.append(url.toLocalFile());
  return files;
}

}  // namespace

bool Win_OffersVectorPicture(const QMimeData* data) { return data && !VectorPictureMime(data).isEmpty(); }

int32_t ClassifyDroppedFileName(const QString& name) {
  const QString file = QFileInfo(name).fileName();
  const bool shortcut = file.endsWith(QLatin1String(".url"), Qt::CaseInsensitive);
  const QString tested = shortcut ? file.left(file.size() - 4) : file;
  if (tested.isEmpty() || !OS_Picture_IsImageFileName(tested)) return kDroppedFile_None;
  return shortcut ? kDroppedFile_Shortcut : kDroppedFile_Image;
}

PlatformPicturePtr CreatePictureFromURL(const QString& url, bool usePixelSize) {
  const QUrl parsed(url, QUrl::StrictMode);
  // Only a file on this machine: a shortcut from outside never makes the program reach out.
  if (!parsed.isValid() || !parsed.isLocalFile()) return nullptr;
  if (!parsed.host().isEmpty() && parsed.host() != QLatin1String("localhost")) return nullptr;
  const QString path = parsed.toLocalFile();
  // A device or a pipe could be read for ever: only plain files hold pictures.
  if (path.isEmpty() || !QFileInfo(path).isFile()) return nullptr;
  return OS_Picture_CreateFromFile(path, usePixelSize);
}

bool ImportPicturesFromFileGroup(const QMimeData*, PictureCallback, void*, bool) { return false; }

bool ImportPicturesFromDroppedFiles(const QMimeData* data, PictureCallback callback, void* context, bool usePixelSize) {
  bool made = false;
  for (const QString& file : DroppedFiles(data)) {
    PlatformPicturePtr picture;
    switch (ClassifyDroppedFileName(file)) {
      case kDroppedFile_Image: picture = OS_Picture_CreateFromFile(file, usePixelSize); break;
      case kDroppedFile_Shortcut: picture = PictureFromShortcutFile(file, usePixelSize); break;
      default: break;
    }
    if (!picture) continue;
    made = true;
    if (!callback(std::move(picture), context)) break;
  }
  return made;
}

bool ImportPicturesFromDataObject(const QMimeData* data, PictureCallback callback, void* context, bool usePixelSize) {
  if (!data || !callback) return false;
  if (ImportPicturesFromFileGroup(data, callback, context, usePixelSize)) return true;
  if (ImportPicturesFromDroppedFiles(data, callback, context, usePixelSize)) return true;
  const QString png = PNGImageMime();
  if (!png.isEmpty() && data->hasFormat(png)) {
    if (PlatformPicturePtr picture = OS_Picture_CreateFromBytes(data->data(png), usePixelSize)) {
      callback(std::move(picture), context);
      return true;
    }
  }
  if (data->hasImage()) {
    // Image data keeps its pixel size, as a bitmap on the clipboard does.
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (PlatformPicturePtr picture = OS_Picture_CreateFromImage(image, true)) {
      callback(std::move(picture), context);
      return true;
    }
  }
  if (const QString mime = VectorPictureMime(data); !mime.isEmpty()) {
    const QByteArray bytes = data->data(mime);
    PlatformPicturePtr picture = MetafileMimes().contains(mime) ? OS_Picture_CreateFromEMFBytes(bytes, usePixelSize)
                                                                : OS_Picture_CreateFromSVGBytes(bytes);
    if (picture) {
      callback(std::move(picture), context);
      return true;
    }
  }
  return false;
}

int32_t CountDroppablePictures(const QMimeData* data) {
  if (!data) return 0;
  int32_t count = 0;
  for (const QString& file : DroppedFiles(data))
    if (ClassifyDroppedFileName(file) != kDroppedFile_None) ++count;
  if (count == 0 && (data->hasImage() || Win_OffersVectorPicture(data))) count = 1;
  return count;
}
