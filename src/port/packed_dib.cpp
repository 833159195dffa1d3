// Packed DIBs and Qt images. Rows are stored bottom-up for a positive height; indexed
// depths carry their colour table; every count read from a DIB is checked against its block.
#include "port/packed_dib.h"

#include <cstring>

#include "porvane/binary_streams.h"
#include "porvane/dib_block.h"

namespace {

// Converts between QImage and a packed DIB, a single memory block holding header, colour table and
// pixel rows in that order. On the way out, ForDepth first brings the image to a Qt format close
// to the wanted depth, then the block is sized, zeroed and filled row by row. On the way in, the
// header is checked against the block before colours and pixels are located from it, and the
// result is either Indexed8 or RGB32. Making a DIB reports failure by throwing, while reading one
// returns a null image.
constexpr int32_t kInvalidHandle = 6;
constexpr int32_t kInvalidParameter = 87;

// Chooses the QImage format whose rows the caller can copy or repack for the depth, and fills
// *table only for depths 1, 4 and 8. Depth 4 also yields Indexed8, one byte per pixel, and the
// caller packs the nibbles.
QImage ForDepth(const QImage& image, int32_t depth, QList<QRgb>* table, const QList<QRgb>* palette) {
  switch (depth) {
    case 32: return image.convertToFormat(QImage::Format_ARGB32);
    case 24: return image.convertToFormat(QImage::Format_RGB888);
    case 16: return image.convertToFormat(QImage::Format_RGB555);
    case 1: {
      QImage mono = palette ? image.convertToFormat(QImage::Format_Mono, *palette) : image.convertToFormat(QImage::Format_Mono);
      *table = mono.colorTable();
      return mono;
    }
    case 4:
    case 8: {
      QImage indexed;
      if (palette)
        indexed = image.convertToFormat(QImage::Format_Indexed8, *palette);
      else if (image.format() == QImage::Format_Indexed8)
        indexed = image;
      else
        indexed = image.convertToFormat(QImage::Format_Indexed8);
      *table = indexed.colorTable();
      // Four bits can index only 16 colours, so the original image is matched again to the first
      // 16 entries.
      if (depth == 4 && table->size() > 16) {
        indexed = image.convertToFormat(QImage::Format_Indexed8, table->mid(0, 16));
        *table = indexed.colorTable();
      }
      return indexed;
    }
    default:
      // A requested depth of 0 can also end here: a 64-bit QImage passes its own depth of 64,
      // which no case takes.
      vrn_ThrowPlatformError(kInvalidParameter);
  }
}

}  // namespace

MemRef vrn_CreatePackedDIBFromBitmap(const QImage& bitmap, int32_t bitsPerPixel, const QList<QRgb>* palette,
                                     int32_t* headerBytes) {
  if (bitmap.isNull()) vrn_ThrowPlatformError(kInvalidHandle);
  const int32_t depth = bitsPerPixel ? bitsPerPixel : bitmap.depth();
  QList<QRgb> table;
  const QImage image = ForDepth(bitmap, depth, &table, palette);
  const int32_t width = image.width(), height = image.height();
  const int64_t colorBytes = 4 * vrn_DIBColorEntriesOfDepth(depth);
  const int64_t rowBytes = vrn_DIBRowBytes(width, depth);
  // The sizes are summed in 64 bits so that the limit below sees the true total. A 24-bit image of
  // 3 by 2 has 9-byte rows padded to 12 and no colour table, giving 40 + 0 + 24 = 64 bytes.
  const int64_t total = kDIBInfoHeaderBytes + colorBytes + rowBytes * height;
  if (total > 0x7FFFFFFF) throw std::bad_alloc();
  if (headerBytes) *headerBytes = static_cast<int32_t>(kDIBInfoHeaderBytes + colorBytes);
  vrn_CGlobalBlock block(static_cast<uint32_t>(total));
  vrn_CGlobalLock lock(block);
  uint8_t* out = lock.Get();
  // Zeroing supplies the row padding, the fourth byte of each colour and any unused table entries;
  // the 4-bit case also ORs its nibbles into these zeros.
  std::memset(out, 0, static_cast<size_t>(total));
  vrn_BitmapInfoHeader header{};
  header.biSize = kDIBInfoHeaderBytes;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<uint16_t>(depth);
  header.biSizeImage = static_cast<uint32_t>(rowBytes * height);
  header.biXPelsPerMeter = image.dotsPerMeterX();
  header.biYPelsPerMeter = image.dotsPerMeterY();
  vrn_WriteBitmapInfoHeader(header, out);
  uint8_t* colors = out + kDIBInfoHeaderBytes;
  // The image's table can be shorter or longer than the room reserved for the depth, so both
  // limits apply.
  for (qsizetype i = 0; i < table.size() && i < colorBytes / 4; ++i) {
    colors[4 * i] = static_cast<uint8_t>(qBlue(table[i]));
    colors[4 * i + 1] = static_cast<uint8_t>(qGreen(table[i]));
    colors[4 * i + 2] = static_cast<uint8_t>(qRed(table[i]));
  }
  uint8_t* pixels = colors + colorBytes;
  for (int32_t y = 0; y < height; ++y) {
    const uchar* line = image.constScanLine(height - 1 - y);
    uint8_t* row = pixels + rowBytes * y;
    switch (depth) {
      case 32:
      case 16:
      case 1:
        // The two row lengths may differ in padding, so the shorter one is copied to stay inside
        // both buffers.
        std::memcpy(row, line, static_cast<size_t>(vrn_DIBRowBytes(width, depth) < image.bytesPerLine()
                                                       ? vrn_DIBRowBytes(width, depth)
                                                       : image.bytesPerLine()));
        break;
      case 24:
        for (int32_t x = 0; x < width; ++x) {
          // RGB888 stores red first and the DIB blue first, so the outer bytes change places.
          row[3 * x] = line[3 * x + 2];
          row[3 * x + 1] = line[3 * x + 1];
          row[3 * x + 2] = line[3 * x];
        }
        break;
      case 8:
        std::memcpy(row, line, static_cast<size_t>(width));
        break;
      case 4:
        // The even pixel takes the high nibble: indexes 3 and 10 become the byte 0x3A.
        for (int32_t x = 0; x < width; ++x) row[x / 2] |= static_cast<uint8_t>((line[x] & 0x0F) << (x % 2 ? 0 : 4));
        break;
    }
  }
  return block.Release();
}

