// Packed DIBs and Qt images. Rows are stored bottom-up for a positive height; indexed
// depths carry their colour table; every count read from a DIB is checked against its block.
#include "port/pictures/packed_dib.h"

#include <cstring>

#include "porvane/binary_streams.h"
#include "porvane/byte_order.h"
#include "porvane/dib_block.h"

namespace {

// Turns Qt images into packed DIBs in global memory and back. Writing converts the image to the
// wanted depth in ForDepth, sizes header, colour table and rows as one block, and fills it from
// the bottom row up. Reading runs the other way: Port_CheckPackedDIB validates the header and
// works out the offsets, and Port_ImageFromPackedDIB then trusts that layout and copies pixels
// without further bounds tests. Writing reports failure by throwing, reading by a null image.
constexpr int32_t kInvalidHandle = 6;
constexpr int32_t kInvalidParameter = 87;

// Fills the table for the indexed depths 1, 4 and 8 and leaves it untouched for the others. The
// 4-bit image still has one byte per pixel; the caller packs it.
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
      // A 4-bit index reaches no further than 15, so the image is converted again against the
      // first 16 colours.
      if (depth == 4 && table->size() > 16) {
        indexed = image.convertToFormat(QImage::Format_Indexed8, table->mid(0, 16));
        *table = indexed.colorTable();
      }
      return indexed;
    }
    default:
      vrn_ThrowPlatformError(kInvalidParameter);
  }
}

}  // namespace

MemRef vrn_CreatePackedDIBFromBitmap(const QImage& bitmap, int32_t bitsPerPixel, const QList<QRgb>* palette,
                                     int32_t* headerBytes) {
  if (bitmap.isNull()) vrn_ThrowPlatformError(kInvalidHandle);
  // A depth of 0 means the bitmap's own; one that ForDepth does not list throws there.
  const int32_t depth = bitsPerPixel ? bitsPerPixel : bitmap.depth();
  QList<QRgb> table;
  const QImage image = ForDepth(bitmap, depth, &table, palette);
  const int32_t width = image.width(), height = image.height();
  const int64_t colorBytes = 4 * vrn_DIBColorEntriesOfDepth(depth);
  // DIB rows are padded to 4 bytes: at 24 bits a width of 5 needs 15 bytes and takes 16.
  const int64_t rowBytes = vrn_DIBRowBytes(width, depth);
  const int64_t total = kDIBInfoHeaderBytes + colorBytes + rowBytes * height;
  // Summed in 64 bits and refused here, so the narrowing casts to 32 bits below lose nothing.
  if (total > 0x7FFFFFFF) throw std::bad_alloc();
  if (headerBytes) *headerBytes = static_cast<int32_t>(kDIBInfoHeaderBytes + colorBytes);
  vrn_CGlobalBlock block(static_cast<uint32_t>(total));
  vrn_CGlobalLock lock(block);
  uint8_t* out = lock.Get();
  // The zeroes are needed: the 4-bit case ORs into its bytes, and row padding, unused colours and
  // each colour's fourth byte are not written later.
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
        std::memcpy(row, line, static_cast<size_t>(vrn_DIBRowBytes(width, depth) < image.bytesPerLine()
                                                       ? vrn_DIBRowBytes(width, depth)
                                                       : image.bytesPerLine()));
        break;
      case 24:
        for (int32_t x = 0; x < width; ++x) {
          // Format_RGB888 keeps red first in memory and a DIB keeps blue first, so the outer bytes
          // change places.
          row[3 * x] = line[3 * x + 2];
          row[3 * x + 1] = line[3 * x + 1];
          row[3 * x + 2] = line[3 * x];
        }
        break;
      case 8:
        std::memcpy(row, line, static_cast<size_t>(width));
        break;
      case 4:
        // The left pixel of a pair takes the high half: indices 5 and 10 make 0x5A.
        for (int32_t x = 0; x < width; ++x) row[x / 2] |= static_cast<uint8_t>((line[x] & 0x0F) << (x % 2 ? 0 : 4));
        break;
    }
  }
  return block.Release();
}

