// The device-context side of the notation back end. A "device context" here is the
// painter a pass draws with (none while measuring, when fonts are measured on an image
// device) together with the font, pen and brush selected into it; selecting changes the
// painter too, so saving and restoring the context saves and restores the painter.
//
// Invariants: cells made at a nesting depth are freed when that depth's pass ends; cell 0
// holds the font the context had when the outermost pass began. A font or pen that equals
// the one selected is never made again, so a pass over plain text makes one font.
#include "port/text/mfs_gdi.h"

#include <QCursor>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "books/prefs.h"
#include "gobjdefs/kind_table.h"
#include "mfs/mfs_context.h"
#include "mfs/mfs_edit.h"
#include "mfs/mfs_layout.h"
#include "port/render/drawing_window.h"
#include "port/text/font_fallback.h"
#include "port/text/font_table.h"
#include "port/text/mfs_gdi_internal.h"
#include "port/render/render_context.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_colors.h"
#include "porvane/os/os_front_end.h"
#include "porvane/os/os_render.h"
#include "select/selection.h"
#include "sketch/sketch.h"
#include "sketch/sketch_mfs_session.h"

namespace {

// One font or pen made during a pass. isFont tells which of font and pen holds the object; the
// other stays default. depth is the nesting depth at which it was made, and cells are appended in
// order of depth, so the end of a pass can free them from the back.
struct CacheCell {
  uint32_t id;
  int32_t depth;
  bool isFont;
  QFont font;
  QPen pen;
};

// The pen MFS_OS_RealizePenSize made last within a pass. A penId of 0 means there is none.
struct PenCache {
  uint32_t penId = 0;
  OS_Color color = 0;
  int32_t width = 0;
  QPainter* dc = nullptr;
};

// currentFontId names the font cell in use, and remembered is the style given when a font was last
// made in a pass. passOpacity is not touched when a pass starts or ends; it holds until it is set
// again.
struct GdiCache {
  std::vector<CacheCell> cells;
  int32_t depth = 0;
  QPainter* dc = nullptr;
  uint32_t currentFontId = 0;
  MFS_Style remembered = {};
  bool rememberedValid = false;
  PenCache pen;
  MFS_GdiCounts counts = {};
  float passOpacity = 1.0f;
};

// What MFS_GdiPopColor needs to undo one push: the save level to go back to, the earlier notation
// colour, and the painter, which must still be the same.
struct ColorCell {
  uint32_t penId;
  QPainter* dc;
  size_t savedLevel;
  OS_Color previousColor;
};

// One entry per push, so that pops stay paired even when the push had nothing to change. A painter
// made for the push is owned here until the matching pop.
struct ModeEntry {
  int32_t previousApi;  // 0: the pass attached a painter of its own
  std::unique_ptr<QPainter> painter;
};

GdiCache gCache;
std::vector<ColorCell> gColorStack;
OS_Color gNotationColor = 0;
std::vector<ModeEntry> gModes;
NotationDC gDC;
// Ids start at 1 because 0 stands for the font and pen the context had at the start of the
// outermost pass, and for an empty pen cache.
uint32_t gNextObjectId = 1;
OS_DrawingWindow* gCaretTarget = nullptr;

// A one-pixel image is enough: font metrics take only the resolution from the device, so measuring
// needs no painter.
const QImage& MeasuringDevice() {
  static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  return device;
}

// The painter depends on which API the window is set to; null means that nothing can be drawn now,
// which callers accept as a measuring pass.
QPainter* PainterOf(const OS_DrawingWindow* window) {
  if (!window) return nullptr;
  if (window->api == kDrawAPI_GDI) return window->hdc;
  if (window->api == kDrawAPI_GDIPlus && window->binding) return window->binding->graphics;
  return nullptr;
}

// Style channels run from 1 to 256 here: 0 becomes 1 and 300 becomes 256.
int16_t ClampChannel(int16_t c) { return static_cast<int16_t>(std::clamp<int32_t>(c, 1, 256)); }

}  // namespace

// ---------------------------------------------------------------------------------------
// The device context.

NotationDC& MFS_GdiDC() { return gDC; }

// Leaves the painter alone. ApplyFont hands the font over later, so a font that is only measured
// with costs the painter nothing.
void NotationDC::SelectFont(const QFont& f, uint32_t id) {
  font = f;
  fontId = id;
}

