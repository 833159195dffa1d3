// The platform side of ink: what the current view of a sketch does for the core's ink
// events, the ink drawing effect, and the drawing of a stroke's samples. Strokes are drawn
// into the view's ink overlay (layer slot 2), or live every frame for smooth curves; when
// collection ends the overlay becomes one drawing picture object.
#pragma once

#include <cstdint>

#include "ui/drawing_effects.h"
#include "ui/ink.h"

struct OS_DrawingWindow;
class GdiplusSession;
class QBrush;
class QPainter;

// What a view does for ink (the shell's view implements it; its document hands out the
// current one).
class Win_InkView {
 public:
  virtual ~Win_InkView() = default;
  // Moves the pen's samples into the core's stroke; false when the view has no enabled pen
  // collector. mode -1 a stroke begins, 0 during the stroke, 1 it ends.
  virtual bool DrainInk(int32_t mode) = 0;
  // Draws the core's pending stroke into the ink overlay; without force nothing in smooth
  // mode (which is drawn live).
  virtual void DrawInkStroke(int32_t force) = 0;
  // The last pen (or mouse) sample in sketch coordinates; false when there is none.
  virtual bool GetLastPenSample(InkSample* sample) const = 0;
  // The view's drawing window, whose layer slot 2 is the ink overlay; none without one.
  virtual OS_DrawingWindow* InkDrawWindow() = 0;
};

extern int32_t gInkPointsAdded;  // points the platform added since the stroke began
extern DrawingEffect gInkEffect;

// The core's Ink_AddPointToCurrentStroke, counted.
void Ink_AddPoint(const InkSample& sample);
// The samples drawn with the window's current painter in the ink mode gInkMode: one sample a
// disc of radius 0.9 x pressure x width / 2; brush and eraser strokes rows of discs; smooth
// strokes one path of the smoothed curves. The eraser draws transparent at ten times the
// width.
void Ink_RenderSamples(OS_DrawingWindow* window, const InkStrokeBuffer& samples, float width, OS_Color colour,
                       float opacity);
// One disc of a stroke segment, in device pixels.
struct InkDisc {
  float x;
  float y;
  float radius;
};
// How many discs the segment a-b lays down: floor(length) + 1, about one a pixel and at least
// one. A length that is not finite gives 1; lengths are cut at kInkMaxSegmentDiscs - 1, so a
// wild sample cannot stall the frame.
constexpr int32_t kInkMaxSegmentDiscs = 65536;
int32_t Ink_StrokeSegmentDiscCount(const InkSample& a, const InkSample& b);
// Disc i of the n: at t = i / n from a toward b (b itself is the next segment's first disc),
// of radius width x (interpolated pressure) / 2, all in single precision.
InkDisc Ink_StrokeSegmentDisc(const InkSample& a, const InkSample& b, float width, int32_t i, int32_t n);
// Fills the segment's discs with the brush through the drawer; allocates nothing.
void Ink_DrawStrokeSegment(GdiplusSession& drawer, const QBrush& brush, const InkSample& a, const InkSample& b,
                           float width);
// The procedure of the ink drawing effect: the pending stroke into the overlay, the
// drawing's bounds shaded while erasing, the overlay composited, a smooth stroke live.
void Ink_DrawEffectProc(DrawingEffect* effect, const INT_Rect* rect, OS_DrawingWindow* window);
// A smooth stroke shown in the frame: its settled segments from an image kept from frame to
// frame (each frame adds those newly settled), its last segment drawn over them. The picture
// is the stroke drawn whole but where two frames' pieces join. Drawn whole when the cache
// cannot serve (another device than a screen image or window, a stroke past the ring's size).
void Ink_DrawLiveStroke(OS_DrawingWindow* window);
// Tests only: off draws the live stroke whole every frame; either way the cache is emptied.
void Ink_DEBUG_UseLiveStrokeCache(bool on);
// The current view of the current sketch's document runs DrawInkStroke (force).
void Ink_DrawFrontViewInk(int32_t force);

// Whether the machine has a pen: a stylus input device exists (or tests say so).
bool Win_IsTabletPC();
// Tests only: makes Win_IsTabletPC answer the value (-1 asks the devices again).
void Win_DEBUG_SetTabletPC(int32_t present);
