// Platform services that draw the samples of a vector owner (a locus or an iterated
// image): each renderer gets the owner, an extra value and the enumerator that visits the
// owner's samples. The circle renderers draw every sample through the circle's own
// renderer (CircleVector_MetaRenderDelegate), text samples through the text's
// (MetaTextGObj_MetaRenderDelegate).
#pragma once

#include <cstdint>

struct OS_DrawingWindow;

// The per-sample procedure of an enumeration: 0 stops it.
using OS_SampleProc = int32_t (*)(void* context, void* sample);
// Calls the procedure for each sample of the owner until it answers 0; 1 when it stopped.
using OS_SampleEnumerator = int32_t (*)(uint32_t owner, OS_SampleProc proc, void* context);
// (window, owner, extra value, enumerator, client data) -> 1 when drawn.
using OS_RenderSamplesProc = int32_t (*)(OS_DrawingWindow* window, uint32_t owner, int32_t extra,
                                         OS_SampleEnumerator enumerate, void* clientData);

// A sample that lies outside the frame's update region only keeps the pacing of the
// selection throttle: one tick is taken and nothing is drawn.
int32_t OS_RenderSample_ThrottleTick(OS_DrawingWindow* window);

int32_t OS_Render_PointSamples(OS_DrawingWindow* window, uint32_t owner, int32_t extra, OS_SampleEnumerator enumerate,
                               void* clientData);
int32_t OS_Render_PointSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t extra,
                                        OS_SampleEnumerator enumerate, void* clientData);
int32_t OS_Render_StraightSamples(OS_DrawingWindow* window, uint32_t owner, int32_t extra,
                                  OS_SampleEnumerator enumerate, void* clientData);
int32_t OS_Render_StraightSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t extra,
                                           OS_SampleEnumerator enumerate, void* clientData);
int32_t OS_Render_PolygonSamples(OS_DrawingWindow* window, uint32_t owner, int32_t extra,
                                 OS_SampleEnumerator enumerate, void* clientData);
int32_t OS_Render_PolygonSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t extra,
                                          OS_SampleEnumerator enumerate, void* clientData);
// The three purposes of circle samples: drawn, their selection, printed.
int32_t OS_Render_CircleSamples(OS_DrawingWindow* window, uint32_t owner, int32_t extra,
                                OS_SampleEnumerator enumerate, void* clientData);
int32_t OS_Render_CircleSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t extra,
                                         OS_SampleEnumerator enumerate, void* clientData);
int32_t OS_Render_CircleSamplesPrint(OS_DrawingWindow* window, uint32_t owner, int32_t extra,
                                     OS_SampleEnumerator enumerate, void* clientData);
// The three purposes of arc and arc-interior samples.
int32_t OS_Render_ArcSamples(OS_DrawingWindow* window, uint32_t owner, int32_t extra, OS_SampleEnumerator enumerate,
                             void* clientData);
int32_t OS_Render_ArcSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t extra,
                                      OS_SampleEnumerator enumerate, void* clientData);
int32_t OS_Render_ArcSamplesPrint(OS_DrawingWindow* window, uint32_t owner, int32_t extra, OS_SampleEnumerator enumerate,
                                  void* clientData);
// The same for text samples, drawn through the text's own renderer.
int32_t OS_Render_TextSamples(OS_DrawingWindow* window, uint32_t owner, int32_t extra, OS_SampleEnumerator enumerate,
                              void* clientData);
int32_t OS_Render_TextSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t extra,
                                       OS_SampleEnumerator enumerate, void* clientData);
int32_t OS_Render_TextSamplesPrint(OS_DrawingWindow* window, uint32_t owner, int32_t extra,
                                   OS_SampleEnumerator enumerate, void* clientData);
// The same for picture samples, drawn through the picture's own renderer.
int32_t OS_Render_PictureSamples(OS_DrawingWindow* window, uint32_t owner, int32_t extra, OS_SampleEnumerator enumerate,
                                 void* clientData);
int32_t OS_Render_PictureSamplesSelection(OS_DrawingWindow* window, uint32_t owner, int32_t extra,
                                          OS_SampleEnumerator enumerate, void* clientData);
int32_t OS_Render_PictureSamplesPrint(OS_DrawingWindow* window, uint32_t owner, int32_t extra,
                                      OS_SampleEnumerator enumerate, void* clientData);
