// The splash text. A page whose markup does not read is simply absent: nothing is drawn and
// no page follows it.
#include "app/splash_text.h"

#include <cstring>

#include "mfs/mfs_context.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stack_node.h"
#include "mfs/mfs_text_node.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/int_rect.h"
#include "porvane/os_services.h"
#include "porvane/text/utf8.h"

namespace {
// Keeps one page of notation at a time and moves it through the splash window's text area.
// Splash_Initialize builds page 0, Splash_DrawText places and renders the current page and swaps
// in the next one after it has left the top, and Splash_ScrollText only changes the baseline that
// the next draw uses. They share gSplash, which has to be initialised before drawing or scrolling.
// While a page is streamed in, its markup parameters come back through
// SplashMFSParameterInternalizer.
constexpr int32_t kSplashTable = 5;
constexpr uint16_t kBuildLineRow = 12;
constexpr uint16_t kVersionRow = 13;
constexpr char kBuildNumber[] = "3062";
// Means that no position is set yet: the area's bounds arrive only with a draw, so the first draw
// replaces this with a centred baseline.
constexpr int32_t kCentreAtNextDraw = -32767;
constexpr int32_t kFirstRowUnits = 512;
constexpr int32_t kSecondRowUnits = 256;

struct SplashState {
  MemRef page = kNullMemRef;
  int32_t y = kCentreAtNextDraw;  // the page's baseline
  int32_t height = 0;
  int32_t nextPage = 0;
  bool initialized = false;
};
SplashState gSplash;

// The style the splash window draws its text in.
MFS_Style SplashStyle() {
  MFS_Style style;
  MFS_Style_SetAllAttributes(&style, 0);
  style.attr[kMFSStyle_Size] = 12;
  style.attr[kMFSStyle_Weight] = 1;
  style.attr[kMFSStyle_Slant] = 1;
  style.attr[kMFSStyle_Underline] = 1;
  return style;
}

MFS_StreamInOptions SplashOptions() { return MFS_StreamInOptions{SplashMFSParameterInternalizer, nullptr, kTextEncoding_UTF16, 0, 0}; }

// The tree of page n, or none when there is no such page or its markup does not read.
MemRef BuildPage(int32_t n) {
  if (n < 0 || n >= kSplashPageCount) return kNullMemRef;
  // Zero-filled, so the search for the end of the first row stops even when nothing was stored.
  // The second row starts on the first one's terminator; a first row of all 512 units would still
  // leave 256 for it.
  char16_t text[kFirstRowUnits + kSecondRowUnits] = {};
  OS_GetStringAsUTF16(kSplashTable, static_cast<uint16_t>(2 * n), text, kFirstRowUnits);
  size_t first = 0;
  while (text[first]) ++first;
  OS_GetStringAsUTF16(kSplashTable, static_cast<uint16_t>(2 * n + 1), text + first, kSecondRowUnits);
  MFS_StreamInOptions options = SplashOptions();
  MemRef root = kNullMemRef;
  // A warning still yields a usable page. Anything worse disposes of whatever was built so far, so
  // no partial tree is left behind.
  if (MFS_StreamIn(&root, text, &options) > kMFSStream_Warning) {
    MFS_DisposeSubexpression(root);
    return kNullMemRef;
  }
  return root;
}

// Units of the parameter's text as UTF-16 or bytes.
uint32_t UnitAt(const void* text, int32_t i, const MFS_StreamInOptions* options) {
  if (options->encoding == kTextEncoding_UTF16) {
    char16_t unit;
    std::memcpy(&unit, static_cast<const char16_t*>(text) + i, sizeof unit);
    return unit;
  }
  return static_cast<const unsigned char*>(text)[i];
}

MemRef Attach(MemRef node, MemRef parent) {
  if (node && parent) {
    MFS_AddNewChild(parent, node);
    MFS_MarkNeedsReintegration(parent);
  }
  return node;
}
}  // namespace

