// Drawing windows, their bindings and the redraw frame. Invariants: outside a frame a
// view's drawing window has api 0 and no binding; inside one api is 2 except within a
// GdiSession (1), and every binding's painter is in the GDI+ state unless it is lent. The
// trace buffers keep their pixels between frames; a frame composites each of them at most
// once, under the live drawing of its layers.
#include "port/render/drawing_window.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "books/print_scale.h"
#include "gobjdefs/gobj.h"
#include "gobjdefs/kind_table.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os_services.h"
#include "port/front_end/front_end_document.h"
#include "port/render/gdiplus_session.h"
#include "sketch/sketch.h"
#include "sketch/sketch_idle.h"
#include "sketch/sketch_render.h"
#include "sketch/sketch_update.h"

namespace {

// GDI+ puts pixel centres on integer coordinates, the painter puts pixel edges there: the
// GDI+ state shifts the device by half a pixel (after every other transform, so a scaled
// painter shifts by half a device pixel too) and draws anti-aliased.
void EnterGdiplusState(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setWorldTransform(painter->worldTransform() * QTransform::fromTranslate(0.5, 0.5));
}

// Undoes EnterGdiplusState. The shift is multiplied on at the device end, so whatever translation
// or scale was added to the painter in between stays intact. The two must be called in pairs, or
// the painter drifts by half a pixel.
void LeaveGdiplusState(QPainter* painter) {
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setWorldTransform(painter->worldTransform() * QTransform::fromTranslate(-0.5, -0.5));
}

// A painter lent to GDI drawing is in the GDI state; none when it cannot draw.
QPainter* LendPainter(GraphicsBinding* binding) {
  if (!binding || !binding->graphics || !binding->graphics->isActive()) return nullptr;
  LeaveGdiplusState(binding->graphics);
  // A set lentDC marks the painter as being in the GDI state; OS_Draw_SetCurrentBinding and
  // ReturnPainter go by it.
  binding->lentDC = binding->graphics;
  return binding->lentDC;
}

// Does nothing when the painter is not lent, so returning it twice cannot add the half-pixel shift
// twice.
void ReturnPainter(GraphicsBinding* binding) {
  if (!binding || !binding->lentDC) return;
  EnterGdiplusState(binding->graphics);
  binding->lentDC = nullptr;
}

// Takes 64 bits so that callers can add or subtract 32-bit values without overflow before the
// result is held to the coordinate range.
INT_Coord ClampCoord(int64_t v) {
  return static_cast<INT_Coord>(std::clamp<int64_t>(v, kCoordMin, kCoordMax));
}

// From position and size to inclusive edges: x 10 with width 5 gives left 10 and right 14.
INT_Rect INTFromPixelRect(const FGXPixelBuffer::Rect& r) {
  if (FGXPixelBuffer::Rect_IsEmpty(r)) return kEmptyRect;
  return INT_Rect{ClampCoord(r.x), ClampCoord(r.y), ClampCoord(int64_t{r.x} + r.width - 1),
                  ClampCoord(int64_t{r.y} + r.height - 1)};
}

FGXPixelBuffer::Rect PixelRectOf(const Win_Rect& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

OS_Color SketchBackground(const Sketch* sketch) {
  return sketch ? sketch->header.prefs.colors[kSketchColorSlot_Background] : 0xFFFFFF;
}

// The client area in sketch coordinates; a drawing window without a widget shows its
// image's rectangle at the origin.
Win_Rect ClientRect(const OS_DrawingWindow* window) {
  Win_Rect k;
  if (OS_Draw_GetClientRectLP(window, &k)) return k;
  const Win_Rect& w = window->worldRect;
  return Win_Rect{w.left + window->originX, w.top + window->originY, w.right + window->originX,
                  w.bottom + window->originY};
}

// Takes sketch coordinates; the translation turns them into image pixels. It begins its own
// painter, and Qt allows one active painter per image, so it must run outside a frame. Source mode
// replaces the old pixels instead of blending with them.
void FillOffWorld(OS_DrawingWindow* window, const Win_Rect& r, OS_Color color) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  QPainter painter(&window->offWorld);
  painter.translate(-window->originX, -window->originY);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), Win_QColorFromCOLORREF(color));
}

