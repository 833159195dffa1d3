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
// The picture of a packed DIB, or a null image when its header or sizes do not fit the
// block (every size is checked against the block before a pixel is read).
QImage Port_ImageFromPackedDIB(MemRef dib);
