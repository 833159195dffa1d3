// The document colour table, the sixteen colours of the colour menu, the preferences'
// factory colours, blends and the colours a view derives from its sketch. Colours are
// COLORREF words (red in the low byte) with a top byte of 0 in every colour made here.
#include <QPalette>
#include <cstring>

#include "mfs/mfs_style.h"
#include "porvane/os_services.h"
#include "port/dialogs/color_chooser.h"
#include "port/render/drawing_window.h"
#include "port/front_end/front_end_document.h"
#include "sketch/sketch.h"

namespace {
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

void OS_SetDocumentColorTable(MemRef table) {
  if (gDocumentColorTable) GMem_DisposeHandle(gDocumentColorTable);
  gDocumentColorTable = table;
  if (!table) return;
  const auto* block = GMem_Ptr<unsigned char>(table);
  const uint32_t size = GMem_GetHandleSize(table);
  const uint32_t available = size >= 4 ? (size - 4) / sizeof(OS_Color) : 0;
  uint32_t n = CountOf(block) < available ? CountOf(block) : available;
  if (n > kOSColorTableSize) n = kOSColorTableSize;
  std::memcpy(gColorMenuColors, block + 4, n * sizeof(OS_Color));
}

MemRef OS_GetDocumentColorTable() { return gDocumentColorTable; }

const OS_Color* OS_GetColorMenuColors() { return gColorMenuColors; }

void Win_SetColorMenuColors(const OS_Color colors[kOSColorTableSize]) {
  std::memcpy(gColorMenuColors, colors, sizeof gColorMenuColors);
}

int32_t OS_CopyColorTable(const OS_Color* source, OS_Color* destination, int32_t count) {
  const int32_t n = count < kOSColorTableSize ? count : kOSColorTableSize;
  if (n <= 0) return 0;
  std::memcpy(destination, source, n * sizeof(OS_Color));
  return n;
}

int OS_ColorsEqual(OS_Color a, OS_Color b) { return (a & 0xFFFFFF) == (b & 0xFFFFFF); }

void OS_BlendColors(OS_Color a, OS_Color b, OS_Color* out, float t) {
  OS_Color blend = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const float v = static_cast<float>((a >> shift) & 0xFF) * t + static_cast<float>((b >> shift) & 0xFF) * (1 - t);
    // t is normally 0..1; outside it the byte is kept within 0..255 rather than wrapping.
    const int32_t byte = v <= 0 ? 0 : v >= 255 ? 255 : static_cast<int32_t>(v);
    blend |= static_cast<OS_Color>(byte) << shift;
  }
  *out = blend;
}

void OS_ColorToExternal(uint8_t* bytes, OS_Color color) {
  bytes[0] = color & 0xFF;
  bytes[1] = (color >> 8) & 0xFF;
  bytes[2] = (color >> 16) & 0xFF;
  bytes[3] = 0;
}

void OS_ColorFromExternal(OS_Color* color, const uint8_t* bytes) {
  *color = static_cast<OS_Color>(bytes[0]) | static_cast<OS_Color>(bytes[1]) << 8 | static_cast<OS_Color>(bytes[2]) << 16;
}

// A style keeps each colour component plus one, so that 0 means "no colour".
int OS_GetStyleColor(const MFS_Style* style, OS_Color* color) {
  if (style->attr[kMFSStyle_Red] <= 0) {
    *color = 0x10000;
    return 0;
  }
  const auto component = [style](int32_t attr) { return static_cast<OS_Color>((style->attr[attr] - 1) & 0xFF); };
  *color = component(kMFSStyle_Red) | (component(kMFSStyle_Green) << 8) | (component(kMFSStyle_Blue) << 16);
  return 1;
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

void OS_SetDefaultPreferenceColors(OS_Color* colors) {
  const OS_Color window = Win_SystemColor(QPalette::Base);
  const OS_Color contrast = IsDark(window) ? 0xFFFFFF : 0x000000;
  const OS_Color defaults[kSketchColorSlots] = {
      kDefaultColors[1],  kDefaultColors[11], kDefaultColors[10], kDefaultColors[8], kDefaultColors[9],
      kDefaultColors[12], kDefaultColors[7],  window,             kDefaultColors[14], contrast,
      kDefaultColors[2],  contrast,           0x606060,           0x404040,           kDefaultColors[1],
  };
  std::memcpy(colors, defaults, sizeof defaults);
}

void OS_UpdateViewColorsAfterChange(int32_t change) {
  constexpr int32_t kColorGroups[] = {6, 7};
  if (change != kColorGroups[0] && change != kColorGroups[1]) return;
  // A sketch shown by a document has a book; one without has no views to update.
  if (Win_FrontEndDocument* document = Win_DocumentOf(gSketch)) document->UpdateViewColors();
}

OS_Color OS_AverageTwoColors(const Sketch* sketch) {
  const OS_Color a = sketch->header.prefs.colors[kSketchColorSlot_Selection];
  const OS_Color b = sketch->header.prefs.colors[kSketchColorSlot_Background];
  OS_Color average = 0;
  for (int shift = 0; shift < 32; shift += 8) average |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
  return average;
}

OS_Color OS_ComputeViewColors(const Sketch* sketch, OS_DrawingWindow* window) {
  const OS_Color background = sketch->header.prefs.colors[kSketchColorSlot_Background];
  const bool dark = IsDark(background);
  window->backgroundColor = background;
  window->contrastColor = dark ? 0xFFFFFF : 0x000000;
  window->targetingColor = dark ? 0xFAFA05 : 0x0505FA;
  window->selectionColor = sketch->header.prefs.colors[kSketchColorSlot_Selection];
  window->selectionFillColor = OS_AverageTwoColors(sketch);
  return window->selectionFillColor;
}