// Compares ids, not fonts, so each newly selected font needs an id of its own or the painter would
// keep the old one.
void NotationDC::ApplyFont() {
  if (painter && painterFontId != fontId) {
    painter->setFont(font);
    painterFontId = fontId;
  }
}

// Unlike the font, the pen goes to the painter at once.
void NotationDC::SelectPen(const QPen& p, uint32_t id) {
  pen = p;
  penId = id;
  if (painter) painter->setPen(p);
}

void NotationDC::SelectBrush(const QBrush& b) {
  brush = b;
  if (painter) painter->setBrush(b);
}

// The text pen is remade only when the text colour has changed or no drawable pen has been made.
// The reference is to a member, so a later call after a colour change alters what it shows.
const QPen& NotationDC::TextPen() {
  if (textPenColor != textColor || textPen.style() == Qt::NoPen) {
    textPen = QPen(Win_QColorFromCOLORREF(textColor));
    textPenColor = textColor;
  }
  return textPen;
}

// The painter's own state stack is not used: saving it costs an allocation per pass, and a
// pass changes only the font, the pen and the brush, which are put back here.
void NotationDC::Save() { saved.push_back(Saved{font, fontId, pen, penId, brush, textColor}); }

// Goes back to the state saved at this level and drops it along with every later save. With three
// saves, Restore(0) uses the first and leaves none. False means that no such level exists, and
// then nothing changes.
bool NotationDC::Restore(size_t level) {
  if (saved.size() <= level) return false;
  saved.resize(level + 1);
  const Saved& s = saved.back();
  font = s.font;
  fontId = s.fontId;
  // The comparison needs the values still in force, so the painter is updated before the members
  // are overwritten. The font is left to ApplyFont, which sees the changed id.
  if (painter && (pen != s.pen || penId != s.penId)) painter->setPen(s.pen);
  if (painter && brush != s.brush) painter->setBrush(s.brush);
  pen = s.pen;
  penId = s.penId;
  brush = s.brush;
  textColor = s.textColor;
  // s refers into the stack, so the pop has to come after the last use of it.
  saved.pop_back();
  return true;
}

Win_FontDC NotationDC::FontDC() const {
  Win_FontDC dc;
  dc.painter = painter;
  dc.font = font;
  return dc;
}

QFontMetricsF MFS_GdiMetrics(const QFont& font) {
  return QFontMetricsF(font, const_cast<QImage*>(&MeasuringDevice()));
}

float MFS_GdiPassOpacity() { return gCache.passOpacity; }
void MFS_GdiSetPassOpacity(float opacity) { gCache.passOpacity = opacity; }
int32_t MFS_GdiDepth() { return gCache.depth; }
OS_Color MFS_GdiNotationColor() { return gNotationColor; }

// ---------------------------------------------------------------------------------------
// The fallback word.

uint32_t MFS_OS_MakeFallbackState(int32_t font, int32_t state) {
  // The font number goes in the upper 16 bits and the state in the low 8: font 3 with state 1
  // gives 0x00030001.
  return (static_cast<uint32_t>(font & 0xFFFF) << 16) | static_cast<uint32_t>(state & 0xFF);
}
// The cast to 16 signed bits brings negative font numbers back: 0xFFFF reads as -1.
int32_t MFS_OS_FallbackStateFont(uint32_t word) { return static_cast<int16_t>(word >> 16); }
int32_t MFS_OS_FallbackStateKind(uint32_t word) { return static_cast<int32_t>(word & 0xFF); }

// False only when this font has already been recorded as plain; with no word to remember in, the
// answer is always yes. Call it before MFS_OS_RecordFallbackState, which keeps whatever font the
// word names.
bool MFS_OS_MayNeedFallback(uint32_t* word, int32_t font) {
  if (!word) return true;
  // The word holds only 16 bits of the font number, so the argument is cut the same way before
  // comparing. A word left by another font starts again as undecided.
  if (MFS_OS_FallbackStateFont(*word) != static_cast<int16_t>(font))
    *word = MFS_OS_MakeFallbackState(font, kFallbackState_Undecided);
  return MFS_OS_FallbackStateKind(*word) != kFallbackState_Plain;
}

