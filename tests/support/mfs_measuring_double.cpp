/*
 * Stands in for the text back end, computing sizes by integer arithmetic and logging each request
 * in public vectors and counters. RealizeFont sets realizedSize, and the later measuring calls
 * derive their results from it, so a font must be realized before its text is measured. Drawing
 * calls paint nothing; they record the pen position and style found in the context.
 */
#include "support/mfs_measuring_double.h"

#include <algorithm>

#include "mfs/mfs_context.h"

// The back end in place before is kept for the destructor. Doubles may nest, but must be destroyed
// in the reverse order of their making, or a destroyed one would be installed again.
MFSMeasuringDouble::MFSMeasuringDouble() : previous_(Port_SetMFSBackend(this)) {}

MFSMeasuringDouble::~MFSMeasuringDouble() { Port_SetMFSBackend(previous_); }

// Size 12 gives ascent 9, descent 3 and advance 6; size 10 gives 8, 2 and 5.
int32_t MFSMeasuringDouble::AscentOf(int32_t size) { return (3 * size + 2) / 4; }
int32_t MFSMeasuringDouble::DescentOf(int32_t size) { return size / 4; }
// The minimum of 1 also keeps CaretFromPixel from dividing by zero.
int32_t MFSMeasuringDouble::AdvanceOf(int32_t size) { return std::max(1, size / 2); }

// The realized size, the pass counters and the colour depth stay, so a pass or colour still open
// can be closed after clearing and its count comes out even.
void MFSMeasuringDouble::Clear() {
  measured.clear();
  drawn.clear();
  selectionFills.clear();
  colorFills.clear();
  frames.clear();
  decorations.clear();
  measuredGlyphs.clear();
  drawnGlyphs.clear();
  lines = 0;
  segments.clear();
  inversions.clear();
  realizeCount = 0;
}

void MFSMeasuringDouble::BeginPass(MFSDrawContext*, bool) {
  ++passesOpened;
  ++openPasses;
}

void MFSMeasuringDouble::EndPass(MFSDrawContext*, bool) { --openPasses; }

void MFSMeasuringDouble::RealizeFont(MFSDrawContext*, int32_t pixelSize) {
  ++realizeCount;
  realizedSize = pixelSize > 0 ? pixelSize : 12;
}

void MFSMeasuringDouble::FontMetrics(MFSDrawContext*, int32_t* ascent, int32_t* descent, int32_t* leading) {
  *ascent = AscentOf(realizedSize);
  *descent = DescentOf(realizedSize);
  *leading = 0;
}

int32_t MFSMeasuringDouble::TextWidth(MFSDrawContext*, const char16_t* units, int32_t count) {
  measured.emplace_back(units, static_cast<size_t>(count));
  return count * AdvanceOf(realizedSize);
}

int32_t MFSMeasuringDouble::CaretFromPixel(MFSDrawContext*, const char16_t*, int32_t count, int32_t x,
                                           int32_t* index) {
  const int32_t advance = AdvanceOf(realizedSize);
  // At size 12 the advance is 6. With three units, x = 8 lies in the left half of unit 1 and gives
  // index 1 and result 1; x = 10 lies in its right half and gives index 2 and result 0. From x =
  // 18 on the index stays 3.
  const int32_t unit = x / advance;
  if (unit >= count) {
    *index = count;
    return 0;
  }
  const bool leftHalf = x % advance < advance / 2;
  *index = leftHalf ? unit : unit + 1;
  return leftHalf ? 1 : 0;
}

int32_t MFSMeasuringDouble::SymbolWidth(MFSDrawContext*, int32_t) { return AdvanceOf(realizedSize); }

void MFSMeasuringDouble::MeasureBraceGlyphs(MFSDrawContext* context, int32_t left, int32_t right, int32_t height,
                                            int32_t* leftWidth, int32_t* rightWidth, int32_t* glyphHeight,
                                            int32_t* extraHeight) {
  // For height 20 the results are 17 above the base line and 7 below, 24 in all: the contents plus
  // 2 at either end.
  measuredGlyphs.push_back({left, right, height, 0, context->penX, context->penY});
  *leftWidth = *rightWidth = AdvanceOf(realizedSize);
  *glyphHeight = height - height / 4 + 2;
  *extraHeight = height / 4 + 2;
}

void MFSMeasuringDouble::DrawBraceGlyphs(MFSDrawContext* context, int32_t left, int32_t right, int32_t height,
                                         int32_t distance) {
  drawnGlyphs.push_back({left, right, height, distance, context->penX, context->penY});
}

void MFSMeasuringDouble::DrawText(MFSDrawContext* context, const char16_t* units, int32_t count) {
  drawn.push_back({std::u16string(units, static_cast<size_t>(count)), context->penX, context->penY, realizedSize,
                   context->style.attr[kMFSStyle_Red]});
}

void MFSMeasuringDouble::DrawSymbol(MFSDrawContext* context, int32_t code) {
  // A symbol is logged among the texts as a single unit, its code cut to 16 bits.
  drawn.push_back({std::u16string(1, static_cast<char16_t>(code)), context->penX, context->penY, realizedSize,
                   context->style.attr[kMFSStyle_Red]});
}

void MFSMeasuringDouble::FillRect(MFSDrawContext*, const INT_Rect& rect, Fill fill) {
  switch (fill) {
    case Fill::Selection:
      selectionFills.push_back(rect);
      break;
    case Fill::Frame:
      frames.push_back(rect);
      break;
    // Fills that are neither selection nor frame are gathered here.
    default:
      colorFills.push_back(rect);
      break;
  }
}

void MFSMeasuringDouble::PushColor(MFSDrawContext*) { ++colorDepth; }
void MFSMeasuringDouble::PopColor(MFSDrawContext*) { --colorDepth; }
void MFSMeasuringDouble::Line(MFSDrawContext*, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  ++lines;
  // The end points keep the order they were drawn in, so the second may lie left of or above the
  // first.
  const auto c = [](int32_t v) { return static_cast<INT_Coord>(v); };
  segments.push_back({c(x0), c(y0), c(x1), c(y1)});
}
void MFSMeasuringDouble::InvertLine(MFSDrawContext*, const INT_Point& top, const INT_Point& bottom, bool drawing) {
  inversions.push_back({top, bottom, drawing});
}
void MFSMeasuringDouble::Decorate(MFSDrawContext*, Decoration kind, const INT_Rect& rect, int32_t thickness,
                                  int32_t leftArrow, int32_t rightArrow) {
  decorations.push_back({kind, rect, thickness, leftArrow, rightArrow});
}
