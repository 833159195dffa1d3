// The platform's information balloons: their dimensions around the text, the body with its
// tail, soft shadow and light fill drawn anti-aliased, the text, and the balloon's menu.
#include "porvane/os/os_balloons.h"

#include <QAction>
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QMenu>
#include <QPoint>
#include <QString>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "mfs/mfs_context.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_style.h"
#include "port/render/balloon_seams.h"
#include "port/render/drawing_window.h"
#include "port/system/port_seams.h"
#include "port/front_end/front_end_app.h"
#include "port/front_end/front_end_document.h"
#include "port/render/gdiplus_session.h"
#include "porvane/debug/porv_assert.h"
#include "sketch/sketch.h"

namespace {

constexpr int16_t kDefaultBalloonTextSize = 12;
constexpr int32_t kBalloonForms = 4;

Port_BalloonRenderSink& RenderSink() {
  static Port_BalloonRenderSink sink;
  return sink;
}

constexpr int32_t kTailRoom = 10;  // the height a tail takes above or below the body

QPainter* PainterOf(const OS_DrawingWindow* window) {
  if (!window) return nullptr;
  if (window->api == kDrawAPI_GDI) return window->hdc;
  if (window->api == kDrawAPI_GDIPlus && window->binding) return window->binding->graphics;
  return nullptr;
}

struct BalloonMenu {
  QMenu menu;
  std::vector<std::unique_ptr<BalloonMenu>> submenus;  // owned with the menu
};

// The menus made and not yet disposed; a menu handle is the address of one of them.
std::vector<std::unique_ptr<BalloonMenu>>& OpenMenus() {
  static std::vector<std::unique_ptr<BalloonMenu>> menus;
  return menus;
}

}  // namespace

Port_BalloonRenderSink Port_SetBalloonRenderSink(Port_BalloonRenderSink sink) {
  std::swap(RenderSink(), sink);
  return sink;
}

void OS_BalloonMenu_Init(OS_BalloonFormat* format) {
  // Every attribute 1 but the size and the last.
  *format = OS_BalloonFormat{{1, kDefaultBalloonTextSize, 1, 0}};
}

int OS_GetBalloonDimensions(int32_t form, int32_t w, int32_t h, int anchored, INT_Rect* balloon, INT_Rect* content,
                            INT_Point* textTopLeft) {
  if (form < 0 || form >= kBalloonForms) return 0;
  int32_t wide = w + 6;
  if (anchored && wide < 31) wide = 31;
  const int32_t high = h + (anchored ? 20 : 10);
  const bool right = form == 0 || form == 2;   // the balloon lies right of the anchor
  const bool above = form == 0 || form == 1;   // and above it
  const int32_t left = right ? 5 : -wide - 11;
  const int32_t top = above ? -high - 3 : 3;
  *balloon = INT_Rect{static_cast<INT_Coord>(left), static_cast<INT_Coord>(top), static_cast<INT_Coord>(left + wide + 7),
                      static_cast<INT_Coord>(top + high + 1)};
  // Below the anchor the tail takes the top of the balloon, so the text moves down.
  const int32_t textTop = top + 3 + (!above && anchored ? 10 : 0);
  *textTopLeft = INT_Point{static_cast<INT_Coord>(left + 3), static_cast<INT_Coord>(textTop)};
  *content = INT_Rect{static_cast<INT_Coord>(textTopLeft->x - 3), static_cast<INT_Coord>(textTopLeft->y - 3),
                      static_cast<INT_Coord>(textTopLeft->x + w + 3), static_cast<INT_Coord>(textTopLeft->y + h + 3)};
  return 1;
}

