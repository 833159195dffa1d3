// Axis ticks and labels. One label render context is open per draw (the notation port is
// lent one at a time), and every label measured or drawn during the draw goes through it.
// Tick positions and indices are computed in doubles and checked against the 32-bit range
// before they become integers.
#include "graphing/axis_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gobjdefs/kind_table.h"
#include "graphing/axis_kind.h"
#include "graphing/style_metrics.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/os/os_app.h"
#include "porvane/text/number_text.h"
#include "porvane/os/os_mfs.h"
#include "porvane/os/os_render.h"
#include "porvane/os/os_text.h"
#include "porvane/ui_metrics.h"
#include "sketch/sketch.h"

namespace {

// Turns tick indices into measured, drawn labels and walks the visible stretch of an axis to draw
// its line, ticks and labels. Ten expression templates per axis are built together and reused by
// rewriting the text in their cells, so a tree from GetAxisMFS holds its label only until the same
// slot is used again. Measured sizes are kept in a sliding window of entries, which are
// invalidated when the tick cache is recomputed. renderAxis opens the context that drawing and
// measuring share through gDrawContext; measuring outside a draw borrows a temporary one.
constexpr const char* kLabelMarkup[kAxisLabelTemplates] = {
    "<%[0<T''>]>",
    "<H<!103><%[0<T''>]>>",
    "<H<%[0<T''>]><!B7><+<T'10'><%[1<T''>]>>>",
    "<H<!103><%[0<T''>]><!B7><+<T'10'><%[1<T''>]>>>",
    "<H<%[0<T''>]><!70>>",
    "<H<!103><%[0<T''>]><!70>>",
    "<H<%[0<T''>]><!B7><+<T'10'><%[1<T''>]>><!70>>",
    "<H<!103><%[0<T''>]><!B7><+<T'10'><%[1<T''>]>><!70>>",
    "</<H<%[0<T''>]><!70>><%[1<T''>]>>",
    "<H<!103></<H<%[0<T''>]><!70>><%[1<T''>]>>>",
};

constexpr int32_t kLabelWindowCentre = 30;
constexpr int32_t kLargestPiDenominator = 72;  // a reduced denominator of 73 or more reads as a decimal
constexpr int32_t kSolidStroke = 2;
constexpr double kIntMax = 2147483647.0;
constexpr double kIntMin = -2147483648.0;
constexpr int32_t kParameterUnits = 64;

// The options the template internalizer reads: the stream options, then where each cell goes.
struct AxisStreamOptions {
  // Must stay the first member: the internalizer receives a pointer to it and casts that back to
  // the whole structure to reach the cells.
  MFS_StreamInOptions base;
  MemRef* cells;
};

// The label context of the draw in progress, through which RenderAxisMFS draws.
AxisLabelRenderContext* gDrawContext = nullptr;
// Counts upward from 1 with each overflow, so that only the first one is reported.
int32_t gOverflowReports = 1;

int16_t ClampToShort(double v) {
  if (!(v > -32768.0)) return -32768;  // NaN too
  if (v > 32767.0) return 32767;
  return static_cast<int16_t>(v);
}

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
double RoundHalfUp(double v) { return std::floor(v + 0.5); }

int32_t AxisMFSMap_parameterInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent,
                                         MFS_StreamInOptions* options) {
  *node = kNullMemRef;
  // The first character is the cell's digit and the rest is the markup of the cell's content. At
  // most 63 characters are taken, which leaves room for the terminator.
  if (length < 1 || length >= kParameterUnits) return kMFSStream_SyntaxError;
  char markup[kParameterUnits];
  std::memcpy(markup, text, static_cast<size_t>(length));
  markup[length] = 0;
  const int32_t cell = markup[0] - '0';
  if (cell < 0 || cell >= kMAX_AXIS_MFSMap_PARAMETERS) return kMFSStream_SyntaxError;
  MFS_StreamInOptions nested = *options;
  // The copy holds only the base options, without the cells pointer behind them. With the
  // internalizer left in place, a parameter nested in this markup would come back here and be cast
  // to a structure that is not there.
  nested.internalizer = nullptr;
  MemRef tree = kNullMemRef;
  const int32_t result = MFS_StreamIn(&tree, markup + 1, &nested);
  // A mere warning keeps the tree; on a worse result, whatever was built is disposed of before the
  // code is passed on.
  if (result > kMFSStream_Warning) {
    if (tree) MFS_DisposeSubexpression(tree);
    return result;
  }
  if (!tree) return kMFSStream_SyntaxError;
  if (parent) {
    MFS_AddNewChild(parent, tree);
    MFS_MarkNeedsReintegration(parent);
  }
  reinterpret_cast<AxisStreamOptions*>(options)->cells[cell] = tree;
  *node = tree;
  return result;
}

