// What the notation services (os_mfs.cpp) share with the device-context side (mfs_gdi.cpp):
// the device context of the open pass and the cache's entries. Not for other modules.
#pragma once

#include <QBrush>
#include <QFont>
#include <QFontMetricsF>
#include <QPen>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mfs/mfs_style.h"
#include "port/text/font_fallback.h"
#include "porvane/os/os_colors.h"

struct MFSDrawContext;
struct OS_DrawingWindow;

// The device context of the pass: the painter (none while measuring) and what is selected.
struct NotationDC {
  QPainter* painter = nullptr;
  QFont font;
  uint32_t fontId = 0;  // 0: the font the painter had when the pass began
  QPen pen;
  uint32_t penId = 0;
  QBrush brush;
  OS_Color textColor = 0;
  // The font the painter has: fonts are selected into it only when text is drawn.
  uint32_t painterFontId = 0;

  // The font is given to the painter by ApplyFont, when text is drawn.
  void SelectFont(const QFont& f, uint32_t id);
  void ApplyFont();
  // Marks the painter's font as changed behind the context's back.
  void ForgetPainterFont() { painterFontId = UINT32_MAX; }
  // A pen of the text colour, made again only when the colour changed.
  const QPen& TextPen();
  void SelectPen(const QPen& p, uint32_t id);
  void SelectBrush(const QBrush& b);
  // SaveDC and RestoreDC: Restore(level) goes back to the state of the level-th save
  // (0-based) and drops it with every later one; false when there is no such save.
  void Save();
  bool Restore(size_t level);
  size_t Level() const { return saved.size(); }
  void DropSaves() { saved.clear(); }
  // The context as the text-run services take it.
  Win_FontDC FontDC() const;

 private:
  struct Saved {
    QFont font;
    uint32_t fontId;
    QPen pen;
    uint32_t penId;
    QBrush brush;
    OS_Color textColor;
  };
  std::vector<Saved> saved;
  QPen textPen{Qt::NoPen};
  OS_Color textPenColor = 0;
};

NotationDC& MFS_GdiDC();
// Metrics of the font on the measuring device.
QFontMetricsF MFS_GdiMetrics(const QFont& font);
float MFS_GdiPassOpacity();
void MFS_GdiSetPassOpacity(float opacity);
int32_t MFS_GdiDepth();
// The colour of the top of the colour stack.
OS_Color MFS_GdiNotationColor();
// Selects the font of the style unless the one selected was made from an equal shape;
// true when a font was made. make gives the font of a style.
bool MFS_GdiRealizeFont(const MFS_Style& style, const QFont& (*make)(const MFS_Style&));
// The warning that realising a font on the window's painter deserves now, or none.
const char* MFS_GdiCheckRealize(const OS_DrawingWindow* window);
QPen MFS_GdiSolidPen(OS_Color color, int32_t width);
void MFS_GdiPushColor(MFSDrawContext* context);
void MFS_GdiPopColor(MFSDrawContext* context);
OS_DrawingWindow* MFS_GdiCaretTarget();
