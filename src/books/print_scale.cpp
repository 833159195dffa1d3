// The print state and the page arithmetic. Extents can be 0 (an empty page setup, content
// of one point), so every quotient checks its divisor, and sketch coordinates are held to
// +-30000 before they become 16-bit values.
#include "books/print_scale.h"

#include <algorithm>
#include <cmath>

#include "books/prefs.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/kind_table.h"
#include "graphing/axis_metrics.h"
#include "labels/label_placement.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/modal_states.h"
#include "porvane/os_services.h"
#include "porvane/ui_metrics.h"
#include "sketch/sketch.h"
#include "sketch/sketch_render.h"
#include "sketch/sketch_update.h"

namespace {
struct PrintState {
  int32_t printing = 0;
  int32_t outputKind = 0;
  double scale = 1.0;
  int32_t origin = 0;
  int32_t begun = 0;  // between Print_BeginPrinting and Print_EndPrinting
};
PrintState gPrint;

constexpr double kSketchCoordLimit = 30000.0;

int16_t LimitToSketchCoord(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int16_t>(std::clamp(v, -kSketchCoordLimit, kSketchCoordLimit));
}

int32_t Width(const INT_Rect& r) { return r.right - r.left; }
int32_t Height(const INT_Rect& r) { return r.bottom - r.top; }

// The content bounds grown by the margin on every side: what the pages show.
INT_Rect PrintedArea(const Sketch* sketch, const PageSetup* setup) {
  INT_Rect area = sketch->contentBounds;
  if (!EmptyRect_UTIL(&area)) InsetRectClamped_UTIL(&area, -setup->sketchMargin, -setup->sketchMargin);
  return area;
}

// Pages needed to cover an extent; none for a page of no extent.
int32_t PagesFor(int32_t extent, int32_t page) { return page > 0 ? (extent - 1) / page + 1 : 0; }

void SetPageExtents(PageSetup* setup) {
  setup->sketchPageWidth = LimitToSketchCoord(std::ceil(setup->pageWidth / gPrint.scale));
  setup->sketchPageHeight = LimitToSketchCoord(std::ceil(setup->pageHeight / gPrint.scale));
}

void ScreenMetrics() {
  OS_SetDefaultDrawingMetrics();
  Axis_ScaleTickMetrics(1.0f);
}
}  // namespace

int Print_IsPrinting() { return gPrint.printing; }

int32_t Print_GetOutputKind() { return gPrint.outputKind; }

double Print_GetScale() { return gPrint.scale; }

int32_t Print_GetPageOrigin() { return gPrint.origin; }

void Print_SetPageOrigin(int32_t origin) { gPrint.origin = origin; }

void Print_MapPointToPage(DPoint* point) {
  const uint32_t origin = static_cast<uint32_t>(gPrint.origin);
  const double h = static_cast<int16_t>(origin & 0xFFFFu);
  const double v = static_cast<int16_t>(origin >> 16);
  point->x = (point->x + h) * gPrint.scale;
  point->y = (point->y + v) * gPrint.scale;
}

INT_Rect Print_MapRectToPage(const INT_Rect& rect) {
  const uint32_t origin = static_cast<uint32_t>(gPrint.origin);
  const int32_t h = static_cast<int16_t>(origin & 0xFFFFu);
  const int32_t v = static_cast<int16_t>(origin >> 16);
  const double scale = gPrint.scale;
  const auto map = [scale](int32_t o, int32_t c) {
    return static_cast<INT_Coord>(std::clamp(std::floor((o + c) * scale + 0.5), -30000.0, 30000.0));
  };
  return INT_Rect{map(h, rect.left), map(v, rect.top), map(h, rect.right), map(v, rect.bottom)};
}

int Sketch_Print_ExportIsInitialized() { return gPrint.begun; }

void Print_BeginPrinting(Sketch* sketch, int32_t outputKind, PageSetup* setup) {
  gPrint.printing = 1;
  gPrint.outputKind = outputKind;
  gPrint.begun = 1;
  Print_SetupScale(sketch, setup);
}

void Print_SetupScale(Sketch* sketch, PageSetup* setup) {
  if (!sketch || !setup) {
    gPrint.scale = 1.0;
    UIMetrics_Rescale(gPrefs.screenResolution, gPrint.scale);
    return;
  }
  const double ratio = gPrefs.screenResolution > 0 ? static_cast<double>(setup->resolution) / gPrefs.screenResolution : 1.0;
  const int32_t margin = setup->noMargin ? 0 : setup->resolution / 4;
  if (setup->fitToPage) {
    // The smaller of the two fits; a dimension the content does not extend in sets none.
    const INT_Rect& bounds = sketch->contentBounds;
    const double w = Width(bounds) * ratio, h = Height(bounds) * ratio;
    double percent = 0;
    if (w > 0) percent = (setup->pageWidth - 2.0 * margin) * 100 / w;
    if (h > 0) {
      const double down = (setup->pageHeight - 2.0 * margin) * 100 / h;
      percent = w > 0 ? std::min(percent, down) : down;
    }
    if (percent > 0) setup->scalePercent = percent;
  }
  gPrint.scale = ratio * setup->scalePercent / 100;
  // A scale of 0 or less (no percent yet) would divide by zero below; such a setup prints at
  // the ratio of the resolutions.
  if (!(gPrint.scale > 0) || !std::isfinite(gPrint.scale)) gPrint.scale = ratio > 0 ? ratio : 1.0;
  UIMetrics_Rescale(setup->resolution, gPrint.scale);
  setup->sketchMargin = LimitToSketchCoord(std::floor(margin / gPrint.scale));
  SetPageExtents(setup);
  const INT_Rect area = PrintedArea(sketch, setup);
  const int32_t across = PagesFor(Width(area), setup->sketchPageWidth);
  const int32_t down = PagesFor(Height(area), setup->sketchPageHeight);
  setup->centringOffset[0] = LimitToSketchCoord((setup->sketchPageWidth * across - Width(area)) / 2);
  setup->centringOffset[1] = LimitToSketchCoord((setup->sketchPageHeight * down - Height(area)) / 2);
}