void SetCellText(MemRef cell, const char* text) {
  if (!cell) return;
  MetaTextNode_SetCStringA(cell, text);
  // Without this the tree would keep the metrics of its previous text, and MFS_EnsureMeasured
  // would have no reason to measure again.
  MFS_MarkNodeMetricsDirty_UTIL(cell);
}

bool IsScientific(double v, const AxisTickLabelFormat& format) {
  const double m = std::fabs(v);
  // Both limits themselves still read as plain numbers: with a largest plain value of 9999999,
  // 9999999 is written out and 10000000 becomes scientific.
  return m < format.smallestPlain || m > format.largestPlain;
}

// The measuring context used when no draw is in progress: the sketch's, with the style.
class TempMeasureContext {
 public:
  TempMeasureContext(const MFS_Style* style) {
    port_ = OS_MFS_GetTempOSMfsPtrFromSketch(gSketch, nullptr);
    context_.port = port_;
    context_.draw = MFS_MakeDrawContext(port_, style);
    context_.clip = nullptr;
  }
  ~TempMeasureContext() { OS_SketchMFS_ReleaseTempOSMfsPtr(gSketch, nullptr, port_); }
  // The destructor gives the borrowed port back, so a copy would release it a second time.
  TempMeasureContext(const TempMeasureContext&) = delete;
  TempMeasureContext& operator=(const TempMeasureContext&) = delete;
  AxisLabelRenderContext* get() { return &context_; }

 private:
  OS_DrawingWindow* port_;
  AxisLabelRenderContext context_{};
};

}  // namespace

MemRef AxisKind_StreamLabelTemplate(const char* markup, MemRef cells[kMAX_AXIS_MFSMap_PARAMETERS]) {
  for (int32_t i = 0; i < kMAX_AXIS_MFSMap_PARAMETERS; ++i) cells[i] = kNullMemRef;
  AxisStreamOptions options{{AxisMFSMap_parameterInternalizer, nullptr, kTextEncoding_WindowsLatin1, 0, 0}, cells};
  MemRef tree = kNullMemRef;
  const int32_t result = MFS_StreamIn(&tree, markup, &options.base);
  if (result >= kMFSStream_NoMemory) {
    if (tree) MFS_DisposeSubexpression(tree);
    // The internalizer may have filled some cells before the failure, and these would refer to
    // nodes of the tree just disposed of.
    for (int32_t i = 0; i < kMAX_AXIS_MFSMap_PARAMETERS; ++i) cells[i] = kNullMemRef;
    return kNullMemRef;
  }
  return tree;
}

int AxisKind_EnsureLabelTemplates(AxisLabelTemplate* templates) {
  // The first slot stands for the whole set. This holds because a failure below disposes of the
  // trees already built and blanks the slots, so the set is either complete or empty and a later
  // call can try again.
  if (templates[0].tree) return 1;
  for (int32_t slot = 0; slot < kAxisLabelTemplates; ++slot) {
    AxisLabelTemplate& t = templates[slot];
    t.tree = AxisKind_StreamLabelTemplate(kLabelMarkup[slot], t.cell);
    if (!t.tree) {
      for (int32_t i = 0; i < kAxisLabelTemplates; ++i) {
        if (templates[i].tree) MFS_DisposeSubexpression(templates[i].tree);
        templates[i] = AxisLabelTemplate{};
      }
      return 0;
    }
  }
  return 1;
}

int AxisKind_HasLabelTemplates(GObj axis) { return Axis_Data(axis)->templates[0].tree ? 1 : 0; }

void AxisKind_MarkLabelTemplatesDirty(GObj axis) {
  for (AxisLabelTemplate& t : Axis_Data(axis)->templates)
    if (t.tree) MFS_MarkSubtreeMetricsDirty(t.tree);
}