void MFS_OS_RecordFallbackState(uint32_t* word, bool needsFallback) {
  if (!word) return;
  *word = MFS_OS_MakeFallbackState(MFS_OS_FallbackStateFont(*word),
                                   needsFallback ? kFallbackState_Needed : kFallbackState_Plain);
}

// ---------------------------------------------------------------------------------------
// Modes.

void MFS_OS_PushGdiMode(OS_DrawingWindow* window) {
  // This empty entry is pushed as it stands when there is no window, no image to draw into, or the
  // painter cannot begin; the pop then has nothing to undo.
  ModeEntry entry{kDrawAPI_None, nullptr};
  if (window && window->api != kDrawAPI_None) {
    entry.previousApi = RetargetRenderingAPI(window, kDrawAPI_GDI);
  } else if (window && !window->offWorld.isNull()) {
    // Drawn outside a frame: straight into the window's image, in sketch coordinates.
    entry.painter = std::make_unique<QPainter>();
    if (entry.painter->begin(&window->offWorld)) {
      // Moves the origin so that the sketch point (originX, originY) lands on the image's first
      // pixel.
      entry.painter->translate(-window->originX, -window->originY);
      OS_Draw_AttachGraphics(window, entry.painter.get());
      RetargetRenderingAPI(window, kDrawAPI_GDI);
    } else {
      // Without this the pop would take the entry for an attached painter and detach one that
      // never was.
      entry.painter.reset();
    }
  }
  gModes.push_back(std::move(entry));
}

void MFS_OS_PopGdiMode(OS_DrawingWindow* window) {
  if (gModes.empty()) {
    Porvane_Assert(0, 1, "MFS_OS_PopGdiMode called more times than MFS_OS_PushGdiMode.");
    return;
  }
  ModeEntry entry = std::move(gModes.back());
  gModes.pop_back();
  if (!window) return;
  // The window was already in a frame, so only its API is switched back; the painter belongs to
  // the frame.
  if (entry.previousApi != kDrawAPI_None) {
    RetargetRenderingAPI(window, entry.previousApi);
  } else if (entry.painter) {
    // Undoes the push in reverse: leave the GDI mode, detach the painter, then end it. Only after
    // that is the widget asked to repaint from the finished image.
    RetargetRenderingAPI(window, kDrawAPI_GDIPlus);
    OS_Draw_DetachGraphics(window);
    entry.painter->end();
    if (window->window) window->window->update();
  }
}

// ---------------------------------------------------------------------------------------
// The cache.

void GdiCacheInitialize(OS_DrawingWindow* window) {
  // Null is allowed and makes this a measuring pass, with default font, pen and brush as the
  // starting state.
  QPainter* dc = PainterOf(window);
  if (gCache.depth == 0) {
    gCache.cells.clear();
    gCache.cells.reserve(15);
    gDC.painter = dc;
    gDC.DropSaves();
    gDC.font = dc ? dc->font() : QFont();
    // Both font ids start at 0, which says that the painter already has the selected font, so
    // ApplyFont does nothing until another is chosen.
    gDC.fontId = 0;
    gDC.painterFontId = 0;
    gDC.pen = dc ? dc->pen() : QPen();
    gDC.penId = 0;
    gDC.brush = dc ? dc->brush() : QBrush();
    // The first save, at level 0, is the state to which the end of the outermost pass returns.
    gDC.Save();
    gCache.cells.push_back(CacheCell{0, 0, true, gDC.font, QPen()});
    gCache.currentFontId = 0;
    gCache.rememberedValid = false;
    gCache.dc = dc;
  } else {
    // An inner pass shares the context of the outer one and does not set the painter again, so
    // both must use the same painter.
    Porvane_Assert(dc == gCache.dc, 1, "GdiCacheInitialize called recursively with different DCs.");
    gDC.Save();
  }
  // Raised only after cell 0 was stored with depth 0. Cells made in the outermost pass therefore
  // get depth 1, and freeing that depth leaves cell 0.
  ++gCache.depth;
}