// The strip goes to the current sketch's update region, so the caller must have made its sketch
// current.
void InvalidateStrip(const Win_Rect& r) {
  const INT_Rect strip = Win_INTFromRect(r);
  if (!EmptyRect_UTIL(&strip)) Sketch_InvalidateRect(&strip);
}

}  // namespace

// ---- rectangles

Win_Rect Win_RectFromINT(const INT_Rect& r) { return Win_Rect{r.left, r.top, r.right + 1, r.bottom + 1}; }

// The exclusive edges drop by one: 0..10 becomes 0..9. An empty or inverted rectangle has no
// inclusive form of its own and becomes kEmptyRect.
INT_Rect Win_INTFromRect(const Win_Rect& r) {
  if (r.right <= r.left || r.bottom <= r.top) return kEmptyRect;
  return INT_Rect{ClampCoord(r.left), ClampCoord(r.top), ClampCoord(int64_t{r.right} - 1), ClampCoord(int64_t{r.bottom} - 1)};
}

// Both edges count, hence the added one: left 3 and right 7 give width 5.
FGXPixelBuffer::Rect Win_PixelRectFromINT(const INT_Rect& r) {
  return FGXPixelBuffer::Rect{r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1};
}

// For example 0xD77800 gives red 0x00, green 0x78 and blue 0xD7.
QColor Win_QColorFromCOLORREF(OS_Color color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

OS_Color Win_COLORREFFromQColor(const QColor& color) {
  return static_cast<OS_Color>(color.red()) | static_cast<OS_Color>(color.green()) << 8 |
         static_cast<OS_Color>(color.blue()) << 16;
}

OS_Color Win_SystemColor(int32_t paletteRole) {
  const auto role = static_cast<QPalette::ColorRole>(paletteRole);
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return Win_COLORREFFromQColor(QGuiApplication::palette().color(role));
  // Before the application exists (the preferences' factory values are made at program
  // start) there is no palette: a white window with the usual blue highlight.
  return role == QPalette::Base ? 0xFFFFFF : role == QPalette::Highlight ? 0xD77800 : 0x000000;
}

// ---- bindings

GraphicsBindingPtr OS_Draw_NewGraphicsBinding(QPainter* graphics) {
  // A null or inactive painter still gets a binding, but is left in its own state; LendPainter
  // later refuses to lend it.
  auto binding = std::make_unique<GraphicsBinding>();
  binding->graphics = graphics;
  if (graphics && graphics->isActive()) EnterGdiplusState(graphics);
  return binding;
}

GraphicsBindingPtr OS_Draw_NewGraphicsBinding(std::unique_ptr<QPainter> graphics) {
  // The plain pointer is taken before the ownership moves, so graphics and owned name the same
  // painter.
  GraphicsBindingPtr binding = OS_Draw_NewGraphicsBinding(graphics.get());
  binding->owned = std::move(graphics);
  return binding;
}

GraphicsBindingPtr OS_Draw_NewBindingForDC(QImage* image, int32_t originX, int32_t originY) {
  auto painter = std::make_unique<QPainter>();
  // begin also fails while another painter is active on the image, for instance when a frame is
  // still open on it.
  if (!image || image->isNull() || !painter->begin(image)) return nullptr;
  // Must come before the binding is made, so that the half-pixel shift stays the last step. With
  // originX 100 the sketch's x 130 lands on pixel 30, and on 30.5 in the GDI+ state.
  painter->translate(-originX, -originY);
  GraphicsBindingPtr binding = OS_Draw_NewGraphicsBinding(std::move(painter));
  binding->sourceDC = image;
  return binding;
}

QPainter* OS_Draw_FreeGraphicsBinding(GraphicsBindingPtr binding) {
  if (!binding) return nullptr;
  // Puts a lent painter back into the GDI+ state first. Otherwise the LeaveGdiplusState below
  // would take out a shift that is no longer there and hand the caller a painter half a pixel off.
  ReturnPainter(binding.get());
  if (binding->owned) {
    // An owned painter is not taken out of the GDI+ state, since it dies with the binding.
    binding->owned->end();
    return nullptr;
  }
  QPainter* graphics = binding->graphics;
  if (graphics && graphics->isActive()) LeaveGdiplusState(graphics);
  return graphics;
}

void OS_Draw_FreeBindingAndGraphics(GraphicsBindingPtr binding) { OS_Draw_FreeGraphicsBinding(std::move(binding)); }

// The window only borrows the binding. Whoever owns it must unbind it before freeing it, as
// OS_Draw_EndFrame and OS_Draw_DetachGraphics do.
void OS_Draw_SetCurrentBinding(OS_DrawingWindow* window, GraphicsBinding* binding) {
  window->binding = binding;
  if (!binding) {
    window->hdc = nullptr;
    window->api = kDrawAPI_None;
    return;
  }
  // The interface is read off the binding itself, so going back to a binding whose painter was
  // lent resumes GDI drawing where it stopped.
  window->hdc = binding->lentDC;
  window->api = binding->lentDC ? kDrawAPI_GDI : kDrawAPI_GDIPlus;
}

// The window owns the new binding while the painter stays the caller's. It remains in the GDI+
// state until OS_Draw_DetachGraphics gives it back.
void OS_Draw_AttachGraphics(OS_DrawingWindow* window, QPainter* graphics) {
  window->attachedBinding = OS_Draw_NewGraphicsBinding(graphics);
  OS_Draw_SetCurrentBinding(window, window->attachedBinding.get());
  window->compositedCount = 0;
}

QPainter* OS_Draw_DetachGraphics(OS_DrawingWindow* window) {
  // Unbound first, so that the window does not point at a binding that is being freed.
  OS_Draw_SetCurrentBinding(window, nullptr);
  return OS_Draw_FreeGraphicsBinding(std::move(window->attachedBinding));
}

int32_t RetargetRenderingAPI(OS_DrawingWindow* window, int32_t api) {
  const int32_t previous = window->api;
  Porvane_Assert(previous != kDrawAPI_None, 2, "RetargetRenderingAPI can't retarget from an invalid API.");
  // Asking for the current interface changes nothing, which lets sessions nest: an inner
  // GdiSession finds GDI, remembers GDI, and its end leaves the painter lent for the outer one.
  if (api == previous) return previous;
  if (api == kDrawAPI_GDI) {
    Porvane_Assert(window->hdc == nullptr, 2, "RetargetRenderingAPI overwriting pre-existing hdc");
    window->hdc = LendPainter(window->binding);
    Porvane_Assert(window->hdc != nullptr, 2, "RetargetRenderingAPI failed to access hdc");
  } else {
    // Gives the painter its anti-aliasing and half-pixel shift back before GDI+ drawing goes on.
    ReturnPainter(window->binding);
    window->hdc = nullptr;
  }
  window->api = api;
  return previous;
}

// The switch happens in the initialiser of previousApi_. It needs a current binding, as
// RetargetRenderingAPI asserts on interface 0.
GdiSession::GdiSession(OS_DrawingWindow* window)
    : window_(window), previousApi_(RetargetRenderingAPI(window, kDrawAPI_GDI)) {}

GdiSession::~GdiSession() { Restore(); }

// The flag makes the destructor harmless after an explicit Restore. The switch back acts on
// whichever binding is current then, so a binding exchanged during the session must be put back
// before it ends.
void GdiSession::Restore() {
  if (restored_) return;
  restored_ = true;
  RetargetRenderingAPI(window_, previousApi_);
}

// Needs the lent painter, so call it before Restore. The mode stays on the painter when the
// session ends, as the state switches touch only anti-aliasing and transform; callers set the
// returned mode again when done.
int32_t GdiSession::SetROP2(int32_t mode) {
  QPainter* dc = window_->hdc;
  int32_t previous = kROP2_CopyPen;
  switch (dc->compositionMode()) {
    case QPainter::RasterOp_NotDestination: previous = kROP2_Not; break;
    case QPainter::RasterOp_SourceAndDestination: previous = kROP2_MaskPen; break;
    // Every other composition mode is reported as kROP2_CopyPen, and setting that again gives
    // SourceOver whatever the mode was before.
    default: break;
  }
  switch (mode) {
    case kROP2_Not: dc->setCompositionMode(QPainter::RasterOp_NotDestination); break;
    case kROP2_MaskPen: dc->setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    default: dc->setCompositionMode(QPainter::CompositionMode_SourceOver); break;
  }
  return previous;
}

// ---- frames

void OS_Draw_BeginFrame(OS_DrawingWindow* window, const INT_Rect* rect, const Win_Rect* deviceRect) {
  const Win_Rect frame = rect ? Win_RectFromINT(*rect) : window->worldRect;
  // None when the image is null. The fill is then skipped, and binding it at the end leaves api 0.
  window->offWorldBinding = OS_Draw_NewBindingForDC(&window->offWorld, window->originX, window->originY);
  if (QPainter* painter = window->offWorldBinding ? window->offWorldBinding->graphics : nullptr) {
    // The background is laid on the pixel grid, like everything drawn in the GDI state.
    LeaveGdiplusState(painter);
    // The painter is translated by the origin, so the device rectangle has the origin added to
    // land on the same pixels. The clip is set without the half-pixel shift and stays in force for
    // the whole frame.
    if (deviceRect)
      painter->setClipRect(QRect(deviceRect->left + window->originX, deviceRect->top + window->originY,
                                 deviceRect->right - deviceRect->left, deviceRect->bottom - deviceRect->top));
    // Source overwrites the last frame's pixels, alpha included. SourceOver has to return
    // afterwards so that the objects blend over the background.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->fillRect(QRect(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top),
                      Win_QColorFromCOLORREF(window->backgroundColor));
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The state was left without marking the painter as lent, so it must be re-entered here to
    // match what the binding records.
    EnterGdiplusState(painter);
  }
  // Starts the count again, as OS_Draw_CompositeLayers lays down only slots that this frame has
  // not had yet.
  window->compositedCount = 0;
  for (LayerSlot& slot : window->layers) {
    if (!slot.pixels) continue;
    // A slot whose holder gives no painter stays without a binding, and
    // OS_Draw_RenderGObjIntoLayer then falls back to a lower slot.
    if (std::unique_ptr<QPainter> painter = slot.pixels->CreateGraphics())
      slot.binding = OS_Draw_NewGraphicsBinding(std::move(painter));
  }
  OS_Draw_SetCurrentBinding(window, window->offWorldBinding.get());
}