void AxisLabel_FormatNumber(char* text, char* exponent, double magnitude, int32_t decimals, int scientific) {
  // Large enough for the longest plain number: the greatest double has 309 digits before the
  // point, to which the point and the decimals are added.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, scientific ? "%.*e" : "%.*f", static_cast<int>(decimals), magnitude);
  char* e = scientific ? std::strchr(buffer, 'e') : nullptr;
  char* end = e ? e : buffer + std::strlen(buffer);
  // Trimmed at the formatter's own point; the label then reads with the user's separator.
  const bool hasSeparator = std::memchr(buffer, '.', static_cast<size_t>(end - buffer)) != nullptr;
  // Zeros are trimmed only after a decimal point, or 100 printed without decimals would shrink to
  // 1. With six decimals, 0.500000 becomes 0.5 and 3.000000 becomes 3 once the bare point is
  // dropped too.
  if (hasSeparator)
    while (end > buffer && end[-1] == '0') --end;
  if (end > buffer && end[-1] == '.') --end;
  // The callers' text array has 64 places, so the text is cut to 63 characters and the terminator.
  const size_t length = std::min<size_t>(static_cast<size_t>(end - buffer), 63);
  std::memcpy(text, buffer, length);
  text[length] = 0;
  UseUserDecimalSeparator_UTIL(text);
  exponent[0] = 0;
  if (e) {
    const char* p = e + 1;
    bool negative = false;
    // The exponent loses its plus sign and leading zeros but keeps at least one digit:
    // 1.500000e+07 yields the text 1.5 and the exponent 7, and e-05 yields -5.
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    while (*p == '0' && p[1]) ++p;
    std::snprintf(exponent, 16, "%s%s", negative ? "-" : "", p);
  }
}

MemRef AxisLabel_NumberMFS(AxisLabelTemplate* templates, double value, int32_t decimals, int scientific, int timesPi) {
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  char text[64], exponent[16];
  AxisLabel_FormatNumber(text, exponent, magnitude, decimals, scientific);
  // Slots come in pairs, the negative form directly after the other: 0 for plain numbers, 2 with
  // an exponent, and 4 and 6 for the same two with pi. So -3.5 without pi takes slot 1. The number
  // is formatted from its magnitude because the template supplies the sign.
  int32_t slot;
  if (exponent[0])
    slot = timesPi ? 6 : 2;
  else
    slot = timesPi ? 4 : 0;
  if (negative) ++slot;
  AxisLabelTemplate& t = templates[slot];
  if (!exponent[0] && timesPi && magnitude == 1) text[0] = 0;  // reads as pi alone
  SetCellText(t.cell[0], text);
  if (exponent[0]) SetCellText(t.cell[1], exponent);
  // The tree still belongs to the template set. Callers measure or draw it but must not dispose of
  // it, and its text lasts only until the slot is next filled.
  return t.tree;
}

void ReduceFraction_UTIL(int32_t* numerator, int32_t* denominator) {
  const int32_t g = gcd_UTIL(std::abs(*numerator), std::abs(*denominator));
  // Also avoids dividing by zero when both numbers are 0.
  if (g > 1) {
    *numerator /= g;
    *denominator /= g;
  }
}

bool AxisLabel_GetPiFraction(double tickIndex, double pixelsPerPi, double interval, int32_t* numerator,
                             int32_t* denominator) {
  if (pixelsPerPi < interval || tickIndex == 0) return false;
  // The number of ticks in one pi. The added 0.25 keeps a ratio that rounding left just under a
  // whole number: 3.9999 still gives 4. Tick 6 is then 6/4 of pi, reduced to 3/2.
  const double d = std::floor(pixelsPerPi / interval + 0.25);
  if (!(d > 0) || d > kIntMax) return false;
  // A numerator outside the 32-bit range cannot be reduced; such a label reads as a decimal.
  if (!(std::fabs(tickIndex) <= kIntMax)) return false;
  int32_t n = static_cast<int32_t>(std::fabs(tickIndex));
  int32_t den = static_cast<int32_t>(d);
  ReduceFraction_UTIL(&n, &den);
  if (tickIndex < 0) n = -n;
  *numerator = n;
  *denominator = den;
  // Both results are written even when the denominator is too large and the answer is false, so
  // they are to be used only on true.
  return den <= kLargestPiDenominator;
}

MemRef AxisLabel_PiFractionMFS(AxisLabelTemplate* templates, int32_t numerator, int32_t denominator) {
  const bool negative = numerator < 0;
  // Widened first, because negating the least 32-bit integer would overflow in 32 bits.
  const int64_t n = negative ? -int64_t{numerator} : numerator;
  AxisLabelTemplate& t = templates[negative ? 9 : 8];
  char text[32];
  // A numerator of 1 is left blank so that pi stands alone above the line: -1/2 takes the negative
  // slot with no number on top and 2 below.
  if (n == 1)
    text[0] = 0;
  else
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(n));
  SetCellText(t.cell[0], text);
  std::snprintf(text, sizeof text, "%d", static_cast<int>(denominator));
  SetCellText(t.cell[1], text);
  return t.tree;
}