void GdiCacheTerminate(OS_DrawingWindow* window) {
  Porvane_Assert(PainterOf(window) == gCache.dc, 1, "GdiCacheTerminate called with the wrong DC.");
  if (gCache.depth == 0) {
    Porvane_Assert(0, 1, "GdiCacheTerminate called more times than GdiCacheInitialize.");
    return;
  }
  // The state saved by the matching initialise; the cells made above it go with it.
  Porvane_Assert(gDC.Restore(static_cast<size_t>(gCache.depth - 1)), 1, "GdiCacheTerminate: RestoreDC failed");
  // Finds how many cells survive by walking back over those of the ending depth. Nothing is
  // removed yet, because the ids of the doomed cells are still needed below.
  size_t keep = gCache.cells.size();
  while (keep > 0) {
    const CacheCell& cell = gCache.cells[keep - 1];
    if (cell.depth < gCache.depth) break;
    Porvane_Assert(cell.depth == gCache.depth, 1, "GdiCacheTerminate found an entry at the wrong depth.");
    --keep;
  }
  for (size_t i = gCache.cells.size(); i > keep; --i) {
    const CacheCell& cell = gCache.cells[i - 1];
    // A pen about to be freed must not be matched by a later MFS_OS_RealizePenSize.
    if (!cell.isFont && cell.id == gCache.pen.penId) gCache.pen = PenCache{};
    if (cell.isFont && cell.id == gCache.currentFontId) {
      // The current font is going, so the nearest surviving font cell takes its place. With cells
      // 0, 5 and 7 at depths 0, 1 and 2, ending depth 2 makes 5 current; cell 0 ensures there is
      // one to find.
      uint32_t nearest = 0;
      bool found = false;
      for (size_t j = keep; j > 0 && !found; --j)
        if (gCache.cells[j - 1].isFont) {
          nearest = gCache.cells[j - 1].id;
          found = true;
        }
      Porvane_Assert(found, 1, "GdiCacheTerminate failed ");
      gCache.currentFontId = nearest;
    }
  }
  gCache.cells.resize(keep);
  --gCache.depth;
  if (gCache.depth == 0) {
    Porvane_Assert(keep == 1 && gCache.cells[0].depth == 0, 1, "GdiCacheTerminate found the depth entries incorrect.");
    // Must run before the painter is forgotten. The restore above has put id 0 back, so the
    // painter's font is set only if text drawing had replaced it.
    gDC.ApplyFont();  // the painter's own font, selected again when text changed it
    gCache.cells.clear();
    gCache.pen = PenCache{};
    gDC.painter = nullptr;
    gCache.dc = nullptr;
  } else {
    int32_t atZero = 0;
    for (const CacheCell& cell : gCache.cells) atZero += cell.depth == 0;
    Porvane_Assert(atZero <= 1, 1, "GdiCacheTerminate found too many entries left in the cache.");
  }
}

// Selects a font for the style and returns true, or returns false when the selected one will do.
// make is called only in the first case. The painter is not touched until ApplyFont.
bool MFS_GdiRealizeFont(const MFS_Style& style, const QFont& (*make)(const MFS_Style&)) {
  // Only the attributes up to the width and the script level shape a font; a difference in any
  // other does not cause a new one.
  const auto sameShape = [](const MFS_Style& a, const MFS_Style& b) {
    for (int32_t i = 0; i <= kMFSStyle_Width; ++i)
      if (a.attr[i] != b.attr[i]) return false;
    return a.attr[kMFSStyle_ScriptLevel] == b.attr[kMFSStyle_ScriptLevel];
  };
  // The id comparison catches a font selected or restored by other means, for instance by
  // MFS_GdiPopColor, after which the current cell no longer describes the context.
  if (gCache.cells.size() > 1 && gCache.currentFontId != 0 && gCache.currentFontId == gDC.fontId &&
      gCache.rememberedValid && sameShape(style, gCache.remembered))
    return false;
  if (gCache.depth == 0) {
    // Outside every pass (a walk that measures without opening one): select, keep nothing.
    gDC.SelectFont(make(style), gNextObjectId++);
    return true;
  }
  const uint32_t id = gNextObjectId++;
  gCache.cells.push_back(CacheCell{id, gCache.depth, true, make(style), QPen()});
  // The cell was pushed first, so its copy is the one selected; both carry the same id, which the
  // test at the top relies on.
  gDC.SelectFont(gCache.cells.back().font, id);
  gCache.currentFontId = id;
  gCache.remembered = style;
  gCache.rememberedValid = true;
  ++gCache.counts.fontsMade;
  return true;
}

