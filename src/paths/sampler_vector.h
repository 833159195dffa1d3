// The sampler vector, row 5 of gVectorServers: the samples of a locus whose traced object is
// itself a sampler (a locus of a locus), and of iterated images of such loci. Each sample is
// a snapshot of the traced sampler: a copy of its whole sample buffer, its bounds and whether
// it existed. Snapshots are drawn and hit-tested through the traced ("fundamental") sampler
// itself, its samples swapped for each snapshot's in turn.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "paths/vector_server.h"

struct SamplerSnapshot {
  MemRef copy;      // the traced sampler's samples at the time, or none
  int32_t size;     // bytes of the copy
  INT_Rect bounds;  // the traced sampler's bounds
  int32_t defined;
};
static_assert(sizeof(SamplerSnapshot) == 20, "a snapshot is 20 bytes");

// What the owner's vector header keeps: the bytes of one snapshot and the traced sampler's
// sample count.
struct SamplerVectorHeader {
  int32_t bytes;
  int32_t count;
};

int32_t SamplerVector_GetSampleSize(GObj source, int32_t form, int16_t* headerBytes, int16_t* size);
// Zeroed, so that every snapshot starts without a copy.
MemRef SamplerVector_AllocateSampleBuffer(GObj source, int32_t size, int32_t count);
// Frees every snapshot's copy, then the buffer.
void SamplerVector_DisposeSampleBuffer(MemRef buffer, int32_t size, int32_t count);
VectorRecordProc SamplerVector_GetRecordSampleProc(GObj source, int32_t form, VectorRecordExtra* extra);
// Records a snapshot of the traced sampler into the slot; the slot after it.
unsigned char* getSamplerVectorSample(const GObjRecord* source, const void* argument, unsigned char* slot,
                                      const VectorRecordExtra* extra);
int32_t SamplerVector_Render(OS_DrawingWindow* window, uint32_t owner, int32_t extra, OS_SampleEnumerator enumerate,
                             void* clientData);
int32_t SamplerVector_RenderSelection(OS_DrawingWindow* window, uint32_t owner, int32_t extra,
                                      OS_SampleEnumerator enumerate, void* clientData);
int32_t SamplerVector_CoreRender(OS_DrawingWindow* window, uint32_t owner, int32_t extra,
                                 OS_SampleEnumerator enumerate, void* clientData);
// Draws every snapshot through the fundamental sampler, in the owner's appearance.
void samplerVector_MetaRenderDelegate(OS_DrawingWindow* window, GObj owner, int32_t purpose,
                                      OS_SampleEnumerator walk);
// Whether any snapshot is hit at the point.
int SamplerVector_isHit(INT_Point point, GObj owner, int32_t extra, OS_SampleEnumerator walk, void* walkData);
// How deep snapshot walks are nested now (tests).
int32_t SamplerVector_NestingDepth();
