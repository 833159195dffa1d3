/*
 * Computes the geometry of balloons, draws them with their text, and runs their popup menus.
 * OS_GetBalloonDimensions gives rectangles relative to an anchor at (0, 0); OS_RenderMFSBalloon
 * takes the outer rectangle, placed in the window, and works the anchor back out of it, so both
 * must get the same form and anchored flag and their offsets must change together. Menus live in
 * one shared list: create adds an entry, append and track use its address as the handle, and
 * dispose destroys it.
 */
#include "porvane/os/os_balloons.h"

#include <QAction>
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QMenu>
#include <QPoint>
#include <QString>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "mfs/mfs_context.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_style.h"
#include "port/balloon_seams.h"
#include "port/drawing_window.h"
#include "port/port_seams.h"

namespace {

constexpr int16_t kDefaultBalloonTextSize = 12;
constexpr int32_t kBalloonForms = 4;

Port_BalloonRenderSink& RenderSink() {
  static Port_BalloonRenderSink sink;
  return sink;
}

constexpr int32_t kTailRoom = 10;  // the height a tail takes above or below the body
constexpr double kCornerRadius = 6.0;

// The painter depends on the drawing API the window is using; null means there is nothing to draw
// on, and the renderer then stops.
QPainter* PainterOf(const OS_DrawingWindow* window) {
  if (!window) return nullptr;
  if (window->api == kDrawAPI_GDI) return window->hdc;
  if (window->api == kDrawAPI_GDIPlus && window->binding) return window->binding->graphics;
  return nullptr;
}

struct BalloonMenu {
  QMenu menu;
};

// The menus made and not yet disposed; a menu handle is the address of one of them.
std::vector<std::unique_ptr<BalloonMenu>>& OpenMenus() {
  // Each menu is allocated on its own, so its address, which callers hold as the handle, stays the
  // same when the vector grows.
  static std::vector<std::unique_ptr<BalloonMenu>> menus;
  return menus;
}

}  // namespace

Port_BalloonRenderSink Port_SetBalloonRenderSink(Port_BalloonRenderSink sink) {
  // After the swap the parameter holds the previous sink, which is returned so that the caller can
  // put it back.
  std::swap(RenderSink(), sink);
  return sink;
}

void OS_BalloonMenu_Init(OS_BalloonFormat* format) {
  *format = OS_BalloonFormat{{0, kDefaultBalloonTextSize, 0, 0}};
}