MemRef GetAxisMFS(double tickIndex, GObj axis, int polar, int* centre) {
  *centre = 1;
  AxisData* a = Axis_Data(axis);
  Porvane_Assert(a->templates[0].tree != kNullMemRef, 2, "GetAxisMFS called with invalid LabelNodeMFSMap");
  const AxisTickCache& t = a->tickCache;
  const AxisTickLabelFormat format = a->labelFormat;
  // Pixels per pi units on a trig axis; on a plain axis the factor is 1 and this is just the unit
  // length. With an interval of 25 and a unit of 50, tick 3 has the value 1.5.
  const double pi = t.factor * a->unitLength;
  double v = tickIndex * t.interval / pi;
  // In a polar system both sides of the origin show the same positive numbers.
  if (polar) v = std::fabs(v);
  bool scientific = IsScientific(v, format);
  int timesPi = 0;
  if (a->trigUnits) {
    // When ticks are more than pi apart, labels are written as a number times pi. Otherwise a
    // fraction of pi is tried; a denominator of 1 means a whole multiple, which goes through the
    // number templates instead.
    if (t.interval > pi && !scientific) {
      timesPi = 1;
    } else {
      int32_t n = 0, d = 0;
      if (AxisLabel_GetPiFraction(tickIndex, pi, t.interval, &n, &d)) {
        if (polar && n < 0) n = -n;
        if (d != 1) return AxisLabel_PiFractionMFS(a->templates, n, d);
        v = n;
        timesPi = 1;
      }
    }
    if (!timesPi) {
      // No form with pi fits, so the label shows the actual number. It must be computed again from
      // the unit length, since v was counted in multiples of pi, and the choice of scientific form
      // is made again for the new size.
      v = tickIndex * t.interval / a->unitLength;
      if (polar) v = std::fabs(v);
      scientific = IsScientific(v, format);
    }
  }
  return AxisLabel_NumberMFS(a->templates, v, format.decimals, scientific, timesPi);
}

AxisLabelEntry* AxisKind_GetLabelEntry(GObj axis, int32_t labelIndex) {
  AxisTickCache& t = Axis_Data(axis)->tickCache;
  // Taken in 64 bits because two 32-bit indices can lie further apart than 32 bits hold.
  const int64_t offset = int64_t{labelIndex} - t.firstLabelIndex;
  if (offset >= 0 && offset < kAxisLabelWindow) return &t.entries[offset];
  // Re-centre on the label; near the ends of the 32-bit range the window stops at the end.
  const int64_t newFirst = std::max<int64_t>(int64_t{labelIndex} - kLabelWindowCentre, INT32_MIN);
  // How far the window moves. With the window starting at -30, label -31 falls just outside: the
  // new start is -61, the shift is -31 and the label lands at place 30. Entries that remain inside
  // keep their measurements.
  const int64_t shift = newFirst - t.firstLabelIndex;
  const auto move = [&](int32_t i) {
    const int64_t from = i + shift;
    if (from >= 0 && from < kAxisLabelWindow)
      t.entries[i] = t.entries[from];
    else
      t.entries[i].valid = 0;
  };
  // The direction of copying matters because the window is moved within itself. Each entry has to
  // be read before its place is overwritten, so a downward shift fills from the top and an upward
  // one from the bottom.
  if (shift < 0)
    for (int32_t i = kAxisLabelWindow - 1; i >= 0; --i) move(i);
  else
    for (int32_t i = 0; i < kAxisLabelWindow; ++i) move(i);
  t.firstLabelIndex = static_cast<int32_t>(newFirst);
  // The entry may still be invalid, so callers check before using it. The pointer is good only
  // until a later call moves the window.
  return &t.entries[int64_t{labelIndex} - newFirst];
}

void AxisKind_MeasureLabelEntry(AxisLabelRenderContext* context, GObj axis, MemRef tree, int centre,
                                int32_t labelIndex, AxisLabelEntry* entry) {
  (void)labelIndex;
  // Declared outside the branch so that the borrowed port is held until measuring has finished.
  std::unique_ptr<TempMeasureContext> temp;
  if (!context) {
    temp = std::make_unique<TempMeasureContext>(&Axis_Data(axis)->tickLabelStyle);
    context = temp->get();
  }
  MFS_EnsureMeasured(tree, &context->draw);
  const MFSMetrics& m = MFS_Node(tree)->metrics;
  entry->width = m.width;
  entry->ascent = m.ascent;
  entry->descent = m.descent;
  if (Axis_Data(axis)->horizontal) {
    // Offsets run from the label's anchor to the start of its baseline. Under a horizontal axis
    // the label is centred, width 20 giving -10, and lowered by its ascent so its top meets the
    // anchor.
    entry->xOffset = ClampToShort(-(m.width / 2));
    entry->yOffset = ClampToShort(m.ascent);
  } else {
    entry->xOffset = ClampToShort(-m.width);
    // Centres the label's height on the tick: an ascent of 10 and a descent of 4 put the baseline
    // 3 below it, so the text spans 7 pixels either way.
    entry->yOffset = centre ? ClampToShort((m.ascent - m.descent) / 2) : 0;
  }
  entry->valid = 1;
}

