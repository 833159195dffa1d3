// Ink strokes. The stroke buffer is a ring, so the 10,000th and every later sample costs
// what the first did; the bounds of a new sample cover only the segments it changes.
#include "ui/ink.h"

#include <algorithm>

#include "books/prefs.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"
#include "porvane/os/os_ink.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

int32_t gInkCollecting = 0;
int32_t gInkMode = kInkMode_Smooth;
int32_t gInkPressureMode = 0;
int32_t gInkPressurePref = 0;
InkStrokeBuffer gInkSamples = {};
INT_Rect gInkStrokeBounds = kEmptyRect;
INT_Rect gInkBounds = kEmptyRect;
OS_Color gInkColour = 0;
float gInkWidth = 0;

namespace {

// The colour class of pictures, which a drawing is.
constexpr int32_t kDrawingColorSlot = 14;

DPoint PointOf(const InkSample& s) { return DPoint{s.x, s.y}; }

// Widens the rectangle with min and max alone, so a walk has to begin at kEmptyRect; a leftover
// rectangle would stay part of the result.
void Include(INT_Rect* r, const DPoint& p) {
  const INT_Coord x = RoundToCoord_UTIL(p.x), y = RoundToCoord_UTIL(p.y);
  r->left = std::min(r->left, x);
  r->top = std::min(r->top, y);
  r->right = std::max(r->right, x);
  r->bottom = std::max(r->bottom, y);
}

// The tangent at sample i of the n samples.
DPoint Tangent(const InkStrokeBuffer& b, int32_t i) {
  const int32_t n = b.count;
  const InkSample& here = b.At(i);
  // An end sample has a neighbour on one side only, so its tangent is the plain difference to that
  // neighbour. At least two samples are needed here, which the range test in
  // Ink_NextSmoothedSegment ensures.
  if (i == 0) return DPoint{b.At(1).x - here.x, b.At(1).y - here.y};
  if (i == n - 1) return DPoint{here.x - b.At(i - 1).x, here.y - b.At(i - 1).y};
  const InkSample& next = b.At(i + 1);
  const InkSample& previous = b.At(i - 1);
  return DPoint{(next.x - previous.x) * 0.25, (next.y - previous.y) * 0.25};
}

void Grow(INT_Rect* r) {
  // An empty rectangle stays empty instead of growing into a small box. Otherwise the negative
  // inset moves each side out by 7: 100..120 across becomes 93..127.
  if (EmptyRect_UTIL(r)) return;
  InsetRectClamped_UTIL(r, -kInkBoundsMargin, -kInkBoundsMargin);
}

// The bounds of the segments from the first one on, grown like a stroke's.
INT_Rect SegmentBoundsFrom(const InkStrokeBuffer& b, int32_t first) {
  INT_Rect r = kEmptyRect;
  if (b.count == 1) {
    Include(&r, PointOf(b.At(0)));
  } else if (b.count > 1) {
    InkSegmentIterator it{};
    Ink_BeginSegmentIteration(&b, &it);
    // Beginning the iteration resets next to 0, so the first segment is set after it. The clamp
    // lets a caller pass a negative index for a short stroke.
    it.next = std::max(0, first);
    while (Ink_NextSmoothedSegment(&it)) {
    }
    r = it.bounds;
  }
  Grow(&r);
  return r;
}

bool InkCollectionOn() { return (gModalStates & CollectingInkFrontmostSketch_Modality) != 0; }

}  // namespace

int32_t Ink_AppendStrokeSample(const InkSample& sample, InkStrokeBuffer* buffer, int32_t capacity) {
  capacity = std::clamp(capacity, 1, kInkMaxSamples);
  if (buffer->count >= capacity) {
    // Full: the oldest sample goes, and the new one takes its place at the end.
    buffer->samples[buffer->first] = sample;
    buffer->first = (buffer->first + 1) % kInkMaxSamples;
    buffer->count = capacity;
    return buffer->count;
  }
  buffer->samples[(buffer->first + buffer->count) % kInkMaxSamples] = sample;
  return ++buffer->count;
}

int32_t InkSampleRing::Append(const InkSample& sample) {
  const std::lock_guard<std::mutex> hold(lock_);
  return Ink_AppendStrokeSample(sample, &buffer_);
}

int32_t InkSampleRing::Take(InkSample* out, int32_t capacity) {
  const std::lock_guard<std::mutex> hold(lock_);
  // With five samples held and a capacity of 3, n is 3 and the loop copies samples 2, 3 and 4; the
  // clear below then drops all five. A negative capacity copies none and still empties the ring.
  const int32_t n = std::min(buffer_.count, std::max(capacity, 0));
  for (int32_t i = 0; i < n; ++i) out[i] = buffer_.At(buffer_.count - n + i);
  buffer_.Clear();
  return n;
}

int32_t InkSampleRing::Count() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return buffer_.count;
}

bool Ink_BeginSegmentIteration(const InkStrokeBuffer* buffer, InkSegmentIterator* iterator) {
  *iterator = InkSegmentIterator{};
  // Just the pointer is kept, so the buffer must outlive the walk and stay unchanged during it.
  iterator->buffer = buffer;
  iterator->bounds = kEmptyRect;
  return buffer->count >= 2;
}

