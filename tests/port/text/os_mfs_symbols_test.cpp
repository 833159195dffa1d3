// The platform's symbols: codes measured as their characters, the notation's own marks
// drawn on the primitive renderer into the drawing window of the context.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QGuiApplication>

#include "port/image_window.h"
#include "mfs/mfs_context.h"
#include "mfs/mfs_symbol_node.h"
#include "porvane/os_services.h"
#include "support/core_fixture.h"

namespace {

// Compares symbol widths with those Qt gives for the expected characters, and checks the triangle
// by its pixels. Widths are asked for inside a measuring pass with a realised font, because they
// depend on it, while the triangle is drawn with no pass and no style, from the pen position and
// the given ascent alone.
class OSMFSSymbolsTest : public CoreTest {};

TEST_F(OSMFSSymbolsTest, CodesAreMeasuredAsTheirCharactersOrAsAQuestionMark) {
  MFS_Style style = {};
  style.attr[kMFSStyle_Size] = 20;
  MFSDrawContext context = MFS_MakeDrawContext(nullptr, &style);
  MFS_OS_BeginMeasuring(&context);
  MFS_OS_RealizeFontStyle(&context);
  QFont font = QGuiApplication::font();
  font.setPixelSize(20);
  const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  const QFontMetricsF metrics(font, &device);
  const auto width = [&metrics](char16_t u) {
    // Rounded to the nearest pixel, as the measured widths are whole numbers.
    return static_cast<int32_t>(metrics.horizontalAdvance(QString(QChar(u))) + 0.5);
  };
  EXPECT_EQ(MFS_OS_GetSymbolUnicode('a'), u'\u03B1');
  EXPECT_EQ(MFS_OS_GetSymbolUnicode('D'), u'\u0394');
  EXPECT_EQ(MFS_OS_GetSymbolUnicode(0xC5), u'\u2295') << "codes the plain-text table leaves out";
  // Zero stands for no character. The width of such a code is that of the question mark, as
  // checked below.
  EXPECT_EQ(MFS_OS_GetSymbolUnicode(300), 0);
  EXPECT_EQ(OS_MFS_GetSymbolWidth(&context, 'W', 15, 5), width(u'\u03A9'));
  EXPECT_EQ(OS_MFS_GetSymbolWidth(&context, 300, 15, 5), width(u'?'));
  // The notation's own marks take their width from the ascent of 16: seven eighths of it, 14, for
  // the parallel sign and all of it for the triangle.
  EXPECT_EQ(OS_MFS_GetSymbolWidth(&context, kMFSSymbol_Parallel, 16, 5), 14);
  EXPECT_EQ(OS_MFS_GetSymbolWidth(&context, kMFSSymbol_Triangle, 16, 5), 16);
  MFS_OS_EndMeasuring(&context);
}

TEST_F(OSMFSSymbolsTest, TheTriangleIsDrawnIntoTheContextsWindow) {
  ImageWindow image(60, 60);
  image.Begin();
  MFSDrawContext context = MFS_MakeDrawContext(image.get(), nullptr);
  context.penX = 10;
  context.penY = 50;
  MFS_OS_DrawSymbol(&context, kMFSSymbol_Triangle, 32, 8);
  image.End();
  // Base from (13, 48) to (35, 48), apex (24, 25), three pixels thick.
  EXPECT_GT(image.Ink(24, 48), 128) << "the base";
  EXPECT_GT(image.Ink(24, 27), 128) << "the apex";
  EXPECT_EQ(image.Ink(24, 40), 0) << "an outline, not a fill";
  EXPECT_EQ(image.Ink(45, 30), 0);
}

}  // namespace
