// libFuzzer target of notation drawn from documents: markup read from arbitrary bytes is
// measured and drawn into a 64 x 64 image with the port's own notation back end (no test
// double), at a size, opacity and pen position chosen by the first bytes. Huge sizes, font
// numbers beyond the table, unmappable symbol codes and long texts must draw without a
// crash, a leak or a read outside a buffer, and every pass must be closed afterwards.
#include <QImage>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "mfs/mfs_context.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "port/render/drawing_window.h"
#include "port/text/mfs_gdi.h"

namespace {
OS_DrawingWindow& Window() {
  static OS_DrawingWindow window;
  if (window.offWorld.isNull()) {
    window.offWorld = QImage(64, 64, QImage::Format_ARGB32_Premultiplied);
    window.worldRect = Win_Rect{0, 0, 64, 64};
    window.clipRect = window.worldRect;
    window.updateRect = window.worldRect;
    window.backgroundColor = 0xFFFFFF;
    window.selectionFillColor = 0xC0C0FF;
  }
  return window;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Warnings go on unseen; a fatal report still ends the program, which the fuzzer catches.
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn, true);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  std::string markup(reinterpret_cast<const char*>(data + 4), size - 4);
  markup.push_back('\0');
  MemRef tree = kNullMemRef;
  MFS_StreamInOptions options = {nullptr, nullptr, 9, 0, 0};
  const int32_t result = MFS_StreamIn(&tree, markup.c_str(), &options);
  if (tree && result <= 1) {
    OS_DrawingWindow& window = Window();
    window.offWorld.fill(Qt::white);
    MFS_Style style = {};
    style.attr[kMFSStyle_Size] = static_cast<int16_t>(data[0] | (data[1] << 8));
    style.attr[kMFSStyle_Font] = static_cast<int16_t>(data[2] & 0x3F);
    MFSDrawContext context = MFS_MakeDrawContext(&window, &style);
    context.scale = (data[3] & 0x0F) / 15.0f;
    context.penX = static_cast<int16_t>((data[3] >> 4) * 4);
    context.penY = 40;
    MFS_EnsureMeasured(tree, &context);
    OS_Draw_BeginFrame(&window, nullptr, nullptr);
    MFS_Render(tree, &context, nullptr);
    OS_Draw_EndFrame(&window, nullptr);
    if (window.api != kDrawAPI_None) __builtin_trap();
  }
  MFS_DisposeSubexpression(tree);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