// Null when a font may be realised for this window, otherwise the message that says why not.
const char* MFS_GdiCheckRealize(const OS_DrawingWindow* window) {
  if (gCache.depth == 0) return "MFS_OS_RealizeFontStyle called without initializing the GDI cache.";
  if (PainterOf(window) != gCache.dc) return "MFS_OS_RealizeFontStyle called with the wrong DC.";
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Colours and pens.

OS_Color MFS_OS_BlendColor(const MFS_Style* style, OS_Color background, float opacity) {
  MFS_Style clamped = *style;
  // A red channel of 0 or less marks a style without a colour of its own, so its channels are left
  // as they are. Clamping them would turn it into a colour.
  if (clamped.attr[kMFSStyle_Red] > 0) {
    for (int32_t i = kMFSStyle_Red; i <= kMFSStyle_Blue; ++i) clamped.attr[i] = ClampChannel(clamped.attr[i]);
  }
  OS_Color color = 0;
  if (!OS_GetStyleColor(&clamped, &color)) color = 0;
  // Written as a negation so that an opacity that is not a number counts as opaque too.
  if (!(opacity < 1.0f)) return color;
  const float o = std::max(0.0f, opacity);
  OS_Color out = 0;
  // Mixes each 8-bit channel and drops the fraction: 200 over a background of 100 at opacity 0.25
  // gives 50 + 75 = 125.
  for (int shift = 0; shift < 24; shift += 8) {
    const float c = static_cast<float>((color >> shift) & 0xFF), b = static_cast<float>((background >> shift) & 0xFF);
    out |= static_cast<OS_Color>(static_cast<int32_t>(c * o + (1 - o) * b)) << shift;
  }
  return out;
}

// The context's scale serves as the opacity here, and white is the background when there is no
// window.
OS_Color MFS_OS_GetContextColor(const MFSDrawContext* context) {
  const auto* window = static_cast<const OS_DrawingWindow*>(context->window);
  return MFS_OS_BlendColor(&context->style, window ? window->backgroundColor : 0xFFFFFF, context->scale);
}

// Takes 25 off each channel of the window colour, but never goes below 1: 255 becomes 230, and 20
// becomes 1.
void MFS_OS_GetDimmedWindowColor(OS_Color* color) {
  const OS_Color window = Win_SystemColor(QPalette::Base);
  OS_Color out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t c = static_cast<int32_t>((window >> shift) & 0xFF);
    out |= static_cast<OS_Color>(c <= 25 ? 1 : c - 25) << shift;
  }
  *color = out;
}

// A ninth of the font's physical size, at least one pixel: 40 gives 4, and 8 gives 1.
int32_t MFS_OS_GetStrokeWidth(const MFS_Style* style) { return std::max(1, MFS_GetPhysicalFontSize_UTIL(style) / 9); }

// A notation pass asks for the same few pens for every text it draws (the text colour at
// width 1, a bar's width); the last ones made are kept, so that a pen handed out is a shared
// copy and costs no allocation.
QPen MFS_GdiSolidPen(OS_Color color, int32_t width) {
  struct Kept {
    OS_Color color;
    int32_t width;
    QPen pen;
  };
  // The starting entries have width 0, which no request can match because widths are raised to at
  // least 1 first.
  static Kept kept[4] = {{0, 0, QPen(Qt::NoPen)}, {0, 0, QPen(Qt::NoPen)}, {0, 0, QPen(Qt::NoPen)}, {0, 0, QPen(Qt::NoPen)}};
  static uint32_t next = 0;
  width = std::max(1, width);
  for (const Kept& k : kept)
    if (k.width == width && k.color == color) return k.pen;
  QPen pen(Win_QColorFromCOLORREF(color));
  pen.setWidth(width);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  // Replaces the entries in turn, so a fifth different pen takes the place of the first.
  kept[next++ % 4] = Kept{color, width, pen};
  return pen;
}