void OS_Draw_EndFrame(OS_DrawingWindow* window, const INT_Rect*) {
  // Unbinds before the bindings go. Freeing them ends their painters, after which the image can be
  // filled, moved or replaced again.
  OS_Draw_SetCurrentBinding(window, nullptr);
  if (window->offWorldBinding) OS_Draw_FreeBindingAndGraphics(std::move(window->offWorldBinding));
  for (LayerSlot& slot : window->layers)
    if (slot.binding) OS_Draw_FreeBindingAndGraphics(std::move(slot.binding));
}

// Called as the drawing reaches a layer, it lays down the trace buffers due beneath it. Layer 1
// draws slot 0 and the count becomes 1; layer 2 draws slot 1 and it becomes 2; layer 3 finds
// nothing left. The ink overlay in slot 2 waits for OS_Draw_CompositeAllLayers.
void OS_Draw_CompositeLayersBefore(OS_DrawingWindow* window, int32_t drawingLayer) {
  if (window->compositedCount > kLayerSlotCount - 1) return;
  // With no trace the count stays as it is, so a later OS_Draw_CompositeAllLayers still visits
  // every slot.
  if (!gSketch || EmptyRect_UTIL(&gSketch->traceExtent)) return;
  // Buffer 0 goes under layer 1's objects, buffer 1 under layer 2's and above.
  OS_Draw_CompositeLayers(window, drawingLayer == 1 ? 0 : 1);
}