MemRef vrn_CreatePackedDIBFromBitmap(const QImage& bitmap) { return vrn_CreatePackedDIBFromBitmap(bitmap, 0, nullptr, nullptr); }

// The caller's layout is filled only on success and is otherwise left at its defaults. Offsets and
// sizes are kept in 64 bits.
bool Port_CheckPackedDIB(const uint8_t* bytes, uint32_t available, PackedDIBLayout* layout) {
  *layout = PackedDIBLayout{};
  if (!bytes || available < 12) return false;
  const uint32_t headerBytes = LE_Get32(bytes);
  PackedDIBLayout out;
  out.headerBytes = headerBytes;
  int64_t planes = 0;
  uint32_t compression = 0, colorsUsed = 0;
  // The 12-byte header has 16-bit sides, no compression field and 3-byte colours, and its rows are
  // always bottom-up.
  if (headerBytes == 12) {
    out.width = LE_Get16(bytes + 4);
    out.height = LE_Get16(bytes + 6);
    planes = LE_Get16(bytes + 8);
    out.depth = LE_Get16(bytes + 10);
    out.colorEntryBytes = 3;
  } else if (headerBytes == 40 || headerBytes == 52 || headerBytes == 56 || headerBytes == 108 || headerBytes == 124) {
    if (available < headerBytes) return false;
    const vrn_BitmapInfoHeader h = vrn_ReadBitmapInfoHeader(bytes);
    out.width = h.biWidth;
    out.topDown = h.biHeight < 0;
    // Widened before the sign change, because the lowest int32_t has no positive counterpart.
    out.height = out.topDown ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    planes = h.biPlanes;
    out.depth = h.biBitCount;
    compression = h.biCompression;
    colorsUsed = h.biClrUsed;
    out.colorEntryBytes = 4;
  } else {
    return false;
  }
  if (headerBytes > available || planes != 1) return false;
  if (out.width <= 0 || out.height <= 0 || out.width > kMaxDIBSide || out.height > kMaxDIBSide) return false;
  const int64_t depth = out.depth;
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return false;
  if (compression == kBI_BitFields) {
    if (depth != 16 && depth != 32) return false;
    out.bitFields = true;
  } else if (compression != kBI_RGB) {
    return false;
  }
  int64_t offset = headerBytes;
  if (out.bitFields) {
    // Masks after a 40-byte header; inside the larger headers.
    if (headerBytes == 40) {
      // Three masks of 4 bytes follow the 40-byte header, so 52 bytes must be there.
      if (available < 52) return false;
      offset += 12;
    }
    for (int i = 0; i < 3; ++i) out.masks[i] = LE_Get32(bytes + 40 + 4 * i);
    out.masks[3] = headerBytes >= 56 ? LE_Get32(bytes + 52) : 0;
  } else if (depth == 16) {
    // 16-bit pixels without masks of their own have 5 bits per channel, red highest.
    out.masks[0] = 0x7C00;
    out.masks[1] = 0x03E0;
    out.masks[2] = 0x001F;
  }
  // A count of 0 means a full table for depths up to 8 and none above. Deeper images may still
  // carry a table, which has to be counted to find the pixels.
  int64_t entries = colorsUsed ? colorsUsed : (depth <= 8 ? int64_t{1} << depth : 0);
  if (headerBytes == 12 && depth <= 8) entries = int64_t{1} << depth;
  if (entries > 256 || (depth <= 8 && entries > (int64_t{1} << depth))) return false;
  out.colorEntries = static_cast<int32_t>(entries);
  out.colorOffset = offset;
  offset += entries * out.colorEntryBytes;
  out.pixelOffset = offset;
  out.rowBytes = vrn_DIBRowBytes(out.width, depth);
  // A 5 x 3 image of 4 bits with a 40-byte header and 16 colours has its pixels at 40 + 64 = 104
  // and rows of 4 bytes, so it needs 116 bytes.
  if (offset + out.rowBytes * out.height > available) return false;
  *layout = out;
  return true;
}

