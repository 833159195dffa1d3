// The colour services: the colour tables, blends, external and style colours, and the
// factory colours of the preferences.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <cstring>

#include "books/prefs.h"
#include "mfs/mfs_style.h"
#include "porvane/memory/gmem.h"
#include "porvane/os_services.h"
#include "port/render/drawing_window.h"
#include "support/core_fixture.h"

namespace {

// Builds colour table blocks by hand, installs them as the document's table, and reads the effect
// back through the menu colours. Such a block is a four-byte count followed by four-byte colours.
// The other tests call the blend, byte-order, style and preference services directly on local
// values. The document table and the application palette are shared beyond a single test, so a
// test that changes one puts it back.
class ColorsTest : public CoreTest {
 protected:
  // A table block of n colours 0x10 + i.
  static MemRef Table(uint32_t n) {
    const MemRef block = GMem_NewHandle(4 + 4 * n, 0, "test colour table", 0);
    auto* bytes = GMem_Ptr<unsigned char>(block);
    std::memcpy(bytes, &n, 4);
    for (uint32_t i = 0; i < n; ++i) {
      const OS_Color c = 0x10 + i;
      std::memcpy(bytes + 4 + 4 * i, &c, 4);
    }
    return block;
  }
};

TEST_F(ColorsTest, InstallingATableCopiesAtMostSixteenColoursIntoTheMenu) {
  // The pointer is fetched once and read after each installation, so installing has to write into
  // this same array.
  const OS_Color* menu = OS_GetColorMenuColors();
  OS_SetDocumentColorTable(Table(20));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(menu[i], OS_Color(0x10 + i));
  OS_SetDocumentColorTable(OS_GetDefaultColorTable());
  // 4 bytes of count and 16 colours of 4 bytes make 68.
  EXPECT_EQ(GMem_GetHandleSize(OS_GetDocumentColorTable()), 68u);
  EXPECT_EQ(menu[8], 0xD9668Au);
  // Entries 0 to 4 become 0x10 to 0x14. The default table had to go in first: after the table of
  // 20, entry 5 would still hold 0x15.
  OS_SetDocumentColorTable(Table(5));
  EXPECT_EQ(menu[4], 0x14u);
  EXPECT_EQ(menu[5], 0xFFFF00u) << "only the first five change";
  OS_SetDocumentColorTable(OS_GetDefaultColorTable());

  OS_Color copy[20] = {};
  const OS_Color source[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  // Asking for 20 reports the 16 really copied, and copy[16] keeps the 0 it was initialised with.
  EXPECT_EQ(OS_CopyColorTable(source, copy, 20), 16);
  EXPECT_EQ(copy[15], 16u);
  EXPECT_EQ(copy[16], 0u);
  EXPECT_EQ(OS_CopyColorTable(source, copy, 0), 0);
}

TEST_F(ColorsTest, BlendsExternalAndStyleColours) {
  OS_Color out = 0;
  OS_BlendColors(0x0000FF, 0x000000, &out, 0.5f);
  EXPECT_EQ(out, 0x00007Fu) << "the integer part of 127.5";
  OS_BlendColors(0x102030, 0x302010, &out, 1.0f);
  EXPECT_EQ(out, 0x102030u);
  OS_BlendColors(0x0000FF, 0x000000, &out, 1.5f);
  EXPECT_EQ(out, 0x0000FFu) << "kept within a byte";

  // Filled with 9 so that a byte left unwritten would show.
  uint8_t bytes[4] = {9, 9, 9, 9};
  OS_ColorToExternal(bytes, 0x01332211);
  EXPECT_EQ(bytes[0], 0x11);
  EXPECT_EQ(bytes[2], 0x33);
  EXPECT_EQ(bytes[3], 0) << "the fourth byte is written 0";
  bytes[3] = 0x77;
  OS_ColorFromExternal(&out, bytes);
  EXPECT_EQ(out, 0x332211u) << "and not read";
  EXPECT_TRUE(OS_ColorsEqual(0xFF332211, 0x00332211));
  EXPECT_FALSE(OS_ColorsEqual(0x332211, 0x332212));

  MFS_Style style{};
  EXPECT_EQ(OS_GetStyleColor(&style, &out), 0);
  EXPECT_EQ(out, 0x10000u) << "no colour";
  OS_SetStyleColor(0xFFFFFF, &style);
  // A full channel of 255 is stored as 256 and has to come back as 255.
  EXPECT_EQ(style.attr[kMFSStyle_Red], 256);
  EXPECT_EQ(style.attr[kMFSStyle_Blue], 256);
  EXPECT_EQ(OS_GetStyleColor(&style, &out), 1);
  EXPECT_EQ(out, 0xFFFFFFu);
}

TEST_F(ColorsTest, FactoryColoursFollowTheSystemWindowColour) {
  OS_Color colors[kSketchColorSlots] = {};
  OS_SetDefaultPreferenceColors(colors);
  const OS_Color window = Win_SystemColor(QPalette::Base);
  EXPECT_EQ(colors[0], 0x0000FFu) << "points: table colour 1";
  EXPECT_EQ(colors[3], 0xD9668Au) << "interiors: table colour 8";
  EXPECT_EQ(colors[6], 0xFF00FFu) << "selection: table colour 7";
  EXPECT_EQ(colors[7], window) << "the background is the window colour";
  EXPECT_EQ(colors[12], 0x606060u);
  EXPECT_EQ(colors[14], 0x0000FFu);

  // The palette belongs to the whole application, so it is put back as soon as the colours are
  // taken. The dark base of 20 per channel gives 0x141414.
  const QPalette saved = QGuiApplication::palette();
  QPalette dark = saved;
  dark.setColor(QPalette::Base, QColor(20, 20, 20));
  QGuiApplication::setPalette(dark);
  OS_SetDefaultPreferenceColors(colors);
  QGuiApplication::setPalette(saved);
  EXPECT_EQ(colors[7], 0x141414u);
  EXPECT_EQ(colors[9], 0xFFFFFFu) << "a white contrast colour on a dark window";
  EXPECT_EQ(colors[11], 0xFFFFFFu);
}

}  // namespace