void AxisKind_FillLabelEntry(AxisLabelRenderContext* context, GObj axis, int32_t labelIndex, MemRef* tree) {
  AxisKind_InvalidateTickLabelCache(axis);
  // Converts the label's index to that of its tick: with four intervals per label, label 3 sits at
  // tick 12. The product is a double, so it cannot overflow an integer.
  const double t = static_cast<double>(labelIndex) * Axis_Data(axis)->tickCache.intervalsPerText;
  int centre = 1;
  const MemRef label = GetAxisMFS(t, axis, AxisKind_IsInPolarSystem(axis), &centre);
  if (tree) *tree = label;
  AxisLabelEntry entry{};
  AxisKind_MeasureLabelEntry(context, axis, label, centre, labelIndex, &entry);
  *AxisKind_GetLabelEntry(axis, labelIndex) = entry;
}

// Gives a tree only when the label had to be measured in this call; for an entry already valid the
// tree stays null and a caller that draws must rebuild it. A valid entry is returned without
// checking the tick cache's generation, so callers refresh that cache first.
AxisLabelEntry AxisKind_GetMeasuredLabelEntry(AxisLabelRenderContext* context, GObj axis, int32_t labelIndex,
                                              MemRef* tree) {
  if (tree) *tree = kNullMemRef;
  const AxisLabelEntry* entry = AxisKind_GetLabelEntry(axis, labelIndex);
  if (!entry->valid) {
    if (!AxisKind_EnsureLabelTemplates(Axis_Data(axis)->templates)) return AxisLabelEntry{};
    AxisKind_FillLabelEntry(context, axis, labelIndex, tree);
    entry = AxisKind_GetLabelEntry(axis, labelIndex);
  }
  return *entry;
}

int AxisKind_GetTickLabelRect(GObj axis, int32_t labelIndex, INT_Rect* rect) {
  if (labelIndex == 0) return 0;
  AxisData* a = Axis_Data(axis);
  const INT_Coord ox = RoundToCoord_UTIL(a->origin.x), oy = RoundToCoord_UTIL(a->origin.y);
  AxisKind_InvalidateTickLabelCache(axis);
  const AxisLabelEntry entry = AxisKind_GetMeasuredLabelEntry(gDrawContext, axis, labelIndex, nullptr);
  a = Axis_Data(axis);
  const int32_t e = RoundToCoord_UTIL(static_cast<double>(labelIndex) * a->tickCache.intervalsPerText *
                                      a->tickCache.interval);
  // The same half tick and gap that separate a drawn label from the line, so the rectangle falls
  // where RenderAxisMFS puts the text.
  const int32_t g = gDrawMetricAxisTickHalfLength + gDrawMetricAxisLabelGap;
  int32_t left, top, right;
  if (a->horizontal) {
    left = ox + e + entry.xOffset;
    right = left + entry.width;
    top = oy + g;
  } else {
    right = ox - g;
    left = right - entry.width;
    // Positive indices lie above the origin, so the distance is subtracted. With the origin at
    // 200, a distance of 50, an ascent of 10, a descent of 4 and an offset of 3, top is 143 and
    // bottom 157, centred on 150.
    top = oy + entry.yOffset - e - entry.ascent;
  }
  const int32_t bottom = top + entry.ascent + entry.descent;
  const auto c = [](int32_t v) { return static_cast<INT_Coord>(std::clamp(v, -32768, 32767)); };
  *rect = INT_Rect{c(left), c(top), c(right), c(bottom)};
  return 1;
}

void AxisKind_GrowMaxLabelSize(MemRef tree, MFSDrawContext* context, int32_t sizes[2]) {
  if (!tree) return;
  MFS_EnsureMeasured(tree, context);
  const MFSMetrics& m = MFS_Node(tree)->metrics;
  sizes[0] = std::max(sizes[0], m.width);
  sizes[1] = std::max(sizes[1], m.ascent + m.descent);
}