void Print_SetupScriptPrintScale(PageSetup* setup) {
  if (!setup) {
    gPrint.scale = 1.0;
    gPrint.printing = 0;
    ScreenMetrics();
    return;
  }
  // Listings scale by whole multiples of the screen resolution.
  const int32_t quotient = gPrefs.screenResolution > 0 ? setup->resolution / gPrefs.screenResolution : 1;
  gPrint.scale = quotient * setup->scalePercent / 100;
  if (!(gPrint.scale > 0)) gPrint.scale = 1.0;
  UIMetrics_Rescale(setup->resolution, gPrint.scale);
  SetPageExtents(setup);
  gPrint.printing = 1;
}

int32_t Print_GetPageCount(Sketch* sketch, const PageSetup* setup) {
  const INT_Rect area = PrintedArea(sketch, setup);
  if (EmptyRect_UTIL(&area)) return 0;
  const int32_t across = PagesFor(Width(area), setup->sketchPageWidth);
  const int32_t down = PagesFor(Height(area), setup->sketchPageHeight);
  return across > 0 && down > 0 ? across * down : 0;
}

void Sketch_Print(Sketch* sketch, OS_DrawingWindow* window, PageSetup* setup) {
  Modal_TerminateAllStatesExcept(0);
  const INT_Rect area = PrintedArea(sketch, setup);
  if (EmptyRect_UTIL(&area) || setup->sketchPageWidth <= 0 || setup->sketchPageHeight <= 0) return;
  const int32_t left = area.left - setup->centringOffset[0];
  int32_t x = left;
  int32_t y = area.top - setup->centringOffset[1];
  for (int32_t page = 1; page < setup->pageNumber; ++page) {
    x += setup->sketchPageWidth;
    if (x < area.right) continue;
    x = left;
    y += setup->sketchPageHeight;
    if (y >= area.bottom) {
      Porvane_Assert(0, 1, "Sketch_Print called to print a page which doesn't exist.");
      return;
    }
  }
  const INT_Rect rect = {LimitToSketchCoord(x), LimitToSketchCoord(y), LimitToSketchCoord(x + setup->sketchPageWidth),
                         LimitToSketchCoord(y + setup->sketchPageHeight)};
  Print_SetPageOrigin(static_cast<int32_t>(static_cast<uint16_t>(-rect.left) |
                                           static_cast<uint32_t>(static_cast<uint16_t>(-rect.top)) << 16));
  OS_PreparePrintPage(window, setup);
  {
    const ActiveSketch active(sketch);
    gPrint.printing = 1;
    Sketch_RenderRectForOutput(window, &rect, nullptr);
    gPrint.printing = 0;
  }
  OS_PrintHook(setup->pageNumber);
}

void Print_EndPrinting(Sketch* sketch) {
  const ActiveSketch active(sketch);
  gPrint = PrintState{};
  ScreenMetrics();
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
    const GObjProc exportDone = GObjKind_Row(GObj_Deref(g)->kind).exportDone;
    if (exportDone) exportDone(g);
  }
  Sketch_ReconstrainAndRedrawAll(0);
}

int Print_ComputeSketchBounds(int32_t flag) {
  const int32_t wasPrinting = gPrint.printing;
  gPrint.printing = 1;
  Sketch_UpdateContentBounds(flag);
  INT_Rect& bounds = gSketch->contentBounds;
  const bool nonEmpty = !EmptyRect_UTIL(&bounds);
  if (nonEmpty) {
    // Axes reach beyond the objects; the points that place a coordinate system show where.
    // An axis is measured, as it is rendered, by its second bounds: the box of those points
    // with its ticks' margin. Its bounds run to the ends of the drawing range, and a page
    // grown by them would be thousands of sheets.
    for (GObj g = gSketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) {
      const GObjRecord* rec = GObj_Deref(g);
      if (rec->relation != CoordSys_C || rec->hidden || !rec->defined) continue;
      WebShortType count = 0;
      const WebCell* parents = Web_GetThreadCellsAndLength(rec->parents, &count);
      Porvane_Assert(count == 2, 1, "Unexpected number of parents for a coordinate system.");
      for (WebShortType i = 0; i < count; ++i) {
        const GObj axis = static_cast<GObj>(parents[i]);
        const GObjRecord* a = GObj_Deref(axis);
        if (!a->defined || a->hidden) continue;
        Rect_Grow(&bounds, GObjKind_Row(a->kind).secondBounds ? a->secondBounds : a->bounds);
        INT_Rect label;
        if (a->label.shown && Label_GetRect(axis, &label)) Rect_Grow(&bounds, label);
      }
    }
  }
  gPrint.printing = wasPrinting;
  return nonEmpty ? 1 : 0;
}

int Print_CompareSketchBounds(Sketch* sketch, INT_Rect* withFlag0, INT_Rect* withFlag1) {
  const ActiveSketch active(sketch);
  const INT_Rect stored = sketch->contentBounds;
  Print_ComputeSketchBounds(0);
  *withFlag0 = sketch->contentBounds;
  Print_ComputeSketchBounds(1);
  *withFlag1 = sketch->contentBounds;
  sketch->contentBounds = stored;
  return EqualRect_UTIL(withFlag0, withFlag1);
}