int OS_GetBalloonDimensions(int32_t form, int32_t w, int32_t h, int anchored, INT_Rect* balloon, INT_Rect* content,
                            INT_Point* textTopLeft) {
  // For a form outside 0 to 3 the three outputs are left unwritten, so the result must be checked
  // first.
  if (form < 0 || form >= kBalloonForms) return 0;
  int32_t wide = w + 6;
  // With the 7 added below, an anchored balloon is at least 38 wide, which leaves room for a tail
  // base of 16 set in 6 from the side.
  if (anchored && wide < 31) wide = 31;
  // An anchored balloon is 10 higher to hold the tail. Form 0, anchored, with a 40 by 12 text
  // gives wide 46, high 32, left 5 and top -35: the balloon spans (5, -35) to (58, -2) and the
  // text starts at (8, -32).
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

void OS_RenderMFSBalloon(OS_DrawingWindow* window, int32_t form, MemRef content, const OS_BalloonRendering* rendering,
                         const INT_Rect* rect, int anchored, int tailShown) {
  // The sink is told before the painter is looked up, so it gets the request even when nothing can
  // be drawn.
  if (RenderSink()) RenderSink()(Port_BalloonRenderRequest{window, form, content, rendering->opacity, *rect, anchored, tailShown});
  QPainter* painter = PainterOf(window);
  if (!painter) return;
  const bool above = form == 0 || form == 1;
  const bool right = form == 0 || form == 2;
  // The body leaves the tail's room on the anchor's side.
  QRectF body(rect->left + 0.5, rect->top + 0.5, rect->right - rect->left, rect->bottom - rect->top);
  // The room is kept whenever the balloon is anchored, even with the tail hidden, so the body does
  // not move when tailShown changes.
  if (anchored) {
    if (above)
      body.setBottom(body.bottom() - kTailRoom);
    else
      body.setTop(body.top() + kTailRoom);
  }
  QPainterPath path;
  path.addRoundedRect(body, kCornerRadius, kCornerRadius);
  if (anchored && tailShown) {
    // The anchor lies 5 left of a right-hand balloon (4 right of a left-hand one), 2 below a
    // balloon above it and 3 above one below it.
    const QPointF anchor(right ? rect->left - 5 : rect->right + 4, above ? rect->bottom + 2 : rect->top - 3);
    const double edge = above ? body.bottom() : body.top();
    const double x0 = right ? body.left() + 6 : body.right() - 22;
    QPainterPath tail;
    tail.moveTo(anchor);
    tail.lineTo(x0, edge);
    tail.lineTo(x0 + 16, edge);
    tail.closeSubpath();
    // Uniting the shapes gives one outline, so the border does not run across the joint between
    // body and tail.
    path = path.united(tail);
  }
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setOpacity(std::clamp(static_cast<double>(rendering->opacity), 0.0, 1.0));
  painter->setPen(QPen(QColor(96, 96, 96), 1));
  painter->setBrush(QColor(255, 255, 225));
  painter->drawPath(path);
  painter->restore();
  if (!content) return;
  // The text takes the window's opacity through the painter.
  painter->save();
  // The restore above dropped the opacity, so it is set again for the text.
  painter->setOpacity(std::clamp(static_cast<double>(rendering->opacity), 0.0, 1.0));
  MFS_Style style;
  MFS_Style_SetAllAttributes(&style, 0);
  style.attr[kMFSStyle_Size] = rendering->format ? rendering->format->words[1] : 12;
  MFSDrawContext context = MFS_MakeDrawContext(window, &style);
  // The text origin comes from the rendering record and not from rect, so a caller that moves the
  // balloon must move both.
  context.penX = rendering->originX;
  context.penY = rendering->originY;
  MFS_Render(content, &context, nullptr);
  painter->restore();
}

int OS_FindObscuringWindowRect(Sketch*, int32_t*, INT_Rect*) { return 0; }

void* OS_BalloonMenu_Create() {
  OpenMenus().push_back(std::make_unique<BalloonMenu>());
  return OpenMenus().back().get();
}

int OS_Menu_Append(void* menu, int32_t flags, const char16_t* text, int checked, int32_t, int32_t items,
                   int32_t* itemId) {
  auto* m = static_cast<BalloonMenu*>(menu);
  if (!m) return 0;
  // Flags of 0 mean a separator, and text is then not read.
  if (flags == 0) {
    m->menu.addSeparator();
  } else {
    QAction* action = m->menu.addAction(QString::fromUtf16(text));
    action->setCheckable(checked != 0);
    action->setChecked(checked != 0);
    // The id is the item's index plus one, which keeps 0 free to mean that nothing was chosen.
    // Separators use up an id as well.
    action->setData(items + 1);
  }
  if (itemId) *itemId = items + 1;
  return 1;
}

int OS_BalloonMenu_Track(void* menu, int32_t, INT_Point point, int32_t, int32_t, int32_t* chosenId) {
  auto* m = static_cast<BalloonMenu*>(menu);
  *chosenId = 0;
  if (!m) return 0;
  QAction* chosen = Port_ExecMenu(&m->menu, QPoint(point.x, point.y));
  // Closing the menu without a choice returns 0 and leaves the id at 0.
  if (!chosen) return 0;
  *chosenId = chosen->data().toInt();
  return 1;
}

void OS_BalloonMenu_Dispose(void* menu) {
  auto& menus = OpenMenus();
  // The handle is compared as an address and never dereferenced, so null or an unknown one does
  // nothing. Erasing destroys the QMenu with its actions and invalidates the iterator, hence the
  // return straight after.
  for (auto it = menus.begin(); it != menus.end(); ++it)
    if (it->get() == menu) {
      menus.erase(it);
      return;
    }
}
