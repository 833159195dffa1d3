// The document colour table, the sixteen colours of the colour menu and the colours a view
// derives from its sketch.
#include <cstring>

#include "mfs/mfs_style.h"
#include "porvane/os_services.h"
#include "port/drawing_window.h"
#include "sketch/sketch.h"

namespace {
// Keeps the document's colour table and the menu colours taken from it, and converts colours for
// styles and views. A colour has red in its low byte, then green, then blue, so 0x0000FF is red.
// OS_SetDocumentColorTable takes over a table block and copies its colours into gColorMenuColors;
// the menu starts with the defaults until then. OS_ComputeViewColors derives a window's colours
// from the sketch's background and selection colours.
const OS_Color kDefaultColors[kOSColorTableSize] = {
    0x000000, 0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF,
    0xD9668A, 0x800080, 0x008000, 0x800000, 0x000080, 0x4A85C0, 0xC0C0C0, 0x808080,
};

MemRef gDocumentColorTable = kNullMemRef;
OS_Color gColorMenuColors[kOSColorTableSize] = {
    0x000000, 0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFF0000, 0xFF00FF,
    0xD9668A, 0x800080, 0x008000, 0x800000, 0x000080, 0x4A85C0, 0xC0C0C0, 0x808080,
};

// A colour table block: a 32-bit count, then that many colours.
uint32_t CountOf(const unsigned char* block) {
  uint32_t n;
  std::memcpy(&n, block, 4);
  return n;
}
}  // namespace

MemRef OS_GetDefaultColorTable() {
  const MemRef table = GMem_NewHandle(4 + sizeof kDefaultColors, 0, "OS_GetDefaultColorTable", 0);
  if (!table) return kNullMemRef;
  auto* block = GMem_Ptr<unsigned char>(table);
  const uint32_t count = kOSColorTableSize;
  std::memcpy(block, &count, 4);
  std::memcpy(block + 4, kDefaultColors, sizeof kDefaultColors);
  return table;
}

// The table belongs to this code from here on, and the one held before is disposed of. A null
// table leaves the menu colours as they were.
void OS_SetDocumentColorTable(MemRef table) {
  if (gDocumentColorTable) GMem_DisposeHandle(gDocumentColorTable);
  gDocumentColorTable = table;
  if (!table) return;
  const auto* block = GMem_Ptr<unsigned char>(table);
  const uint32_t size = GMem_GetHandleSize(table);
  // The count inside the block is not relied on alone. If it says 100 but the block has room for
  // 10 colours, 10 are copied and the last six menu entries keep their earlier colours.
  const uint32_t available = size >= 4 ? (size - 4) / sizeof(OS_Color) : 0;
  uint32_t n = CountOf(block) < available ? CountOf(block) : available;
  if (n > kOSColorTableSize) n = kOSColorTableSize;
  std::memcpy(gColorMenuColors, block + 4, n * sizeof(OS_Color));
}

MemRef OS_GetDocumentColorTable() { return gDocumentColorTable; }

const OS_Color* OS_GetColorMenuColors() { return gColorMenuColors; }

// The top byte takes no part in the comparison.
int OS_ColorsEqual(OS_Color a, OS_Color b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); }

// A style keeps each colour component plus one, so that 0 means "inherited".
void OS_GetStyleColor(const MFS_Style* style, OS_Color* color) {
  const auto component = [style](int32_t attr) -> OS_Color {
    const int32_t v = style->attr[attr];
    // Inherited and out-of-range values both give 0, so the result alone does not tell an
    // inherited component from a black one.
    return v >= 1 && v <= 256 ? static_cast<OS_Color>(v - 1) : 0;
  };
  *color = component(kMFSStyle_Red) | (component(kMFSStyle_Green) << 8) | (component(kMFSStyle_Blue) << 16);
}

void OS_SetStyleColor(OS_Color color, MFS_Style* style) {
  style->attr[kMFSStyle_Red] = static_cast<int16_t>((color & 0xFF) + 1);
  style->attr[kMFSStyle_Green] = static_cast<int16_t>(((color >> 8) & 0xFF) + 1);
  style->attr[kMFSStyle_Blue] = static_cast<int16_t>(((color >> 16) & 0xFF) + 1);
}

namespace {
// A background is dark when its red, green and blue add up to less than 288.
bool IsDark(OS_Color color) { return (color & 0xFF) + ((color >> 8) & 0xFF) + ((color >> 16) & 0xFF) < 288; }
}  // namespace

OS_Color OS_AverageTwoColors(const Sketch* sketch) {
  const OS_Color a = sketch->header.prefs.colors[kSketchColorSlot_Selection];
  const OS_Color b = sketch->header.prefs.colors[kSketchColorSlot_Background];
  OS_Color average = 0;
  // Each byte is averaged by itself, so no carry reaches its neighbour: 0xFF0000 and 0xFFFFFF give
  // 0xFF7F7F, since (0 + 255) / 2 is 127.
  for (int shift = 0; shift < 32; shift += 8) average |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
  return average;
}

OS_Color OS_ComputeViewColors(const Sketch* sketch, OS_DrawingWindow* window) {
  const OS_Color background = sketch->header.prefs.colors[kSketchColorSlot_Background];
  // For example, 0x800080 adds up to 256 and is dark, while 0x808080 adds up to 384 and is not.
  const bool dark = IsDark(background);
  window->backgroundColor = background;
  window->contrastColor = dark ? 0xFFFFFF : 0x000000;
  // The two targeting colours are complements: cyan on a dark background, red on a light one.
  window->targetingColor = dark ? 0xFAFA05 : 0x0505FA;
  window->selectionColor = sketch->header.prefs.colors[kSketchColorSlot_Selection];
  window->selectionFillColor = OS_AverageTwoColors(sketch);
  return window->selectionFillColor;
}