// Goes on from where the last call stopped, so calls with rising slots draw each buffer once and a
// repeated call draws nothing.
void OS_Draw_CompositeLayers(OS_DrawingWindow* window, int32_t lastSlot) {
  while (window->compositedCount <= lastSlot && window->compositedCount < kLayerSlotCount) {
    if (const FGXPixelBuffer::PixelHolder* holder = window->layers[window->compositedCount].pixels) {
      GdiplusSession session(window);
      QPainter* graphics = session.Graphics();
      if (Print_IsPrinting()) {
        // A sketch point p lands where (p + page offset) x scale is.
        const double scale = Print_GetScale();
        // One 32-bit value packs two signed 16-bit offsets, x in the low half and y in the high
        // half: 0xFFF6000A is x 10 and y -10.
        const uint32_t origin = static_cast<uint32_t>(Print_GetPageOrigin());
        graphics->save();
        // The call made last acts first on a point, so the offset is added before scaling: point
        // 100 with offset 10 and scale 2 lands at 220.
        graphics->scale(scale, scale);
        graphics->translate(static_cast<int16_t>(origin & 0xFFFF), static_cast<int16_t>(origin >> 16));
        holder->DrawTo(graphics, holder->GetBounds());
        graphics->restore();
      } else {
        holder->DrawTo(graphics, PixelRectOf(window->updateRect));
      }
    }
    // Slots without pixels are counted as well, or the loop would never get past them.
    ++window->compositedCount;
  }
}