int AxisGObj_GetMaxTickLabelSize(GObj axis, int32_t* widest, int32_t* tallest) {
  if (!AxisKind_EnsureLabelTemplates(Axis_Data(axis)->templates)) {
    Porvane_Assert(0, 1, "AxisGObj_GetMaxTickLabelSize failed to allocate the LabelNodeMFSMap");
    return 0;
  }
  // The size is estimated from sample labels at the extremes of the format, not from the labels in
  // view, so it does not depend on the scroll position. Making the samples rewrites the template
  // cells, so a tree obtained earlier no longer shows its own label.
  int32_t sizes[2] = {0, 0};
  AxisData* a = Axis_Data(axis);
  const AxisTickLabelFormat f = a->labelFormat;
  const int trig = a->trigUnits;
  std::unique_ptr<TempMeasureContext> temp;
  // A draw in progress already holds the port, so its context is used and no second one is
  // borrowed.
  AxisLabelRenderContext* context = gDrawContext;
  if (!context) {
    temp = std::make_unique<TempMeasureContext>(&a->tickLabelStyle);
    context = temp->get();
  }
  MFSDrawContext* draw = &context->draw;
  // The added third fills the decimals that trimming would otherwise remove, and the minus sign
  // adds its own width: with six decimals the sample is -9999999.333333.
  const double large = -(f.largestPlain + 1.0 / 3.0);
  AxisLabelTemplate* t = a->templates;
  AxisKind_GrowMaxLabelSize(AxisLabel_NumberMFS(t, -f.smallestPlain, f.decimals, 0, trig), draw, sizes);
  AxisKind_GrowMaxLabelSize(AxisLabel_NumberMFS(t, -f.smallestPlain, f.decimals, 1, 0), draw, sizes);
  AxisKind_GrowMaxLabelSize(AxisLabel_NumberMFS(t, large, f.decimals, 0, trig), draw, sizes);
  AxisKind_GrowMaxLabelSize(AxisLabel_NumberMFS(t, large, f.decimals, 1, 0), draw, sizes);
  // The greatest double and the smallest normal one bring three-digit exponents, 308 and -308,
  // into the measurement.
  AxisKind_GrowMaxLabelSize(AxisLabel_NumberMFS(t, 1.7976931348623157e308, f.decimals, 1, trig), draw, sizes);
  AxisKind_GrowMaxLabelSize(AxisLabel_NumberMFS(t, 2.2250738585072014e-308, f.decimals, 1, trig), draw, sizes);
  if (trig)
    AxisKind_GrowMaxLabelSize(AxisLabel_PiFractionMFS(t, static_cast<int32_t>(std::trunc(large)), kLargestPiDenominator),
                              draw, sizes);
  *widest = sizes[0];
  *tallest = sizes[1];
  return 1;
}

// Gives 1 only when the axis has at least one coordinate system among its children and none of
// them has another grid form. A single other form settles it as 0, as does having no coordinate
// system.
int AxisKind_IsInPolarSystem(GObj axis) {
  int found = 0;
  WebShortType count = 0;
  Web_GetThreadLength(GObj_Deref(axis)->children, &count);
  for (WebShortType i = 0; i < count; ++i) {
    const GObj child = static_cast<GObj>(Web_GetCellFromThread(GObj_Deref(axis)->children, i));
    if (GObj_Deref(child)->kind != CoordSysKind) continue;
    if (CoordSys_Data(child)->gridForm != kGridForm_Polar) return 0;
    found = 1;
  }
  return found;
}

void Axis_SetTickPen(int32_t lineWeight) {
  // Ticks are one weight lighter than the line, except that weights 0 and 1 stay as they are: 3
  // becomes 2. They are solid even on a dashed axis.
  const int32_t w = lineWeight > 1 ? lineWeight - 1 : lineWeight;
  OS_Axis_SetPenSize(LineWeightMetrics_Row(w).penWidth, kSolidStroke, w);
}