// Selects a pen of this width in the context's colour, reusing the last one only while it is still
// selected on the same painter. After a colour push the selected id differs, so a new pen is made.
void MFS_OS_RealizePenSize(MFSDrawContext* context, int32_t width) {
  const OS_Color color = MFS_OS_GetContextColor(context);
  Porvane_Assert(gCache.depth > 0, 1, "MFS_OS_RealizePenSize called without initializing the GDI cache.");
  Porvane_Assert(PainterOf(static_cast<OS_DrawingWindow*>(context->window)) == gCache.dc, 1,
                 "MFS_OS_RealizePenSize called with the wrong DC.");
  PenCache& cached = gCache.pen;
  if (cached.penId != 0 && cached.penId == gDC.penId && cached.color == color && cached.width == width &&
      cached.dc == gDC.painter)
    return;
  const uint32_t id = gNextObjectId++;
  const QPen pen = MFS_GdiSolidPen(color, width);
  // Outside a pass nothing would ever free the cell, so the pen is selected without being kept.
  if (gCache.depth > 0) {
    gCache.cells.push_back(CacheCell{id, gCache.depth, false, QFont(), pen});
    ++gCache.counts.pensMade;
    cached = PenCache{id, color, width, gDC.painter};
  }
  gDC.SelectPen(pen, id);
}

void MFS_OS_RealizeStrokeWidth(MFSDrawContext* context, float width) {
  // Rounds to the nearest pixel, but at least one: 2.4 gives 2, 1.5 gives 2 and 0.2 gives 1.
  MFS_OS_RealizePenSize(context, std::max(1, static_cast<int32_t>(width + 0.5f)));
}

// ---------------------------------------------------------------------------------------
// The colour stack.

void MFS_GdiPushColor(MFSDrawContext* context) {
  if (gColorStack.capacity() == 0) gColorStack.reserve(5);
  // Level and colour are taken before the save and the change below, so that the pop returns to
  // just before this push.
  gColorStack.push_back(ColorCell{gDC.penId, gDC.painter, gDC.Level(), gNotationColor});
  gNotationColor = MFS_OS_GetContextColor(context);
  gDC.Save();
  // The new id keeps MFS_OS_RealizePenSize from mistaking this pen for its cached one.
  gDC.SelectPen(MFS_GdiSolidPen(gNotationColor, 1), gNextObjectId++);
  gDC.SelectBrush(Qt::NoBrush);
}

// Pushes and pops must pair up on one painter. The restore also undoes any font, pen, brush or
// text colour selected since the push.
void MFS_GdiPopColor(MFSDrawContext*) {
  if (gColorStack.empty()) {
    Porvane_Assert(0, 1, "MFS_OS_ClearColor called with nothing on the color stack.");
    return;
  }
  const ColorCell cell = gColorStack.back();
  Porvane_Assert(cell.dc == gDC.painter, 1, "MFS_OS_ClearColor called with a different DC than the corresponding MFS_OS_SetColor.");
  Porvane_Assert(gDC.Restore(cell.savedLevel), 1, "RestoreDC failed in MFS_OS_ClearColor.");
  gNotationColor = cell.previousColor;
  gColorStack.pop_back();
}

// ---------------------------------------------------------------------------------------
// Caret from pixel.

namespace {
// extents[i] is the advance of the first i + 1 units.
template <typename Unit, typename Advance>
int FindCaret(const Unit* text, int32_t n, int32_t px, int32_t* index, int32_t* before, Advance advance) {
  *index = 0;
  *before = 1;
  // Empty text is a success, with the caret before unit 0 as set above.
  if (!text || n <= 0) return 1;
  constexpr int32_t kLocalExtents = 256;
  int32_t local[kLocalExtents];
  int32_t* extents = local;
  MemRef block = kNullMemRef;
  if (n > kLocalExtents) {
    // Longer texts need a block from the heap; 0 is returned only when that fails.
    block = GMem_NewHandle(static_cast<uint32_t>(n) * 4, 0, "MFS_FindTextCaretFromPixel", 0);
    if (!block) return 0;
    extents = GMem_Ptr<int32_t>(block);
  }
  double sum = 0;
  int32_t fit = 0;
  for (int32_t i = 0; i < n; ++i) {
    sum += advance(text, n, i);
    // Rounds the running sum and not each advance, so errors do not add up: three advances of 5.4
    // end at 5, 11 and 16. The cap keeps the conversion within 32 bits.
    extents[i] = static_cast<int32_t>(std::min(sum + 0.5, 1e9));  // any length, any size
    // fit counts the leading units that end at or before px; the test against i stops the count at
    // the first that does not.
    if (extents[i] <= px && fit == i) fit = i + 1;
  }
  // Picks the nearer side of the unit under px. With ends at 10, 20 and 30, px 16 is 6 into the
  // second unit, more than half, giving index 2 and before 0; px 15 gives index 1 and before 1.
  // Beyond the last end the caret goes after the text.
  if (fit < n) {
    const int32_t start = fit > 0 ? extents[fit - 1] : 0;
    const int32_t w = extents[fit] - start;
    const int32_t r = px - start;
    if (w / 2 < r) {
      *index = fit + 1;
      *before = 0;
    } else {
      *index = fit;
      *before = 1;
    }
  } else {
    *index = n;
    *before = 0;
  }
  if (block) GMem_DisposeHandle(block);
  return 1;
}
}  // namespace

