// The drawing window: the one record through which every render procedure, drawing effect
// and the notation back end draw. It holds the painter currently bound to it and which of
// the two drawing interfaces is current, the view's off-screen image with the two trace
// buffers and the ink overlay laid over it, the rectangles of the current frame and the
// colours derived from the sketch.
//
// Both interfaces draw with one QPainter. The GDI+ interface draws anti-aliased with pixel
// centres on integer coordinates (a half-pixel device shift); the GDI interface draws
// aliased on the pixel grid. A binding starts in the GDI+ state; RetargetRenderingAPI and
// the two session objects switch between the states and keep the bookkeeping.
#pragma once

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <memory>

#include "porvane/geometry/int_rect.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_draw.h"
#include "port/pictures/pixel_buffer.h"

class QWidget;
struct Sketch;

constexpr int32_t kDrawAPI_None = 0;
constexpr int32_t kDrawAPI_GDI = 1;
constexpr int32_t kDrawAPI_GDIPlus = 2;

constexpr int32_t kLayerSlotCount = 3;  // slots 0 and 1 the trace buffers, 2 the ink overlay
constexpr int32_t kInkLayerSlot = 2;
constexpr int32_t kTraceFadeSteps = 40;       // fade steps after the last traced drawing
constexpr double kTraceFadeFactor = 0.9375;   // each step keeps 15/16 of a trail
constexpr int32_t kDirtyRectExtraMargin = 7;  // added to the core's drawing margin
constexpr int64_t kMaxOffWorldPixels = int64_t{1} << 26;  // larger client areas get no image

// The sketch's colours in its preference record.
constexpr int32_t kSketchColorSlot_Selection = 6;
constexpr int32_t kSketchColorSlot_Background = 7;

// Raster modes of the GDI interface.
constexpr int32_t kROP2_Not = 6;       // inverts the destination
constexpr int32_t kROP2_MaskPen = 9;   // destination AND pen
constexpr int32_t kROP2_CopyPen = 13;  // the pen as it is

// A rectangle of 32-bit edges, right and bottom exclusive.
struct Win_Rect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// A painter bound to a drawing window.
struct GraphicsBinding {
  QPaintDevice* sourceDC = nullptr;  // the device the binding's own painter was begun on
  QPainter* graphics = nullptr;
  QPainter* lentDC = nullptr;        // the painter while it is lent to GDI drawing
  std::unique_ptr<QPainter> owned;   // the painter, when the binding owns it
};
using GraphicsBindingPtr = std::unique_ptr<GraphicsBinding>;

struct LayerSlot {
  FGXPixelBuffer::PixelHolder* pixels = nullptr;  // owned by the view; none outside views
  GraphicsBindingPtr binding;                     // only inside a frame, only with a bitmap
};

struct OS_DrawingWindow {
  QWidget* window = nullptr;  // the widget drawn into; none for a drawing window over a painter
  int32_t api = kDrawAPI_None;
  QPainter* hdc = nullptr;    // the lent painter while api is GDI
  GraphicsBinding* binding = nullptr;
  QImage offWorld;            // the off-screen image; null until the view allocates it
  LayerSlot layers[kLayerSlotCount];
  int32_t compositedCount = 0;        // layer slots already drawn into the image this frame
  GraphicsBindingPtr offWorldBinding;  // only inside a frame
  INT_Coord originX = 0;               // the sketch point shown at the window's top left
  INT_Coord originY = 0;
  Win_Rect clipRect{0, 0, 0, 0};    // lines and infinite straights are clipped to it
  Win_Rect worldRect{0, 0, 0, 0};   // the client rectangle the off-screen image was made for
  Win_Rect updateRect{0, 0, 0, 0};  // what the current frame redraws, in sketch coordinates
  OS_Color backgroundColor = 0;
  OS_Color contrastColor = 0;
  OS_Color targetingColor = 0;
  OS_Color selectionColor = 0;
  OS_Color selectionFillColor = 0;
  int32_t traceFadeCountdown = 0;
  int32_t numConsecutiveSelectionRequestsToSkip = 0;
  int32_t throttleCountdown = 0;
  int32_t throttleCount = 0;
  GraphicsBindingPtr attachedBinding;  // the binding made by OS_Draw_AttachGraphics
};

// Bindings.
// A binding of a painter the caller keeps, put in the GDI+ state.
GraphicsBindingPtr OS_Draw_NewGraphicsBinding(QPainter* graphics);
// A binding that owns the painter, put in the GDI+ state.
GraphicsBindingPtr OS_Draw_NewGraphicsBinding(std::unique_ptr<QPainter> graphics);
// A binding of a new painter on the image whose logical coordinates are the image's pixels
// moved by the origin (so sketch coordinates for a view's image); none when it cannot begin.
GraphicsBindingPtr OS_Draw_NewBindingForDC(QImage* image, int32_t originX, int32_t originY);
// Frees the binding, taking the painter out of the GDI+ state; returns the caller's painter
// (an owned painter is ended and none is returned).
QPainter* OS_Draw_FreeGraphicsBinding(GraphicsBindingPtr binding);
// Returns a lent painter, ends an owned one and frees the binding.
void OS_Draw_FreeBindingAndGraphics(GraphicsBindingPtr binding);
// Makes the binding current (GDI when its painter is lent, else GDI+); none unbinds (api 0).
void OS_Draw_SetCurrentBinding(OS_DrawingWindow* window, GraphicsBinding* binding);
// Binds the caller's painter to a drawing window over a plain device; no layer is composited.
void OS_Draw_AttachGraphics(OS_DrawingWindow* window, QPainter* graphics);
// Frees the attached binding, unbinds and returns the painter.
QPainter* OS_Draw_DetachGraphics(OS_DrawingWindow* window);
// Switches between GDI (1) and GDI+ (2); returns the interface that was current. Fatal from
// interface 0, over a lent painter, or when the painter cannot be lent.
int32_t RetargetRenderingAPI(OS_DrawingWindow* window, int32_t api);