void SetupRenderingData(AxisRenderingData* data, GObj axis, int32_t clipStart, int32_t clipEnd) {
  AxisKind_InvalidateTickLabelCache(axis);
  const AxisData* a = Axis_Data(axis);
  const AxisTickCache& t = a->tickCache;
  *data = AxisRenderingData{};
  data->polar = AxisKind_IsInPolarSystem(axis);
  const bool h = a->horizontal != 0;
  data->linePosition = RoundHalfUp(h ? a->origin.y : a->origin.x);
  const int32_t half = (h ? a->widestLabel : a->tallestLabel) / 2;
  // The range reaches half a label beyond the clip at both ends, so a label whose tick is just
  // outside still shows the part that overlaps. A clip from 0 to 500 with a widest label of 40
  // gives -20 to 520.
  data->rangeStart = ClampToShort(static_cast<double>(clipStart) - half);
  data->rangeEnd = ClampToShort(static_cast<double>(clipEnd) + half);
  data->tickStart = data->linePosition - gDrawMetricAxisTickHalfLength;
  data->tickEnd = data->linePosition + gDrawMetricAxisTickHalfLength;
  const double originAlong = RoundHalfUp(h ? a->origin.x : a->origin.y);
  // Indices count from the origin towards smaller coordinates, so the walk runs from first
  // downwards. With the origin at 250, a range of -20 to 520 and an interval of 25, first is
  // floor(10.8) = 10, at coordinate 0, and count is 21, which ends the walk at index -11.
  const double first = std::floor((originAlong - data->rangeStart) / t.interval);
  const double count = std::trunc((data->rangeEnd - data->rangeStart) / t.interval);
  // Covers both ends of the walk, first and first - count, before either becomes an integer. The
  // negated comparisons also catch NaN.
  if (!(first <= kIntMax) || !(first - count >= kIntMin) || !(count >= 0) || !(count <= kIntMax)) {
    if (gOverflowReports <= 1)
      Porvane_AssertFormatted(0, 0, gOverflowReports,
                              "AssertLimited(%d): SetupRenderingData(): Tick indices overflowing integer bounds: "
                              "suppressing tick marks.");
    ++gOverflowReports;
    data->first = data->count = 0;
    data->tickPhase = data->labelPhase = 1;
    data->count = -1;  // no tick is walked
    return;
  }
  data->first = static_cast<int32_t>(first);
  data->count = static_cast<int32_t>(count);
  Porvane_Assert(t.intervalsPerLargeTick > 0, 2,
                 "renderVerticalAxis needs to handle int mod for negative t.tickCache.intervalsPerLargeTick.");
  Porvane_Assert(t.intervalsPerText > 0, 2,
                 "renderVerticalAxis needs to handle int mod for negative t.tickCache.intervalsPerText.");
  // The phase is the number of steps until the next large tick: with four intervals per large
  // tick, index 10 gives 2, and two steps on comes index 8. The remainder of a negative index is
  // negative in C++, so -3 gives -3 and is raised to 1, one step before -4.
  int32_t tickPhase = data->first % t.intervalsPerLargeTick;
  if (tickPhase < 0) tickPhase += t.intervalsPerLargeTick;
  int32_t labelPhase = data->first % t.intervalsPerText;
  if (labelPhase < 0) labelPhase += t.intervalsPerText;
  Porvane_AssertFormatted(tickPhase >= 0 && tickPhase < t.intervalsPerLargeTick, 1, tickPhase,
                          "SetupRenderingData has a computational flaw: TICKMOD = %i.");
  Porvane_AssertFormatted(labelPhase >= 0 && labelPhase < t.intervalsPerText, 1, labelPhase,
                          "SetupRenderingData has a computational flaw: TEXTMOD = %i.");
  data->tickPhase = tickPhase;
  data->labelPhase = labelPhase;
}

void RenderAxisMFS(GObj axis, int32_t tickIndex, double x, double y, int polar, const INT_Rect* clip) {
  (void)polar;
  const int32_t perText = Axis_Data(axis)->tickCache.intervalsPerText;
  Porvane_Assert(perText > 0 && tickIndex % perText == 0, 2, "RenderAxisMFS rendering at a non-label tick");
  const int32_t labelIndex = tickIndex / perText;
  if (labelIndex == 0 || !gDrawContext) return;
  MemRef tree = kNullMemRef;
  const AxisLabelEntry entry = AxisKind_GetMeasuredLabelEntry(gDrawContext, axis, labelIndex, &tree);
  if (!entry.valid) return;
  if (Axis_Data(axis)->horizontal)
    y += gDrawMetricAxisLabelGap;
  else
    x -= gDrawMetricAxisLabelGap;
  // A label measured earlier comes back without a tree, and its template may since have been
  // filled for another label, so the text is set again before drawing.
  if (!tree) {
    int centre = 1;
    tree = GetAxisMFS(static_cast<double>(tickIndex), axis, AxisKind_IsInPolarSystem(axis), &centre);
  }
  // A copy, so that the pen position of this label does not carry over into the shared context.
  MFSDrawContext draw = gDrawContext->draw;
  MFS_EnsureMeasured(tree, &draw);
  draw.penX = RoundToCoord_UTIL(x + entry.xOffset);
  draw.penY = RoundToCoord_UTIL(y + entry.yOffset);
  MFS_Render(tree, &draw, clip);
}