bool Ink_NextSmoothedSegment(InkSegmentIterator* it) {
  const InkStrokeBuffer& b = *it->buffer;
  const int32_t i = it->next;
  if (i < 0 || i > b.count - 2) return false;
  const InkSample& a = b.At(i);
  const InkSample& z = b.At(i + 1);
  const DPoint ta = Tangent(b, i), tz = Tangent(b, i + 1);
  it->controls[0] = PointOf(a);
  // The inner control points lie a third of the tangent from each end, the usual step from a
  // Hermite to a Bezier curve. Two samples at x 0 and 30 both have tangent 30, which gives 0, 10,
  // 20 and 30, a straight line.
  it->controls[1] = DPoint{a.x + ta.x / 3, a.y + ta.y / 3};
  it->controls[2] = DPoint{z.x - tz.x / 3, z.y - tz.y / 3};
  it->controls[3] = PointOf(z);
  it->pressure = (a.pressure + z.pressure) * 0.5f;
  // A Bezier curve stays within the hull of its control points, so their bounds enclose it without
  // evaluating the curve.
  for (const DPoint& c : it->controls) Include(&it->bounds, c);
  ++it->next;
  return true;
}

void Ink_GetStrokeBounds(const InkStrokeBuffer* buffer, INT_Rect* outRect) { *outRect = SegmentBoundsFrom(*buffer, 0); }

void Ink_SendEvent(int32_t event) {
  switch (event) {
    case kInkEvent_StartCollection:
      Porvane_Assert(InkCollectionOn(), 2,
                     "Ink_SendEvent(kInkCollection_Start), but client hasn't set CollectingInkFrontmostSketch_Modality.");
      gInkStrokeBounds = kEmptyRect;
      gInkBounds = kEmptyRect;
      gInkSamples.Clear();
      gInkPressurePref = gPrefs.inkMode;
      // The preference is read here, at the start of collection, and changing it afterwards does
      // not alter this value. Only the brush item gives 1; the automatic item starts as 0.
      gInkPressureMode = gPrefs.inkMode == kInkMode_Brush ? 1 : 0;
      break;
    case kInkEvent_EndCollection:
      gInkCollecting = 0;
      break;
    case kInkEvent_StartDrawingStroke:
    case kInkEvent_StartErasingStroke: {
      gInkCollecting = 1;
      gInkSamples.Clear();
      gInkStrokeBounds = kEmptyRect;
      const SketchPrefs& colours = gFrontmostSketch ? gFrontmostSketch->header.prefs : gPrefs.sketch;
      gInkColour = colours.colors[kDrawingColorSlot];
      // A damaged preferences file must not make the width lookup fatal.
      gInkWidth = Pref_GetInkWidthFromMenuItem(gPrefs.inkWidth == 1 ? 1 : 0);
      gInkMode = event == kInkEvent_StartErasingStroke ? kInkMode_Erase : gInkPressureMode;
      break;
    }
    case kInkEvent_EndStroke:
      gInkCollecting = 0;
      break;
    default:
      Porvane_AssertFormatted(0, 1, event, "Ink_SendEvent() doesn't know event %li.");
      return;
  }
  OS_Ink_HandleEvent(event);
  // The erase mode stays in force while the platform handles the end of the stroke, and only then
  // falls back to the mode for new strokes.
  if (event == kInkEvent_EndStroke && gInkMode == kInkMode_Erase) gInkMode = gInkPressureMode;
}

void Ink_AddPointToCurrentStroke(const InkSample& sample) {
  if (!gInkCollecting) {
    Porvane_Assert(0, 1, "Ink_AddPointToCurrentStroke called, but we aren't collecting ink!");
    return;
  }
  Ink_AppendStrokeSample(sample, &gInkSamples);
  // The old bounds are invalidated as well as the new ones, since the clipping in erase mode can
  // shrink them in between.
  if (gSketch) Sketch_InvalidateRect(&gInkStrokeBounds);
  // A new sample changes the last segment's end tangent and adds one segment.
  const INT_Rect added = SegmentBoundsFrom(gInkSamples, gInkSamples.count - 3);
  UnionRect_UTIL(&added, &gInkStrokeBounds);
  if (gInkMode == kInkMode_Erase) SectRect_UTIL(&gInkBounds, &gInkStrokeBounds);
  if (gSketch) Sketch_InvalidateRect(&gInkStrokeBounds);
}

void Ink_EndCollectionWithinGesture() {
  if (!InkCollectionOn()) return;
  Ink_SendEvent(kInkEvent_EndCollection);
  // The bit is cleared after the event, so it is still set while the platform ends collection.
  gModalStates &= static_cast<uint16_t>(~CollectingInkFrontmostSketch_Modality);
}

void Ink_DEBUG_Reset() {
  gInkCollecting = 0;
  gInkMode = kInkMode_Smooth;
  gInkPressureMode = 0;
  gInkPressurePref = 0;
  gInkSamples.Clear();
  gInkStrokeBounds = kEmptyRect;
  gInkBounds = kEmptyRect;
  gInkColour = 0;
  gInkWidth = 0;
}