int PrivGdiFindTextCaretFromPixel(const Win_FontDC& dc, const char16_t* text, int32_t n, int32_t px, int32_t* index,
                                  int32_t* before) {
  // Measures with the context's font on the image device, even when dc has a painter. Units are
  // measured singly, so kerning between neighbours does not count.
  const QFontMetricsF metrics = MFS_GdiMetrics(dc.font);
  return FindCaret(text, n, px, index, before, [&metrics](const char16_t* t, int32_t count, int32_t i) {
    const char16_t u = t[i];
    // A surrogate pair advances once, on its first unit.
    if (QChar::isLowSurrogate(u) && i > 0 && QChar::isHighSurrogate(t[i - 1])) return 0.0;
    if (QChar::isHighSurrogate(u) && i + 1 < count && QChar::isLowSurrogate(t[i + 1]))
      return metrics.horizontalAdvance(QString::fromUtf16(t + i, 2));
    return metrics.horizontalAdvance(QChar(u));
  });
}

int PrivGdiFindTextCaretFromPixelA(const Win_FontDC& dc, const uint8_t* text, int32_t n, int32_t px, int32_t* index,
                                   int32_t* before) {
  const QFontMetricsF metrics = MFS_GdiMetrics(dc.font);
  // The text is symbol codes, one byte each, so each is turned into its character before
  // measuring; the index found counts bytes.
  return FindCaret(text, n, px, index, before, [&metrics](const uint8_t* t, int32_t, int32_t i) {
    return metrics.horizontalAdvance(Win_SymbolCodesAsText(t + i, 1));
  });
}

// ---------------------------------------------------------------------------------------
// Contexts over a painter, edit sessions, shutdown.

void MFS_OS_InitContextForDC(MFSDrawContext* context, OS_DrawingWindow* window, QPainter* dc, const MFS_Style* style,
                             int bold) {
  // Pairs with MFS_OS_ReleaseContextForDC, which disposes of what is set up in the window here.
  OS_Draw_InitDrawingWindowForDC(window, dc);
  *context = MFSDrawContext{};
  context->window = window;
  if (style) {
    context->style = *style;
  } else {
    MFS_Style s;
    // Every attribute starts at 1; the font, size and script level are then replaced from the
    // painter's font, or the application's when there is no painter.
    for (int16_t& a : s.attr) a = 1;
    const QFont font = dc ? dc->font() : QGuiApplication::font();
    const QString family = font.family();
    std::u16string face(family.utf16(), family.utf16() + std::min<qsizetype>(family.size(), 255));
    // An unknown face has index 0, so it becomes font number 1, the table's default entry.
    s.attr[kMFSStyle_Font] = static_cast<int16_t>(FontTable_FindFontIndex(face.c_str()) + 1);
    // QFontInfo gives the pixel size in use even for a font set in points, where QFont itself
    // reports -1.
    s.attr[kMFSStyle_Size] = static_cast<int16_t>(std::clamp(QFontInfo(font).pixelSize(), 1, 32767));
    s.attr[kMFSStyle_ScriptLevel] = 0;
    context->style = s;
  }
  // Applies to a style passed in as well: it gets weight 2 and two more pixels, kept within 16
  // bits.
  if (bold) {
    context->style.attr[kMFSStyle_Weight] = 2;
    context->style.attr[kMFSStyle_Size] = static_cast<int16_t>(std::min(32767, context->style.attr[kMFSStyle_Size] + 2));
  }
  // Read as an opacity by MFS_OS_GetContextColor, so text starts fully opaque.
  context->scale = 1.0f;
}