namespace {

// The horizontal and vertical walks differ only in which coordinate runs along the axis.
void RenderAxisWalk(OS_DrawingWindow* window, GObj axis, const INT_Rect* clip, bool horizontal) {
  const GObjRecord* rec = GObj_Deref(axis);
  // The weight indexes the metrics table, so it is held to the table's rows first.
  int32_t w = std::clamp(rec->width, 0, kStyleMetricRows - 1);
  if (rec->appearance & kGObjAppearance_Targeted) w = std::clamp(gLineWeightMetrics[w].highlightWeight, 0, 3);
  const int32_t stroke = rec->stroke;
  const bool dashed = stroke != kSolidStroke;
  OS_RenderPrim_SetTarget(window);
  AxisRenderingData d{};
  SetupRenderingData(&d, axis, horizontal ? clip->left : clip->top, horizontal ? clip->right : clip->bottom);
  OS_Axis_SetPenSize(LineWeightMetrics_Row(w).penWidth, stroke, w);
  // A dashed line is drawn across the whole range so its dashes do not depend on the clip.
  const float from = dashed ? -20000.0f : static_cast<float>(horizontal ? clip->left : clip->top);
  const float to = dashed ? 20000.0f : static_cast<float>(horizontal ? clip->right : clip->bottom);
  const float line = static_cast<float>(d.linePosition);
  if (horizontal)
    OS_RenderPrim_Line(from, line, to, line);
  else
    OS_RenderPrim_Line(line, from, line, to);
  Axis_SetTickPen(w);
  const AxisData* a = Axis_Data(axis);
  const double interval = a->tickCache.interval;
  const int32_t perTick = a->tickCache.intervalsPerLargeTick, perText = a->tickCache.intervalsPerText;
  const double originAlong = horizontal ? a->origin.x : a->origin.y;
  // The position is kept as a double and rounded only for drawing. Adding rounded steps would let
  // the ticks drift away from the axis's true scale.
  double position = originAlong - d.first * interval;
  int32_t k = d.first, tickPhase = d.tickPhase, labelPhase = d.labelPhase;
  const float tickStart = static_cast<float>(d.tickStart), tickEnd = static_cast<float>(d.tickEnd);
  // Runs count + 1 times, so a count of 0 still visits one tick and the -1 set on overflow visits
  // none.
  for (int32_t count = d.count; count >= 0; --count) {
    const float at = static_cast<float>(RoundToCoord_UTIL(position));
    if (tickPhase == 0) {
      if (horizontal)
        OS_RenderPrim_Line(at, tickStart, at, tickEnd);
      else
        OS_RenderPrim_Line(tickStart, at, tickEnd, at);
      tickPhase = perTick;
    }
    if (labelPhase == 0) {
      if (k != 0) {
        // The primitive state is saved around the label so that whatever its drawing changes does
        // not affect the ticks that follow.
        RenderPrimState state{};
        OS_RenderPrim_SaveState(&state);
        // The walk counts towards smaller coordinates. That is upwards on a vertical axis, where k
        // is already the tick's index, but leftwards on a horizontal one, where the sign has to be
        // turned.
        if (horizontal)
          RenderAxisMFS(axis, -k, at, tickEnd, d.polar, clip);
        else
          RenderAxisMFS(axis, k, tickStart, at, d.polar, clip);
        OS_RenderPrim_RestoreState(&state);
      }
      labelPhase = perText;
    }
    --tickPhase;
    --labelPhase;
    // Going below the least 32-bit integer would overflow, so the walk ends here.
    if (k == INT32_MIN) break;
    --k;
    position += interval;
  }
  OS_RenderPrim_Finish();
}

}  // namespace

void renderHorizontalAxis(OS_DrawingWindow* window, GObj axis, const INT_Rect* clip) {
  RenderAxisWalk(window, axis, clip, true);
}

void renderVerticalAxis(OS_DrawingWindow* window, GObj axis, const INT_Rect* clip) {
  RenderAxisWalk(window, axis, clip, false);
}

void renderAxis(OS_DrawingWindow* window, GObj axis, const INT_Rect* clip, float opacity) {
  // The templates have to exist before the walk starts, since GetAxisMFS works on them and only
  // asserts that they are there.
  if (!AxisKind_EnsureLabelTemplates(Axis_Data(axis)->templates)) {
    Porvane_Assert(0, 1, "renderAxis failed to allocate the LabelNodeMFSMap");
    return;
  }
  if (!gSketch) return;
  AxisLabelRenderContext context{};
  context.port = OS_MFS_GetTempOSMfsPtrFromSketch(gSketch, window);
  context.draw = MFS_MakeDrawContext(context.port, &Axis_Data(axis)->tickLabelStyle);
  context.draw.scale = opacity;
  context.clip = clip;
  AxisLabelRenderContext* outer = gDrawContext;
  gDrawContext = &context;
  if (Axis_Data(axis)->horizontal)
    renderHorizontalAxis(window, axis, clip);
  else
    renderVerticalAxis(window, axis, clip);
  // The context lives on this call's stack, so the global must stop pointing to it before
  // returning. Putting back the previous value lets a draw started inside another one leave the
  // outer context in place.
  gDrawContext = outer;
  OS_SketchMFS_ReleaseTempOSMfsPtr(gSketch, window, context.port);
}
