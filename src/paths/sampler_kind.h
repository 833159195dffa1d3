// The sampler kind (kind 6): every object whose geometry is a vector of samples of some
// traced object: geometric and parametric loci, custom-transformed paths and pictures,
// function plots and parametric curve plots. The record is paths/sampler_samples.h's; this
// module initialises it, draws and hit-tests it through its vector server, archives its
// creation data, sets its number of samples and its drawing layer, and gives function plots
// and parametric loci their default domains. How the samples are computed is the relations'
// constraints'.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "paths/sampler_samples.h"
#include "porvane/geometry/int_rect.h"

struct ArchiveRequest;
struct GObjArchiveInfo;
struct OS_DrawingWindow;
struct OutputContext;

// Purposes of the dispatcher.
constexpr int32_t kSamplerPurpose_Render = 0;
constexpr int32_t kSamplerPurpose_Selection = 1;
constexpr int32_t kSamplerPurpose_Core = 2;

// The creation data of a sampler as an archive keeps it: the same 40 bytes internally and in
// documents.
constexpr int32_t kSamplerArchiveBytes = 40;
constexpr int32_t kSamplerShortArchiveBytes = 32;  // the older record, without its last 8 bytes

// Fewest samples of a point sampler, and of the others.
constexpr int32_t kSamplerMinimum_Points = 20;
constexpr int32_t kSamplerMinimum_Others = 5;

// Whether the relation is one of the seven of the sampler kind; a locus (42, 108, 115).
bool Sampler_IsSamplerRelation(int32_t relation);
bool Sampler_IsLocusRelation(int32_t relation);

// Kind procedures.
// (sampler, creation data or none) -> 1, or 0 when the sample buffer cannot be had (the
// creation is refused). (none, data) releases nothing: the data owns nothing.
int SamplerKind_postAllocInit(GObj sampler, void* data);
void SamplerKind_preDispose(GObj sampler);
void SamplerKind_Render(OS_DrawingWindow* window, GObj sampler);
void SamplerKind_RenderSelection(OS_DrawingWindow* window, GObj sampler);
void SamplerKind_CoreRender(OS_DrawingWindow* window, GObj sampler, OutputContext* context);
int SamplerKind_isHit(INT_Point point, GObj sampler);
// The vector server's rectangle test, or else whether the bounds lie within the rectangle.
int SamplerKind_isRectHit(const INT_Rect* rect, GObj sampler);
float SamplerKind_getDefaultOpacity(GObj sampler);
int32_t SamplerKind_GetFormattingAbilities_UTIL(GObj sampler);
// Before the write of a geometric locus (stage 0): 13 when the document version written
// cannot hold samples of its traced kind's class; otherwise 0.
int32_t SamplerKind_StreamOutFilter(GObj sampler, uint16_t stream, GObjArchiveInfo* info, int stage, void* state);
// The 40-byte archive of the creation data.
int32_t SamplerKind_NGArchive(ArchiveRequest* request, GObj sampler);
// Labels and intersections only for samplers of points.
int SamplerKind_SamplesPoints(GObj sampler);
// 4 for plots (and without an object), 5 for point loci, else 15.
int32_t SamplerKind_DefaultColorSlot(GObj sampler);
// The path placer for point samplers, else the default one.
int SamplerKind_BalloonPlacer(GObj sampler, int32_t attempt, INT_Point* out);
void SamplerKind_DEBUG_Describe(int32_t logFile, GObj sampler);

// The shared dispatcher of the three renders.
void Sampler(OS_DrawingWindow* window, GObj sampler, int32_t purpose);

// Resolution.
// 20 for a sampler of points, 5 for another sampler, 0 for an object that is no sampler.
int32_t Sampler_GetMinimumResolution(const GObjRecord* rec);
// A new buffer of count samples, recomputing the sampler (and its descendants when one reads
// its samples); 1, or 0 when the buffer cannot be had (nothing changes). The same count is 1
// at once.
int Sampler_SetResolution(GObj sampler, int32_t count);
// The count held within [minimum, maximum number of samples] (the minimum wins).
int Sampler_SetClampedResolution(GObj sampler, int32_t count);
// Four thirds more (x 1.33) or a quarter fewer (x 0.75), clamped.
int Sampler_StepResolution(GObj sampler, int more);
// Whether a child reads the sampler's samples.
int hasSampleDependentChild(GObj sampler);

// The drawing layer of the sampler, from its sampled kind (or the sampler it samples).
void assignDrawingLayer_UTIL(GObj sampler);

// The domain and projection of a function plot of the form 0-3, from the window as its
// coordinate system shows it; (10, -10) without a view or a defined system.
void FunctionPlot_UpdateProjection(GObj plot, int32_t form);

// Default domains of new parametric loci by kind of parameter (0 plain, 1 angle, 2
// distance); the distance default is remembered as (-1, -1).
void ParametricLocus_UpdateDefaultDomainForNextLocus(GObj locus);
void ParametricLocus_GetDefaultDomain(int32_t parameterType, double domain[2]);
// (0, one distance unit in pixels), or (0, 100) when distances are measured in pixels.
void Sampler_GetDefaultDistanceDomain(double domain[2]);
// Tests only: the remembered domains back to their first values.
void ParametricLocus_Debug_ResetDefaultDomains();

// Visits every sample of the sampler (userData, sample, index), and for a closed domain
// sample 0 once more at the end; 0 as soon as a visit answers 0, else 1.
int32_t Locus_VectorSampleWalk(const SamplerData* sampler, int32_t (*visit)(void* userData, void* sample, int32_t index),
                               void* userData);

// The picture's pixel count, at most 50,000 and at most the maximum number of samples.
int32_t getDefaultNumberOfCustomTransformedPictureSamples(GObj sampler);