void OS_Draw_CompositeAllLayers(OS_DrawingWindow* window) { OS_Draw_CompositeLayers(window, kInkLayerSlot); }

// Draws one object in its traced appearance into the trace buffer of its layer. On return rect is
// cut to the buffer's bounds. When no slot has a binding, as outside a frame, nothing is drawn and
// rect stays as it was.
void OS_Draw_RenderGObjIntoLayer(OS_DrawingWindow* window, MemRef gobj, int32_t drawingLayer, INT_Rect* rect) {
  // Layer 3 starts at slot 1, and goes to slot 0 if slot 1 has no binding.
  int32_t slot = drawingLayer == 1 ? 0 : 1;
  while (slot >= 0 && !window->layers[slot].binding) --slot;
  if (slot < 0) return;
  FGXPixelBuffer::PixelHolder* holder = window->layers[slot].pixels;

  // Kept so that the frame's own target, with its GDI or GDI+ state, is current again afterwards.
  GraphicsBinding* remembered = window->binding;
  GObjRecord* rec = GObj_Deref(gobj);
  const uint8_t appearance = rec->appearance;
  const OS_Color color = rec->color;
  OS_Draw_SetCurrentBinding(window, window->layers[slot].binding.get());
  rec->appearance = kGObjAppearance_Traced;
  if (GObjRenderProc render = GObjKind_Row(rec->kind).render) render(window, gobj);
  // The record is looked up again rather than trusting the pointer from before the render call.
  // Appearance and colour are then put back, whatever the render procedure left in them.
  rec = GObj_Deref(gobj);
  rec->appearance = appearance;
  rec->color = color;
  // Each traced drawing starts the countdown afresh, so the trails fade only after the last one.
  window->traceFadeCountdown = kTraceFadeSteps;

  // The buffer is told of the full rectangle, before rect is cut down for the caller.
  holder->AddDirtyRect(Win_PixelRectFromINT(*rect));
  const INT_Rect inside = INTFromPixelRect(holder->GetBounds());
  SectRect_UTIL(&inside, rect);
  OS_Draw_SetCurrentBinding(window, remembered);
}

// Without an open frame there is no offWorldBinding, so a painter bound by OS_Draw_AttachGraphics
// alone does not count as a layer buffer.
bool OS_Draw_IsDrawingIntoLayerBuffer(const OS_DrawingWindow* window) {
  return window->binding && window->offWorldBinding && window->binding != window->offWorldBinding.get();
}

FGXPixelBuffer::PixelHolder* OS_Draw_GetLayerPixels(OS_DrawingWindow* window, int32_t slot) {
  return slot >= 0 && slot < kLayerSlotCount ? window->layers[slot].pixels : nullptr;
}

// Only slots 0 and 1 are cleared; the ink overlay keeps its pixels.
void OS_Draw_ClearLayerBuffers(OS_DrawingWindow* window) {
  for (int32_t slot = 0; slot < 2; ++slot)
    if (window->layers[slot].pixels) window->layers[slot].pixels->Clear();
  window->traceFadeCountdown = 0;
}

int32_t OS_GetTraceFadeInterval(const Sketch* sketch) { return Sketch_TraceFadeInterval(sketch->header.prefs.traceFading); }

bool OS_Draw_SyncSketchWindowRect(Sketch* sketch) {
  Win_FrontEndDocument* document = Win_DocumentOf(sketch);
  return document && document->UpdateSketchVisibleRect();
}

