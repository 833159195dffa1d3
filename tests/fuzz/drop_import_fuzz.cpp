// libFuzzer target of the readers of dropped and copied pictures: the input becomes the data
// of a drag (records of a kind byte, a 16-bit length and that many bytes: a URL list, the
// text of a ".url" shortcut written to a file and dropped, the program's PNG format, or
// bytes decoded as image data) and is counted and read as a drop would. Every picture
// handed out must be a valid one within the side limit; nothing may crash or leak.
#include <QByteArray>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdint>
#include <memory>

#include "fuzz_support.h"
#include "port/input/port_clipboard.h"
#include "port/pictures/picture_drop.h"

namespace {

std::unique_ptr<QTemporaryDir> gFolder;

bool CheckPicture(PlatformPicturePtr picture, void* context) {
  if (!picture || !picture->IsValid() || picture->GetWidth() <= 0 || picture->GetHeight() <= 0 ||
      picture->GetWidth() > kMaxPictureSide || picture->GetHeight() > kMaxPictureSide)
    __builtin_trap();
  return ++*static_cast<int*>(context) < 4;
}

QImage DecodeImage(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAllocationLimit(64);
  QImage image;
  reader.read(&image);
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Dropped data reaches result codes only: any assertion report is a finding.
  Fuzz_StartCore(argc, argv, [](int, const std::string&) -> int { __builtin_trap(); }, true);
  OS_RegisterClipboardFormats();
  gFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/drafton-fuzz-drop-XXXXXX");
  if (!gFolder->isValid()) __builtin_trap();
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  static const QString png = Win_ClipboardFormatMime(Win_GetClipboardFormat(kClipSlot_PNGImage));
  QMimeData mime;
  QByteArray uriList;
  int shortcuts = 0;
  size_t at = 0;
  while (at + 3 <= size) {
    const int kind = data[at] % 4;
    size_t length = static_cast<size_t>(data[at + 1]) | static_cast<size_t>(data[at + 2]) << 8;
    at += 3;
    if (length > size - at) length = size - at;
    const QByteArray bytes(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(length));
    at += length;
    switch (kind) {
      case 0: uriList += bytes + "\r\n"; break;
      case 1: {
        if (shortcuts >= 4) break;
        const QString path = gFolder->filePath(QString::number(shortcuts++) + ".png.url");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
        file.write(bytes);
        uriList += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
        break;
      }
      case 2: mime.setData(png, bytes); break;
      default: mime.setImageData(DecodeImage(bytes)); break;
    }
  }
  if (!uriList.isEmpty()) mime.setData(QStringLiteral("text/uri-list"), uriList);
  const int32_t count = CountDroppablePictures(&mime);
  if (count < 0) __builtin_trap();
  int taken = 0;
  const bool made = ImportPicturesFromDataObject(&mime, CheckPicture, &taken, (size & 1) != 0);
  if (made != (taken > 0)) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
