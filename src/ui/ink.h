// Freehand ink over a page: the stroke being drawn (a ring of pen samples with its bounds),
// the smoothing of the samples into cubic segments that the platform draws, and the events
// that start and end ink collection and strokes. The platform turns what was drawn into a
// drawing picture object when collection ends.
#pragma once

#include <cstdint>
#include <mutex>

#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_colors.h"

// Ink events; each is forwarded to the platform after the core's own bookkeeping.
constexpr int32_t kInkEvent_StartCollection = 0;
constexpr int32_t kInkEvent_EndCollection = 1;
constexpr int32_t kInkEvent_StartDrawingStroke = 2;
constexpr int32_t kInkEvent_StartErasingStroke = 3;
constexpr int32_t kInkEvent_EndStroke = 4;

// Ink modes.
constexpr int32_t kInkMode_Smooth = 0;
constexpr int32_t kInkMode_Brush = 1;  // pressure strokes
constexpr int32_t kInkMode_Erase = 2;

// The "Ink:" preference item that lets the tablet choose between smooth and brush strokes.
constexpr int32_t kInkPref_Automatic = 2;

constexpr int32_t kInkMaxSamples = 10000;
constexpr int32_t kInkBoundsMargin = 7;

// One pen sample: sketch pixels and a pressure of 0..1.
struct InkSample {
  float x;
  float y;
  float pressure;
};

// A stroke of at most kInkMaxSamples samples. It is a ring: once full, each new sample takes
// the place of the oldest, so a long stroke costs the same per sample as a short one.
struct InkStrokeBuffer {
  InkSample samples[kInkMaxSamples];
  int32_t first;  // where the oldest sample is
  int32_t count;

  // The sample i from the oldest (0 <= i < count).
  const InkSample& At(int32_t i) const { return samples[(first + i) % kInkMaxSamples]; }
  void Clear() { first = count = 0; }
};

// Appends the sample; when the buffer holds capacity samples (at most kInkMaxSamples) the
// oldest is dropped first. Returns the new count.
int32_t Ink_AppendStrokeSample(const InkSample& sample, InkStrokeBuffer* buffer, int32_t capacity = kInkMaxSamples);

// A ring of pen samples filled on another thread (the tablet's) and drained on the user
// interface thread; both sides go through its lock.
class InkSampleRing {
 public:
  InkSampleRing() { buffer_.Clear(); }
  // The count afterwards.
  int32_t Append(const InkSample& sample);
  // Moves the samples, oldest first, to out (the newest capacity of them) and empties the ring;
  // how many were moved.
  int32_t Take(InkSample* out, int32_t capacity);
  int32_t Count() const;

 private:
  mutable std::mutex lock_;
  InkStrokeBuffer buffer_;
};

// The walk along a stroke's smoothed segments: segment i runs from sample i to sample i + 1
// as a cubic Bezier curve.
struct InkSegmentIterator {
  const InkStrokeBuffer* buffer;
  int32_t next;           // the segment the next call gives
  DPoint controls[4];     // the segment just given: its start, two control points, its end
  float pressure;         // the mean of its two samples' pressures
  INT_Rect bounds;        // of every control point given so far
};

// Starts the walk; false when the stroke has no segment (fewer than two samples).
bool Ink_BeginSegmentIteration(const InkStrokeBuffer* buffer, InkSegmentIterator* iterator);
// The next segment into the iterator; false after the last one.
bool Ink_NextSmoothedSegment(InkSegmentIterator* iterator);
// The stroke's bounds: empty without samples, the rounded point for one sample, else the
// bounds of every segment's control points; a non-empty result grown by 7 on every side.
void Ink_GetStrokeBounds(const InkStrokeBuffer* buffer, INT_Rect* outRect);

// The core's ink state, which the platform's ink drawing reads.
extern int32_t gInkCollecting;     // a stroke is being drawn
extern int32_t gInkMode;           // of the stroke being drawn: kInkMode_*
extern int32_t gInkPressureMode;   // the mode of new strokes: 1 brush strokes, 0 smooth curves
extern int32_t gInkPressurePref;   // the "Ink:" preference item when collection began
extern InkStrokeBuffer gInkSamples;  // the stroke being drawn
extern INT_Rect gInkStrokeBounds;  // the stroke drawn since the platform last took it
extern INT_Rect gInkBounds;        // the drawing being made or erased
extern OS_Color gInkColour;
extern float gInkWidth;

// The ink events (kInkEvent_*). Starting collection requires the ink modal state (fatal
// otherwise).
void Ink_SendEvent(int32_t event);
// The front end adds a sample of the stroke being drawn (the mouse with pressure 0.5, or the
// pen): it is appended and the part of the page it changes is invalidated. A warning when no
// stroke is being drawn.
void Ink_AddPointToCurrentStroke(const InkSample& sample);
// Ends ink collection from inside the marker tool's own gesture: the end event is sent and
// the modal state cleared without aborting the gesture that asks for it.
void Ink_EndCollectionWithinGesture();
// Tests only: the state of a fresh start.
void Ink_DEBUG_Reset();
