// The platform's sample renderers. Circle and arc samples are drawn one by one through the
// traced object's own renderer, text samples through the text's. Point, straight and polygon samples have no drawing of their own
// yet; a sink installed through the seam is told what would be drawn.
#include <utility>

#include "gobjdefs/basic_samples.h"
#include "gobjdefs/picture_vector.h"
#include "gobjdefs/text_samples.h"
#include "paths/arc_samples.h"
#include "paths/vector_server.h"
#include "port/port_seams.h"
#include "porvane/os/os_samples.h"

namespace {
// Shared by the whole module. It may be empty, and Tell tests for that before each call.
Port_SampleRenderSink gSampleSink;

// The result is 1 whether or not a sink is installed, so it says nothing about whether anyone was
// told. The renderer string is what tells a sink which entry point ran, so a sink that compares
// names depends on the exact spelling.
int32_t Tell(const char* renderer, OS_DrawingWindow* window, uint32_t owner) {
  if (gSampleSink) gSampleSink(renderer, window, owner);
  return 1;
}

// The delegate gets the owner, the window and the purpose and nothing else, which is why the entry
// points leave their count, enumerator and context unnamed. Its outcome is not looked at: the
// result is 1 in each case.
int32_t Circles(OS_DrawingWindow* window, uint32_t owner, int32_t purpose) {
  CircleVector_MetaRenderDelegate(static_cast<GObj>(owner), window, purpose);
  return 1;
}

// Differs from Circles only in the delegate it calls, so a change to how purposes are passed
// belongs in both.
int32_t Arcs(OS_DrawingWindow* window, uint32_t owner, int32_t purpose) {
  ArcVector_MetaRenderDelegate(static_cast<GObj>(owner), window, purpose);
  return 1;
}
}  // namespace

// Hands back the sink it replaces, so that a caller can reinstall the former one when done. An
// empty sink turns the reporting off.
Port_SampleRenderSink Port_SetSampleRenderSink(Port_SampleRenderSink sink) {
  return std::exchange(gSampleSink, std::move(sink));
}

// The sink learns the owner but not the sample count or the enumerator, so it has to look up any
// details through the owner.
int32_t OS_Render_PointSamples(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator, void*) {
  return Tell("pointSamples", window, owner);
}
// The selection pass reports under its own name, which lets a sink tell marks from the samples
// themselves.
int32_t OS_Render_PointSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator,
                                        void*) {
  return Tell("pointSamplesSelection", window, owner);
}
int32_t OS_Render_StraightSamples(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator, void*) {
  return Tell("straightSamples", window, owner);
}
int32_t OS_Render_StraightSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator,
                                           void*) {
  return Tell("straightSamplesSelection", window, owner);
}
int32_t OS_Render_PolygonSamples(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator, void*) {
  return Tell("polygonSamples", window, owner);
}
int32_t OS_Render_PolygonSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator,
                                          void*) {
  return Tell("polygonSamplesSelection", window, owner);
}
// The three circle entry points share one path and differ only in the purpose: platform for the
// normal pass, selection for the marks, core for print.
int32_t OS_Render_CircleSamples(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator, void*) {
  return Circles(window, owner, kMetaRender_Platform);
}
int32_t OS_Render_CircleSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator,
                                         void*) {
  return Circles(window, owner, kMetaRender_Selection);
}
// Print asks for the core purpose, not the platform one. Arcs, text and pictures below follow the
// same rule, so a change to the print path has to be made in four places.
int32_t OS_Render_CircleSamplesPrint(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator, void*) {
  return Circles(window, owner, kMetaRender_Core);
}
int32_t OS_Render_ArcSamples(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator, void*) {
  return Arcs(window, owner, kMetaRender_Platform);
}
int32_t OS_Render_ArcSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator, void*) {
  return Arcs(window, owner, kMetaRender_Selection);
}
int32_t OS_Render_ArcSamplesPrint(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator, void*) {
  return Arcs(window, owner, kMetaRender_Core);
}
// Text has no helper like Circles, so each of its three entry points calls the delegate and
// returns 1 itself.
int32_t OS_Render_TextSamples(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator, void*) {
  MetaTextGObj_MetaRenderDelegate(static_cast<GObj>(owner), window, kMetaRender_Platform);
  return 1;
}
int32_t OS_Render_TextSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator,
                                       void*) {
  MetaTextGObj_MetaRenderDelegate(static_cast<GObj>(owner), window, kMetaRender_Selection);
  return 1;
}
int32_t OS_Render_TextSamplesPrint(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator, void*) {
  MetaTextGObj_MetaRenderDelegate(static_cast<GObj>(owner), window, kMetaRender_Core);
  return 1;
}
// Pictures follow the text pattern with their own delegate; the owner must be the picture vector,
// not one of its samples.
int32_t OS_Render_PictureSamples(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator, void*) {
  PictureVector_MetaRenderDelegate(static_cast<GObj>(owner), window, kMetaRender_Platform);
  return 1;
}
int32_t OS_Render_PictureSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator,
                                          void*) {
  PictureVector_MetaRenderDelegate(static_cast<GObj>(owner), window, kMetaRender_Selection);
  return 1;
}
int32_t OS_Render_PictureSamplesPrint(OS_DrawingWindow* window, uint32_t owner, int32_t, OS_SampleEnumerator,
                                      void*) {
  PictureVector_MetaRenderDelegate(static_cast<GObj>(owner), window, kMetaRender_Core);
  return 1;
}
