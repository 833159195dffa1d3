// libFuzzer target of pasting: the input is the block another program could put on the
// clipboard under a script format (a stated supplemental size, the 8 bytes of copy bounds,
// then a tool body). It is read by the clipboard's script reader from the current and from
// the previous format, and what it hands out is pasted into a sketch that already holds a
// small construction. The reader hands out a block only when the stated size is 8 and a
// script follows, and then exactly the bytes behind the bounds; a paste answers a result
// code; whatever it did, the sketch's objects stay in dependency order and the construction
// that was there is untouched. Nothing may crash or leak.
#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <cstdint>
#include <cstring>
#include <string>

#include "books/book.h"
#include "fuzz_support.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_create.h"
#include "gobjdefs/point_kind.h"
#include "porvane/debug/debug_commands.h"
#include "porvane/memory/gmem.h"
#include "port/input/port_clipboard.h"
#include "scripts/paste.h"
#include "sketch/sketch.h"

namespace {

GObj FreePointAt(double x, double y) {
  GObjAllocSpec spec{};
  spec.relation = Free_C;
  spec.kind = PointKind;
  spec.genus = Point_Genus;
  spec.layerOrder = kLayerOrderUnassigned;
  spec.opacity = 1.0f;
  uint16_t created = 0;
  const GObj p = GObj_CreateWithStyle(&spec, nullptr, kEmptyThread, kEmptyThread, nullptr, &created, 0);
  if (p) Point_DriveGeometryTo(p, x, y, 1, nullptr, 0);
  return p;
}

void PasteOnce(const uint8_t* data, size_t size, int previousFormat) {
  Sketch* sketch = Sketch_New(0, nullptr);
  if (!sketch) return;
  Sketch_activate(sketch, nullptr);
  sketch->header.windowFrame = {0, 0, 400, 300};
  const GObj a = FreePointAt(10, 10);
  const GObj b = FreePointAt(90, 40);
  if (a && b) {
    uint16_t flags = 0;
    WebThread parents = kEmptyThread;
    if (Web_PreallocateThread(2, 2, &parents)) {
      Web_GetThreadCells(parents)[0] = a;
      Web_GetThreadCells(parents)[1] = b;
      GObj_CreateFromRelation(Segment_C, nullptr, parents, kEmptyThread, 1, 0, &flags);
    }
  }
  int32_t before = 0;
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) ++before;
  QMimeData clipboard;
  clipboard.setData(QString::fromLatin1(previousFormat ? "application/x-fgx400-script" : "application/x-fgx500-script"),
                    QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  uint8_t supplemental[kPasteBoundsBytes] = {};
  uint32_t n = 0;
  int32_t readPrevious = -1;
  const MemRef block = Win_GetScriptedGObjsFrom(&clipboard, &n, supplemental, kPasteBoundsBytes, &readPrevious);
  const bool expected = size > 4 + kPasteBoundsBytes && data[0] == kPasteBoundsBytes && !data[1] && !data[2] && !data[3];
  if ((block != kNullMemRef) != expected || readPrevious != previousFormat) __builtin_trap();
  if (block) {
    if (n != size - 4 - kPasteBoundsBytes || std::memcmp(GMem_Deref(block), data + 12, n) != 0 ||
        std::memcmp(supplemental, data + 4, kPasteBoundsBytes) != 0)
      __builtin_trap();
    INT_Rect bounds{};
    if (Paste_DecodeCopyBounds(supplemental, kPasteBoundsBytes, &bounds) == 0) {
      const int32_t result = Paste_PasteScriptFromBlock(block, n, &bounds, previousFormat);
      if (result < 0) __builtin_trap();
    } else {
      GMem_DisposeHandle(block);
    }
  }
  int32_t after = 0;
  for (GObj g = sketch->objectListHead; g; g = GObj_Deref(g)->nextInSketch) ++after;
  if (after < before || sketch->objectListHead != a || !DEBUG_CheckSketchOrder()) __builtin_trap();
  Sketch_Dispose(sketch);
  Sketch_activate(nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Warnings about a damaged body go on unseen; a fatal report still ends the program,
  // which the fuzzer catches.
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn, true);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  PasteOnce(data, size, 0);
  PasteOnce(data, size, 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
