/*
 * Swaps the platform's table of kind renderers for one whose entries append to a single file-wide
 * list of calls. Renderer slots are plain function pointers, so the list cannot live in the
 * recorder object: the constructor empties it, Take moves it out and the destructor empties it
 * again. Because the list is shared, making or ending an inner recorder also drops the calls an
 * outer one has not taken yet. Nested recorders must end in reverse order, since each puts back
 * the table it found.
 */
#include "support/render_recorder.h"

#include <algorithm>
#include <cstring>

#include "porvane/kind_renderers.h"

namespace {

std::vector<RenderedCall> gCalls;

// Each name makes a separate function with the signature a slot needs. The name has to be a named
// array, since a string literal cannot be a template argument.
template <const char* kName>
void Record(OS_DrawingWindow* window, uint32_t gobj) {
  RenderedCall call{kName, window, gobj, {}};
  const uint32_t size = GMem_GetHandleSize(gobj);
  // Whole doubles after the header, at most four: 20 bytes of data give 2, and 64 bytes give 4,
  // not 8. The size test comes first because the unsigned subtraction would wrap for a block
  // smaller than the header.
  const uint32_t doubles = size > kGObjHeaderBytes ? std::min<uint32_t>(4, (size - kGObjHeaderBytes) / 8) : 0;
  const char* data = GMem_Ptr<char>(gobj) + kGObjHeaderBytes;
  for (uint32_t i = 0; i < doubles; ++i) {
    double v;
    // Copied by bytes, so the position in the block need not be aligned for a double.
    std::memcpy(&v, data + 8 * i, sizeof v);
    call.geometry.push_back(v);
  }
  gCalls.push_back(call);
}

constexpr char kPoint[] = "point";
constexpr char kPointSelection[] = "pointSelection";
constexpr char kStraight[] = "straight";
constexpr char kStraightSelection[] = "straightSelection";
constexpr char kCircle[] = "circle";
constexpr char kCircleSelection[] = "circleSelection";
constexpr char kCircleInterior[] = "circleInterior";
constexpr char kCircleInteriorSelection[] = "circleInteriorSelection";
constexpr char kPolygon[] = "polygon";
constexpr char kPolygonSelection[] = "polygonSelection";
constexpr char kMeasure[] = "measure";
constexpr char kMeasureSelection[] = "measureSelection";
constexpr char kAxis[] = "axis";
constexpr char kAxisSelection[] = "axisSelection";
constexpr char kCoordSys[] = "coordSys";
constexpr char kCoordSysSelection[] = "coordSysSelection";
constexpr char kArc[] = "arc";
constexpr char kArcSelection[] = "arcSelection";
constexpr char kArcInterior[] = "arcInterior";
constexpr char kArcInteriorSelection[] = "arcInteriorSelection";
constexpr char kActionButton[] = "actionButton";
constexpr char kActionButtonSelection[] = "actionButtonSelection";
constexpr char kTable[] = "table";
constexpr char kTableSelection[] = "tableSelection";
constexpr char kPicture[] = "picture";
constexpr char kPictureSelection[] = "pictureSelection";
constexpr char kPathMarker[] = "pathMarker";
constexpr char kPathMarkerSelection[] = "pathMarkerSelection";

}  // namespace

RenderRecorder::RenderRecorder() : previous_(OS_GetKindRenderers()) {
  gCalls.clear();
  // The entries are matched to the slots by position alone. They all have the same type, so two in
  // the wrong order would still compile and would record each other's names.
  const OS_KindRenderers renderers{Record<kPoint>,           Record<kPointSelection>,
                                   Record<kStraight>,        Record<kStraightSelection>,
                                   Record<kCircle>,          Record<kCircleSelection>,
                                   Record<kCircleInterior>,  Record<kCircleInteriorSelection>,
                                   Record<kPolygon>,         Record<kPolygonSelection>,
                                   Record<kMeasure>,         Record<kMeasureSelection>,
                                   Record<kAxis>,            Record<kAxisSelection>,
                                   Record<kCoordSys>,        Record<kCoordSysSelection>,
                                   Record<kArc>,             Record<kArcSelection>,
                                   Record<kArcInterior>,     Record<kArcInteriorSelection>,
                                   Record<kActionButton>,    Record<kActionButtonSelection>,
                                   Record<kTable>,           Record<kTableSelection>,
                                   Record<kPicture>,         Record<kPictureSelection>,
                                   Record<kPathMarker>,      Record<kPathMarkerSelection>};
  OS_InstallKindRenderers(&renderers);
}

RenderRecorder::~RenderRecorder() {
  OS_InstallKindRenderers(&previous_);
  gCalls.clear();
}

std::vector<RenderedCall> RenderRecorder::Take() {
  std::vector<RenderedCall> calls;
  // The swap leaves the shared list empty, so the next Take returns only later calls.
  calls.swap(gCalls);
  return calls;
}
