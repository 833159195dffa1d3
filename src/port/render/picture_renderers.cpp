// The renderers of picture objects and of the meshes of custom-transformed pictures. A
// renderer that meets a picture whose pixels cannot be had stops drawing; nothing it
// throws leaves it.
#include "port/render/picture_renderers.h"

#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <vector>

#include "gobjdefs/picture_kind.h"
#include "gobjutil/picture_blob.h"
#include "port/pictures/back_buffers.h"
#include "port/front_end/front_end_app.h"
#include "port/pictures/gl_back_buffer.h"
#include "port/pictures/platform_picture.h"
#include "port/pictures/port_pictures.h"
#include "port/render/render_context.h"
#include "porvane/blob_library.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/os/os_picture_mesh.h"
#include "porvane/porv_init.h"

namespace {

// Paints pictures and picture meshes in two passes each, a render pass and a selection pass. A
// picture is drawn as its image or a placeholder, and then its highlight frame; the selection pass
// draws the frame again with handles. A mesh is rendered in an OpenGL buffer and copied to the
// window, or painted cell by cell when that path is not chosen or cannot begin. Its outline comes
// back through WinPolyLineRenderer, which gathers points and strokes them on request. The pass
// procedures check the window first and catch what the drawing throws.
constexpr OS_Color kMissingPictureColor = 0x0000FF;  // red
constexpr float kFrameWidth = 3.5f;
constexpr float kTargetedFrameWidth = 5.5f;
constexpr float kMeshOutlineWidth = 2.0f;

QPolygonF Corners(GObj picture) {
  const PictureKindData* data = Picture_Data(picture);
  QPolygonF corners;
  // The order is kept because others rely on it: corners 0-2 and 1-3 form the diagonals of the
  // missing-picture box, and corner j belongs to handle j.
  for (const DPoint& c : data->corners) corners << QPointF(c.x, c.y);
  return corners;
}

// The polyline collector of a mesh outline.
struct WinPolyLineContext {
  OS_DrawingWindow* window;
  // Borrowed from the stack of DrawMeshOutline, so the context is good only while that call runs.
  GdiplusSession* session;
  QPen pen;
  std::vector<QPointF> points;
};

// The pixel buffer of the OpenGL read-back, kept for the run and grown as frames grow.
std::vector<uint8_t>& MeshPixels() {
  static std::vector<uint8_t> pixels;
  return pixels;
}

bool DrawMeshWithGL(OS_DrawingWindow* window, const OS_PictureMesh& mesh, const Win_Rect& rect, float opacity) {
  // The only false return comes before anything is drawn, so the caller can fall back to the
  // painter without painting the mesh twice.
  if (!OS_OpenGL_BeginFrame(window->worldRect.right, window->worldRect.bottom, rect)) return false;
  std::vector<uint8_t>& pixels = MeshPixels();
  // Asked for after BeginFrame, which is given this frame's rectangle. A smaller frame keeps the
  // storage of a larger one.
  pixels.resize(static_cast<size_t>(OS_OpenGL_GetByteSize()));
  OS_MetaPixelVector_renderVectorSamplesInGL(mesh.cells, mesh.count, mesh.columns);
  const int32_t w = OS_OpenGL_GetWidth(), h = OS_OpenGL_GetHeight();
  OS_OpenGL_ReadPixels(pixels.data(), 0, 0, w, h);
  // QImage wraps the pixels without copying them, so the buffer must not be resized or freed
  // before the bitmap has been drawn.
  const QImage bitmap(pixels.data(), w, h, OS_OpenGL_GetStride(), QImage::Format_ARGB32);
  const Win_Rect frame = OS_OpenGL_GetFrameRect();
  OS_Render_BitmapWithOpacity(window, bitmap, QRect(frame.left, frame.top, w, h), QRect(0, 0, w, h), opacity);
  OS_OpenGL_EndFrame();
  return true;
}

void DrawMeshWithPainter(OS_DrawingWindow* window, const OS_PictureMesh& mesh, float opacity) {
  GObjRenderContext context(window, mesh.sampler);
  QPainter* painter = context.Session().Graphics();
  // Without this, each cell would also get an outline over its neighbours' edges.
  painter->setPen(Qt::NoPen);
  QBrush brush(Qt::SolidPattern);
  for (int32_t i = 0; i < mesh.count; ++i) {
    const MetaPixelCell& cell = mesh.cells[i];
    if (!cell.valid) continue;
    // The opacity is applied to each cell's own alpha: 128 at opacity 0.5 becomes 64. The limit of
    // 255 below keeps a larger product from spilling out of the alpha byte.
    const auto alpha = static_cast<uint32_t>(static_cast<float>(cell.color >> 24) * opacity);
    brush.setColor(QColor::fromRgba((cell.color & 0x00FFFFFFu) | (std::min<uint32_t>(alpha, 255) << 24)));
    context.Session().FillPolygon(cell.corners, 4, brush);
  }
}

void DrawMeshOutline(OS_DrawingWindow* window, const OS_PictureMesh& mesh, OS_Color color, int32_t mode) {
  // A mesh without an outline procedure simply gets no outline.
  if (!mesh.outline) return;
  GdiplusSession session(window);
  // The session is declared first because the context points to it, and the outline procedure
  // calls back with that context before this function returns.
  WinPolyLineContext context{window, &session, QPen(QColor::fromRgba(MakeARGBFromCOLORREF(color, 1))), {}};
  context.pen.setWidthF(kMeshOutlineWidth);
  mesh.outline(mesh.sampler, WinPolyLineRenderer, &context, mode);
}

bool TargetedOnly(GObj gobj) { return GObj_Deref(gobj)->appearance == kGObjAppearance_Targeted; }

}  // namespace

