// The iterated-image kind: an object's samples at every step of its map's last run, drawn,
// hit-tested and selected as one object; the walk over the samples it shows, which is only
// the last level when its map displays the final iteration.
#pragma once

#include <cstdint>

#include "gobjdefs/gobj.h"
#include "iterate/iterate_image_data.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_samples.h"

struct OS_DrawingWindow;
struct OutputContext;
struct GObjArchiveInfo;

// Visits the samples the image shows, each with its index among them; 0 when a visit
// answered 0, else 1 (also when nothing is shown).
using IterateSampleVisit = int32_t (*)(void* userData, void* sample, int32_t index);
int32_t iteration_VectorSampleWalk(GObj image, IterateSampleVisit visit, void* userData);
// The same in the enumerator protocol the vector servers call: 1 when a visit stopped it.
int32_t IterateImage_EnumerateSamples(uint32_t image, OS_SampleProc proc, void* context);

// Kind slots of IterateImageKind.
int IterateImageKind_postAllocInit(GObj image, void* data);
void IterateImageKind_preDispose(GObj image);
void IterateImageKind_Render(OS_DrawingWindow* window, GObj image);
void IterateImageKind_RenderSelection(OS_DrawingWindow* window, GObj image);
void IterateImageKind_CoreRender(OS_DrawingWindow* window, GObj image, OutputContext* context);
// Draws through the server for purpose 0 (render), 1 (selection) or 2 (core).
void sharedDispatcher(OS_DrawingWindow* window, GObj image, int32_t purpose);
int IterateImageKind_isHit(INT_Point point, GObj image);
int IterateImageKind_IntersectsRect(const INT_Rect* rect, GObj image);
int32_t IterateImageKind_canSave(GObj image, uint16_t stream, GObjArchiveInfo* info, int stage, void* state);
float IterateImageKind_GetDefaultOpacity(GObj image);
int32_t IterateImageKind_GetFormattingAbilities(GObj image);
int32_t IterateImageKind_DefaultColorSlot(GObj image);
void IterateImageKind_DEBUG_Describe(int32_t logFile, GObj image);

// The constraint of IterateImage_C: takes over what the map's last run gathered.
void IterateImageConstraint(GObj image, const GObj* parents);
