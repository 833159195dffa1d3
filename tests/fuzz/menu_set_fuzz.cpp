// libFuzzer target of the menu-set installer: menu sets come from documents. Any blob goes
// into a bar of its own and must give 0, 2, 3 or 4; a 4 leaves the bar as it was before any
// set was installed, and so does taking a good install down with a damaged set.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "port/front_end/menu_set.h"
#include "porvane/os/os_commands.h"

namespace {

std::string Describe(const QWidget* menu) {
  std::string out;
  for (const QAction* a : menu->actions()) {
    out += a->isSeparator() ? "|" : a->text().toStdString();
    if (a->menu()) out += "{" + Describe(a->menu()) + "}";
    out += ";";
  }
  return out;
}

std::string gBase;

// The example set of one File menu with its checksum one off.
const std::vector<uint8_t> kDamaged = {0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0x26, 0x00, 0x01, 0x00, 0x00, 0x00,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x18, 0x00, 0x03, 0x00,
                                       0x00, 0x00, 0x00, 0x00, 0x46, 0x69, 0x6C, 0x65, 0x00, 0x00, 0x01, 0x00,
                                       0x00, 0x00, 0x16, 0x80, 0x00, 0x00, 0x0F, 0x80, 0x06, 0x00};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // A set from a document is never worth a report: any assertion is a fault here.
  Fuzz_StartCore(argc, argv, [](int, const std::string&) -> int { __builtin_trap(); }, true, true);
  MenuSet_Initialize();
  gMenuBar = MenuSet_LoadMenuBar();
  gBase = Describe(gMenuBar);
  return 0;
}

static int OneInput(const uint8_t* data, size_t size) {
  // The blob in a block of exactly its size (never none, which names the built-in set).
  std::vector<uint8_t> blob(data, data + size);
  blob.reserve(1);
  const int32_t result = InstallMacMenuSet(blob.data() ? blob.data() : kDamaged.data(), static_cast<uint32_t>(size));
  if (result != 0 && result != 2 && result != 3 && result != 4) __builtin_trap();
  if (result == 4 && Describe(gMenuBar) != gBase) __builtin_trap();
  if (result != 4) {
    uint32_t id = 0;
    MenuSet_FindCtrlAccelerator('I', true, &id);
    MenuSet_FindAccelerator(u'=', &id);
    OS_CustomTransform_RebuildTransformList(12);
    OS_CustomTransform_RebuildTransformList(0);
    if (InstallMacMenuSet(kDamaged.data(), static_cast<uint32_t>(kDamaged.size())) != 4) __builtin_trap();
    if (Describe(gMenuBar) != gBase) __builtin_trap();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_RunCountingBlocks(OneInput, data, size);
  return 0;
}
