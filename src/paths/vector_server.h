// Vector samples: an owner (a sampler, kind 6, or an iterated image, kind 15) keeps many
// copies of one traced object as fixed-size samples in one flat buffer; the row of
// gVectorServers for the traced object's geometry class (its vector type) says how big a
// sample is, how to record, draw, print and hit-test the samples. A sampler keeps its buffer
// in its record (paths/sampler_samples.h); iterated images keep theirs here, by owner, until
// their kind holds them.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_samples.h"

struct GObjArchiveInfo;
struct OS_DrawingWindow;

// Vector types (the geometry class of a kind): rows 0-8; 10 cannot be vectorised.
constexpr int32_t kVectorType_Point = 0;
constexpr int32_t kVectorType_Sampler = 5;
constexpr int32_t kVectorType_MetaPixel = 7;
constexpr int32_t kVectorType_Text = 8;
constexpr int32_t kVectorType_None = 10;

// Forms (purposes) of samples.
constexpr int32_t kVectorForm_Locus = 0;      // loci and plots: point samples carry their driving value
constexpr int32_t kVectorForm_Iteration = 1;  // iterated images

// What a recorder needs besides the object: the straight's functional genus, the polygon's
// vertex count, or the circle and whether it is an interior; a sampler's bytes and count of
// samples. It is what the owner's vector header keeps.
struct VectorRecordExtra {
  int32_t value;
  GObj source;
  int32_t interior;
  int32_t count;
};
static_assert(sizeof(VectorRecordExtra) <= 16, "the extra fits an owner's vector header");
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
  int16_t defaultDensity;       // 10 the weight of the default sample count (16ths)
  int32_t reducedDensityGenus;  // 11 members get a quarter of the default count
  // 12 whether a geometric locus of this class may be written by the save.
  int (*canSaveInFormat)(const GObjArchiveInfo* info);
};

// Point, straight, circle, polygon, arc, sampler, picture, mesh, text.
constexpr int32_t kVectorServerRows = 9;
extern const VectorServerRow gVectorServers[kVectorServerRows];
// The row of a vector type; none for a type without one, or whose procedures are not built.
const VectorServerRow* VectorServer_Row(int32_t geometryClass);

// Whether the object can be sampled: its vector type is a row, and text only for an
// iteration (forIteration 1) and only pegged text.
int IsVectorizable(GObj gobj, int forIteration);
// The default number of samples of a locus of the vector type and genus: for points the
// plots' or the loci's default, else weight x the loci's default / 16, a quarter of that for
// the row's quartered genus, at least 5.
int32_t DefaultSampleCount(int32_t vectorType, int32_t genus);

// What an owner's samples are, as the rows read them.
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
// The owner's samples (buffer none and count 0 when it keeps none).
VectorOwnerSamples VectorOwner_Samples(GObj owner);
// The owner's 16-byte vector header, or none.
uint8_t* VectorOwner_Header(GObj owner);
// Frees the owner's samples (its disposal).
void VectorOwner_DisposeSamples(GObj owner);
// The enumerator handed to the rows: every sample of the owner in order (a closed locus's
// first sample once more at the end).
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
// Raised for the duration of each meta-rendering walk.
extern int32_t gMetaRenderingDepth;
// Loads one sample into the prototype; 0 when it cannot be drawn.
using MetaRenderInstallProc = int (*)(GObj prototype, const void* sample, void* data);
// Draws every sample of the owner through the prototype (the traced object), in the
// owner's appearance, with the prototype kind's renderer for the purpose; samples whose
// prototype lies outside the sketch's render rectangle only keep the platform's pacing.
void MetaRenderVectorSamples(int32_t purpose, OS_DrawingWindow* window, GObj prototype, GObj owner,
                             MetaRenderInstallProc install, void* installData);
