// The pixels of picture images: telling opaque from transparent pixels on the worker pool,
// the mouse's hit test on a picture's pixels, and the pixel helpers of the platform picture
// code (premultiplying, colour distance, single-colour detection, recolouring). Pixels are
// 32-bit ARGB values, alpha in the top byte.
#pragma once

#include <cstdint>

#include "porvane/geometry/affine.h"
#include "porvane/geometry/int_rect.h"

struct PictureBlob;

// A pixel counts as opaque above this value (alpha 0x7F or more) for classification and
// outlines, and as hit by the mouse above the second (alpha 0x10 or more).
constexpr uint32_t kPictureOpaquePixel = 0x7EFFFFFFu;
constexpr uint32_t kPictureHitPixel = 0x0FFFFFFFu;

// Whether the image holds an opaque pixel and whether it holds a transparent one; both 0
// when the pixels cannot be locked or the pool grants no chunk.
void PictureBlob_CodifyPixels(PictureBlob* blob, int32_t* hasOpaque, int32_t* hasTransparent);
// Whether a pixel of the image near the sketch point is opaque enough for the mouse: the
// point and, with a selection magnetism of n, the n x n grid of points around it, mapped by
// the inverse of the picture's placement into pixel coordinates.
int PictureKind_isHit(INT_Point point, PictureBlob* blob, const AffineTransform* inverse);

// Red, green and blue become (alpha x channel + 127) / 255; alpha stays.
void PicturePixel_Premultiply(uint32_t* pixel);
// The distance of two colours, differences between faint pixels counting less; with
// unpremultiply each pixel's channels are first divided by its alpha.
float PicturePixel_ColorDistance(uint32_t a, uint32_t b, int unpremultiply);
// Whether every pixel lies within distance 15 of the strongest one, which is then the colour;
// false for an image of zero pixels only.
int PicturePixels_FindSingleColor(const uint32_t* pixels, int32_t pixelsPerRow, int32_t rows, int32_t rowBytes,
                                  int unpremultiply, uint32_t* color);
// Every nonzero pixel keeps its alpha and takes the colour's red, green and blue, and is then
// premultiplied when asked.
void PicturePixels_Recolor(uint32_t* pixels, int32_t pixelsPerRow, int32_t rows, int32_t rowBytes, int premultiply,
                           uint32_t color);