void OS_Debug_PlotMissPixel(int32_t) {}
void OS_Debug_PlotHitPixel(int32_t) {}

// ---- off-screen image and window

void OS_Draw_ScrollOffWorld(Sketch* sketch, OS_DrawingWindow* window, int32_t dx, int32_t dy) {
  if (window->offWorld.isNull() || (dx == 0 && dy == 0)) return;
  const OS_Color background = SketchBackground(sketch);
  // Both the invalidation and the dirty-rectangle update below take no sketch, so this one must be
  // current for them.
  const ActiveSketch active(sketch);

  const Win_Rect k = ClientRect(window);
  // Two thin strips drawn one after the other cost less than their bounding box.
  const bool smallDiagonal =
      dx != 0 && dy != 0 && std::abs(dx) < (k.right - k.left) / 2 && std::abs(dy) < (k.bottom - k.top) / 2;
  for (LayerSlot& slot : window->layers)
    if (slot.pixels) slot.pixels->Scroll(-dx, -dy);

  // The strip exposed sideways. With a client area of 0..200, dx -30 exposes 170..200 on the right
  // and dx 30 exposes 0..30 on the left.
  Win_Rect h = k;
  if (dx != 0) {
    if (dx < 0)
      h.left = k.right + dx;
    else
      h.right = k.left + dx;
    FillOffWorld(window, h, background);
    InvalidateStrip(h);
    if (smallDiagonal) OS_Draw_UpdateDirtyRect(1);
  }
  if (dy != 0) {
    Win_Rect v = k;
    if (dy < 0)
      v.top = k.bottom + dy;
    else
      v.bottom = k.top + dy;
    FillOffWorld(window, v, background);
    if (smallDiagonal) {
      if (dx > 0)
        v.left = h.right;
      else
        v.right = h.left;
    }
    InvalidateStrip(v);
    if (smallDiagonal) OS_Draw_UpdateDirtyRect(1);
  }
  // In the other cases the strips are gathered first and redrawn by this single update.
  if (!smallDiagonal) OS_Draw_UpdateDirtyRect(1);
}

void OS_Draw_DisposeDrawingWindow(OS_DrawingWindow* window) {
  Porvane_Assert(!window->offWorld.isNull(), 1, "OS_Draw_DisposeDrawingWindow found offWorld unallocated");
  window->offWorld = QImage();
}

// Unlike OS_Draw_DisposeDrawingWindow it accepts a missing image quietly and reports false.
bool OS_Draw_ReleaseOffWorld(OS_DrawingWindow* window, bool keep) {
  if (keep || window->offWorld.isNull()) return false;
  window->offWorld = QImage();
  return true;
}

void OS_Draw_EraseBackground(OS_DrawingWindow* window, const Sketch* sketch) {
  const OS_Color background = SketchBackground(sketch);
  // The top byte of the colour is ignored. A null sketch counts as white, so nothing is drawn for
  // it either.
  if ((background & 0xFFFFFF) == 0xFFFFFF) return;
  // The GDI state fills whole pixels; in the GDI+ state the rectangle would be shifted by half a
  // pixel and get blended edges. A binding must be current.
  GdiSession session(window);
  const Win_Rect& r = window->updateRect;
  session.GetHDC()->fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top),
                             Win_QColorFromCOLORREF(background));
}

// A widget of 800 x 600 with the origin at (100, 50) gives 100, 50, 900, 650. On false the
// rectangle is not written, and ClientRect falls back on worldRect.
bool OS_Draw_GetClientRectLP(const OS_DrawingWindow* window, Win_Rect* rect) {
  if (!window->window) return false;
  const QSize size = window->window->size();
  *rect = Win_Rect{window->originX, window->originY, window->originX + size.width(), window->originY + size.height()};
  return true;
}

// ---- the view's share of a frame