void MFS_OS_ReleaseContextForDC(MFSDrawContext* context) {
  if (auto* window = static_cast<OS_DrawingWindow*>(context->window)) OS_Draw_DisposeDrawingWindowForDC(window);
  // Cleared so that a second release does nothing.
  context->window = nullptr;
}

void MFS_OS_BeginEditSession(MFS_EditContext* session, OS_DrawingWindow* window) {
  // The caret is hidden while the previous window is still the caret target. Without a session
  // only the target changes.
  if (session) MFS_Edit_HideCaret(session);
  gCaretTarget = window;
}
void MFS_OS_EndEditSession() { gCaretTarget = nullptr; }
OS_DrawingWindow* MFS_GdiCaretTarget() { return gCaretTarget; }

// Null when no sketch context is active, and the caret target then stays as it was. The palette
// needs both the caller's leave and the preference.
OS_DrawingWindow* MFS_OS_AttachSessionWindow(int mayShowPalette) {
  OS_DrawingWindow* window = nullptr;
  if (!OS_GetActiveSketchContext(&window) || !window) return nullptr;
  gCaretTarget = window;
  if (mayShowPalette && gPrefs.sketch.textPalette) MFS_OS_ShowNotationPalette(1);
  return window;
}

void MFS_Win_TestStartSession(OS_DrawingWindow* window) {
  Sketch* sketch = gFrontmostSketch;
  if (!sketch) {
    Porvane_Assert(0, 1, "MFS_Win_TestStartSession called without a sketch.");
    return;
  }
  const ActiveSketch active(sketch);
  // Anything but exactly one selected object counts as no selection, which leads to the assertion
  // below.
  const GObj selected = Selection_Count() == 1 ? sketch->selectionHead : kNullMemRef;
  if (selected && GObjKind_Row(GObj_Deref(selected)->kind).textType == kTextType_Caption) {
    // The caret is bound to the window only when the start returned 0 and the sketch really has an
    // edit session.
    if (Sketch_MFS_StartGObjSession(selected, 0, kSketchMFS_TextSession, 0) == 0 && sketch->editSession)
      MFS_OS_BeginEditSession(MFS_Edit_FromHandle(sketch->editSession), window);
  } else {
    Porvane_Assert(0, 1,
                   "MFS_Win_TestStartSession called without an object it knows how to edit. You must select a single "
                   "text object.");
  }
}

void MFS_OS_SessionHook(MFSDrawContext*) {}
void MFS_Win_EditWindowHook(QWidget*) {}

bool MFS_OS_IsMouseButtonDown() {
  // Qt reports the primary button as the left one whether or not the buttons are swapped.
  return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
}

// The pointer in sketch coordinates: a widget x of 40 with origin 100 gives 140. Without a widget
// the point is (0, 0), and far positions are held to the 16-bit range.
void MFS_OS_GetMousePoint(const OS_DrawingWindow* window, int16_t* x, int16_t* y) {
  *x = *y = 0;
  if (!window || !window->window) return;
  const QPoint p = window->window->mapFromGlobal(QCursor::pos());
  *x = static_cast<int16_t>(std::clamp<int32_t>(p.x() + window->originX, -32768, 32767));
  *y = static_cast<int16_t>(std::clamp<int32_t>(p.y() + window->originY, -32768, 32767));
}

// Expects every pass and colour push to have been closed. Clearing the modes destroys any painter
// still held there.
void TermMfs_Win() {
  Porvane_Assert(gCache.cells.empty() && gCache.depth == 0, 1, "TermMfs_Win found a non-empty gGdiCache.");
  Porvane_Assert(gColorStack.empty(), 1, "TermMfs_Win found a non-empty color stack.");
  gCache.cells = {};
  gCache.depth = 0;
  gCache.pen = PenCache{};
  gColorStack = {};
  gModes.clear();
  gDC = NotationDC{};
  gCaretTarget = nullptr;
}

// Running totals of fonts and pens made as cells; those selected outside a pass or by a colour
// push are not counted.
MFS_GdiCounts MFS_OS_Debug_GdiCounts() { return gCache.counts; }