void OS_Render_BitmapWithOpacity(OS_DrawingWindow* window, const QImage& bitmap, const QRect& destination,
                                 const QRect& source, float opacity) {
  if (!OS_Render_CanDraw(window) || bitmap.isNull()) return;
  GdiplusSession session(window);
  QPainter* painter = session.Graphics();
  painter->save();
  // Pixel units: the destination's edges lie on pixel edges.
  painter->setWorldTransform(painter->worldTransform() * QTransform::fromTranslate(-0.5, -0.5));
  // Multiplied into the painter's opacity rather than replacing it, so a fade already in force
  // still counts: 0.5 set earlier and 0.5 here give 0.25.
  if (opacity != 1.0f) painter->setOpacity(painter->opacity() * opacity);
  painter->drawImage(destination, bitmap, source);
  painter->restore();
}

// Does not test the window itself; Win_RenderPicture does so before it calls.
void OS_Render_PictureImage(OS_DrawingWindow* window, GObj picture, const PictureBlob* blob) {
  const float fade = OS_Render_GObjFadeFactor(picture);
  if (const PlatformPicture* platform = PortPicture_Platform(blob)) {
    platform->Draw(window, Picture_Data(picture)->transform, fade * GObj_Deref(picture)->opacity);
    return;
  }
  // The picture is missing: a box with its diagonals.
  GdiplusSession session(window);
  const QPolygonF corners = Corners(picture);
  QColor ground = Win_QColorFromCOLORREF(window->backgroundColor);
  // The ground is half as strong as the lines, so at full fade what lies behind still shows
  // through at 0.5. The clamp keeps the value in the range that QColor accepts.
  ground.setAlphaF(std::clamp(fade / 2, 0.0f, 1.0f));
  QPainter* painter = session.Graphics();
  painter->save();
  painter->setPen(Qt::NoPen);
  painter->setBrush(ground);
  painter->drawPolygon(corners);
  QPen pen(QColor::fromRgba(MakeARGBFromCOLORREF(kMissingPictureColor, fade)), 1);
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  painter->drawPolygon(corners);
  painter->drawLine(corners[0], corners[2]);
  painter->drawLine(corners[1], corners[3]);
  painter->restore();
}

void OS_Render_PictureFrame(OS_DrawingWindow* window, GObj picture, int handles) {
  uint32_t argb = 0;
  // A false result means that no highlight is due, and then the handles are left out too.
  if (!OS_Render_GetHighlightARGB(window, picture, handles, &argb, nullptr)) return;
  const float width = OS_Render_IsTargeted(picture) ? kTargetedFrameWidth : kFrameWidth;
  GdiplusSession session(window);
  QPainter* painter = session.Graphics();
  const QPolygonF corners = Corners(picture);
  QPen pen(QColor::fromRgba(argb), width);
  // Mitred joins keep the frame's corners pointed at these pen widths.
  pen.setJoinStyle(Qt::MiterJoin);
  painter->save();
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  painter->drawPolygon(corners);
  // An empty range to begin with, so no handle is drawn unless the call below supplies one.
  int32_t first = 0, last = -1;
  if (handles && PictureGObj_GetEnabledResizeHandles(picture, &first, &last)) {
    const uint32_t dragged = Picture_Data(picture)->trackedHandles;
    painter->setBrush(Win_QColorFromCOLORREF(window->backgroundColor));
    // The second test keeps j within the four corners whatever range was reported.
    for (int32_t j = first; j <= last && j < 4; ++j) {
      // Bit j marks corner j as dragged. At width 3.5 a resting handle is 7 wide and a dragged one
      // 1.75 + 9 = 10.75; at the targeted width 5.5 they are 11 and 11.75.
      const double side = (dragged >> j) & 1 ? width * 0.5 + 9 : 2.0 * width;
      painter->drawRect(QRectF(corners[j].x() - side / 2, corners[j].y() - side / 2, side, side));
    }
  }
  painter->restore();
}

