// The live smooth stroke drawn frame by frame over its cached settled part, against the same
// stroke drawn whole: the same pixels except close to where two frames' pieces join, and the
// cache started again whenever what it was drawn for changes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "port/image_window.h"
#include "port/input/port_ink.h"

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 200;

// A wave across the image that never crosses itself, a sample about every 1.5 pixels.
InkSample WaveSample(int32_t i) {
  const float x = 10 + 1.5f * static_cast<float>(i);
  return InkSample{x, 100 + 60 * std::sin(x / 25), 0.5f};
}

class LiveStrokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gInkMode = kInkMode_Smooth;
    gInkWidth = 8;
    gInkColour = kRed;
    gInkSamples.Clear();
    Ink_DEBUG_UseLiveStrokeCache(true);
  }
  void TearDown() override {
    Ink_DEBUG_UseLiveStrokeCache(true);
    gInkSamples.Clear();
    gInkMode = kInkMode_Smooth;
  }

  // One live frame over the whole image; the settled part then ends at sample count - 2.
  void LiveFrame(ImageWindow& image) {
    image->offWorld.fill(Qt::white);
    image.Begin();
    Ink_DrawLiveStroke(image.get());
    image.End();
    if (gInkSamples.count >= 3) joins.insert(gInkSamples.count - 2);
  }
  // The stroke as it is drawn whole when the pen lifts.
  QImage Whole(const ImageWindow& like) {
    ImageWindow image(like.window.offWorld.width(), like.window.offWorld.height());
    image->originX = like.window.originX;
    image->originY = like.window.originY;
    image.Begin();
    Ink_RenderSamples(image.get(), gInkSamples, gInkWidth, gInkColour, 1);
    image.End();
    return image->offWorld;
  }
  void Add(int32_t n) {
    for (int32_t i = 0; i < n; ++i) Ink_AppendStrokeSample(WaveSample(gInkSamples.count), &gInkSamples);
  }

  // Pixels of the live picture that differ from the whole stroke: none by more than 2 in a
  // channel farther than the pen's half width and its edge from a join.
  struct Difference {
    int differing = 0;  // by more than 2 in a channel
    int awayFromJoins = 0;
  };
  Difference Compare(const ImageWindow& live, const QImage& whole) const {
    Difference d;
    const double reach = gInkWidth / 4 + 2.5;
    for (int y = 0; y < whole.height(); ++y)
      for (int x = 0; x < whole.width(); ++x) {
        const QRgb a = live.window.offWorld.pixel(x, y), b = whole.pixel(x, y);
        const int most = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                   std::abs(qBlue(a) - qBlue(b))});
        if (most <= 2) continue;
        ++d.differing;
        const double sx = x + live.window.originX, sy = y + live.window.originY;
        bool near = false;
        for (const int32_t j : joins) {
          const InkSample& s = gInkSamples.At(j);
          if (std::hypot(s.x - sx, s.y - sy) <= reach) near = true;
        }
        if (!near) ++d.awayFromJoins;
      }
    return d;
  }
  static int Inked(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != qRgb(255, 255, 255);
    return n;
  }

  std::set<int32_t> joins;  // the samples where a frame's piece began
};

TEST_F(LiveStrokeTest, FrameByFrameTheStrokeIsTheWholeStrokeButNearTheJoins) {
  ImageWindow image(kWidth, kHeight);
  // Pieces of one to seven samples a frame, as a pen's packets arrive.
  for (int32_t frame = 0; gInkSamples.count < 180; ++frame) {
    Add(1 + frame % 7);
    LiveFrame(image);
  }
  const QImage whole = Whole(image);
  const Difference d = Compare(image, whole);
  EXPECT_EQ(d.awayFromJoins, 0);
  EXPECT_LE(d.differing, 2 * static_cast<int>(joins.size())) << "a pixel or two at a join";
  EXPECT_GT(Inked(whole), 2000);
}

TEST_F(LiveStrokeTest, WhatTheCacheWasDrawnForChangingStartsItAgain) {
  struct Case {
    const char* change;
    std::function<void(ImageWindow&)> apply;
  };
  const Case cases[] = {
      {"scrolled", [](ImageWindow& w) { w->originX += 7, w->originY -= 3; }},
      {"another colour", [](ImageWindow&) { gInkColour = kBlue; }},
      {"another width", [](ImageWindow&) { gInkWidth = 3; }},
      {"a new stroke as long", [](ImageWindow&) {
         const int32_t n = gInkSamples.count;
         gInkSamples.Clear();
         for (int32_t i = 0; i < n; ++i) {
           InkSample s = WaveSample(i);
           s.y += 20;
           Ink_AppendStrokeSample(s, &gInkSamples);
         }
       }},
      {"the stroke started again", [](ImageWindow&) {
         gInkSamples.Clear();
         for (int32_t i = 0; i < 40; ++i) Ink_AppendStrokeSample(WaveSample(i + 100), &gInkSamples);
       }},
      {"one sample moved", [](ImageWindow&) { gInkSamples.samples[30].y += 25; }},
  };
  for (const Case& c : cases) {
    SetUp();
    joins.clear();
    ImageWindow image(kWidth, kHeight);
    for (int32_t frame = 0; frame < 20; ++frame) {
      Add(5);
      LiveFrame(image);
    }
    c.apply(image);
    joins.clear();
    LiveFrame(image);
    const QImage whole = Whole(image);
    EXPECT_EQ(Compare(image, whole).awayFromJoins, 0) << c.change;
  }
  // A window of another size.
  SetUp();
  {
    ImageWindow small(kWidth, kHeight);
    Add(60);
    LiveFrame(small);
  }
  ImageWindow large(kWidth + 40, kHeight + 10);
  Add(60);
  joins.clear();
  LiveFrame(large);
  EXPECT_EQ(Compare(large, Whole(large)).awayFromJoins, 0) << "resized";
}

TEST_F(LiveStrokeTest, PastTheRingsSizeAndWithoutTheCacheTheStrokeIsDrawnWhole) {
  ImageWindow image(kWidth, kHeight);
  // A dense circle: 10,000 samples, then the ring drops its oldest with each new one.
  const auto circle = [](int32_t i) {
    const double t = i * 0.01;
    return InkSample{static_cast<float>(150 + 80 * std::cos(t)), static_cast<float>(100 + 80 * std::sin(t)), 0.5f};
  };
  for (int32_t i = 0; i < kInkMaxSamples; ++i) Ink_AppendStrokeSample(circle(i), &gInkSamples);
  LiveFrame(image);
  for (int32_t i = kInkMaxSamples; i < kInkMaxSamples + 300; ++i) Ink_AppendStrokeSample(circle(i), &gInkSamples);
  LiveFrame(image);
  EXPECT_EQ(image->offWorld, Whole(image)) << "the curve's start moved";

  Ink_DEBUG_UseLiveStrokeCache(false);
  gInkSamples.Clear();
  Add(100);
  LiveFrame(image);
  EXPECT_EQ(image->offWorld, Whole(image));
}

}  // namespace
