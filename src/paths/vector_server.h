// Vector samples: an owner (a sampler, kind 6, or an iterated image, kind 15) keeps many
// copies of one traced object as fixed-size samples in one flat buffer; the row of
// gVectorServers for the traced object's geometry class says how big a sample is, how to
// record, draw, print and hit-test the samples. This is the least form the basic kinds'
// rows need until the sampler and iteration kinds own their samples: the owners' buffers,
// flags and forms are kept here, by owner.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_samples.h"

struct OS_DrawingWindow;

// Forms (purposes) of samples.
constexpr int32_t kVectorForm_Locus = 0;      // loci and plots: point samples carry their driving value
constexpr int32_t kVectorForm_Iteration = 1;  // iterated images

// What a recorder needs besides the object: the straight's functional genus, the polygon's
// vertex count, or the circle and whether it is an interior.
struct VectorRecordExtra {
  int32_t value;
  GObj source;
  int32_t interior;
};
// Records one sample of the object as it is now at sample; the address after the sample.
// argument is the driving value (8 bytes) of a locus's point samples, else unused.
using VectorRecordProc = unsigned char* (*)(const GObjRecord* source, const void* argument, unsigned char* sample,
                                             const VectorRecordExtra* extra);

// One row of gVectorServers, by geometry class.
struct VectorServerRow {
  // 0 (source or owner, form, out value, out size) -> the sample size.
  int32_t (*getSampleSize)(GObj source, int32_t form, int16_t* value, int16_t* size);
  // 1, 2: the flat buffer of count samples, and its release.
  MemRef (*allocateSampleBuffer)(GObj source, int32_t size, int32_t count);
  void (*disposeSampleBuffer)(MemRef buffer, int32_t size, int32_t count);
  // 3 (source, form, out extra) -> the recorder, or none.
  VectorRecordProc (*getRecordSampleProc)(GObj source, int32_t form, VectorRecordExtra* extra);
  void* unused4;
  // 5, 6: the platform's renderers of the samples and of their selection; 7 the print.
  OS_RenderSamplesProc renderSamples;
  OS_RenderSamplesProc renderSelection;
  OS_RenderSamplesProc print;
  // 8 (point, owner, extra, enumerator, client data); 9 the same with a rectangle, or none.
  int (*isHit)(INT_Point point, GObj owner, int32_t extra, OS_SampleEnumerator enumerate, void* clientData);
  int (*isRectHit)(const INT_Rect* rect, GObj owner, int32_t extra, OS_SampleEnumerator enumerate, void* clientData);
  int16_t defaultDensity;       // 10
  int32_t reducedDensityGenus;  // 11
  int (*alwaysOne)();           // 12
};

constexpr int32_t kVectorServerRows = 4;  // point, straight, circle, polygon
extern const VectorServerRow gVectorServers[kVectorServerRows];
// The row of a geometry class; none for a class without one here.
const VectorServerRow* VectorServer_Row(int32_t geometryClass);

// The samples an owner keeps.
struct VectorOwnerSamples {
  MemRef buffer;
  int32_t count;
  int32_t stride;  // bytes of one sample
  int32_t form;
  GObj traced;  // the object sampled
  int32_t discrete;        // a sampler draws its point samples as separate points
  int32_t perSampleColor;  // samples carry their own colour
};

// Gives the owner a buffer of count samples of the traced object in the form (recorded
// later); 0 when memory is refused (the owner keeps what it had). Replaces earlier samples.
int VectorOwner_AllocateSamples(GObj owner, GObj traced, int32_t form, int32_t count);
// Records sample i from the traced object as it is now.
void VectorOwner_RecordSample(GObj owner, int32_t i, const double* argument);
// The owner's samples, or none when it keeps none.
VectorOwnerSamples* VectorOwner_Samples(GObj owner);
// Frees the owner's samples (its disposal).
void VectorOwner_DisposeSamples(GObj owner);
// The enumerator handed to the rows: every sample of the owner in order.
int32_t VectorOwner_EnumerateSamples(uint32_t owner, OS_SampleProc proc, void* context);

// The flat sample buffer, not cleared and never from the memory manager's reserve.
MemRef getFlatUninitializedSampleBuffer(GObj source, int32_t size, int32_t count);
void FreeFlatSampleBuffer(MemRef buffer, int32_t size, int32_t count);
// Printing: the owner works on a copy of its samples, which it may rewrite; the saved
// buffer comes back with the removal. 0 when memory is refused. Fatal for an owner that is
// neither a sampler nor an iterated image.
int InstallTempDuplicateOfVectorSamples(GObj owner, MemRef* saved);
void RemoveTempDuplicateOfVectorSamples(GObj owner, MemRef saved);

// Purposes of the meta-rendering walk.
constexpr int32_t kMetaRender_Platform = 0;
constexpr int32_t kMetaRender_Selection = 1;
constexpr int32_t kMetaRender_Core = 2;
// Loads one sample into the prototype; 0 when it cannot be drawn.
using MetaRenderInstallProc = int (*)(GObj prototype, const void* sample, void* data);
// Draws every sample of the owner through the prototype (the traced object), in the
// owner's appearance, with the prototype kind's renderer for the purpose.
void MetaRenderVectorSamples(int32_t purpose, OS_DrawingWindow* window, GObj prototype, GObj owner,
                             MetaRenderInstallProc install, void* installData);