MemRef vrn_CreatePackedDIBFromBitmap(const QImage& bitmap) { return vrn_CreatePackedDIBFromBitmap(bitmap, 0, nullptr, nullptr); }

QImage Port_ImageFromPackedDIB(MemRef dib) {
  if (!dib) return {};
  const uint32_t available = GMem_GetHandleSize(dib);
  // The header may be read only once the block is known to hold one.
  if (available < static_cast<uint32_t>(kDIBInfoHeaderBytes)) return {};
  vrn_CGlobalLock lock(dib);
  const uint8_t* bytes = lock.Get();
  const vrn_BitmapInfoHeader h = vrn_ReadBitmapInfoHeader(bytes);
  if (h.biCompression != 0 || h.biHeight == 0 || !vrn_DIBHeaderFits(h, available)) return {};
  const int64_t depth = vrn_DIBBitsPerPixel(h);
  const int64_t entries = vrn_DIBColorEntries(h);
  // A table may not have more colours than the depth can index, so a 4-bit DIB with 17 entries is
  // refused.
  if (depth <= 8 && entries > (int64_t{1} << depth)) return {};
  const int32_t width = h.biWidth, height = static_cast<int32_t>(vrn_DIBAbsHeight(h));
  // The colours start after biSize bytes, not a fixed 40, so a longer header is skipped whole.
  const uint8_t* colors = bytes + h.biSize;
  const uint8_t* pixels = colors + 4 * entries;
  const int64_t rowBytes = vrn_DIBRowBytes(width, depth);
  QList<QRgb> table;
  for (int64_t i = 0; i < entries; ++i) table.append(qRgb(colors[4 * i + 2], colors[4 * i + 1], colors[4 * i]));
  // RGB32 carries no alpha, so the fourth byte of a 32-bit DIB pixel is dropped.
  QImage image(width, height, depth <= 8 ? QImage::Format_Indexed8 : QImage::Format_RGB32);
  if (image.isNull()) return {};
  // Short tables are filled up with black so that each possible index has a colour: a 4-bit DIB
  // with 2 entries gains 14.
  if (depth <= 8) {
    while (table.size() < (1 << depth)) table.append(qRgb(0, 0, 0));
    image.setColorTable(table);
  }
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = pixels + rowBytes * (h.biHeight > 0 ? height - 1 - y : y);
    uchar* line = image.scanLine(y);
    auto* rgb = reinterpret_cast<QRgb*>(line);
    for (int32_t x = 0; x < width; ++x) {
      switch (depth) {
        case 32: rgb[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]); break;
        case 24: rgb[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
        case 16: {
          const int v = row[2 * x] | (row[2 * x + 1] << 8);
          // Each 5-bit channel is scaled to 0..255 with integer division: 31 gives 255 and 16
          // gives 131.
          rgb[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
          break;
        }
        case 8: line[x] = row[x]; break;
        case 4: line[x] = static_cast<uchar>((row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F); break;
        // The leftmost pixel is the highest bit, so x = 10 reads bit 5 of byte 1.
        case 1: line[x] = static_cast<uchar>((row[x / 8] >> (7 - x % 8)) & 1); break;
      }
    }
  }
  return image;
}
