// Vector samples of texts (the text row of gVectorServers): each sample keeps the text's
// bounds, its own copy of the text's current appearance, measured, and whether it was
// defined. The copies belong to the buffer and go with it.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "paths/vector_server.h"

struct OS_DrawingWindow;

struct TextSample {
  INT_Rect bounds;
  MemRef mfs;  // the sample's own tree, or 0
  int32_t defined;
};

int32_t TextVector_GetSampleSize(GObj source, int32_t form, int16_t* value, int16_t* size);
// The buffer, cleared, so that recording can always free what a sample held before.
MemRef TextVector_AllocateSampleBuffer(GObj source, int32_t size, int32_t count);
// Frees every sample's tree, then the buffer.
void TextVector_DisposeSampleBuffer(MemRef buffer, int32_t size, int32_t count);
VectorRecordProc TextVector_GetRecordSampleProc(GObj source, int32_t form, VectorRecordExtra* extra);
// Frees the tree the sample held, then copies the text's bounds, appearance and state.
unsigned char* TextVector_FillSampleProc(const GObjRecord* source, const void* argument, unsigned char* sample,
                                         const VectorRecordExtra* extra);
// Whether the point lies in (the rectangle meets) a defined sample's bounds.
int TextVector_isHit(INT_Point point, GObj owner, int32_t extra, OS_SampleEnumerator enumerate, void* clientData);
int TextVector_isRectHit(const INT_Rect* rect, GObj owner, int32_t extra, OS_SampleEnumerator enumerate,
                         void* clientData);
// Draws every sample of the owner through the traced text, whose bounds, tree and style are
// put back afterwards.
void MetaTextGObj_MetaRenderDelegate(GObj owner, OS_DrawingWindow* window, int32_t purpose);