void Win_RenderPicture(OS_DrawingWindow* window, uint32_t picture) {
  if (!OS_Render_CanDraw(window)) return;
  try {
    const int32_t image = Picture_Data(picture)->image;
    const auto* blob =
        image && gGlobalBlobLibrary ? static_cast<const PictureBlob*>(BlobMgr_GetBlobData(gGlobalBlobLibrary, image))
                                    : nullptr;
    OS_Render_PictureImage(window, picture, blob);
    OS_Render_PictureFrame(window, picture, 0);
  } catch (...) {
  }
}

void Win_RenderPictureSelection(OS_DrawingWindow* window, uint32_t picture) {
  if (!OS_Render_CanDraw(window)) return;
  try {
    OS_Render_PictureFrame(window, picture, 1);
  } catch (...) {
  }
}

void WinPolyLineRenderer(int32_t request, void* context, float x, float y, int32_t capacity) {
  auto* c = static_cast<WinPolyLineContext*>(context);
  // Request 0 starts a line with its first point, 1 adds a point, and 2 strokes what was gathered
  // and empties the list. The coordinates are not used by request 2, and the capacity only by
  // request 0.
  switch (request) {
    case 0:
      c->points.clear();
      c->points.reserve(static_cast<size_t>(std::max(capacity, 1)));
      c->points.emplace_back(x, y);
      break;
    case 1: c->points.emplace_back(x, y); break;
    case 2:
      // A line needs two points, so a shorter list is dropped without drawing.
      if (c->points.size() > 1) c->session->DrawLines(c->points.data(), static_cast<int32_t>(c->points.size()), c->pen);
      c->points.clear();
      break;
    default: Porvane_Assert(0, 1, "WinPolyLineRenderer() given unknown request.");
  }
}

void OS_Render_PictureMesh(OS_DrawingWindow* window, const OS_PictureMesh& mesh) {
  if (!OS_Render_CanDraw(window) || !mesh.sampler) return;
  const INT_Rect& b = GObj_Deref(mesh.sampler)->bounds;
  const Win_Rect& u = window->updateRect;
  // The visible part is the overlap of the bounds and the update rectangle; the 1 is added because
  // right and bottom are exclusive in the result. Bounds 10..20 with an update of 0..15 give
  // 10..15. An empty overlap ends the call, while the painter path does not use the rectangle and
  // paints all valid cells.
  const Win_Rect rect{std::max<int32_t>(b.left, u.left), std::max<int32_t>(b.top, u.top),
                      std::min<int32_t>(b.right + 1, u.right), std::min<int32_t>(b.bottom + 1, u.bottom)};
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  const float opacity = OS_Render_GObjOpacity(mesh.sampler);
  try {
    bool drawn = false;
    if (gRendererChoice == 2) drawn = DrawMeshWithGL(window, mesh, rect, opacity);
    // Choice 1 has no back buffer here; it draws with the painter.
    if (!drawn) DrawMeshWithPainter(window, mesh, opacity);
    // Drawn in this pass only for a targeted mesh, on top of the cells.
    if (TargetedOnly(mesh.sampler)) DrawMeshOutline(window, mesh, window->targetingColor, 0);
  } catch (...) {
  }
}

void OS_Render_PictureMeshSelection(OS_DrawingWindow* window, const OS_PictureMesh& mesh) {
  if (!OS_Render_CanDraw(window) || !mesh.sampler) return;
  try {
    // Both colours use mode 1 here, where the render pass passes 0; the mode goes unchanged to the
    // mesh's outline procedure.
    DrawMeshOutline(window, mesh, TargetedOnly(mesh.sampler) ? window->targetingColor : window->selectionColor, 1);
  } catch (...) {
  }
}
