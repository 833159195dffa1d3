// Vector samples of pictures (the picture row of gVectorServers): a locus or an iteration of
// a picture keeps, per sample, the picture's placement and whether it was defined; every
// sample is drawn with the traced picture's own image.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "paths/vector_server.h"
#include "porvane/geometry/affine.h"

struct OS_DrawingWindow;

// Sample records lie one after another, each followed by a 4-byte colour word when the
// owner is colorized, so a record is only sure of 4-byte alignment: its type says so (and
// the compiler warns where a member's address would promise more).
struct [[gnu::packed, gnu::aligned(4)]] PictureSample {
  AffineTransform transform;
  INT_Rect rect;  // the picture's bounds without their growth
  int32_t defined;
  int32_t unused;
};
static_assert(sizeof(PictureSample) == 64, "a picture sample is 64 bytes");

int32_t PictureVector_GetSampleSize(GObj source, int32_t form, int16_t* value, int16_t* size);
VectorRecordProc PictureVector_GetRecordSampleProc(GObj source, int32_t form, VectorRecordExtra* extra);
unsigned char* PictureVector_FillSampleProc(const GObjRecord* source, const void* argument, unsigned char* sample,
                                            const VectorRecordExtra* extra);
// A defined sample whose rectangle holds the point and whose pixel grid, placed by the
// sample's transform and rounded, contains it.
int PictureVector_isHit(INT_Point point, GObj owner, int32_t extra, OS_SampleEnumerator enumerate, void* clientData);
// Draws every defined sample through the traced picture, whose placement is put back.
void PictureVector_MetaRenderDelegate(GObj owner, OS_DrawingWindow* window, int32_t purpose);
