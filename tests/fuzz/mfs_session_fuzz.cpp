// libFuzzer target of the notation editor session: clipboard data from anywhere is pasted
// into a session as markup (with a fallback encoding) and as plain text, then a sequence
// of keys, clipboard commands and undo runs over the result. No input may crash, leak, or
// leave a tree that cannot be written. Byte 0 holds the switches, bytes 1-2 the selection,
// bytes 3-10 the keys; the rest is the pasted data.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "mfs/mfs_edit.h"
#include "mfs/mfs_layout.h"
#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "porvane/memory/gmem.h"
#include "support/mfs_measuring_double.h"

namespace {
MFSMeasuringDouble* gFonts = nullptr;

void Write(MemRef tree) {
  MFS_StreamOutOptions options = {nullptr, nullptr, kMFS_QuoteTextWhenPossible, 9};
  const int32_t count = MFS_StreamOut(tree, nullptr, &options);
  std::string out(static_cast<size_t>(count), '\0');
  if (MFS_StreamOut(tree, out.data(), &options) != count) __builtin_trap();
}

// Keys, templates and a symbol; the negative entries are commands of the client.
constexpr int32_t kUndo = -1, kRedo = -2, kCut = -3, kCopy = -4, kClickDrag = -5;
constexpr int32_t kKeys[] = {2,   3,   4,   5,   6,   7,   8,   9,   10,  11,    12,    13,    14,    15,   17,
                             18,  100, 101, 102, 103, 104, 105, 106, 107, 0x870, kUndo, kRedo, kCut, kCopy, kClickDrag};

MemRef Block(const uint8_t* data, size_t size) {
  const MemRef block = GMem_NewHandle(static_cast<uint32_t>(std::max<size_t>(size, 1)), 0, "fuzz clipboard", 0);
  if (block && size) std::memcpy(GMem_Ptr<uint8_t>(block), data, size);
  return block;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Fuzz_StartCore(argc, argv, Fuzz_WarningsGoOn);
  Port_SetBeepHandler([] {});
  static MFSMeasuringDouble fonts;
  gFonts = &fonts;
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  if (size < 11) return 0;
  gFonts->Clear();
  const uint8_t switches = data[0];
  const uint8_t* payload = data + 11;
  const size_t payloadSize = size - 11;

  MFS_StreamInOptions utf8 = {nullptr, nullptr, 9, 0, 0};
  MemRef tree = kNullMemRef;
  if (MFS_StreamIn(&tree, "<H<T'ab cd'></<T'?'><T'x'>><VL<T'e'><T'f'>>>", &utf8) != 0) __builtin_trap();
  MFS_Style style = {};
  const MFSDrawContext context = MFS_MakeDrawContext(nullptr, &style);
  const INT_Rect rect = {0, 0, 300, 100};
  MFS_EditContext* s = MFS_Edit(tree, &context, &rect, switches % 3, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr);
  if (!s) {
    MFS_DisposeSubexpression(tree);
    return 0;
  }
  const auto caret = [&](uint8_t seed) { return static_cast<int32_t>(seed) % (MFS_Node(s->root)->metrics.tokenCount + 1); };
  MFS_Edit_SetSelection(s, caret(data[1]), caret(data[2]));

  // The claimed length may exceed the block, as a clipboard may claim.
  const int32_t claimed = (switches & 0x10) ? 0x7FFFFFFF : static_cast<int32_t>(payloadSize);
  if (MemRef block = Block(payload, payloadSize)) {
    const int32_t fallback = (switches & 0x08) ? 8 : ((switches & 0x04) ? 3 : kMFSEdit_NoFallbackEncoding);
    MFS_Edit_ClipPaste(s, block, claimed, 1, fallback);
    if (switches & 0x20) MFS_Edit_ClipPaste(s, block, claimed, 0, kMFSEdit_NoFallbackEncoding);
    GMem_DisposeHandle(block);
  }
  for (int i = 3; i < 11; ++i) {
    const int32_t key = kKeys[data[i] % (sizeof(kKeys) / sizeof(kKeys[0]))];
    MFS_ClipForms forms = {};
    switch (key) {
      case kUndo:
      case kRedo:
        if (MFS_Edit_CanUndoRedo(s, key == kRedo)) MFS_Edit_UndoRedo(s, key == kUndo);
        break;
      case kCut:
        if (s->selLeft != s->selRight) MFS_Edit_ClipCut(s, &forms);
        break;
      case kCopy:
        MFS_Edit_ClipCopy(s, &forms);
        break;
      case kClickDrag: {
        MFS_EditTrackerHead* tracker = nullptr;
        const INT_Point at = {static_cast<INT_Coord>(data[i] * 3 % 300), static_cast<INT_Coord>(data[i] % 40)};
        if (MFS_Edit_HandleMouseDown(s, at, switches & 0x40, nullptr, nullptr, &tracker)) {
          MFS_Edit_HandleMouseDraggingContinuation(0, INT_Point{static_cast<INT_Coord>(at.x + 20), at.y}, tracker);
          MFS_Edit_HandleMouseDraggingContinuation(1, at, tracker);
        }
        break;
      }
      default:
        MFS_Edit_HandleSpecialKey(s, key, (switches & 0x80) ? 1 : 0);
    }
    if (forms.markup) Write(s->root);
    MFS_ClipForms_Dispose(&forms);
    const int32_t n = MFS_Node(s->root)->metrics.tokenCount;
    if (s->selLeft < 0 || s->selLeft > s->selRight || s->selRight > n) __builtin_trap();
  }
  Write(s->root);
  MFS_DisposeSubexpression(MFS_Edit_TerminateEditingSession(s, 0));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