// Switches the window to GDI for a stretch of aliased drawing; Restore (or the end of the
// scope) switches back to the interface it found.
class GdiSession {
 public:
  explicit GdiSession(OS_DrawingWindow* window);
  ~GdiSession();
  GdiSession(const GdiSession&) = delete;
  GdiSession& operator=(const GdiSession&) = delete;

  void Restore();
  QPainter* GetHDC() const { return window_->hdc; }
  // Sets the raster mode of the lent painter; returns the previous one.
  int32_t SetROP2(int32_t mode);

 private:
  OS_DrawingWindow* window_;
  int32_t previousApi_;
  bool restored_ = false;
};

// Frames.
// Fills the frame rectangle (rect, or the world rectangle) of the image with the
// background, clipped to the device rectangle when one is given, binds a painter on the
// image and on each layer bitmap, and makes the image's binding current (GDI+).
void OS_Draw_BeginFrame(OS_DrawingWindow* window, const INT_Rect* rect, const Win_Rect* deviceRect);
// Frees the frame's bindings; api is 0 again.
void OS_Draw_EndFrame(OS_DrawingWindow* window, const INT_Rect* rect);
// Composites the layer slots from compositedCount up to lastSlot into the current painter
// (while printing the whole holders, else their part inside updateRect).
void OS_Draw_CompositeLayers(OS_DrawingWindow* window, int32_t lastSlot);
void OS_Draw_CompositeAllLayers(OS_DrawingWindow* window);
// The pixel holder of slot 0..2.
FGXPixelBuffer::PixelHolder* OS_Draw_GetLayerPixels(OS_DrawingWindow* window, int32_t slot);
// Clears both trace buffers and stops their fading.
void OS_Draw_ClearLayerBuffers(OS_DrawingWindow* window);

// Off-screen image and window.
// After the view moved its window and image by (dx, dy): moves the layer buffers with the
// sketch, fills the exposed strips with the background and has them redrawn.
void OS_Draw_ScrollOffWorld(Sketch* sketch, OS_DrawingWindow* window, int32_t dx, int32_t dy);
// Releases the off-screen image; warns when there is none.
void OS_Draw_DisposeDrawingWindow(OS_DrawingWindow* window);
// Unless keep is set, releases the off-screen image; whether one was released.
bool OS_Draw_ReleaseOffWorld(OS_DrawingWindow* window, bool keep);
// Fills updateRect with the sketch's background unless that is white.
void OS_Draw_EraseBackground(OS_DrawingWindow* window, const Sketch* sketch);
// The widget's client rectangle in sketch coordinates; false without a widget.
bool OS_Draw_GetClientRectLP(const OS_DrawingWindow* window, Win_Rect* rect);

// The derived colours of a view from its sketch; returns the selection fill colour.
OS_Color OS_ComputeViewColors(const Sketch* sketch, OS_DrawingWindow* window);
// The byte-wise average, rounded down, of the sketch's selection and background colours.
OS_Color OS_AverageTwoColors(const Sketch* sketch);
// The colour as an opaque QColor (red in the low byte), and back (alpha dropped).
QColor Win_QColorFromCOLORREF(OS_Color color);
OS_Color Win_COLORREFFromQColor(const QColor& color);
// A colour of the application's palette (the system's window colour is QPalette::Base).
OS_Color Win_SystemColor(int32_t paletteRole);

// The view's share of a frame, kept here because it acts only on the drawing window.
// Grows a dirty rectangle by the core's drawing margin plus 7 on each side, except an edge
// that already lies at or beyond +-30000.
void Win_Draw_GrowDirtyRect(INT_Rect* rect, int32_t drawingMargin);
// Places the three layer buffers over the visible area plus a tenth of its size on each
// side and (re)makes the off-screen image for the client size when it does not fit.
void Win_Draw_RebuildOffscreenBuffers(OS_DrawingWindow* window, int32_t clientWidth, int32_t clientHeight);
// One frame of the view: the pending rectangle, cut to the client area, becomes updateRect
// and the sketch, made current, renders it into the image layer by layer. false when nothing
// was drawn.
bool Win_Draw_RenderRect(OS_DrawingWindow* window, Sketch* sketch, const INT_Rect& pending);
// The same frame drawn straight into a painter on the window's device (device pixels at the
// window's top left), for a window without an off-screen image. No layer is composited.
bool Win_Draw_RenderRectInto(OS_DrawingWindow* window, Sketch* sketch, const INT_Rect& pending, QPainter* painter);
// Moves the off-screen image's pixels by (dx, dy), as the window's contents moved; what is
// exposed keeps stale pixels until OS_Draw_ScrollOffWorld fills it.
void Win_Draw_MoveOffWorldPixels(OS_DrawingWindow* window, int32_t dx, int32_t dy);
// One fade step of the view's trace buffers: they fade while the countdown lasts and are
// cleared when it runs out; their bounds join the sketch's update region.
void Win_Draw_FadeOverlays(OS_DrawingWindow* window, Sketch* sketch);

// Rectangle conversions: INT_Rect edges are inclusive, Win_Rect's right and bottom are not.
Win_Rect Win_RectFromINT(const INT_Rect& r);
INT_Rect Win_INTFromRect(const Win_Rect& r);
FGXPixelBuffer::Rect Win_PixelRectFromINT(const INT_Rect& r);
