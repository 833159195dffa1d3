// A drawing window over a plain image, for tests that look at the pixels drawn.
#pragma once

#include <QImage>

#include "port/render/drawing_window.h"

// Colours as the sketch stores them (red in the low byte) and as an image holds them.
constexpr OS_Color kRed = 0x0000FF;
constexpr OS_Color kGreen = 0x00FF00;
constexpr OS_Color kBlue = 0xFF0000;
constexpr OS_Color kYellow = 0x00FFFF;
constexpr OS_Color kWhite = 0xFFFFFF;
inline QRgb Rgb(OS_Color c) { return Win_QColorFromCOLORREF(c).rgb(); }

struct ImageWindow {
  OS_DrawingWindow window;

  ImageWindow(int32_t width, int32_t height, OS_Color background = 0xFFFFFF) {
    window.offWorld = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    window.offWorld.fill(Win_QColorFromCOLORREF(background));
    window.worldRect = Win_Rect{0, 0, width, height};
    window.clipRect = window.worldRect;
    window.backgroundColor = background;
  }
  ~ImageWindow() {
    if (window.api != kDrawAPI_None) End();
  }
  ImageWindow(const ImageWindow&) = delete;
  ImageWindow& operator=(const ImageWindow&) = delete;

  // A frame over the whole image: api 2, drawing into the image.
  void Begin() { OS_Draw_BeginFrame(&window, nullptr, nullptr); }
  void End() { OS_Draw_EndFrame(&window, nullptr); }
  OS_DrawingWindow* operator->() { return &window; }
  OS_DrawingWindow* get() { return &window; }

  QRgb Pixel(int x, int y) const { return window.offWorld.pixel(x, y); }
  // 0 for white, 255 for black.
  int Ink(int x, int y) const { return 255 - qGray(Pixel(x, y)); }
};
