// A deterministic notation back end for layout tests: fonts have simple metrics that follow
// the physical size of the running style, and everything measured or drawn is recorded.
// For a physical size s (12 when the style asks for the user-interface size): ascent
// (3s + 2) / 4, descent s / 4, and every unit advances s / 2 pixels (at least 1).
// Stretched bracket glyphs for contents h tall are s / 2 wide and reach 2 pixels beyond
// the contents at either end: height above the base line h - h / 4 + 2, below h / 4 + 2.
// Constructing one installs it; destroying it restores the port's own back end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "port/text/port_mfs_backend.h"
#include "porvane/geometry/int_rect.h"

class MFSMeasuringDouble final : public Port_MFSBackend {
 public:
  struct DrawnDecoration {
    Decoration kind;
    INT_Rect rect;
    int32_t thickness;
    int32_t leftArrow;
    int32_t rightArrow;
  };
  struct BraceGlyphs {
    int32_t left;
    int32_t right;
    int32_t height;
    int32_t distance;  // drawing only
    int32_t x;
    int32_t y;
  };
  struct DrawnText {
    std::u16string text;
    int32_t x;
    int32_t y;
    int32_t size;
    int32_t red = 0;  // the running style's red component (plus one)
  };

  MFSMeasuringDouble();
  ~MFSMeasuringDouble() override;
  MFSMeasuringDouble(const MFSMeasuringDouble&) = delete;
  MFSMeasuringDouble& operator=(const MFSMeasuringDouble&) = delete;

  static int32_t AscentOf(int32_t size);
  static int32_t DescentOf(int32_t size);
  static int32_t AdvanceOf(int32_t size);

  // Forgets what was recorded.
  void Clear();

  // What the walks asked for.
  std::vector<std::u16string> measured;  // every text measured, in order
  std::vector<DrawnText> drawn;
  std::vector<INT_Rect> selectionFills;
  std::vector<INT_Rect> colorFills;
  std::vector<INT_Rect> frames;
  std::vector<DrawnDecoration> decorations;
  std::vector<BraceGlyphs> measuredGlyphs;
  std::vector<BraceGlyphs> drawnGlyphs;
  int32_t lines = 0;
  std::vector<INT_Rect> segments;  // each line drawn: left, top = from; right, bottom = to
  int32_t realizeCount = 0;
  int32_t realizedSize = 12;
  int32_t passesOpened = 0;
  int32_t openPasses = 0;  // passes not closed yet
  int32_t colorDepth = 0;
  struct Inversion {
    INT_Point top;
    INT_Point bottom;
    bool drawing;
  };
  std::vector<Inversion> inversions;  // each caret line inverted

  void BeginPass(MFSDrawContext* context, bool rendering) override;
  void EndPass(MFSDrawContext* context, bool rendering) override;
  void RealizeFont(MFSDrawContext* context, int32_t pixelSize) override;
  void FontMetrics(MFSDrawContext* context, int32_t* ascent, int32_t* descent, int32_t* leading) override;
  int32_t TextWidth(MFSDrawContext* context, const char16_t* units, int32_t count) override;
  int32_t CaretFromPixel(MFSDrawContext* context, const char16_t* units, int32_t count, int32_t x,
                         int32_t* index) override;
  int32_t SymbolWidth(MFSDrawContext* context, int32_t code) override;
  void MeasureBraceGlyphs(MFSDrawContext* context, int32_t left, int32_t right, int32_t height, int32_t* leftWidth,
                          int32_t* rightWidth, int32_t* glyphHeight, int32_t* extraHeight) override;
  void DrawBraceGlyphs(MFSDrawContext* context, int32_t left, int32_t right, int32_t height,
                       int32_t distance) override;
  void DrawText(MFSDrawContext* context, const char16_t* units, int32_t count) override;
  void DrawSymbol(MFSDrawContext* context, int32_t code) override;
  void FillRect(MFSDrawContext* context, const INT_Rect& rect, Fill fill) override;
  void PushColor(MFSDrawContext* context) override;
  void PopColor(MFSDrawContext* context) override;
  void Line(MFSDrawContext* context, int32_t x0, int32_t y0, int32_t x1, int32_t y1) override;
  void Decorate(MFSDrawContext* context, Decoration kind, const INT_Rect& rect, int32_t thickness, int32_t leftArrow,
                int32_t rightArrow) override;
  void InvertLine(MFSDrawContext* context, const INT_Point& top, const INT_Point& bottom, bool drawing) override;

 private:
  Port_MFSBackend* previous_;
};
