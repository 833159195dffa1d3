// Packed DIBs from and to Qt images: bottom-up rows of BGR(A) pixels or colour indexes, with
// a colour table of B, G, R, 0 entries for the indexed depths.
#pragma once

#include <QImage>
#include <QList>
#include <cstdint>

#include "porvane/memory/gmem.h"

// A new packed DIB of the image at bitsPerPixel (1, 4, 8, 16, 24 or 32; 0 takes the image's
// depth), its colour table from the palette when given, else from the image; the header
// bytes (40 + colour bytes) go to *headerBytes when asked. Throws vrn_XPlatformError for a
// null image or a depth it cannot make, std::bad_alloc when memory is refused.
MemRef vrn_CreatePackedDIBFromBitmap(const QImage& bitmap, int32_t bitsPerPixel, const QList<QRgb>* palette,
                                     int32_t* headerBytes);
MemRef vrn_CreatePackedDIBFromBitmap(const QImage& bitmap);
// Where the parts of a packed DIB lie, once its header is checked.
constexpr int64_t kMaxDIBSide = 32768;
constexpr uint32_t kBI_RGB = 0;
constexpr uint32_t kBI_BitFields = 3;
struct PackedDIBLayout {
  uint32_t headerBytes = 0;  // 12, 40, 52, 56, 108 or 124
  int64_t width = 0;
  int64_t height = 0;  // its magnitude
  bool topDown = false;
  int32_t depth = 0;
  bool bitFields = false;
  uint32_t masks[4] = {};  // red, green, blue, alpha of 16- and 32-bit pixels
  int32_t colorEntries = 0;
  int32_t colorEntryBytes = 4;  // 3 after a 12-byte header
  int64_t colorOffset = 0;
  int64_t pixelOffset = 0;
  int64_t rowBytes = 0;
};
// Checks a packed DIB of available bytes: a known header size, sides of 1..32768, one
// plane, a depth of 1, 4, 8, 16, 24 or 32, uncompressed or bit fields (16 and 32 bits), at
// most 256 colour entries (no more than the depth indexes), and header, masks, colours and
// rows within the bytes. Whether it is sound; the layout is filled then.
bool Port_CheckPackedDIB(const uint8_t* bytes, uint32_t available, PackedDIBLayout* layout);
// The picture of a packed DIB, or a null image when its header or sizes do not fit the
// block (every size is checked against the block before a pixel is read).
QImage Port_ImageFromPackedDIB(MemRef dib);