namespace {

// The channel under the mask scaled to 8 bits; 255 for an empty mask.
uint32_t MaskedChannel(uint32_t value, uint32_t mask, uint32_t emptyValue) {
  // Returns the caller's value, and keeps zero away from __builtin_ctz, whose result is undefined
  // for it.
  if (!mask) return emptyValue;
  const int shift = __builtin_ctz(mask);
  const uint32_t top = mask >> shift;
  const uint32_t v = (value & mask) >> shift;
  // Masks of 8 bits or more keep their top 8: for 10 bits the shift is 2 and 1023 becomes 255.
  // Narrower ones are scaled with rounding: 16 of 31 gives (4080 + 15) / 31 = 132.
  return top >= 255 ? v >> (32 - __builtin_clz(top) - 8) : (v * 255 + top / 2) / top;
}

}  // namespace

QImage Port_ImageFromPackedDIB(MemRef dib) {
  if (!dib) return {};
  const uint32_t available = GMem_GetHandleSize(dib);
  vrn_CGlobalLock lock(dib);
  const uint8_t* bytes = lock.Get();
  PackedDIBLayout h;
  if (!Port_CheckPackedDIB(bytes, available, &h)) return {};
  const int32_t width = static_cast<int32_t>(h.width), height = static_cast<int32_t>(h.height);
  const int64_t depth = h.depth;
  const uint8_t* colors = bytes + h.colorOffset;
  const uint8_t* pixels = bytes + h.pixelOffset;
  QList<QRgb> table;
  for (int32_t i = 0; i < h.colorEntries; ++i) {
    const uint8_t* c = colors + static_cast<int64_t>(h.colorEntryBytes) * i;
    // Entries of 3 and of 4 bytes both start with blue, green, red; a fourth byte is ignored.
    table.append(qRgb(c[2], c[1], c[0]));
  }
  // Format_RGB32 has no alpha, so deeper DIBs come out opaque even when they hold an alpha mask.
  QImage image(width, height, depth <= 8 ? QImage::Format_Indexed8 : QImage::Format_RGB32);
  if (image.isNull()) return {};
  if (depth <= 8) {
    while (table.size() < (1 << depth)) table.append(qRgb(0, 0, 0));
    // The table was first filled up with black to the full count for the depth, so an index beyond
    // the stored colours still finds an entry.
    image.setColorTable(table);
  }
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = pixels + h.rowBytes * (h.topDown ? y : height - 1 - y);
    uchar* line = image.scanLine(y);
    auto* rgb = reinterpret_cast<QRgb*>(line);
    for (int32_t x = 0; x < width; ++x) {
      switch (depth) {
        case 32:
          if (h.bitFields) {
            const uint32_t v = LE_Get32(row + 4 * x);
            rgb[x] = qRgb(static_cast<int>(MaskedChannel(v, h.masks[0], 0)), static_cast<int>(MaskedChannel(v, h.masks[1], 0)),
                          static_cast<int>(MaskedChannel(v, h.masks[2], 0)));
          } else {
            rgb[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
          }
          break;
        case 24: rgb[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
        case 16: {
          const uint32_t v = static_cast<uint32_t>(row[2 * x] | (row[2 * x + 1] << 8));
          rgb[x] = qRgb(static_cast<int>(MaskedChannel(v, h.masks[0], 0)), static_cast<int>(MaskedChannel(v, h.masks[1], 0)),
                        static_cast<int>(MaskedChannel(v, h.masks[2], 0)));
          break;
        }
        case 8: line[x] = row[x]; break;
        case 4: line[x] = static_cast<uchar>((row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F); break;
        // The highest bit is the leftmost pixel: x 10 is bit 5 of byte 1.
        case 1: line[x] = static_cast<uchar>((row[x / 8] >> (7 - x % 8)) & 1); break;
      }
    }
  }
  return image;
}