void Win_Draw_GrowDirtyRect(INT_Rect* rect, int32_t drawingMargin) {
  // With a drawing margin of 3 each side moves by 10, so left 20 becomes 10 and right 30 becomes
  // 40.
  const int32_t m = drawingMargin + kDirtyRectExtraMargin;
  constexpr INT_Coord kLimit = 30000;
  if (rect->left > -kLimit) rect->left = AddCoordClamped_UTIL(rect->left, -m);
  if (rect->top > -kLimit) rect->top = AddCoordClamped_UTIL(rect->top, -m);
  if (rect->right < kLimit) rect->right = AddCoordClamped_UTIL(rect->right, m);
  if (rect->bottom < kLimit) rect->bottom = AddCoordClamped_UTIL(rect->bottom, m);
}

void Win_Draw_RebuildOffscreenBuffers(OS_DrawingWindow* window, int32_t clientWidth, int32_t clientHeight) {
  // k is in window pixels and always starts at 0, 0; a is the same area in sketch coordinates. The
  // layer buffers are placed by a, the off-screen image is measured by k.
  const Win_Rect k{0, 0, clientWidth, clientHeight};
  const Win_Rect a{k.left + window->originX, k.top + window->originY, k.right + window->originX,
                   k.bottom + window->originY};
  // The tenth is cut to a whole number. With the origin at 100 and a width of 800, g is 80 and the
  // buffers span 20 to 980.
  const int32_t g = static_cast<int32_t>(0.1 * (a.right - a.left));
  const int32_t h = static_cast<int32_t>(0.1 * (a.bottom - a.top));
  for (LayerSlot& slot : window->layers)
    if (slot.pixels) slot.pixels->SetBounds(a.left - g, a.top - h, a.right + g, a.bottom + h);

  const Win_Rect& w = window->worldRect;
  // Compares sizes only, as k does not contain the origin: scrolling keeps the image, resizing
  // drops it.
  if (!window->offWorld.isNull() &&
      (w.left != k.left || w.top != k.top || w.right != k.right || w.bottom != k.bottom))
    OS_Draw_DisposeDrawingWindow(window);
  if (!window->offWorld.isNull() || clientWidth <= 0 || clientHeight <= 0) return;
  // A client area too large for an image is drawn straight into the window when it paints.
  if (int64_t{clientWidth} * clientHeight > kMaxOffWorldPixels) return;
  // Four bytes per pixel, which Win_Draw_MoveOffWorldPixels counts on when it copies rows.
  window->offWorld = QImage(clientWidth, clientHeight, QImage::Format_ARGB32_Premultiplied);
  // Qt answers a refused allocation with a null image. worldRect then stays unchanged, and
  // Win_Draw_RenderRect returns false until a later call succeeds.
  if (window->offWorld.isNull()) return;
  // A new image shows the background until its first frame, never stale memory.
  window->offWorld.fill(Win_QColorFromCOLORREF(window->backgroundColor));
  window->worldRect = k;
}

namespace {

// The pending rectangle cut to the client area becomes the frame's updateRect, and the
// clipping rectangle is widened to three times the client size when the client area left
// it; false when nothing of the rectangle is visible.
bool PrepareViewFrame(OS_DrawingWindow* window, const INT_Rect& pending, INT_Rect* r) {
  const Win_Rect k = ClientRect(window);
  const INT_Rect client = Win_INTFromRect(k);
  *r = pending;
  // When nothing is visible it leaves before updateRect or clipRect is touched.
  if (!SectRect_UTIL(&client, r)) return false;
  window->updateRect = Win_RectFromINT(*r);
  const Win_Rect& c = window->clipRect;
  // A client area of 100..900 gives a clipping range of -700..1700. It then holds until the view
  // has moved by more than a full client width or height, so most scrolls do not change it.
  if (k.left < c.left || k.top < c.top || k.right > c.right || k.bottom > c.bottom) {
    const int32_t w = k.right - k.left;
    const int32_t h = k.bottom - k.top;
    window->clipRect = Win_Rect{k.left - w, k.top - h, k.right + w, k.bottom + h};
  }
  return true;
}

}  // namespace