namespace {

constexpr int32_t kShadowDX = 6;
constexpr int32_t kShadowDY = 4;
constexpr int32_t kShadowBlur = 2;  // the box blur's reach, two passes
const QColor kBalloonFill(237, 237, 249);

// Softens the image's pixels with a box blur of the reach along each row and column.
void BoxBlur(QImage* image, int32_t reach) {
  const int32_t w = image->width(), h = image->height();
  std::vector<uint32_t> line(static_cast<size_t>(std::max(w, h)));
  const auto blurLine = [&](auto pixel, int32_t n) {
    for (int32_t i = 0; i < n; ++i) line[static_cast<size_t>(i)] = pixel(i);
    for (int32_t i = 0; i < n; ++i) {
      uint32_t sum[4] = {0, 0, 0, 0};
      int32_t count = 0;
      for (int32_t k = std::max(0, i - reach); k <= std::min(n - 1, i + reach); ++k, ++count)
        for (int c = 0; c < 4; ++c) sum[c] += (line[static_cast<size_t>(k)] >> (8 * c)) & 0xFF;
      uint32_t v = 0;
      for (int c = 0; c < 4; ++c) v |= (sum[c] / static_cast<uint32_t>(count)) << (8 * c);
      pixel(i) = v;
    }
  };
  for (int32_t y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(image->scanLine(y));
    blurLine([row](int32_t x) -> uint32_t& { return row[x]; }, w);
  }
  for (int32_t x = 0; x < w; ++x)
    blurLine([image, x](int32_t y) -> uint32_t& { return reinterpret_cast<uint32_t*>(image->scanLine(y))[x]; }, h);
}

// The outline of a balloon, built as its figure is described: lines, and corners as curves
// whose two inner control points are one point.
class BalloonPath {
 public:
  explicit BalloonPath(OS_DrawingWindow* window) : session_(window) {}
  void MoveTo(double x, double y) {
    path_.moveTo(x, y);
    at_ = QPointF(x, y);
  }
  void LineTo(double x, double y) {
    path_.lineTo(x, y);
    at_ = QPointF(x, y);
  }
  void CurveTo(double x, double y, double cx, double cy) {
    path_.cubicTo(QPointF(cx, cy), QPointF(cx, cy), QPointF(x, y));
    at_ = QPointF(x, y);
  }
  void Close() { path_.closeSubpath(); }
  void Fill(const QBrush& brush) { session_.Graphics()->fillPath(path_, brush); }
  void Draw(const QPen& pen) { session_.Graphics()->strokePath(path_, pen); }
  // The body's shadow: the outline moved by (dx, dy), softened, at alpha a / 4, shown only
  // outside the body.
  void FillShadow(int32_t alpha, int32_t dx, int32_t dy) {
    QPainter* painter = session_.Graphics();
    const QPainterPath moved = path_.translated(dx, dy);
    const int32_t margin = 2 * kShadowBlur + 1;
    const QRect area = moved.boundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    if (area.isEmpty()) return;
    QImage shadow(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (shadow.isNull()) return;
    shadow.fill(Qt::transparent);
    {
      QPainter p(&shadow);
      p.setRenderHint(QPainter::Antialiasing, true);
      p.translate(-area.topLeft());
      p.fillPath(moved, QColor(0, 0, 0, alpha / 4));
    }
    BoxBlur(&shadow, kShadowBlur);
    BoxBlur(&shadow, kShadowBlur);
    QPainterPath outside;
    outside.addRect(QRectF(area));
    outside = outside.subtracted(path_);
    painter->save();
    painter->setClipPath(outside, Qt::IntersectClip);
    painter->drawImage(QPointF(area.topLeft()) - QPointF(0.5, 0.5), shadow);
    painter->restore();
  }

 private:
  GdiplusSession session_;
  QPainterPath path_;
  QPointF at_;
};

}  // namespace

int32_t OS_BalloonAlpha(float opacity) {
  // An opacity outside 0..1 is held to it before it becomes an alpha.
  const double held = std::isnan(opacity) ? 0.0 : std::clamp(static_cast<double>(opacity), 0.0, 1.0);
  const auto a = static_cast<int32_t>(held * 256);
  return a >= 256 ? 255 : a;
}

void OS_RenderMFSBalloon(OS_DrawingWindow* window, int32_t form, MemRef content, const OS_BalloonRendering* rendering,
                         const INT_Rect* rect, int anchored, int tailShown) {
  if (RenderSink()) RenderSink()(Port_BalloonRenderRequest{window, form, content, rendering->opacity, *rect, anchored, tailShown});
  if (!window || window->api == kDrawAPI_None || !PainterOf(window)) return;
  const int32_t alpha = OS_BalloonAlpha(rendering->opacity);
  {
    BalloonPath path(window);
    const double L = rect->left, R = rect->right - kShadowDX;
    double T = rect->top, B = rect->bottom - kShadowDY;
    if (anchored) {
      if (form == 0 || form == 1) B -= kTailRoom;
      if (form == 2 || form == 3) T += kTailRoom;
    }
    const bool tail = tailShown != 0;
    Porvane_Assert(form >= 0 && form < kBalloonForms, 1,
                   "OS_RenderMFSBalloon(): Don''t know how to modify balloon for Position/Tip info");
    path.MoveTo(L + 3, T);
    if (tail && form == 2) {
      path.LineTo(L + 14, T);
      path.LineTo(L, T - 10);
      path.LineTo(L + 28, T);
    } else if (tail && form == 3) {
      path.LineTo(R - 28, T);
      path.LineTo(R, T - 10);
      path.LineTo(R - 14, T);
    }
    path.LineTo(R - 3, T);
    path.CurveTo(R, T + 3, R - 0.5, T + 0.5);
    path.LineTo(R, B - 3);
    path.CurveTo(R - 3, B, R - 0.5, B - 0.5);
    if (tail && form == 0) {
      path.LineTo(L + 28, B);
      path.LineTo(L, B + 10);
      path.LineTo(L + 14, B);
    } else if (tail && form == 1) {
      path.LineTo(R - 14, B);
      path.LineTo(R, B + 10);
      path.LineTo(R - 28, B);
    }
    path.LineTo(L + 3, B);
    path.CurveTo(L, B - 3, L + 0.5, B - 0.5);
    path.LineTo(L, T + 3);
    path.CurveTo(L + 3, T, L + 0.5, T + 0.5);
    path.Close();
    path.FillShadow(alpha, kShadowDX, kShadowDY);
    QColor fill = kBalloonFill;
    fill.setAlpha(alpha);
    path.Fill(QBrush(fill));
    path.Draw(QPen(QBrush(QColor(0, 0, 0, alpha)), 1));
  }
  if (!content) return;
  QPainter* painter = PainterOf(window);
  // The text takes the balloon's opacity through the painter.
  painter->save();
  painter->setOpacity(alpha / 255.0);
  MFS_Style style;
  MFS_Style_SetAllAttributes(&style, 0);
  style.attr[kMFSStyle_Size] = rendering->format ? rendering->format->words[1] : kDefaultBalloonTextSize;
  MFSDrawContext context = MFS_MakeDrawContext(window, &style);
  context.penX = rendering->originX;
  context.penY = rendering->originY;
  MFS_Render(content, &context, nullptr);
  painter->restore();
}

void* OS_BalloonMenu_Create() {
  OpenMenus().push_back(std::make_unique<BalloonMenu>());
  return OpenMenus().back().get();
}

int OS_Menu_Append(void* menu, int32_t flags, const char16_t* text, int checked, int32_t ownerDrawn, int32_t items,
                   int32_t* itemId) {
  // A command nobody can tell apart from the others is a fault of the menu's builder.
  Porvane_Assert(flags != 3 || itemId != nullptr, 2, "OS_Menu_Append was called for a command, without a valid oItemID.");
  auto* m = static_cast<BalloonMenu*>(menu);
  if (!m) return 0;
  const int32_t id = items + 1;
  if (flags == 0) {
    m->menu.addSeparator();
    return 1;
  }
  // Menu texts here are user data (tool names, expressions): an ampersand is a character.
  QString shown = QString::fromUtf16(text ? text : u"");
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  QAction* action = m->menu.addAction(shown);
  action->setCheckable(checked != 0);
  action->setChecked(checked != 0);
  if (flags == 1 || flags == 2) {
    // Titles and unavailable entries are shown, never chosen.
    action->setEnabled(false);
    if (flags == 1) {
      QFont font = action->font();
      font.setBold(true);
      action->setFont(font);
    }
    if (itemId) {
      *itemId = id;
      action->setData(id);
    }
    return 1;
  }
  // The calculator's owner-drawn items carry only their id; the caller draws them.
  if (ownerDrawn) action->setProperty("ownerDrawn", true);
  action->setData(id);
  if (itemId) *itemId = id;
  return 1;
}

int OS_Menu_AppendSubmenu(void* menu, void** submenu, int32_t, const char16_t* name, int checked) {
  auto* m = static_cast<BalloonMenu*>(menu);
  if (submenu) *submenu = nullptr;
  if (!m || !submenu) return 0;
  m->submenus.push_back(std::make_unique<BalloonMenu>());
  BalloonMenu* child = m->submenus.back().get();
  child->menu.setTitle(QString::fromUtf16(name ? name : u"").replace(QLatin1Char('&'), QStringLiteral("&&")));
  QAction* action = m->menu.addMenu(&child->menu);
  action->setCheckable(checked != 0);
  action->setChecked(checked != 0);
  *submenu = child;
  return 1;
}

QMenu* Port_MenuOf(void* menu) { return menu ? &static_cast<BalloonMenu*>(menu)->menu : nullptr; }

int OS_BalloonMenu_Track(void* menu, int32_t, INT_Point point, int32_t, int32_t, int32_t* chosenId) {
  auto* m = static_cast<BalloonMenu*>(menu);
  *chosenId = 0;
  if (!m) return 0;
  // The click is in sketch coordinates: less the sketch's scroll origin it is a point of the
  // view, which places the menu on the screen.
  QPoint at(point.x, point.y);
  QWidget* view = nullptr;
  if (gSketch) {
    at -= QPoint(gSketch->header.windowFrame.left, gSketch->header.windowFrame.top);
    if (Win_FrontEndDocument* document = Win_DocumentOf(gSketch)) view = document->CurrentViewWindow();
  }
  if (!view) view = Win_GetMainWindow();
  if (view) at = view->mapToGlobal(at);
  QAction* chosen = Port_ExecMenu(&m->menu, at);
  if (!chosen) return 0;
  *chosenId = chosen->data().toInt();
  return 1;
}

void OS_BalloonMenu_Dispose(void* menu) {
  auto& menus = OpenMenus();
  for (auto it = menus.begin(); it != menus.end(); ++it)
    if (it->get() == menu) {
      menus.erase(it);
      return;
    }
}