int32_t SplashMFSParameterInternalizer(MemRef* node, const void* text, int32_t length, MemRef parent,
                                       MFS_StreamInOptions* options) {
  *node = kNullMemRef;
  // Only one-character names are known; a longer or empty one becomes 0 and ends in the syntax
  // error below.
  const uint32_t which = length == 1 ? UnitAt(text, 0, options) : 0;
  switch (which) {
    case '1': {
      char16_t line[kSecondRowUnits] = {};
      OS_GetStringAsUTF16(kSplashTable, kBuildLineRow, line, kSecondRowUnits);
      MFS_StreamInOptions nested = SplashOptions();
      MemRef made = kNullMemRef;
      // The build line is streamed without a parent and attached afterwards, so a failed parse can
      // be disposed of without touching the page's tree. The nested options name this same
      // procedure, which is how a %2 inside the line is resolved.
      const int32_t result = MFS_StreamIn(&made, line, &nested);
      if (result > kMFSStream_Warning) {
        MFS_DisposeSubexpression(made);
        return result;
      }
      *node = Attach(made, parent);
      return result;
    }
    case '2':
      *node = MFS_NewTextNodeA(kBuildNumber, static_cast<int32_t>(std::strlen(kBuildNumber)), parent);
      break;
    case '3': {
      char16_t version[kSecondRowUnits] = {};
      // The count is taken to include the terminator, so 6 gives a node of 5 units and 0 an empty
      // one.
      const int32_t units = OS_GetStringAsUTF16(kSplashTable, kVersionRow, version, kSecondRowUnits);
      *node = MFS_NewTextNodeW(version, units > 0 ? units - 1 : 0, parent);
      break;
    }
    case '4':
      *node = MFS_NewNode(kMFSKind_Null, parent, 0);
      break;
    default:
      return kMFSStream_SyntaxError;
  }
  return *node ? kMFSStream_OK : kMFSStream_NoMemory;
}

int Splash_Initialize() {
  Porvane_Assert(!gSplash.initialized, 2, "Splash_Initialize() called when splash is already initialized.");
  gSplash = SplashState{};
  gSplash.page = BuildPage(0);
  gSplash.nextPage = 1;
  // If page 0 cannot be built the module stays uninitialised, and drawing or scrolling then fails
  // its assertion.
  gSplash.initialized = gSplash.page != kNullMemRef;
  return gSplash.initialized ? 1 : 0;
}

void Splash_DrawText(OS_DrawingWindow* window, int32_t left, int32_t right, int32_t top, int32_t bottom) {
  Porvane_Assert(gSplash.initialized, 2, "Splash_DrawText() called when splash is not yet initialized.");
  if (!gSplash.page) return;
  const MFS_Style style = SplashStyle();
  MFSDrawContext context = MFS_MakeDrawContext(window, &style);
  MFS_EnsureMeasured(gSplash.page, &context);
  const MFSMetrics& metrics = MFS_Node(gSplash.page)->metrics;
  gSplash.height = metrics.ascent + metrics.descent;
  // With top 0, bottom 100, ascent 15 and descent 5, the height is 20 and the baseline becomes 40
  // + 0 + 15 = 55.
  if (gSplash.y == kCentreAtNextDraw) gSplash.y = (bottom - top - gSplash.height) / 2 + top + metrics.ascent;
  const int32_t alignment =
      MFS_Node(gSplash.page)->kind == kMFSKind_Stack ? StackNode_GetAlignmentCode(gSplash.page) : kMFS_Left;
  int32_t x = left;
  if (alignment == kMFS_Center) x = (left + right - metrics.width) / 2;
  if (alignment == kMFS_Right) x = right - metrics.width - metrics.overhang;
  context.penX = static_cast<int16_t>(x);
  context.penY = static_cast<int16_t>(gSplash.y);
  const INT_Rect clip = {static_cast<INT_Coord>(left), static_cast<INT_Coord>(top), static_cast<INT_Coord>(right),
                         static_cast<INT_Coord>(bottom)};
  MFS_Render(gSplash.page, &context, &clip);
  // The page is kept until its baseline plus its whole height is above the top: with top 10 and
  // height 30 it is replaced at y = -21, since -21 + 30 = 9.
  if (gSplash.y + gSplash.height >= top) return;
  // Scrolled out: the next page enters from below.
  MFS_DisposeSubexpression(gSplash.page);
  if (gSplash.nextPage >= kSplashPageCount) gSplash.nextPage = 0;
  gSplash.page = BuildPage(gSplash.nextPage++);
  gSplash.y = bottom + 1;
}

int32_t Splash_ScrollText() {
  Porvane_Assert(gSplash.initialized, 2, "Splash_ScrollText() called when splash not yet initialized.");
  // Decrementing the marker would turn it into an ordinary position far above the area, and the
  // first page would never be centred.
  if (gSplash.y != kCentreAtNextDraw) --gSplash.y;
  return 1;
}

int Splash_IsShowing() { return gSplash.initialized ? 1 : 0; }

void Splash_Terminate() {
  if (!gSplash.initialized) return;
  MFS_DisposeSubexpression(gSplash.page);
  gSplash = SplashState{};
}