bool Win_Draw_RenderRect(OS_DrawingWindow* window, Sketch* sketch, const INT_Rect& pending) {
  // Without an off-screen image there is nothing to render into; the paint then has
  // nothing to copy and asks again once the image exists.
  if (window->offWorld.isNull()) return false;
  INT_Rect r;
  if (!PrepareViewFrame(window, pending, &r)) return false;
  // The same area as updateRect in image pixels; OS_Draw_BeginFrame uses it to clip everything the
  // frame draws.
  const Win_Rect device{window->updateRect.left - window->originX, window->updateRect.top - window->originY,
                        window->updateRect.right - window->originX, window->updateRect.bottom - window->originY};

  // Must be current before rendering starts, as the compositing of the trace buffers reads the
  // current sketch.
  const ActiveSketch active(sketch);
  OS_Draw_BeginFrame(window, &r, &device);
  Sketch_RenderRectOnScreen(window, &r);
  OS_Draw_EndFrame(window, &r);
  return true;
}

bool Win_Draw_RenderRectInto(OS_DrawingWindow* window, Sketch* sketch, const INT_Rect& pending, QPainter* painter) {
  if (!painter || !painter->isActive()) return false;
  INT_Rect r;
  if (!PrepareViewFrame(window, pending, &r)) return false;
  const Win_Rect& u = window->updateRect;
  // The caller's painter gets a new translation and clip below; the restore at the end takes both
  // away again.
  painter->save();
  painter->translate(-window->originX, -window->originY);
  painter->setClipRect(QRect(u.left, u.top, u.right - u.left, u.bottom - u.top));
  painter->fillRect(QRect(u.left, u.top, u.right - u.left, u.bottom - u.top), Win_QColorFromCOLORREF(window->backgroundColor));

  {
    const ActiveSketch active(sketch);
    OS_Draw_AttachGraphics(window, painter);
    Sketch_RenderRectOnScreen(window, &r);
    // Detached before the restore. The other way round, leaving the GDI+ state would shift the
    // caller's restored transform by minus half a pixel.
    OS_Draw_DetachGraphics(window);
  }
  painter->restore();
  return true;
}

void Win_Draw_MoveOffWorldPixels(OS_DrawingWindow* window, int32_t dx, int32_t dy) {
  QImage& image = window->offWorld;
  const int32_t w = image.width();
  const int32_t h = image.height();
  // A move by the full width or height or more leaves no pixel worth keeping, so the image is left
  // alone.
  if (image.isNull() || std::abs(dx) >= w || std::abs(dy) >= h || (dx == 0 && dy == 0)) return;
  // With width 100 and dx -30, 70 pixels of each row go from column 30 to column 0.
  const size_t bytes = size_t(w - std::abs(dx)) * 4;
  const int32_t fromX = dx < 0 ? -dx : 0;
  const int32_t toX = dx > 0 ? dx : 0;
  // Rows are visited so that no source row is overwritten before it is read.
  for (int32_t i = 0; i < h - std::abs(dy); ++i) {
    // Moving down starts at the bottom: with height 100 and dy 10, row 89 goes to 99 first and row
    // 0 to 10 last. Moving up, or only sideways, starts at the top.
    const int32_t to = dy > 0 ? h - 1 - i : i;
    const int32_t from = to - dy;
    // memmove, because in a purely sideways move source and target overlap within one row.
    std::memmove(image.scanLine(to) + size_t(toX) * 4, image.constScanLine(from) + size_t(fromX) * 4, bytes);
  }
}

void Win_Draw_FadeOverlays(OS_DrawingWindow* window, Sketch* sketch) {
  if (!sketch || EmptyRect_UTIL(&sketch->traceExtent)) return;
  // Counted down before the test: from 40, the first 39 steps fade and the fortieth clears. By
  // then 0.9375 to the 39th, about 8 percent, of a trail is left.
  --window->traceFadeCountdown;
  {
    const ActiveSketch active(sketch);
    for (int32_t slot = 0; slot < 2; ++slot) {
      FGXPixelBuffer::PixelHolder* holder = window->layers[slot].pixels;
      if (!holder) continue;
      if (window->traceFadeCountdown > 0)
        holder->Fade(kTraceFadeFactor);
      else
        holder->Clear();
      // The whole buffer area is invalidated, since a fade changes every trail in it and the frame
      // has to composite them all again.
      const INT_Rect bounds = INTFromPixelRect(holder->GetBounds());
      if (!EmptyRect_UTIL(&bounds)) Sketch_InvalidateRect(&bounds);
    }
  }
  // update only schedules a paint event, so nothing is painted within this call.
  if (window->window) window->window->update();
}

